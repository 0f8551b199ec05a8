// Timed actions on nodes: moves, scaling, fades, delays, frame animations,
// call-backs, and their combinations.
//
// Timing contract:
//  - an action advances by the frame's dt; a finite action ends exactly on
//    its target values (the last step applies t = 1);
//  - time left over when a part of a sequence or a repeat ends is carried
//    into the next part, so call-backs run at their place in time and a
//    sequence lasts exactly the sum of its parts;
//  - moves go through the node's virtual setPosition on every step;
//  - a call-back may stop the action or remove (and free) the node that runs
//    it: the action ends there without touching the node again.
//
// Factories return nullptr for bad arguments (a null part, an empty
// sequence, a negative duration); running a null action does nothing.
// An action object runs on one node at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace eng {

class Node;
class Animation;
class SpriteFrame;
class FiniteTimeAction;

namespace detail {
inline void appendParts(std::vector<FiniteTimeAction*>&) {}
// The terminator form: a trailing literal nullptr is dropped.
inline void appendParts(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}
template <class First, class... Rest>
void appendParts(std::vector<FiniteTimeAction*>& out, First first, Rest... rest) {
    out.push_back(first);
    appendParts(out, rest...);
}
template <class... Parts>
std::vector<FiniteTimeAction*> partList(FiniteTimeAction* first, Parts... parts) {
    std::vector<FiniteTimeAction*> out{first};
    appendParts(out, parts...);
    return out;
}
}  // namespace detail

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to a node and captures its start values.
    virtual void startWithTarget(Node* target);
    // Unbinds; a stopped action does nothing more.
    virtual void stop();
    // Advances by dt seconds (the action manager calls this each frame).
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

// An action of known duration (0 for instants).
class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    // Advances by dt.  Returns the time left over once the action has ended
    // (>= 0), or a negative number while it is still running.
    virtual double advance(double dt) = 0;

protected:
    float duration_ = 0;
    bool done_ = false;
};

// Interpolates over its duration: update(t) with t from 0 to 1.
class ActionInterval : public FiniteTimeAction {
public:
    double advance(double dt) override;
    void startWithTarget(Node* target) override;
    double elapsed() const { return elapsed_; }
    // t in [0, 1]; the final step calls update(1).
    virtual void update(float t) = 0;

protected:
    bool initWithDuration(float duration);
    double elapsed_ = 0;
};

// Happens at once.
class ActionInstant : public FiniteTimeAction {
public:
    double advance(double dt) override;
    virtual void execute() = 0;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_, end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// From the current opacity to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::uint8_t from_ = 255, to_ = 255;
};

// From the current opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
};

// From the current opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float) override {}
};

// Runs its parts one after the other.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    // create(a, b, c).  A literal nullptr at the end is taken as a list
    // terminator; a null part anywhere (a failed factory) fails the whole.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(detail::partList(first, more...));
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;
    std::size_t size() const { return actions_.size(); }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::size_t index_ = 0;
    bool current_started_ = false;
};

// Runs its parts together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    // create(a, b, c).  A literal nullptr at the end is taken as a list
    // terminator; a null part anywhere (a failed factory) fails the whole.
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(detail::partList(first, more...));
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Runs its part `times` times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned count_ = 0;
};

// Runs its part again and again until stopped.  A part of zero duration
// runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    FiniteTimeAction* innerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
};

// Shows the frames of an animation on a sprite, delayPerUnit each, as many
// loops as the animation says.  Targets that are not sprites are left alone.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* animation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    int lastIndex_ = -1;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    void execute() override;

private:
    std::function<void()> fn_;
};

// The call-back receives the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);
    void execute() override;

private:
    std::function<void(Node*)> fn_;
};

// The call-back receives the node and a data pointer (not owned).
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    bool init(std::function<void(Node*, void*)> fn, void* data);
    void execute() override;

private:
    std::function<void(Node*, void*)> fn_;
    void* data_ = nullptr;
};

}  // namespace eng
