#include "game/play/play_scale.h"

#include "engine/scene/node.h"
#include "game/shell/layout.h"

PlayScaleTo* PlayScaleTo::create(float duration, float multiple) {
    return eng::createAutoreleased<PlayScaleTo>(duration, multiple);
}

bool PlayScaleTo::init(float duration, float multiple) {
    end_ = multiple;
    return initWithDuration(duration);
}

void PlayScaleTo::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    const float s = mapScaleRat > 0 ? mapScaleRat : 1;
    startX_ = target->scaleX() / s;
    startY_ = target->scaleY() / s;
}

void PlayScaleTo::update(float t) {
    if (!target_) return;
    const float s = mapScaleRat;
    if (t >= 1.0f) {
        target_->setScale(end_ * s);
        return;
    }
    target_->setScaleX((startX_ + (end_ - startX_) * t) * s);
    target_->setScaleY((startY_ + (end_ - startY_) * t) * s);
}
