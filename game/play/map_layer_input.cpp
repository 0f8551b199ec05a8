// Touches on the play layer: the HUD bands, taps that send the hero towards
// a side of the junction ahead, drags that scroll the map, and centring the
// view on a point; and what the layer does as it enters and leaves the screen.
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/shell/layout.h"

namespace {
bool hits(const eng::Sprite* sprite, eng::Vec2 p) { return sprite && sprite->boundingBox().containsPoint(p); }

// The lowest scroll offset along one axis for a map of `mapLength` in a
// window of `window` points (positive when the map is the smaller).
float lowestOffset(float mapLength, float window) { return -(mapLength - window); }
}  // namespace

eng::Vec2 MapLayer::clampedToMap(eng::Vec2 p) const {
    const float lowY = lowestOffset(float(COUNT_HEIGHT) * PER_WIDTH, winSize_.height);
    const float lowX = lowestOffset(float(COUNT_WINDTH) * PER_WIDTH, winSize_.width);
    if (p.y > 0)
        p.y = 0;
    else if (p.y < lowY)
        p.y = lowY;
    if (p.x > 0)
        p.x = 0;
    else if (p.x < lowX)
        p.x = lowX;
    return p;
}

void MapLayer::onEnter() {
    // Back on the screen after a stay off it: the sheet comes back too.
    if (sheetReleased_) {
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile(bigLevelSheet());
        sheetReleased_ = false;
    }
    eng::Layer::onEnter();
    onPlayLayerEntered();
}

void MapLayer::onExit() {
    eng::log("exit mapLayer");
    eng::SpriteFrameCache::instance().removeSpriteFramesFromFile(bigLevelSheet());
    sheetReleased_ = true;
    eng::Layer::onExit();
}

std::string MapLayer::bigLevelSheet() const { return "images/test/" + std::to_string(big_ + 1) + "/map.plist"; }

void MapLayer::registerWithTouchDispatcher() {
    eng::Director::instance().touchDispatcher().addTargetedDelegate(this, -127, true);
}

// The back key does nothing in a play, except in one without a maze: there
// it leaves for the stage selection, as a player stuck on a broken stage
// expects.
void MapLayer::keyBackClicked() {
    if (!gridLoaded_) callbackBackToModeSelect(4);
}

bool MapLayer::touchBegan(eng::Touch* touch) {
    if (gameState != GameStateRunning) return false;
    isClickToGo = true;
    beginTouchPoint = playPoint(touch->location());
    isCheckMoved = true;
    isDoMove = true;
    const float r = mapDistanceRat, W = winSize_.width, H = winSize_.height;
    const eng::Vec2 p = playPoint(touch->location());
    if (eng::Rect(0, H - 70 * r, W, 70 * r).containsPoint(p)) {
        if (!hits(pauseButton, p)) return false;  // the rest of the top bar ignores touches
        isDoMove = false;
        return true;
    }
    if (eng::Rect(0, 0, 460 * r, 90 * r).containsPoint(p)) isDoMove = false;
    return true;
}

void MapLayer::touchMoved(eng::Touch* touch) {
    if (!isDoMove || gameState != GameStateRunning) return;
    isClickToGo = false;
    if (isCheckMoved) {
        // The tap radius is in window points, however the play is shown.
        const eng::Vec2 d = (playPoint(touch->location()) - beginTouchPoint) * viewScale_;
        if (std::fabs(d.x) < 20 && std::fabs(d.y) < 20) {
            isClickToGo = true;
            return;
        }
        isCheckMoved = false;
    }
    const eng::Vec2 old = position();
    eng::Vec2 next = old + (playPoint(touch->location()) - playPoint(touch->previousLocation()));
    next = clampedToMap(next);
    if (TopLayer) TopLayer->setPosition(TopLayer->position() + (old - next));
    setPosition(next);
}

int MapLayer::tapDirection(eng::Vec2 p) const {
    if (!_char) return -1;
    eng::Vec2 ahead = _char->position();
    const float T = TILE_SIZE();
    switch (_char->rotationSide()) {
        case 0: ahead.y += T; break;
        case 1: ahead.x += T; break;
        case 2: ahead.y -= T; break;
        case 3: ahead.x -= T; break;
        default: break;
    }
    const float dx = p.x - ahead.x - position().x;
    const float dy = p.y - ahead.y - position().y;
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? 1 : 3;
    if (dy > 0) return 0;
    if (dy < 0) return 2;
    return -1;
}

void MapLayer::touchEnded(eng::Touch* touch) {
    const eng::Vec2 p = playPoint(touch->location());
    // A finger held while the play was decided, or while something took the
    // play over, must not act on release: a pause or an item would set a
    // finished play running again.
    if (gameState != GameStateRunning) {
        isDoMove = true;
        return;
    }
    if (!isDoMove) {
        if (hits(pauseButton, p)) {
            eng::log("pause area clicked");
            PlaySondEffect(1);
            ChangeGameState(GameStateHeld);
            openPauseLayer();
            return;
        }
        eng::Sprite* items[4] = {tipButton, stepButton, timeButton, cleanButton};
        for (int i = 0; i < 4; ++i) {
            if (hits(items[i], p)) {
                useItem(i);
                return;
            }
        }
    }
    isDoMove = true;
    if (!isClickToGo || !_char || _char->isBussy()) return;
    const int d = tapDirection(p);
    eng::Vec2 g = _char->lookingAtGridPosition();
    const int entry = int(Character::opositeSideOfSide(_char->rotationSide()));
    _possiblePaths = unsigned(rules::sideValue(rules::cellOfTiles(g.x), rules::cellOfTiles(g.y), entry));
    if (d < 0) return;
    const unsigned bit = 2u << d;
    if (_possiblePaths & bit) walkByPath(bit);
}

void MapLayer::movePosToView(eng::Vec2 p) {
    const float W = winSize_.width, H = winSize_.height;
    const float Mw = float(COUNT_WINDTH) * PER_WIDTH, Mh = float(COUNT_HEIGHT) * PER_WIDTH;
    float y, x;
    if (p.y <= H / 2)
        y = 0;
    else if (p.y >= Mh - H / 2)
        y = -(Mh - H);
    else
        y = H / 2 - p.y;
    if (p.x < W / 2)
        x = 0;
    else if (p.x > Mw - W / 2)
        x = -(Mw - W);
    else
        x = W / 2 - p.x;
    const eng::Vec2 next(x, y);
    if (TopLayer) TopLayer->setPosition(TopLayer->position() + (position() - next));
    setPosition(next);
}
