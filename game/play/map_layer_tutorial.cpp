// The in-play tutorial of stages 1-1 to 1-4 and the item pointers.
//
// The script of a stage is a row of steps in the tutorial tables: a board
// (ModeDetailMessageLayer) or a speech bubble at the hero (TipLayer).
// Closing a bubble may walk the hero or spend a tip item to show the way;
// a walk's stop shows the next step.  The whole script runs held: the
// clock stands still and map taps are ignored until it ends.
#include "engine/core/log.h"
#include "engine/scene/actions.h"
#include "game/play/map_layer.h"
#include "game/play/rules/walk.h"
#include "game/progress/tables/tutorial_tables.h"
#include "game/shell/layout.h"
#include "game/story/mode_detail_message_layer.h"
#include "game/story/tip_layer.h"

namespace {
constexpr int kPointerTag = 201;
constexpr int kWarningTag = 205;
constexpr int kStepsPerStage = 8;

// Index of a step in the script and move tables, or -1 outside them (a
// stage without a script, or a step past its row).
int scriptIndex(int level, int step) {
    if (level < 0 || level > 9) return -1;  // only the first big level teaches
    const int stage = level % 10;
    if (stage > 4 || step < 0 || step >= kStepsPerStage) return -1;
    return stage * kStepsPerStage + step;
}

int scriptEntry(int level, int step) {
    const int i = scriptIndex(level, step);
    return i < 0 ? 0 : tutorialScript[i];
}

// The exits of the junction in front of the hero, for his way in.
unsigned openExitsAhead() {
    if (!_char) return 0;
    const eng::Vec2 g = _char->getGridPosition();
    const rules::CellAhead a = rules::lookingAt(rules::cellOfTiles(g.x), rules::cellOfTiles(g.y), int(_char->rotationSide()));
    if (!rules::inGrid(a.x, a.y)) return 0;
    return unsigned(rules::sideValue(a.x, a.y, a.entrySide));
}

int scriptMove(int level, int step) {
    const int i = scriptIndex(level, step);
    return i < 0 ? 0 : tutorialMoves[i];
}
}  // namespace

void MapLayer::startTutorial() {
    teachingIndex = 0;
    SetTeaching();
}

void MapLayer::SetTeaching() {
    const int e = scriptEntry(currentLevel, teachingIndex);
    const int mode = e / 100 % 10;
    const int tt = e % 100;
    const bool known = tt < tutorialTextCount;
    if (e >= 1000 && e < 2000 && known) {
        if (ModeDetailMessageLayer* board = ModeDetailMessageLayer::create()) {
            board->InitCallBack(mode, tutorialText(tt), tutorialFaces[tt], position());
            board->setPosition(overlayPosition());
            addChild(board, ModeDetailMessageLayer::kZOrder);
        }
    } else if (e >= 2000 && e < 3000 && known) {
        const eng::Vec2 hero = _char ? _char->position() + position() : position();
        if (TipLayer* bubble = TipLayer::create()) {
            bubble->InitDate(mode, tutorialText(tt), tutorialFaces[tt], hero);
            bubble->setPosition(overlayPosition());
            addChild(bubble, TipLayer::kZOrder);
        }
    }
    ++teachingIndex;
}

void MapLayer::teach_callback(bool fromBubble) {
    const int e = scriptEntry(currentLevel, teachingIndex);
    const int move = scriptMove(currentLevel, teachingIndex);
    if (e == 0) {
        isTeaching = false;
        ChangeGameState(GameStateRunning);
        if (currentLevel != 1) GameStartToSHOWArrow();
        return;
    }
    if (fromBubble && move != tutorialSpendTip) {
        // The walk's stop shows the next step.  A scripted way that the
        // junction ahead does not open (a stage redrawn under its script)
        // is not walked: the hero would cross a wall, and the script goes
        // on without the walk instead of waiting for a stop that never
        // comes.  So does a bubble without a move.
        if (move != 0 && _char && (openExitsAhead() & unsigned(move))) {
            walkByPath(unsigned(move));
            return;
        }
    } else if (fromBubble) {
        if (extenSkillCount[0] > 0) {
            tipToGO();
            playMenuSoundEffect(0);
            spendItem(0);
        }
    }
    SetTeaching();
}

bool MapLayer::isClickMeTipShown(int pointer) const {
    if (pointer < 0 || pointer > 3 || !TopLayer) return false;
    const eng::Sprite* hand = clickMeTips[pointer].get();
    return hand && hand->parent() == TopLayer;
}

void MapLayer::showClickMeTip(int pointer) {
    if (pointer < 0 || pointer > 3 || !TopLayer) return;
    eng::log("play: item pointer %d shown", pointer);
    // A pointer already up is not doubled.
    if (isClickMeTipShown(pointer)) return;
    static const float kX[4] = {0, 112, 224, 336};
    eng::Sprite* hand = eng::Sprite::createWithSpriteFrameName("UIb_dianwo01.png");
    if (hand) {
        hand->setAnchorPoint({0, 0});
        hand->setScale(mapScaleRat);
        hand->setPosition(kX[pointer] * mapDistanceRat, 26 * mapDistanceRat);
        hand->setTag(kPointerTag + pointer);
        TopLayer->addChild(hand);
        clickMeTips[pointer] = hand;
        PlayAnimationByTimer1(1, "UIb_dianwo", "UIb_dianwo02.png", 0.15f, {1}, hand, "%s%02d.png", true);
    }
    if ((pointer == 1 || pointer == 2) && !TopLayer->getChildByTag(kWarningTag)) {
        eng::Sprite* warning = eng::Sprite::create("images/mapLayer/UIb_time_over.png");
        if (warning) {
            const eng::Size area = contentSize();
            const eng::Size picture = warning->contentSize();
            if (picture.width > 0 && picture.height > 0) {
                warning->setScaleX(area.width / picture.width);
                warning->setScaleY(area.height / picture.height);
            }
            warning->setAnchorPoint({0, 0});
            warning->setPosition(0, 0);
            warning->setOpacity(0);
            warning->setTag(kWarningTag);
            TopLayer->addChild(warning, 1);
            warning->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::FadeIn::create(0.5f), eng::FadeOut::create(0.5f))));
        }
    }
}

void MapLayer::removeShowClickMeTip(int pointer) {
    if (pointer < 0 || pointer > 3 || !TopLayer) return;
    // The taken collectibles sit on TopLayer under tags 201..203 too: only
    // the pointer itself goes.
    if (isClickMeTipShown(pointer)) TopLayer->removeChild(clickMeTips[pointer].get(), true);
    clickMeTips[pointer] = nullptr;
    const bool otherWarns = (pointer == 1 && isClickMeTipShown(2)) || (pointer == 2 && isClickMeTipShown(1));
    if ((pointer == 1 || pointer == 2) && !otherWarns) TopLayer->removeChildByTag(kWarningTag, true);
}
