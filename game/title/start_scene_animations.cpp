// The title's moving parts: the grass strip and the clouds (one tick a
// second) and the mascot balls that fall, can be tapped once for a coin and
// are replaced when they land or fade.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/actions.h"
#include "game/progress/coin_balance.h"
#include "game/progress/settings.h"
#include "game/title/jiecao_ball_sprite.h"
#include "game/title/start_scene.h"

namespace {

const char* const kGrass = "images/start/UIg_background_grass.png";
const char* const kBallSheet = "images/start/UIg_jiecaojun.plist";
const char* const kBallFrame = "UIg_background_jiecao01.png";
const char* const kKnockedFrame = "UIg_background_jiecao_die00.png";
const char* const kLandedFrame = "UIg_background_jiecao_die.png";
const char* const kCoinFrame = "UIf_coin.png";
const char* const kCoinSound = "sound/bgm_heart.ogg";

// Cloud i drifts cloudDrift[i] points to the left per cloud move.
const float kCloudDrift[3] = {50, 110, 30};
const float kCloudMoveTime = 3;
// How much higher than the first ball the others start (and fall further).
const float kBallExtraHeight[StartScene::kBallCount] = {0, 80, 120};

eng::Animation* fallAnimation() {
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    for (int i = 1; i <= 4; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "UIg_background_jiecao0%d.png", i);
        if (eng::SpriteFrame* f = cache.findSpriteFrame(name)) frames.push_back(f);
    }
    return frames.empty() ? nullptr : eng::Animation::create(frames, 0.4f);
}

void runForeverAnimation(eng::Node* node) {
    if (eng::Animation* anim = fallAnimation()) node->runAction(eng::RepeatForever::create(eng::Animate::create(anim)));
}

}  // namespace

double StartScene::random01() const { return double(lrand48()) / 2147483648.0; }

void StartScene::ensureGrassFollowers() {
    if (!grass_) return;
    const float stripWidth = grassWidth_ * s_;
    for (;;) {
        const eng::Sprite* last = grassFollowers_.empty() ? grass_ : grassFollowers_.back();
        const float end = last->position().x + stripWidth;
        if (win_.width + grassStep_ < end) return;
        eng::Sprite* next = eng::Sprite::create(kGrass);
        if (!next) return;
        next->setAnchorPoint({0, 0});
        next->setPosition(end, 0);
        next->setScaleX(s_);
        next->setScaleY(win_.height / next->contentSize().height);
        addChild(next, 1);
        next->runAction(eng::MoveBy::create(1, {-grassStep_, 0}));
        grassFollowers_.push_back(next);
        hasGrassFollower_ = true;
    }
}

void StartScene::startDrifts() {
    if (grass_) grass_->runAction(eng::MoveBy::create(1, {-grassStep_, 0}));
    // On a window wider than one strip the followers are needed from the start.
    ensureGrassFollowers();
    for (int i = 0; i < 3; ++i)
        if (clouds_[i]) clouds_[i]->runAction(eng::MoveBy::create(kCloudMoveTime, {-kCloudDrift[i], 0}));
    schedule([this](float dt) { movingGrass(dt); }, 1.0f, "movingGrass");
}

void StartScene::movingGrass(float dt) {
    (void)dt;
    const float W = win_.width, H = win_.height;
    if (grass_) {
        const float stripWidth = grassWidth_ * s_;
        grass_->runAction(eng::MoveBy::create(1, {-grassStep_, 0}));
        for (eng::Sprite* follower : grassFollowers_) follower->runAction(eng::MoveBy::create(1, {-grassStep_, 0}));
        // The strip's right end is about to show: another strip follows.
        if (W + grassStep_ >= grass_->position().x + stripWidth) ensureGrassFollowers();
        // The front strip has left: the next one is in front now.
        if (grass_->position().x + stripWidth <= 0) {
            removeChild(grass_, true);
            grass_ = nullptr;
            if (!grassFollowers_.empty()) {
                grass_ = grassFollowers_.front();
                grassFollowers_.erase(grassFollowers_.begin());
            }
            hasGrassFollower_ = !grassFollowers_.empty();
            // A window wider than a strip needs the next one at once.
            ensureGrassFollowers();
        }
    }

    for (int i = 0; i < 3; ++i)
        if (clouds_[i]) clouds_[i]->runAction(eng::MoveBy::create(kCloudMoveTime, {-kCloudDrift[i], 0}));
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* cloud = clouds_[i];
        // Gone once its scaled right end has passed the left edge, so a
        // cloud never vanishes while a part of it still shows.
        if (!cloud || cloud->position().x + cloud->contentSize().width * s_ > 0) continue;
        removeChild(cloud, true);
        clouds_[i] = nullptr;
        const int offset = int(random01() * 0.3 * H);
        int k = int(random01() * 4);
        if (k == 0) k = 1;
        char name[64];
        std::snprintf(name, sizeof name, "images/start/UIg_background_cloud0%d.png", k);
        if (eng::Sprite* fresh = eng::Sprite::create(name)) {
            fresh->setAnchorPoint({0, 0});
            fresh->setPosition(W, H - 0.2f * H - offset);
            fresh->setScale(s_);
            addChild(fresh, 0);
            clouds_[i] = fresh;
        }
    }
}

