// The hero of a play: a sprite that knows its cell and facing and animates
// its walk by distance travelled rather than by time.
//
// Facing is kept only as the sprite's rotation (facing d = d * 90 degrees,
// clockwise; the pictures are drawn facing up).  Every time the hero has
// moved two points or more since the walking frame last changed, the next of
// the eight frames of the animation "walk" is shown, so a walk of one cell
// shows about T / 2 frames at any frame rate.
#pragma once

#include <string>

#include "engine/scene/sprite.h"

enum Side { SideUp = 0, SideRight = 1, SideDown = 2, SideLeft = 3 };

class Character : public eng::Sprite {
public:
    // A hero showing the named frame of the sprite-frame cache; nullptr when
    // the frame is missing.
    static Character* create(const std::string& frameName);
    bool init(const std::string& frameName);
    // Without a picture (the play still works; nothing is drawn).
    static Character* createBlank();
    bool init() override;
    ~Character() override;

    // Frame index 1; builds "walk" from CH1.png .. CH8.png, 0.2 s a frame,
    // replacing any earlier animation of that name.
    bool initAnimation();

    static unsigned opositeSideOfSide(unsigned s);
    void rotateToSide(Side s);
    unsigned rotationSide() const;

    // Shows frame `frameIndex` of "walk", then advances the index (wrapping
    // after 7).
    void nextFrame();
    void setFrameIndex(int i) { frameIndex_ = i; }
    int frameIndex() const { return frameIndex_; }

    void setCHPos(const eng::Vec2& p) { setPosition(p); }
    using eng::Sprite::setPosition;
    void setPosition(const eng::Vec2& p) override;

    // Position in cells (callers truncate); the cell one ahead in the facing.
    eng::Vec2 getGridPosition() const;
    eng::Vec2 lookingAtGridPosition() const;

    // True while a walk or a turn runs.
    bool isBussy() const;

    // Distance-driven frame changes so far (for tests of the animation).
    int frameChanges() const { return frameChanges_; }

private:
    eng::Vec2 lastFramePos_;
    int frameIndex_ = 0;
    int frameChanges_ = 0;
};
