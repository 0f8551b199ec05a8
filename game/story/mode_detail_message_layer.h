// The teacher's board of the in-play tutorial: the board picture with a
// face and a text, for some layouts a pointer aimed at the part of the HUD
// or the map being explained, and for layout 1 a dark veil over the whole
// window.  Any tap closes it and tells the play layer's tutorial to go on.
//
// The play layer adds it at z-order 41 at the position of its HUD layer, so
// its coordinates are window coordinates.
#pragma once

#include <string>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/labels.h"

class ModeDetailMessageLayer : public eng::Layer {
public:
    static constexpr int kZOrder = 41;

    static ModeDetailMessageLayer* create();
    bool init() override;

    // Builds the board.  layout 1: centred under a veil; 3 and 4: hanging
    // from the top bar, pointer up; 5 and 6: low on the left, pointer down
    // to the item buttons; 7: over the map, placed from the play layer's
    // position playPosition, pointer up; any other layout: the board at the
    // origin without a pointer.
    void InitCallBack(int layout, const std::string& text, const std::string& picture, eng::Vec2 playPosition);

    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    eng::LayerColor* veil() const { return veil_; }
    eng::Sprite* boardSprite() const { return board_; }
    eng::Sprite* pointerSprite() const { return pointer_; }
    eng::Sprite* faceSprite() const { return face_; }
    eng::LabelBMFont* textLabel() const { return label_; }

private:
    float s_ = 1, r_ = 1;
    eng::Size win_;
    eng::LayerColor* veil_ = nullptr;
    eng::Sprite* board_ = nullptr;
    eng::Sprite* pointer_ = nullptr;
    eng::Sprite* face_ = nullptr;
    eng::LabelBMFont* label_ = nullptr;
    bool closed_ = false;
};