void StartScene::startOrStopJiecaoBallAnimation(bool start) {
    if (start) {
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile(kBallSheet);
        for (int i = 0; i < kBallCount; ++i) addFallingBall(kFirstBallTag + i, kBallExtraHeight[i]);
        ballsRunning_ = true;
        return;
    }
    // Every node of those tags: a replaced ball's coin may still float
    // beside the coin of its successor.
    for (int i = 0; i < kBallCount; ++i)
        for (int tag : {kFirstBallTag + i, kFirstBallTag + i + kCoinTagOffset})
            while (eng::Node* node = getChildByTag(tag)) {
                node->stopAllActions();
                removeChild(node, true);
            }
    ballsRunning_ = false;
}

void StartScene::addFallingBall(int tag, float extraHeight) {
    const float W = win_.width;
    double x = double(W - 60) - random01() * W * 0.5;
    if (houseRight_ >= x) x = x + houseRight_ + 10;
    JiecaoBallSprite* ball = JiecaoBallSprite::createWithSpriteFrameName(kBallFrame);
    if (!ball) return;
    ball->setAnchorPoint({0, 0});
    ball->setScale(s_);
    // The whole ball as drawn stays inside the window.
    const float width = ball->contentSize().width * s_;
    if (W < x + width) x = W - width;
    ball->setPosition(float(x), ballStartY_ + extraHeight);
    ball->setSelectorWithTarget(this, &StartScene::jiecaoClick);
    addChild(ball, 0, tag);

    runForeverAnimation(ball);
    const float dx = getJiecaoDeltaX(width, float(x));
    const float time = ballFallTime_ + (ballStep_ > 0 ? extraHeight / ballStep_ : 0);
    ball->runAction(eng::Sequence::create(eng::MoveBy::create(time, {dx, -(ballFall_ + extraHeight)}),
                                          eng::CallFuncN::create([this](eng::Node* n) { jiecaoCancel(n); })));
}

float StartScene::getJiecaoDeltaX(float width, float x) {
    const float W = win_.width;
    float dx = float(random01() * (W - houseRight_) * 0.5);
    if (int(random01() * 2) == 1) dx = -dx;
    // Turn back a fall that would leave the window or land on the house.
    const float landing = std::max(x, 0.0f) + dx;
    if (landing + (width < 0 ? 10 : width) >= W)
        dx = -dx;
    else if (houseRight_ > landing)
        dx = -dx;
    return dx;
}

void StartScene::jiecaoClick(eng::Node* node) {
    auto* ball = dynamic_cast<eng::Sprite*>(node);
    if (!ball || ball->parent() != this) return;
    ball->stopAllActions();
    reorderChild(ball, 2);
    if (eng::SpriteFrame* f = eng::SpriteFrameCache::instance().findSpriteFrame(kKnockedFrame))
        ball->setDisplayFrame(f);
    const float drop = std::max(0.0f, ball->position().y - ballFloorY_);
    const float time = ballStep_ > 0 ? drop / ballStep_ * 0.25f : 0;
    ball->runAction(eng::Sequence::create(eng::MoveBy::create(time, {0, -drop}),
                                          eng::CallFuncN::create([this](eng::Node* n) { jiecaoDieCallBack(n); })));
}

void StartScene::jiecaoDieCallBack(eng::Node* node) {
    auto* ball = dynamic_cast<eng::Sprite*>(node);
    if (!ball || ball->parent() != this) return;
    ball->stopAllActions();
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    if (eng::SpriteFrame* f = frames.findSpriteFrame(kLandedFrame)) ball->setDisplayFrame(f);
    ball->runAction(eng::Sequence::create(eng::FadeOut::create(2),
                                          eng::CallFuncN::create([this](eng::Node* n) { jiecaoCancel(n); })));

    if (eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName(kCoinFrame)) {
        coin->setAnchorPoint({0, 0});
        coin->setScale(s_);
        const float x = ball->position().x + (ball->contentSize().width * s_ - coin->contentSize().width * s_) / 2;
        coin->setPosition(x, ball->position().y);
        addChild(coin, 2, ball->tag() + kCoinTagOffset);
        coin->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::FadeOut::create(2), eng::MoveBy::create(2, {0, 20})),
            eng::CallFuncN::create([this](eng::Node* n) { coinDestroy(n); })));
    }
    if (isSoundEffect) eng::audio::backend().playEffect(kCoinSound, false);
}

void StartScene::jiecaoCancel(eng::Node* ball) {
    if (!ball || ball->parent() != this) return;
    const int tag = ball->tag();
    removeChild(ball, true);
    addFallingBall(tag, 0);
}

void StartScene::coinDestroy(eng::Node* coin) {
    if (!coin || coin->parent() != this) return;
    removeChild(coin, true);
    DB_Set_Coins(DB_GetCoins() + 1);
    coinBalanceChanged();  // a shop opened meanwhile shows the balance
}
