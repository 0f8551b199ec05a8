// The hint search on the play: which exit of the junction ahead of the hero
// leads towards the goal, shown by turning that exit's arrow the hint colour, outlined and pulsing.  The
// search itself is the rules' (`rules::hintRoute`), shared with the stage
// tool; this file only chooses the goal and marks the arrow.
#include "engine/core/log.h"
#include "game/play/arrow_cues.h"
#include "game/play/map_layer.h"
#include "game/play/rules/walk.h"
#include "game/shell/layout.h"
#include "game/progress/options.h"

unsigned MapLayer::tipToGO() {
    if (!_char || _char->isBussy()) return 0;
    const eng::Vec2 g = _char->getGridPosition();
    const int hx = rules::cellOfTiles(g.x), hy = rules::cellOfTiles(g.y);
    const int facing = int(_char->rotationSide());
    const rules::CellAhead ahead = rules::lookingAt(hx, hy, facing);
    _possiblePaths = unsigned(rules::sideValue(ahead.x, ahead.y, ahead.entrySide));

    // While the gate is closed the exit cannot be reached: the way to show
    // is the way to the mechanism item that opens it.
    rules::HintTarget target;
    if (gameLock) target = rules::HintTarget{true, gameLockDate[0], gameLockDate[1]};

    const rules::HintRoute route = rules::hintRoute(hx, hy, facing, target);
    if (route.bit == 0) {
        // A wall, the start or the exit ahead, or a goal the maze does not
        // reach: nothing is marked.
        eng::log("hint: no way from (%d, %d)", ahead.x, ahead.y);
        return 0;
    }
    eng::log(route.firstLayer ? "firstSearch.......GOT IT......:%d" : "searchEND.......GOT IT......:%d",
             int(route.bit));

    // Only the arrow of that exit; the walk through this junction turns it
    // white again.
    auto it = allSpriteMap.find(int(rules::junctionKey(ahead.x, ahead.y, ahead.entrySide)));
    if (it == allSpriteMap.end()) return route.bit;
    for (eng::Sprite* arrow : it->second) {
        if (!arrow || arrow->tag() != int(route.bit)) continue;
        arrow->setColor(hintArrowColour());
        if (arrow->parent()) arrow->parent()->reorderChild(arrow, 2);
        markHintArrow(arrow, mapScaleRat);
    }
    return route.bit;
}
