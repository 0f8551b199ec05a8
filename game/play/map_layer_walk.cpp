// Walks of the hero, the automatic walk-on, stops that spend steps, and the
// door sequence that runs on the exit when the gate opens.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/actions.h"
#include "game/play/arrow_cues.h"
#include "game/play/map_layer.h"
#include "game/play/rules/walk.h"
#include "game/progress/options.h"
#include "game/shell/layout.h"

namespace {
// Directions run clockwise from up: 0 up, 1 right, 2 down, 3 left, matching the d * 90 degrees of
// rotateNode(). Any other value gives no movement.
eng::Vec2 oneCell(int d) {
    const float T = TILE_SIZE();
    switch (d) {
        case 0: return {0, T};
        case 1: return {T, 0};
        case 2: return {0, -T};
        case 3: return {-T, 0};
        default: return {0, 0};
    }
}

// The cell ahead of the hero and the side he would enter it through.
rules::CellAhead aheadOfHero() {
    // Does not test _char, so callers must be sure there is a hero.
    eng::Vec2 g = _char->getGridPosition();
    return rules::lookingAt(rules::cellOfTiles(g.x), rules::cellOfTiles(g.y), int(_char->rotationSide()));
}
}  // namespace

// Recolours the arrows stored under one junction key and resets their hint mark and scale. A key
// without arrows is ignored.
void MapLayer::colourArrows(int k, eng::Color3B colour, int z) {
    auto it = allSpriteMap.find(k);
    if (it == allSpriteMap.end()) return;
    for (eng::Sprite* sprite : it->second) {
        clearHintMark(sprite, mapScaleRat);
        sprite->setColor(colour);
        sprite->setScale(mapScaleRat);
        if (sprite->parent()) sprite->parent()->reorderChild(sprite, z);
    }
}

// Plans the walk from the hero's facing and the chosen exit, then runs it as one action on him. A
// refused walk runs none of the callbacks, so it spends no step and brings no stop.
void MapLayer::walkByPath(unsigned bit) {
    if (!_char) return;
    const int d = int(_char->rotationSide());
    const rules::WalkPlan plan = rules::planWalk(d, bit);
    const eng::Vec2 g = _char->getGridPosition();
    if (!rules::planStaysInGrid(rules::cellOfTiles(g.x), rules::cellOfTiles(g.y), plan)) {
        // An exit off the edge of the map: he stays where he is.
        eng::log("walk: the way %u from (%d, %d) leaves the map; not taken", bit, rules::cellOfTiles(g.x),
                 rules::cellOfTiles(g.y));
        return;
    }
    eng::Vec2 m1 = plan.moves >= 1 ? oneCell(plan.moveDir[0]) : eng::Vec2(0, 0);
    eng::Vec2 m2 = plan.moves >= 2 ? oneCell(plan.moveDir[1]) : eng::Vec2(0, 0);
    auto begin = eng::CallFunc::create([this] { charWillBeginWalking(); });
    auto standing = eng::CallFunc::create([this] { reset(); });
    auto finished = eng::CallFunc::create([this] { charDidFinishWalking(); });
    // A plan of one move keeps the facing. A plan without moves also comes here: he stays in place
    // for half a second and then arrives as usual.
    if (plan.moves < 2) {
        _char->runAction(eng::Sequence::create(begin, eng::MoveBy::create(0.5f, m1), standing, finished));
    } else {
        const int turn = plan.newFacing;
        // The turn comes between the two moves, so the new facing is in place when
        // charDidFinishWalking() reads it to judge the arrival. The standing picture is set before
        // that, as the arrival may end the play or start another walk.
        _char->runAction(eng::Sequence::create(begin, eng::MoveBy::create(0.5f, m1),
                                               eng::CallFuncN::create([this, turn](eng::Node* n) { rotateNode(n, turn); }),
                                               eng::MoveBy::create(0.5f, m2), standing, finished));
    }
}

// Runs before the first move, while the hero still faces the junction he is about to cross. That
// is how it finds the arrows coloured at the last stop and turns them white again; after the move
// it would look up another junction.
void MapLayer::charWillBeginWalking() {
    timeToShowTip = 15;
    removeShowClickMeTip(0);
    PlaySondEffect(4);
    const rules::CellAhead a = aheadOfHero();
    colourArrows(int(rules::junctionKey(a.x, a.y, a.entrySide)), eng::Color3B::white(), 0);
}

void MapLayer::rotateNode(eng::Node* node, int d) {
    if (node) node->setRotation(float(d * 90));
}

// Shows the second frame of the walk animation as the standing picture. Without that animation, or
// with a single frame, the picture stays as it is.
void MapLayer::reset() {
    if (!_char) return;
    _char->setFrameIndex(2);
    eng::Animation* walk = eng::AnimationCache::instance().animationByName("walk");
    if (walk && walk->frames().size() > 1) _char->setDisplayFrame(walk->frames()[1].get());
}

