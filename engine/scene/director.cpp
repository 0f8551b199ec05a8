#include "engine/scene/director.h"

#include <algorithm>
#include <cmath>

#include "engine/core/display.h"
#include "engine/core/log.h"
#include "engine/scene/layer.h"

namespace eng {

Director& Director::instance() {
    // Never destroyed: nodes freed during process exit still reach it.
    static Director* director = new Director();
    return *director;
}

Director::Director() = default;
Director::~Director() = default;

// --- scenes ---------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("runWithScene: null scene ignored");
        return;
    }
    if (!stack_.empty()) {
        log("runWithScene: a scene already runs; use replaceScene");
        return;
    }
    // Clears an earlier end(), such as the one from popping the last scene, so that mainLoop gets
    // past its ended_ check again.
    ended_ = false;
    stack_.emplace_back(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("pushScene: null scene ignored");
        return;
    }
    // applyPendingScene decides on cleanup by whether the outgoing scene is still in stack_, so
    // each scene may be there only once.
    if (std::find(stack_.begin(), stack_.end(), RefPtr<Scene>(scene)) != stack_.end()) {
        log("pushScene: the scene is already on the stack; ignored");
        return;
    }
    stack_.emplace_back(scene);
}

void Director::popScene() {
    if (stack_.empty()) return;
    // If this scene is the running one, running_ still holds a reference, so it outlives the pop
    // until applyPendingScene lets it go.
    stack_.pop_back();
    if (stack_.empty()) end();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("replaceScene: null scene ignored");
        return;
    }
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // The search leaves out the top. With a stack of A, B, replacing by A is refused, while
    // replacing by B passes and changes nothing.
    if (std::find(stack_.begin(), stack_.end() - 1, RefPtr<Scene>(scene)) != stack_.end() - 1) {
        log("replaceScene: the scene is already on the stack; ignored");
        return;
    }
    stack_.back() = RefPtr<Scene>(scene);
}

void Director::applyPendingScene() {
    Scene* top = stack_.empty() ? nullptr : stack_.back().get();
    // Only the final top counts: if A runs and B is pushed and popped before this point, the top
    // is A again and B never enters.
    if (top == running_.get()) return;
    // This reference keeps the old scene alive through onExit and cleanup, since running_ already
    // points to the new one by then.
    RefPtr<Scene> outgoing = running_;
    running_.reset(top);
    if (outgoing) {
        if (outgoing->isRunning()) outgoing->onExit();
        // A scene that left the stack is finished: stop all it runs.
        if (std::find(stack_.begin(), stack_.end(), outgoing) == stack_.end()) outgoing->cleanup();
    }
    if (top && !top->isRunning()) top->onEnter();
}

// --- window -----------------------------------------------------------------------------

Size Director::winSize() const { return display::windowSize(); }

Size Director::winSizeInPixels() const {
    Size s = display::windowSize();
    float f = display::contentScaleFactor();
    return Size(s.width * f, s.height * f);
}

float Director::supportedScaleFactor(float platformFactor) {
    return platformFactor > kHighestPlainScaleFactor ? 2.0f : 1.0f;
}

namespace {
Size scaled(Size s, float k) { return Size(s.width * k, s.height * k); }
bool validFactor(float f) { return f > 0 && std::isfinite(f); }
}  // namespace

void Director::applyWindow(Size platformPoints, float platformFactor) {
    const float factor = supportedScaleFactor(platformFactor);
    const float perPlatformPoint = platformFactor / factor;
    const Size points = scaled(platformPoints, perPlatformPoint);
    if (factor != platformFactor && perPlatformPoint != pointsPerPlatformPoint_)
        log("scale factor %g is drawn at %g: the window is %gx%g points", static_cast<double>(platformFactor),
            static_cast<double>(factor), static_cast<double>(points.width), static_cast<double>(points.height));
    pointsPerPlatformPoint_ = perPlatformPoint;
    display::setContentScaleFactor(factor);
    display::setWindowSize(points);
}

void Director::setWinSize(Size platformPoints) {
    applyWindow(platformPoints, display::contentScaleFactor() * pointsPerPlatformPoint_);
}

