/*
 * Computes the scroll offset of a row list along one axis, without nodes or touches. A state
 * machine drives it: beginDrag() and dragBy() follow the finger, endDrag() picks a glide to a
 * page, a slowdown, a bounce or rest, and step() advances the chosen motion by the frame time.
 * step() must also run during a drag, because it records the samples that give the release speed.
 * Motions finish in comeToRest(), which reports the front row.
 */
#include "engine/ui/scroll_model.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Lengths 100, 80 and 120 in a view of 200 give starts 0, 100 and 180, and a largest offset of 300
// - 200 = 100. Rows shorter in total than the view give 0, so the list cannot scroll.
void ScrollModel::setLayout(std::vector<float> rowLengths, float viewLength) {
    lengths_ = std::move(rowLengths);
    starts_.assign(lengths_.size(), 0.0f);
    float total = 0;
    for (std::size_t i = 0; i < lengths_.size(); ++i) {
        if (!(lengths_[i] >= 0)) lengths_[i] = 0;  // negative or NaN rows take no room
        starts_[i] = total;
        total += lengths_[i];
    }
    viewLength_ = std::max(0.0f, viewLength);
    maxOffset_ = std::max(0.0f, total - viewLength_);
    offset_ = clampOffset(offset_);
    velocity_ = 0;
    samples_.clear();
    pendingDelta_ = 0;
    // Goes idle without calling onRest_. If a finger is still dragging, the next dragBy() begins
    // the drag again.
    state_ = State::Idle;
}

float ScrollModel::rowStart(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    return starts_[static_cast<std::size_t>(row)];
}

float ScrollModel::rowLength(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    return lengths_[static_cast<std::size_t>(row)];
}

int ScrollModel::rowAt(float position) const {
    for (int i = 0; i < rowCount(); ++i) {
        // The end is exclusive: with starts 0 and 100, position 100 belongs to row 1. Rows of zero
        // length are not found.
        if (position >= starts_[i] && position < starts_[i] + lengths_[i]) return i;
    }
    return -1;
}

int ScrollModel::frontRow() const {
    if (lengths_.empty()) return -1;
    // Half a point of slack so a row resting exactly at the front counts as it.
    const float p = offset_ + 0.5f;
    for (int i = 0; i < rowCount(); ++i) {
        if (p < starts_[i] + lengths_[i]) return i;
    }
    return rowCount() - 1;
}

float ScrollModel::clampOffset(float o) const { return std::min(std::max(o, 0.0f), maxOffset_); }

void ScrollModel::beginDrag() {
    state_ = State::Dragging;
    velocity_ = 0;
    samples_.clear();
    pendingDelta_ = 0;
}

void ScrollModel::dragBy(float delta) {
    if (state_ != State::Dragging) beginDrag();
    const float before = offset_;
    const float r = params_.dragResistance;
    float o = offset_;
    if (delta < 0) {
        float room = std::max(0.0f, o);
        // Splits the move into a part inside the range and a part beyond the end. With a largest
        // offset of 100 and a resistance factor of 0.5, dragging by 30 from 90 moves 10 + 20 * 0.5
        // = 20, to 110. Moving back from there is not damped.
        float free = std::min(-delta, room);
        o -= free + (-delta - free) * r;
    } else if (delta > 0) {
        float room = std::max(0.0f, maxOffset_ - o);
        float free = std::min(delta, room);
        o += free + (delta - free) * r;
    }
    offset_ = o;
    // Records how far the content moved, not the finger, so the release speed matches what was
    // seen.
    pendingDelta_ += offset_ - before;
}

float ScrollModel::releaseVelocity() const {
    float sumDt = 0, sumDelta = 0;
    // Movement since the last step() has no sample yet and is taken to have lasted one frame.
    if (pendingDelta_ != 0) {
        sumDt += lastDt_;
        sumDelta += pendingDelta_;
    }
    // Newest samples first, until they cover velocityWindow. Frames in which the finger rested
    // count with zero movement, so holding still before letting go brings the speed down to 0.
    for (auto it = samples_.rbegin(); it != samples_.rend() && sumDt < params_.velocityWindow; ++it) {
        sumDt += it->dt;
        sumDelta += it->delta;
    }
    if (sumDt <= 0) return 0;
    float v = sumDelta / sumDt;
    return std::max(-params_.maxSpeed, std::min(params_.maxSpeed, v));
}

// Expects at least one row, which endDrag() checks.
int ScrollModel::pageTarget() const {
    const float v = releaseVelocity();
    int nearest = 0;
    for (int i = 1; i < rowCount(); ++i) {
        if (std::fabs(starts_[i] - offset_) < std::fabs(starts_[nearest] - offset_)) nearest = i;
    }
    int target = nearest;
    // A flick moves on only if the nearest row is not already ahead. With rows of 300, a forward
    // flick at offset 130 goes from row 0 to row 1; at 170 the nearest is already row 1 and stays
    // the target.
    if (v > params_.pageSpeed && starts_[nearest] <= offset_ + 0.5f) target = nearest + 1;
    if (v < -params_.pageSpeed && starts_[nearest] >= offset_ - 0.5f) target = nearest - 1;
    return std::max(0, std::min(rowCount() - 1, target));
}

