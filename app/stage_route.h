// The route the autoplayer follows when none is given: the stage tool's
// solution (fewest stops taking all three collectibles).
#pragma once

#include <string>
#include <vector>

namespace pelvar {

// Exit bits, one per stop, for stage big-small (1..4, 1..9) as the grid
// under the content root stands.  Empty, with `error` set, when the grid
// cannot be read or has no such route.
std::vector<unsigned> solvedRoute(int big, int small, std::string& error);

}  // namespace pelvar