float Director::contentScaleFactor() const { return display::contentScaleFactor(); }

void Director::setContentScaleFactor(float platformFactor) {
    if (!validFactor(platformFactor)) {
        log("setContentScaleFactor: %f ignored", static_cast<double>(platformFactor));
        return;
    }
    // The window keeps its pixels: its size in the platform's points stays.
    applyWindow(scaled(display::windowSize(), 1.0f / pointsPerPlatformPoint_), platformFactor);
}

void Director::resize(Size platformPoints, float platformFactor) {
    if (!(platformPoints.width > 0) || !(platformPoints.height > 0) || !validFactor(platformFactor)) {
        log("resize: %gx%g at %g ignored", static_cast<double>(platformPoints.width),
            static_cast<double>(platformPoints.height), static_cast<double>(platformFactor));
        return;
    }
    const Size old = display::windowSize();
    const float oldFactor = display::contentScaleFactor();
    applyWindow(platformPoints, platformFactor);
    const Size points = display::windowSize();
    if (old.width == points.width && old.height == points.height && display::contentScaleFactor() == oldFactor)
        return;
    // A scene may push or pop from its notice: tell the ones stacked now.
    std::vector<RefPtr<Scene>> scenes(stack_.begin(), stack_.end());
    for (auto& scene : scenes) scene->onWindowResized(points);
}

bool Director::enableRetinaDisplay(bool enabled) {
    retina_ = enabled;
    display::setHighResolutionEnabled(enabled);
    return isRetinaDisplay();
}

bool Director::isRetinaDisplay() const { return retina_ && display::useHighResolution(); }

// --- frame loop ----------------------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    // Without this return, a needless call would set nextDeltaZero_ and make a normal frame
    // advance by 0.
    if (animating_) return;
    animating_ = true;
    nextDeltaZero_ = true;
}

void Director::end() { ended_ = true; }

void Director::mainLoop(float dt) {
    if (!ended_ && beforeFrame_) beforeFrame_();
    if (ended_ || !animating_) {
        AutoreleasePool::instance().drain();
        return;
    }
    if (nextDeltaZero_) {
        dt = 0;
        nextDeltaZero_ = false;
    }
    if (!(dt >= 0)) dt = 0;
    inFrame_ = true;
    if (!paused_) {
        totalTime_ += dt;
        actions_.update(dt);
        scheduler_.update(dt);
    }
    applyPendingScene();
    drawScene();
    ++frames_;
    inFrame_ = false;
    AutoreleasePool::instance().drain();
}

void Director::drawScene() {
    if (!renderer_) return;
    FrameInfo info;
    info.windowPoints = display::windowSize();
    info.contentScaleFactor = display::contentScaleFactor();
    info.clearColor = clearColor_;
    renderer_->beginFrame(info);
    // With no running scene, the frame still begins and ends, carrying the clear colour.
    if (running_) {
        DrawState root;
        root.renderer = renderer_;
        running_->visit(root);
    }
    renderer_->endFrame();
}

void Director::reset() {
    RefPtr<Scene> outgoing = running_;
    running_.reset();
    std::vector<RefPtr<Scene>> old;
    old.swap(stack_);
    if (outgoing && outgoing->isRunning()) outgoing->onExit();
    for (auto& s : old) s->cleanup();
    if (outgoing) outgoing->cleanup();
    outgoing.reset();
    old.clear();
    actions_.removeAllActions();
    scheduler_.unscheduleAll();
    touch_.removeAllDelegates();
    keypad_.removeAllDelegates();
    AutoreleasePool::instance().drain();
    renderer_ = nullptr;
    beforeFrame_ = nullptr;
    clearColor_ = Color4B(0, 0, 0, 255);
    animationInterval_ = 1.0 / 60;
    paused_ = false;
    animating_ = true;
    ended_ = false;
    retina_ = false;
    // The window and the factor drawn at stay; they count as the
    // platform's own until a platform sets its own again.
    pointsPerPlatformPoint_ = 1;
    display::setHighResolutionEnabled(false);
    nextDeltaZero_ = false;
    frames_ = 0;
    totalTime_ = 0;
}

}  // namespace eng