void ScrollModel::endDrag() {
    if (state_ != State::Dragging) return;
    // The speed and page must be worked out before the samples are cleared.
    const float v = releaseVelocity();
    const int page = paging_ && rowCount() > 0 ? pageTarget() : -1;
    samples_.clear();
    pendingDelta_ = 0;
    velocity_ = 0;
    if (page >= 0) {
        // The last rows may be unable to reach the front, so their start is clamped to the largest
        // offset.
        const float target = clampOffset(starts_[static_cast<std::size_t>(page)]);
        if (std::fabs(target - offset_) < 1e-3f) {
            offset_ = target;
            comeToRest();
        } else {
            startGlide(target, params_.pageDuration);
        }
        return;
    }
    if (offset_ < 0 || offset_ > maxOffset_) {
        velocity_ = v;
        startBounce();
    } else if (std::fabs(v) >= params_.minSpeed) {
        velocity_ = v;
        state_ = State::Decelerating;
    } else {
        comeToRest();
    }
}

void ScrollModel::scrollToRow(int row, bool animated) {
    if (rowCount() == 0) return;
    // Out-of-range rows are pulled in: -3 becomes 0, and a number past the end becomes the last
    // row.
    row = std::max(0, std::min(rowCount() - 1, row));
    const float target = clampOffset(starts_[static_cast<std::size_t>(row)]);
    samples_.clear();
    pendingDelta_ = 0;
    velocity_ = 0;
    if (!animated || params_.scrollDuration <= 0 || std::fabs(target - offset_) < 1e-3f) {
        offset_ = target;
        comeToRest();
        return;
    }
    startGlide(target, params_.scrollDuration);
}

void ScrollModel::startGlide(float target, float duration) {
    // Starts from the present offset, so a glide that replaces another motion does not jump.
    glideFrom_ = offset_;
    glideTo_ = target;
    glideTime_ = 0;
    glideDuration_ = duration;
    state_ = State::Gliding;
}

// Expects an offset outside the range. The velocity is kept, so the spring carries on from the
// current motion.
void ScrollModel::startBounce() {
    bounceTarget_ = offset_ < 0 ? 0.0f : maxOffset_;
    state_ = State::Bouncing;
}

void ScrollModel::comeToRest() {
    state_ = State::Idle;
    velocity_ = 0;
    // Called last, with the state already idle, so that a handler may start a new scroll without
    // it being overwritten.
    if (onRest_) onRest_(frontRow());
}

void ScrollModel::step(float dt) {
    // Written this way to reject NaN along with zero and negative times.
    if (!(dt > 0)) return;
    lastDt_ = dt;
    switch (state_) {
    case State::Idle:
        return;
    case State::Dragging:
        // One sample per frame, however many dragBy() calls came in between.
        samples_.push_back({dt, pendingDelta_});
        pendingDelta_ = 0;
        while (samples_.size() > 1) {
            float total = 0;
            for (const Sample& s : samples_) total += s.dt;
            // Drops the oldest sample only while the rest still cover the window: with a window of
            // 0.05 and frames of 0.02, three remain.
            if (total - samples_.front().dt < params_.velocityWindow) break;
            samples_.pop_front();
        }
        return;
    case State::Gliding: {
        glideTime_ += dt;
        // Tested before the division below, so a duration of 0 ends here.
        if (glideTime_ >= glideDuration_) {
            offset_ = glideTo_;
            comeToRest();
            return;
        }
        float t = glideTime_ / glideDuration_;
        // Fast at first, then slowing: halfway through the time, e is 1 - 0.125 = 0.875.
        float e = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        offset_ = glideFrom_ + (glideTo_ - glideFrom_) * e;
        return;
    }
    case State::Decelerating: {
        offset_ += velocity_ * dt;
        // The speed falls to about 37% in each decelerationTime, independent of the frame length.
        velocity_ *= std::exp(-dt / params_.decelerationTime);
        if (offset_ < 0 || offset_ > maxOffset_) {
            startBounce();
        } else if (std::fabs(velocity_) < params_.minSpeed) {
            comeToRest();
        }
        return;
    }
    case State::Bouncing: {
        // Critically damped spring towards the nearer end, in small fixed
        // sub-steps so the result does not depend on the frame rate's jitter.
        const float w = params_.springRate;
        float remaining = dt;
        while (remaining > 0) {
            const float h = std::min(remaining, 1.0f / 240.0f);
            remaining -= h;
            const float x = offset_ - bounceTarget_;
            const float a = -w * w * x - 2.0f * w * velocity_;
            // The new velocity is used for the offset at once, which keeps the spring steadier
            // than using the old one.
            velocity_ += a * h;
            offset_ += velocity_ * h;
        }
        // Both tests are needed: a list passing its end at speed is near the target but not at
        // rest.
        if (std::fabs(offset_ - bounceTarget_) < 0.5f && std::fabs(velocity_) < params_.minSpeed) {
            offset_ = bounceTarget_;
            comeToRest();
        }
        return;
    }
    }
}

}  // namespace eng
