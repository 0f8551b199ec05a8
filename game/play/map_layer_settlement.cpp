// The end of a play: win and loss, the settlement (grades, record, unlock,
// coins), the shake under the stamp, the result overlay, and the ways out of
// a play (replay, next stage, title, selection screens).
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/actions.h"
#include "engine/scene/sprite.h"
#include "game/overlays/game_complete_layer.h"
#include "game/play/map_layer.h"
#include "game/play/play_scale.h"
#include "game/play/stage_data.h"
#include "game/progress/records.h"
#include "game/progress/result.h"
#include "game/progress/settings.h"
#include "game/selection/screen_flow.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"

namespace {

// Out, back twice as far, and home again: the screen ends where it started.
eng::FiniteTimeAction* shake(float dx, float dy, float d) {
    return eng::Sequence::create(eng::MoveBy::create(d, {dx, dy}), eng::MoveBy::create(d, {-2 * dx, -2 * dy}),
                                 eng::MoveBy::create(d, {dx, dy}));
}

}  // namespace

void MapLayer::GameWinToDo() {
    if (gameState == GameStateHeld) {
        // The walk ended under the pause overlay: the settlement waits for
        // Continue.
        ChangeGameState(GameStateWon);
        isCompleteSuccess = true;
        return;
    }
    if (gameState != GameStateRunning) return;
    eng::log("game win...");
    ChangeGameState(GameStateWon);
    isCompleteSuccess = true;
    GameCountTodo();
}

// Only a play still under way can be lost, so the clock and the step
// counter never end a play twice.
void MapLayer::GameLostToDo() {
    if (gameState != GameStateHeld && gameState != GameStateRunning) return;
    // The last step can be spent by a walk that went on under the pause
    // overlay; the result must not open over it (both would take touches).
    if (gameState == GameStateHeld) closePauseLayer();
    eng::log("game lost...");
    ChangeGameState(GameStateLost);
    isCompleteSuccess = false;
    GameCountTodo();
}

void MapLayer::recordResult() {
    if (resultRecorded_) return;
    resultRecorded_ = true;
    const int big = currentLevel / 10 + 1, small = currentLevel % 10;
    const unsigned n = unsigned(collectiblesTaken());
    const StageData stage = stageDataFor(currentLevel);
    unsigned T = unsigned(stage.budget[0]), S = unsigned(stage.budget[2]);
    unsigned t = unsigned(timeSeconds > 0 ? timeSeconds : 0), s = unsigned(remainingSteps > 0 ? remainingSteps : 0);
    if (!stage.budget[1]) t = T = 0;
    if (!stage.budget[3]) s = S = 0;
    const unsigned lock = stage.hasMechanism() ? 1 : 0;

    CompleteResult = ComputeResult_GetStar(isCompleteSuccess, n, t, s, T, S, 3);
    CompleteRedStarResult = ComputeResult_GetLove(isCompleteSuccess, n);
    addScore = ComputeResult_GetScore(isCompleteSuccess, n, t, s, lock, CompleteResult, 0, unsigned(big),
                                      unsigned(small));
    addCoins = ComputeResult_GetCoins(isCompleteSuccess, unsigned(big), unsigned(small), CompleteResult, n, 0, 0);

    DB_Set_PlayResult(big, small, isCompleteSuccess, unsigned(CompleteResult), unsigned(CompleteRedStarResult),
                      addCoins);
}

// A win reached under the pause overlay waits for Continue to be settled;
// Restart and Quit leave the play instead, and the win must not be lost
// with it.
void MapLayer::recordWinLeftUnsettled() {
    if (gameState != GameStateWon || resultRecorded_) return;
    eng::log("game win recorded on leaving the play");
    recordResult();
}

