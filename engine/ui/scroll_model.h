// The motion of a list view along its scrolling axis, as plain code stepped
// by the frame's dt so a headless run is reproducible.
//
// The offset is how far the content has scrolled from its start: 0 puts
// row 0 at the front (left edge of a horizontal list, top of a vertical one),
// maxOffset() puts the last row at the back edge.  The model knows nothing of
// touches or nodes; the list view feeds it drags and steps it every frame.
//
// Contract:
// - A drag moves the content with the finger; beyond either end it moves at
//   half speed (rubber band).  Touching a moving list stops it.
// - On release it flings: the speed of the last 0.1 s decays exponentially
//   until it drops below minSpeed, and the list comes to rest.
// - Past an end (dragged or flung there) a critically damped spring pulls the
//   offset back, ending exactly on the end.
// - In paging mode a release instead glides (ease-out, pageDuration) to a row
//   start: the nearest one, or the next one in the direction of a quick swipe.
// - Every time the list comes to rest the rest handler gets the front row.
#pragma once

#include <deque>
#include <functional>
#include <vector>

namespace eng {

class ScrollModel {
public:
    struct Params {
        float decelerationTime = 0.35f;  // time constant of the fling's decay, s
        float minSpeed = 10.0f;          // pt/s below which a fling stops
        float maxSpeed = 6000.0f;        // pt/s, cap of a fling
        float dragResistance = 0.5f;     // finger-to-content ratio beyond an end
        float springRate = 14.0f;        // 1/s, bounce back speed
        float pageSpeed = 250.0f;        // pt/s above which a release turns the page
        float pageDuration = 0.3f;       // s, glide to a page
        float scrollDuration = 0.3f;     // s, animated scrollToRow
        float velocityWindow = 0.1f;     // s of drag used for the release speed
    };

    enum class State { Idle, Dragging, Decelerating, Bouncing, Gliding };

    ScrollModel() = default;
    explicit ScrollModel(Params p) : params_(p) {}

    // Row lengths along the axis and the view's length.  Keeps the offset,
    // clamped to the new range, and stops any motion.
    void setLayout(std::vector<float> rowLengths, float viewLength);
    void setPaging(bool paging) { paging_ = paging; }
    bool paging() const { return paging_; }
    void setRestHandler(std::function<void(int row)> h) { onRest_ = std::move(h); }
    Params& params() { return params_; }

    float offset() const { return offset_; }
    float maxOffset() const { return maxOffset_; }
    State state() const { return state_; }
    bool isMoving() const { return state_ == State::Decelerating || state_ == State::Bouncing || state_ == State::Gliding; }
    float velocity() const { return velocity_; }

    int rowCount() const { return static_cast<int>(lengths_.size()); }
    float rowStart(int row) const;
    float rowLength(int row) const;
    // The row under a point at `position` along the content (0 = its start);
    // -1 outside every row.
    int rowAt(float position) const;
    // The row at the front edge of the view for the current offset.
    int frontRow() const;

    void beginDrag();
    // Moves the content by `delta` along the axis (positive = towards later rows).
    void dragBy(float delta);
    void endDrag();

    // Brings a row (clamped to the rows there are) to the front; without
    // animation the list is at rest at once and reports the row.
    void scrollToRow(int row, bool animated);

    void step(float dt);

private:
    void startGlide(float target, float duration);
    void comeToRest();
    void startBounce();
    float clampOffset(float o) const;
    float releaseVelocity() const;
    int pageTarget() const;

    Params params_;
    std::vector<float> lengths_;
    std::vector<float> starts_;
    float viewLength_ = 0;
    float maxOffset_ = 0;
    float offset_ = 0;
    float velocity_ = 0;
    bool paging_ = false;
    State state_ = State::Idle;
    std::function<void(int)> onRest_;

    // Drag samples: movement applied per frame, with that frame's dt.
    struct Sample { float dt, delta; };
    std::deque<Sample> samples_;
    float pendingDelta_ = 0;
    float lastDt_ = 1.0f / 60.0f;

    // Glide (ease-out from glideFrom_ to glideTo_).
    float glideFrom_ = 0, glideTo_ = 0, glideTime_ = 0, glideDuration_ = 0;
    float bounceTarget_ = 0;
};

}  // namespace eng
