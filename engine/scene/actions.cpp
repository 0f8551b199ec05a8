/*
 * Implements the actions that change a node over time, and the ones that combine others. An action
 * is started on a node, then advanced until it ends, then stopped; stop() clears target_, so code
 * that has just run a part tests target_ to see whether a call-back ended it. advance() returns -1
 * while the action still runs, or the unused time (zero or more) once it has ended. Sequence,
 * Repeat and RepeatForever hand that rest to the next part or pass, so no time is lost at the
 * joins. Simple interval actions only supply update(t), with t from 0 to 1.
 */
#include "engine/scene/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace eng {

namespace {
// Frame times are floats; a part whose elapsed time is within this much of
// its duration has ended (so 30 steps of 1/60 s finish a 0.5 s move).
constexpr double kTimeSlack = 1e-5;
}  // namespace

// --- Action -------------------------------------------------------------------

void Action::startWithTarget(Node* target) { target_ = target; }
// Leaves done_ alone, so a finished action still counts as finished after it is stopped.
void Action::stop() { target_ = nullptr; }

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Clearing the flag lets the same object run again, which Repeat and RepeatForever rely on.
    done_ = false;
}

void FiniteTimeAction::step(float dt) {
    if (!target_ || done_) return;
    // The unused time is dropped here; only an enclosing action that calls advance() itself can
    // pass it on.
    advance(dt);
}

// --- ActionInterval -------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration) {
    if (!(duration >= 0)) return false;  // negative or NaN
    duration_ = duration;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::advance(double dt) {
    if (done_ || !target_) return done_ ? dt : -1;
    elapsed_ += dt;
    if (elapsed_ + kTimeSlack >= duration_) {
        update(1.0f);
        // A call-back inside update may have stopped this action.
        done_ = true;
        // Within the slack elapsed_ can be just under duration_. The max turns that small negative
        // into 0, since a negative result would mean "still running".
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return -1;
}

double ActionInstant::advance(double dt) {
    if (done_ || !target_) return done_ ? dt : -1;
    // Set before execute(), so a nested advance() from the call-back does not run it a second
    // time. The whole dt is returned because an instant action uses no time.
    done_ = true;
    execute();
    return dt;
}

// --- MoveTo / MoveBy ------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createAutoreleased<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start and not at creation, so a move that follows another in a Sequence begins where
    // that one left the node.
    start_ = target->position();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // The end is set directly rather than computed, so rounding cannot leave the node slightly
    // off.
    target_->setPosition(t >= 1.0f ? end_ : start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->position();
    end_ = start_ + delta_;
}

// Positions are computed from start_, not added to the current one: from x = 10 with a delta of
// 100, t = 0.25 gives 35. Anything else that moves the node meanwhile is overwritten, so two
// MoveBy on one node do not add up.
void MoveBy::update(float t) {
    if (!target_) return;
    target_->setPosition(t >= 1.0f ? end_ : start_ + delta_ * t);
}

// --- ScaleTo ------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // As in the moves, the last step writes the exact end values. Before that each axis runs on
    // its own: from 1 to 3, t = 0.5 gives 2.
    if (t >= 1.0f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

// --- Fades ---------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, std::uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->opacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // From 255 to 0 at t = 0.25 this is 191.25, which is stored as 191. The clamp keeps the value
    // within what the 8-bit cast can hold.
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * std::min(t, 1.0f);
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration); }
FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration); }

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

// --- Sequence ----------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

// Refuses an empty list or a null part. The summed duration is what an enclosing action sees; the
// sequence itself ends when its last part does, not by comparing times.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return false;
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("Sequence: a null part; no sequence made");
            return false;
        }
        actions_.emplace_back(a);
        total += a->duration();
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started yet. advance() starts each one when its turn comes, so it reads the
    // node's state as the part before left it.
    index_ = 0;
    current_started_ = false;
}

void Sequence::stop() {
    // Only the current part can be running: earlier ones were stopped as they ended, and later
    // ones have not started.
    if (index_ < actions_.size() && current_started_) actions_[index_]->stop();
    current_started_ = false;
    ActionInterval::stop();
}

// Runs as many parts as the time covers. With parts of 0.1 and 0.3, a dt of 0.25 ends the first,
// which returns 0.15, and the second starts with that 0.15 in the same call. A rest of 0 still
// starts the next part, so a call-back placed after a move runs in the step that ends the move.
double Sequence::advance(double dt) {
    if (done_ || !target_) return done_ ? dt : -1;
    elapsed_ += dt;
    double remaining = dt;
    while (index_ < actions_.size()) {
        FiniteTimeAction* part = actions_[index_].get();
        Node* target = target_;
        if (!current_started_) {
            part->startWithTarget(target);
            current_started_ = true;
        }
        double left = part->advance(remaining);
        // Must come before index_ and the part are touched, because stop() has already stopped the
        // part by then.
        if (!target_) return -1;  // stopped from inside (node removed)
        if (left < 0) return -1;
        part->stop();
        current_started_ = false;
        ++index_;
        remaining = left;
    }
    done_ = true;
    return remaining;
}

// Nothing to do: advance() is replaced above and drives the parts directly, without calling
// update().
void Sequence::update(float) {}

// --- Spawn --------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

// The parts run side by side, so the longest one gives the duration. An empty list or a null part
// is refused.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return false;
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("Spawn: a null part; no spawn made");
            return false;
        }
        actions_.emplace_back(a);
        longest = std::max(longest, a->duration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& a : actions_) {
        if (!target_) return;
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    // Parts without a target have already been stopped, or were not reached when starting was cut
    // short.
    for (auto& a : actions_)
        if (a->target()) a->stop();
    ActionInterval::stop();
}

