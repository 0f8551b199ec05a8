// The rhythm of a play: state changes, the 3-2-1 countdown, the one-second
// clock, the step and time read-outs and the per-frame goods pickup with the
// mechanism show that opens the gate.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/scene/actions.h"
#include "game/play/map_layer.h"
#include "game/play/play_scale.h"
#include "game/play/rules/walk.h"
#include "game/play/stage_data.h"
#include "game/shell/layout.h"

void MapLayer::ChangeGameState(GameState state) {
    eng::log("game State changed from %d to %d", int(gameState), int(state));
    gameState = state;
}

void MapLayer::FreshRemainingTimes(int seconds) {
    if (!timeLabel) return;
    char buf[32];
    // 125 seconds reads "02:05".
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    timeLabel->setString(buf);
}

void MapLayer::FreshRemainingSteps(int steps) {
    if (stepLabel) stepLabel->setString(std::to_string(steps));
}

void MapLayer::FreshLables(HudLabel* label, int value) {
    if (label) label->setString(std::to_string(value));
}

void MapLayer::FreshTimeAndStepsAction(eng::Node* node) {
    if (!node) return;
    node->runAction(eng::Repeat::create(
        eng::Sequence::create(PlayScaleTo::create(0.3f, 1.2f), PlayScaleTo::create(0.3f, 1)),
        2));
}

void MapLayer::callbackGameBegin() {
    play321Action(0);
    PlaySondEffect(11);
}

void MapLayer::play321Action(int index) {
    static const char* const frames[4] = {"UIb_daojishi01.png", "UIb_daojishi02.png", "UIb_daojishi03.png",
                                          "UIb_daojishi04.png"};
    static const float durations[4] = {0.7f, 0.7f, 0.8f, 1.0f};
    if (index < 0 || index > 3) return;
    eng::Sprite* image = eng::Sprite::createWithSpriteFrameName(frames[index]);
    // Without its picture the countdown keeps its timing, so the play
    // starts when it should.
    if (!image) image = eng::Sprite::create();
    if (!image) return;
    image->setScale(mapScaleRat / 10);
    image->setPosition(countdownPosition(image));
    image->setOpacity(0);
    image->setTag(kCountdownTag);
    addChild(image);
    const float d = durations[index];
    image->runAction(eng::Sequence::create(PlayScaleTo::create(d / 2, 1), PlayScaleTo::create(d / 2, 0.8f)));
    image->runAction(eng::Sequence::create(
        eng::FadeIn::create(d / 2), eng::FadeOut::create(d / 2),
        eng::CallFuncN::create([this, index](eng::Node* n) { CallbackWhen321(n, index); })));
}

eng::Vec2 MapLayer::stampPosition() const {
    const float r = mapDistanceRat;
    return eng::Vec2(r * 700, r * 220) - position();
}

// The picture's first (smallest) size sets its place, which its zoom keeps:
// about the middle of the window on the screen, whatever the scroll.
eng::Vec2 MapLayer::countdownPosition(const eng::Node* image) const {
    const float s0 = mapScaleRat / 10, r = mapDistanceRat;
    const float W = contentSize().width, H = contentSize().height;
    const eng::Vec2 L = position();
    const int w = int(image->contentSize().width), h = int(image->contentSize().height);
    return eng::Vec2(float(int((W - r * 772 * s0) / 2)) - L.x + float(w) * s0 / 2,
                     float(int((H - r * 294 * s0) / 2)) - L.y + float(h) * s0 / 2);
}

void MapLayer::CallbackWhen321(eng::Node* /*node*/, int index) {
    removeChildByTag(kCountdownTag, true);
    if (index != 3) {
        play321Action(index + 1);
        return;
    }
    if (isTeaching) {
        startTutorial();
        return;
    }
    ChangeGameState(GameStateRunning);
    GameStartToSHOWArrow();
}

// Blinks the child tagged 101 three times in 1.5 seconds; it ends faded out.
void MapLayer::GameStartToSHOWArrow() {
    eng::Node* arrow = getChildByTag(101);
    if (!arrow) return;
    arrow->runAction(
        eng::Repeat::create(eng::Sequence::create(eng::FadeIn::create(0.25f), eng::FadeOut::create(0.25f)), 3));
}

void MapLayer::callbackGameContinue() {
    if (!gridLoaded_) {
        // Nothing to run: the overlay with its ways out comes back.
        openPauseLayer();
        return;
    }
    // A play already won goes to its settlement; setting it running would start the clock again.
    if (gameState == GameStateWon) {
        GameCountTodo();
        return;
    }
    ChangeGameState(GameStateRunning);
}

// One tick of the clock; ticks in any state but running change nothing. The loss comes one tick
// after zero is shown: at 1 the tick shows 00:00, and the next one calls GameLostToDo.
void MapLayer::RemainingTime(float /*dt*/) {
    if (gameState != GameStateRunning) return;
    if (timeSeconds <= 0) {
        timeSeconds = 0;
        GameLostToDo();
    } else {
        --timeSeconds;
        // Compared after the decrement, so each mark fires once as the clock passes it, and again
        // if added time lifts the clock back above it.
        if (timeSeconds == 20) showClickMeTip(2);
        if (timeSeconds == 15 || timeSeconds == 5) PlaySondEffectTimeAndSteps();
        --timeToShowTip;
        if (timeToShowTip <= 0) {
            eng::log("show tip");
            // 15000 running seconds are over four hours, which keeps the pointer from being asked
            // for again on every following tick.
            timeToShowTip = 15000;
            showClickMeTip(0);
        }
    }
    FreshRemainingTimes(timeSeconds);
}