void MapLayer::GameCountTodo() {
    for (int i = 0; i < 4; ++i) removeShowClickMeTip(i);
    eng::audio::backend().stopAllEffects();
    if (isSoundEffect) eng::audio::backend().stopMusic();

    recordResult();

    const float r = mapDistanceRat;
    runAction(eng::Sequence::create({
        eng::DelayTime::create(0.7f),
        shake(6 * r, 0, 0.02f),
        eng::CallFunc::create([this] { CallbackToChangeToCompleteLayerPlaySound(); }),
        shake(0, 6 * r, 0.02f),
        shake(4 * r, 0, 0.02f),
        shake(0, 4 * r, 0.02f),
        shake(2 * r, 0, 0.02f),
        shake(0, 2 * r, 0.06f),
        eng::DelayTime::create(1.0f),
        eng::CallFunc::create([this] { CallbackToChangeToCompleteLayer(); }),
    }));

    eng::Sprite* stamp =
        eng::Sprite::createWithSpriteFrameName(isCompleteSuccess ? "UIf_word_pass_big.png" : "UIf_word_fail_big.png");
    if (stamp) {
        stamp->setScale(5 * mapScaleRat);
        stamp->setPosition(stampPosition());
        stamp->setOpacity(0);
        stamp->setTag(kStampTag);
        addChild(stamp, 12);
        stamp->runAction(eng::Spawn::create(PlayScaleTo::create(0.7f, 1), eng::FadeIn::create(0.7f)));
    }
}

void MapLayer::CallbackToChangeToCompleteLayerPlaySound() { PlaySondEffect(10); }

void MapLayer::CallbackToChangeToCompleteLayer() {
    eng::log("changeToCompleteLayer.......");
    PlaySondEffect(isCompleteSuccess ? 8 : 9);
    changeToCompleteLayer(currentLevel, isCompleteSuccess, CompleteResult, CompleteRedStarResult, addCoins, addScore);
}

// Overlays sit at the HUD's position so they cover the window whatever the
// map scroll.
eng::Vec2 MapLayer::overlayPosition() const {
    const bool hudHere = TopLayer && TopLayer->parent() == this;
    return hudHere ? TopLayer->position() : eng::Vec2(0, 0) - position();
}

GameCompleteLayer* MapLayer::changeToCompleteLayer(int level, bool success, int stars, int hearts, int coins,
                                                   int score) {
    GameCompleteLayer* layer = GameCompleteLayer::create();
    if (!layer) return nullptr;
    layer->setTag(GameCompleteLayer::kTag);
    layer->InitGameResult(level, success, stars, hearts, coins, score);
    layer->setPosition(overlayPosition());
    addChild(layer, GameCompleteLayer::kZOrder);
    return layer;
}

bool MapLayer::changeToShopLayer() {
    eng::Layer* shop = createItemShopLayer(ShopFromPlay, 0);
    if (!shop) return false;
    shop->setPosition(overlayPosition());
    addChild(shop, GameCompleteLayer::kZOrder);
    return true;
}

MainScene* MapLayer::mainScene() const { return dynamic_cast<MainScene*>(parent()); }

void MapLayer::ReStartMapLayer(bool next) {
    recordWinLeftUnsettled();
    MainScene* main = mainScene();
    if (!main) return;
    int B = currentLevel / 10, m = currentLevel % 10;
    if (next) {
        m += 1;
        if (m == 10) {
            m = 1;
            B += 1;
        }
    }
    if (next && B > 3) {
        // Continue after the last stage: the chapter list with its fifth
        // entry in front.
        main->ChangeToModeSelectLayerFromMapLayer(ShopFromChapters, 4);
        return;
    }
    main->ReStartMapLayer(B, m);
}

void MapLayer::callbackBackToStartScene() {
    recordWinLeftUnsettled();
    if (MainScene* main = mainScene()) main->ChangeToStartScene();
}

void MapLayer::callbackBackToModeSelect(int kind) {
    recordWinLeftUnsettled();
    if (MainScene* main = mainScene()) main->ChangeToModeSelectLayerFromMapLayer(kind, currentLevel / 10);
}
