// The route the autoplayer follows when none is given: the solver's route
// (fewest stops taking all three collectibles) over the stage's grid file
// and the goods the play places.
#pragma once

#include <string>
#include <vector>

namespace dev {

// Exit bits, one per stop, for stage big-small (1..4, 1..9) as the grid
// under the content root stands.  Empty, with `error` set, when the grid
// cannot be read or has no such route.
std::vector<unsigned> solvedRoute(int big, int small, std::string& error);

}  // namespace dev
