// The tutorial's speech bubble: the whole window darkened except one
// rectangular hole (the tile next to the hero or the tip item button), the
// teacher's frame with a face and a text, and a pulsing hand over the hole.
// Only a tap inside the hole closes it; closing it tells the play layer's
// tutorial to go on.
//
// The play layer adds it at z-order 41 at the negative of its own position,
// so the bubble's coordinates are window coordinates.
#pragma once

#include <string>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/labels.h"

// The hole of the bubble shown last, in window coordinates.
extern eng::Rect currentRect;

class TipLayer : public eng::Layer {
public:
    static constexpr int kZOrder = 41;

    static TipLayer* create();
    bool init() override;

    // Builds the bubble.  mode 1: the hole is the tile to the right of the
    // hero; 2: the tip item button; 3: the tile above the hero; any other
    // mode has no hole and no tap closes it.  heroInWindow is the hero's
    // position in window coordinates.
    void InitDate(int mode, const std::string& text, const std::string& picture, eng::Vec2 heroInWindow);

    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    eng::Rect hole() const { return hole_; }
    eng::Vec2 bubbleOrigin() const { return origin_; }
    eng::Sprite* frameSprite() const { return frame_; }
    eng::Sprite* faceSprite() const { return face_; }
    eng::Sprite* handSprite() const { return hand_; }
    eng::LabelBMFont* textLabel() const { return label_; }

private:
    float s_ = 1, r_ = 1;
    eng::Size win_;
    eng::Rect hole_;
    eng::Vec2 origin_;
    eng::Sprite* frame_ = nullptr;
    eng::Sprite* face_ = nullptr;
    eng::Sprite* hand_ = nullptr;
    eng::LabelBMFont* label_ = nullptr;
    bool closed_ = false;
};