// Gives each unfinished part the same full dt. Finished parts are skipped but stay unstopped until
// all have ended. With parts of 0.2 and 0.5, reaching 0.6 in total returns about 0.1, the time
// past the longest part.
double Spawn::advance(double dt) {
    if (done_ || !target_) return done_ ? dt : -1;
    elapsed_ += dt;
    bool all = true;
    for (auto& a : actions_) {
        if (a->isDone()) continue;
        double left = a->advance(dt);
        if (!target_) return -1;
        // No early exit here: the remaining parts must still get their time in this step.
        if (left < 0) all = false;
    }
    if (!all) return -1;
    done_ = true;
    for (auto& a : actions_) a->stop();
    return std::max(0.0, elapsed_ - duration_);
}

void Spawn::update(float) {}

// --- Repeat / RepeatForever --------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action || times == 0) return false;
    inner_.reset(action);
    times_ = times;
    return initWithDuration(action->duration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (inner_->target()) inner_->stop();
    ActionInterval::stop();
}

// With an inner action of 0.1, three times, a dt of 0.25 ends two passes and puts about 0.05 into
// the third. Each pass starts the inner action afresh, so a repeated MoveBy travels on, while a
// repeated MoveTo is already at its end from the second pass. An inner action of zero length runs
// all its passes in one call.
double Repeat::advance(double dt) {
    if (done_ || !target_) return done_ ? dt : -1;
    elapsed_ += dt;
    double remaining = dt;
    for (;;) {
        double left = inner_->advance(remaining);
        if (!target_) return -1;
        if (left < 0) return -1;
        inner_->stop();
        remaining = left;
        // Counted before the restart, so the inner action is not started again after its last
        // pass.
        if (++count_ >= times_) break;
        inner_->startWithTarget(target_);
    }
    done_ = true;
    return remaining;
}

void Repeat::update(float) {}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) { return createAutoreleased<RepeatForever>(action); }

// Sets no duration, and nothing in its methods marks it finished, so it goes on until it is
// stopped.
bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) return false;
    inner_.reset(action);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->target()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    double remaining = dt;
    // A zero-length part runs once per frame; a longer part as often as the
    // frame's time covers it.
    for (int guard = 0; guard < 10000; ++guard) {
        double left = inner_->advance(remaining);
        if (!target_) return;
        if (left < 0) return;
        inner_->stop();
        inner_->startWithTarget(target_);
        if (!target_) return;
        // A zero-length part would hand back the same time on each pass, so it must leave after
        // one. Otherwise a part of 0.01 with a dt of 0.025 ends twice and carries about 0.005 into
        // its third pass.
        if (inner_->duration() <= 0 || left <= 0) return;
        remaining = left;
    }
}

// --- Animate ------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    // update() relies on there being at least one frame: it computes total - 1 and takes a
    // remainder by the frame count.
    if (!animation || animation->frames().empty()) return false;
    animation_.reset(animation);
    // A loop count of 0 plays once. The duration covers all loops, so t runs from 0 to 1 over the
    // whole playback.
    unsigned loops = std::max(1u, animation->loops());
    return initWithDuration(animation->duration() * static_cast<float>(loops));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no frame index, so the first update always sets a frame.
    lastIndex_ = -1;
}

// The sprite keeps the frame it is showing; the one from before the animation is not restored.
void Animate::stop() { ActionInterval::stop(); }

void Animate::update(float t) {
    // Gives null for a node that is not a Sprite and also for a null target_, so a stopped action
    // does nothing here.
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto& frames = animation_->frames();
    const unsigned loops = std::max(1u, animation_->loops());
    const std::size_t n = frames.size();
    // Frames are numbered across all loops and then wrapped. With 4 frames and 2 loops the total
    // is 8; t = 0.7 gives 5.6, so k = 5 and frame 1 shows. The small 1e-6 keeps a product that
    // rounding left just under a whole number from showing the previous frame once more.
    const std::size_t total = n * loops;
    // Frame k shows from k * delay; the last step shows the last frame.
    std::size_t k = t >= 1.0f ? total - 1
                              : std::min(total - 1, static_cast<std::size_t>(std::floor(
                                                        static_cast<double>(t) * static_cast<double>(total) + 1e-6)));
    int index = static_cast<int>(k % n);
    // Skips the sprite call while the frame stays the same, except at the end, where the last
    // frame is set in any case.
    if (index != lastIndex_ || t >= 1.0f) {
        lastIndex_ = index;
        sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)].get());
    }
}

// --- Call-backs ---------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) { return createAutoreleased<CallFunc>(std::move(fn)); }

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}

void CallFunc::execute() {
    // An empty function is accepted and does nothing. The function is stored in this action, so
    // the action has to outlive the call even if the call removes it; the reference
    // ActionManager::update holds while stepping covers that.
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return createAutoreleased<CallFuncN>(std::move(fn)); }

bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return true;
}

void CallFuncN::execute() {
    // Passes the node the action was started on; stop() clears it, so a stopped action makes no
    // call.
    if (fn_ && target_) fn_(target_);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    return createAutoreleased<CallFuncND>(std::move(fn), data);
}

bool CallFuncND::init(std::function<void(Node*, void*)> fn, void* data) {
    fn_ = std::move(fn);
    // Stored and handed on as it is, and not freed by these methods. What it points to must stay
    // valid for as long as the action can still run.
    data_ = data;
    return true;
}

void CallFuncND::execute() {
    if (fn_ && target_) fn_(target_, data_);
}

}  // namespace eng
