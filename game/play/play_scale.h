// Scale animations of the play's pictures in multiples of the play's sprite
// scale (mapScaleRat), read at every step rather than captured when the
// animation starts: when the window moves to a screen of another scale
// factor, the play rescales its pictures and mapScaleRat together (see
// map_layer_resize.cpp), and a pulse or a zoom under way goes on at the new
// size instead of ending at the old one.
#pragma once

#include "engine/scene/actions.h"

class PlayScaleTo : public eng::ActionInterval {
public:
    // Over `duration`, to `multiple` times mapScaleRat; nullptr for a
    // negative duration.
    static PlayScaleTo* create(float duration, float multiple);
    bool init(float duration, float multiple);
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, end_ = 1;  // multiples of mapScaleRat
};