// Judges where a walk ended. A win or a forced walk-on returns early and costs nothing; only a
// real stop spends a step. A walk-on comes back here when its action ends, so a long corridor is a
// chain of walks for one step at most.
void MapLayer::charDidFinishWalking() {
    if (!_char) return;
    eng::Vec2 g = _char->getGridPosition();
    const int x = rules::cellOfTiles(g.x), y = rules::cellOfTiles(g.y);
    const rules::Arrival arrival = rules::arriveAt(x, y, int(_char->rotationSide()));
    if (arrival.kind == rules::Arrival::Kind::Won) {
        GameWinToDo();
        return;
    }
    _possiblePaths = arrival.possiblePaths;
    if (arrival.kind == rules::Arrival::Kind::WalkOn) {
        walkByPath(_possiblePaths);
        return;
    }
    --remainingSteps;
    FreshRemainingSteps(remainingSteps);
    timeToShowTip = 15;
    // Tested for equality so each warning comes once as the counter passes: from 6 to 5 the step
    // item's pointer, from 4 to 3 the alarm. From 1 to 0 the play is lost.
    if (remainingSteps == 5) showClickMeTip(1);
    if (remainingSteps == 3) PlaySondEffectTimeAndSteps();
    if (remainingSteps < 1) GameLostToDo();
    const rules::CellAhead a = aheadOfHero();
    colourArrows(int(rules::junctionKey(a.x, a.y, a.entrySide)), stopArrowColour(), 1);
    if (isTeaching) SetTeaching();
}

// Plays up to n numbered frames and then the frame named last, each for delay seconds. The format
// must take a string and then an int: "%s%02d.png" with base UIb_dianwo and index 1 gives
// UIb_dianwo01.png.
void MapLayer::PlayAnimationByTimer1(int n, const std::string& base, const std::string& last, float delay,
                                     const std::vector<int>& indices, eng::Sprite* sprite, const std::string& format,
                                     bool loop) {
    if (!sprite) return;
    auto& cache = eng::SpriteFrameCache::instance();
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < n && std::size_t(i) < indices.size(); ++i) {
        char name[256];
        std::snprintf(name, sizeof name, format.c_str(), base.c_str(), indices[std::size_t(i)]);
        frames.push_back(cache.spriteFrameByName(name));
    }
    frames.push_back(cache.spriteFrameByName(last));
    eng::Animation* animation = eng::Animation::create(frames, delay);
    if (!animation) return;  // every frame missing: a content error already logged
    eng::Animate* animate = eng::Animate::create(animation);
    if (loop)
        sprite->runAction(eng::RepeatForever::create(animate));
    else
        sprite->runAction(animate);
}

void MapLayer::callbackWhenAngleSpriteRelease(eng::Node* /*node*/, eng::Sprite* effect) {
    if (TopLayer) {
        if (effect && effect->parent() == TopLayer) TopLayer->removeChild(effect, true);
        TopLayer->removeChildByTag(100, true);
    }
    // Must be saved before movePosToView() scrolls the layer, since callbackWhenTheDoreOpen() goes
    // back to it.
    _orginPoint = position();
    if (gameState == GameStateRunning && _exitSprite) movePosToView(_exitSprite->position());
    if (_exitSprite) {
        char base[64];
        std::snprintf(base, sizeof base, "pedos%d_%u_", currentLevel / 10, unsigned(_exitSprite->tag()));
        // Five frames of 0.7 seconds fill the 3.5 seconds of the wait below. The last ones all
        // show picture 3, so the door already stands still when the view returns.
        PlayAnimationByTimer1(5, base, std::string(base) + "3.png", 3.5f / 5, {0, 1, 2, 3, 3}, _exitSprite,
                              "%s%d.png", false);
    }
    eng::Sprite* wait = eng::Sprite::create("images/test/UIb_background00.png");
    if (!wait) wait = eng::Sprite::create();  // only its timing matters
    if (wait) {
        wait->setAnchorPoint(eng::Vec2(0, 0));
        wait->setScale(mapScaleRat);
        wait->setVisible(false);
        addChild(wait);
        doorRunning_ = true;
        // The invisible sprite serves as a timer: a move by nothing lasts 3.5 seconds, then the
        // callback gets the sprite itself to remove.
        wait->runAction(eng::Sequence::create(
            eng::MoveBy::create(3.5f, eng::Vec2(0, 0)),
            eng::CallFuncN::create([this](eng::Node* n) { callbackWhenTheDoreOpen(n, static_cast<eng::Sprite*>(n)); })));
    }
    PlaySondEffect(7);
}

void MapLayer::callbackWhenTheDoreOpen(eng::Node* /*node*/, eng::Sprite* backdrop) {
    // Cleared before the state test, so the flag does not stay set when the play was held or ended
    // meanwhile.
    doorRunning_ = false;
    if (backdrop && backdrop->parent() == this) removeChild(backdrop, true);
    if (gameState != GameStateRunning) return;
    // The HUD is a child of this layer, so it is shifted by the opposite of the scroll to stay
    // still in the window. Going from x = -300 back to -100, the HUD moves by -200 and the layer
    // by +200. This must come before setPosition(), which overwrites the old position.
    if (TopLayer) TopLayer->setPosition(TopLayer->position() + (position() - _orginPoint));
    setPosition(_orginPoint);
}