void MapLayer::CallbackToRemoveClean(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// A clear bit counts as taken, so bits 0 to 2 must be set when the stage starts. With boundingLock
// at 0x7D only bit 1 is clear, and the result is 1.
int MapLayer::collectiblesTaken() const {
    int n = 0;
    for (int i = 0; i < 3; ++i)
        if (!(boundingLock & (1 << i))) ++n;
    return n;
}

void MapLayer::update(float /*dt*/) {
    if (boundingLock == 0 || !_char) return;
    const eng::Rect hero = _char->boundingBox();
    const float r = mapDistanceRat, s = mapScaleRat, W = winSize_.width, H = winSize_.height;
    for (int i = 0; i < 7; ++i) {
        if (!(boundingLock & (1 << i))) continue;
        eng::Sprite* goods = collectSprite[i];
        if (!goods || !goods->boundingBox().intersectsRect(hero)) continue;

        eng::log("i got it %d....", i);
        PlaySondEffect(5);
        boundingLock &= ~(1 << i);
        goods->stopAllActions();
        goods->setVisible(false);

        StageData data = stageDataFor(currentLevel);
        if (i == 3) {
            gameLock = false;
            rules::GateRecord record;
            for (int k = 0; k < 8; ++k) record.data[k] = gameLockDate[k];
            // A gate that was never closed (an exit with no gate cell to
            // face) has nothing to restore: opening it leaves the grid as is.
            const bool wasClosed = gateClosed_;
            record.closed = wasClosed;
            gateClosed_ = false;
            rules::openGate(record);
            for (int side = 0; side < 4 && wasClosed; ++side) {
                auto it = allSpriteMap.find(int(rules::junctionKey(gameLockDate[2], gameLockDate[3], side)));
                if (it == allSpriteMap.end()) continue;
                for (eng::Sprite* arrow : it->second) arrow->setVisible(true);
            }
            if (TopLayer) {
                eng::Sprite* backdrop = eng::Sprite::create("images/test/UIb_background00.png");
                if (backdrop) {
                    backdrop->setAnchorPoint(eng::Vec2(0, 0));
                    backdrop->setScale(s);
                    backdrop->setPosition(eng::Vec2(float(int((W - r * 570) / 2)), float(int((H - r * 344) / 2))));
                    backdrop->setTag(100);
                    TopLayer->addChild(backdrop);
                }
                const std::string base = data.effectBase;
                eng::Sprite* effect = eng::Sprite::createWithSpriteFrameName(base + "01.png");
                if (!effect) effect = eng::Sprite::create();  // the door still opens on time
                if (effect) {
                    effect->setAnchorPoint(eng::Vec2(0, 0));
                    // Drawn at the play's sprite scale like its backdrop:
                    // the position below centres the scaled picture on it.
                    effect->setScale(s);
                    effect->setPosition(eng::Vec2(float(int((W - r * 498) / 2)), float(int((H - r * 290) / 2))));
                    TopLayer->addChild(effect);
                    PlayAnimationByTimer1(4, base, base + "04.png", 1.6f / 4, {1, 2, 3, 4}, effect, "%s%02d.png",
                                          false);
                    effect->runAction(eng::Sequence::create(
                        eng::MoveBy::create(1.6f, eng::Vec2(0, 0)), eng::CallFuncN::create([this](eng::Node* n) {
                            callbackWhenAngleSpriteRelease(n, static_cast<eng::Sprite*>(n));
                        })));
                }
            }
            PlaySondEffect(6);
        } else if (i >= 4) {
            eng::Sprite* puff = eng::Sprite::createWithSpriteFrameName("UIb_time_bomb_effect.png");
            if (puff) {
                puff->setScale(s);
                puff->setTag(300 + i);
                puff->setPosition(goods->position());
                puff->setOpacity(0);
                addChild(puff, 11);
                puff->runAction(eng::Sequence::create(
                    eng::FadeIn::create(2.0f), eng::FadeOut::create(60.0f),
                    eng::CallFuncN::create([this](eng::Node* n) { CallbackToRemoveClean(n); })));
            }
        } else {
            const int taken = collectiblesTaken();  // counts this pickup
            eng::Sprite* flying = eng::Sprite::createWithSpriteFrameName(data.collectible);
            if (!flying) flying = eng::Sprite::create();
            if (flying && TopLayer) {
                flying->setAnchorPoint(eng::Vec2(1, 1));
                flying->setScale(s);
                const eng::Size cs = flying->contentSize();
                flying->setPosition(goods->position() + position() +
                                    eng::Vec2(cs.width / 2 * r, cs.height / 2 * r));
                TopLayer->addChild(flying);
                eng::Action* flight = flying->runAction(eng::MoveTo::create(0.5f, collectibleSlot(taken - 1)));
                if (flight) flight->setTag(kCollectibleFlightTag);
                flying->setTag(kTakenCollectibleTag + taken);
            }
        }
    }
}
