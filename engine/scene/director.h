// The director: the scene stack, the frame loop and the engine-wide services
// (scheduler, action manager, touch and back-key dispatchers, renderer).
//
// One frame, mainLoop(dt):
//   0. the before-frame hook runs, paused or stopped alike (the host's
//      work handed in from other threads gets through this way);
//   1. unless paused or stopped: actions step, then per-frame updates, then
//      timed schedules (all by dt);
//   2. a pending scene change takes effect: the outgoing scene exits (and is
//      cleaned up and released when it was popped or replaced), the incoming
//      one enters;
//   3. unless stopped: the running scene is visited into the renderer;
//   4. the autorelease pool is drained.
// So runWithScene / pushScene / popScene / replaceScene only schedule the
// change: a scene may pop itself from a touch handler, a schedule or an
// action's call-back and stays intact until that code has returned.  The
// scene stack itself changes at once (sceneCount() sees it), runningScene()
// at step 2.  Popping the last scene ends the director.
//
// pause() stops step 1 while frames still draw; stopAnimation() stops the
// whole frame (mainLoop does nothing but drain the pool) until
// startAnimation().  The first frame after startAnimation() advances by 0,
// so a platform that measures the time between frames does not replay the
// time spent in the background.  (While paused, frames go on, so the frame
// after resume() advances by its normal dt.)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/input/keypad.h"
#include "engine/input/touch.h"
#include "engine/render/renderer.h"
#include "engine/scene/action_manager.h"
#include "engine/scene/scheduler.h"

namespace eng {

class Scene;

class Director {
public:
    static Director& instance();

    // --- scenes ----------------------------------------------------------------
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    // Pops the top scene; the one under it comes back.  With one scene left
    // this ends the director.
    void popScene();
    void replaceScene(Scene* scene);
    Scene* runningScene() const { return running_.get(); }
    std::size_t sceneCount() const { return stack_.size(); }

    // --- window and resolution --------------------------------------------------
    // The content is drawn at two scale factors only: 1 (the plain pictures)
    // and 2 (each point two pixels wide).  A platform hands over its window
    // in its own points and its own pixels per point, whatever they are (a
    // 3x phone, a browser zoomed to 150 %); the director keeps the pixels
    // and takes the factor the content supports: 2 above
    // kHighestPlainScaleFactor, else 1.  The window in points is then the
    // pixels over that factor, and the screens lay out for it as for any
    // other window size: 844 x 390 points at 3 become 1266 x 585 at 2.
    static constexpr float kHighestPlainScaleFactor = 1.25f;
    // The factor the content is drawn at for a platform's pixels per point.
    static float supportedScaleFactor(float platformFactor);
    // The window in points (the platform sets it; keeps eng::display in step).
    Size winSize() const;
    Size winSizeInPixels() const;
    // The platform's window in its own points, at its own factor.
    void setWinSize(Size platformPoints);
    // Pixels per point as drawn: 1 or 2 (see above); keeps eng::display in
    // step.
    float contentScaleFactor() const;
    // The platform's pixels per point (any positive number; others are
    // ignored).  The window keeps its pixels.
    void setContentScaleFactor(float platformFactor);
    // Points of the window per point of the platform (1 at factors 1 and 2,
    // 1.5 at 3): a platform multiplies its touch locations by this before
    // handing them to the touch dispatcher.
    float pointsPerPlatformPoint() const { return pointsPerPlatformPoint_; }
    Vec2 pointFromPlatform(Vec2 platformPoint) const { return platformPoint * pointsPerPlatformPoint_; }
    // The one path for a window that changes size while the game runs (the
    // desktop window, the browser's resize and orientation change, a
    // scripted resize): takes the window and the factor as the two setters
    // above do, then tells every scene on the stack (bottom first) through
    // Node::onWindowResized, so the screen on show, and those under it, lay
    // themselves out for the new size before the next frame draws.  The
    // renderer takes the size from the next frame.  Nothing happens when
    // neither the window in points nor the factor drawn at changes; a size
    // or factor that is not positive is ignored.
    void resize(Size platformPoints, float platformFactor);
    // High-resolution resources: switches the mode on or off; true when the
    // "-hd" pictures are loaded, i.e. the window draws more than
    // display::kHighResolutionThreshold pixels per design point (the
    // platform decides the window and the scale factor).
    bool enableRetinaDisplay(bool enabled);
    bool isRetinaDisplay() const;

    // --- frame loop ---------------------------------------------------------------
    void setAnimationInterval(double seconds);
    double animationInterval() const { return animationInterval_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Asks the platform to end the application; frames stop.
    void end();
    bool isEnded() const { return ended_; }
    // One frame (see the top of this file).
    void mainLoop(float dt);
    // Runs at the start of every frame, before anything else and whether or
    // not the director is paused or stopped; one hook (a new one replaces
    // the old, an empty one removes it).  reset() removes it.
    void setBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }
    std::uint64_t frameCount() const { return frames_; }
    // True while mainLoop runs (updates, actions, drawing): input handed in
    // then (by a schedule, as the autoplayer does) takes effect for the next frame.
    bool isInFrame() const { return inFrame_; }
    // Seconds advanced by the scheduler and actions so far.
    double totalTime() const { return totalTime_; }

    // --- services -----------------------------------------------------------------
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    void setClearColor(Color4B color) { clearColor_ = color; }
    Color4B clearColor() const { return clearColor_; }
    TouchDispatcher& touchDispatcher() { return touch_; }
    KeypadDispatcher& keypadDispatcher() { return keypad_; }
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }

    // Drops every scene (exit and clean-up), every schedule, action and
    // handler, and returns to the start state (for tests and restarts).
    // The window size and scale factor drawn at are kept (as the
    // platform's own, pointsPerPlatformPoint back to 1); the renderer is
    // unset.
    void reset();

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void applyPendingScene();
    // Takes the platform's window and factor: the factor drawn at, the
    // window in points, pointsPerPlatformPoint.
    void applyWindow(Size platformPoints, float platformFactor);
    void drawScene();

    std::vector<RefPtr<Scene>> stack_;  // bottom first; the top is shown next
    RefPtr<Scene> running_;              // the scene that has entered

    Renderer* renderer_ = nullptr;
    std::function<void()> beforeFrame_;
    Color4B clearColor_{0, 0, 0, 255};
    TouchDispatcher touch_;
    KeypadDispatcher keypad_;
    Scheduler scheduler_;
    ActionManager actions_;

    double animationInterval_ = 1.0 / 60;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool retina_ = false;
    float pointsPerPlatformPoint_ = 1;
    bool nextDeltaZero_ = false;
    std::uint64_t frames_ = 0;
    bool inFrame_ = false;
    double totalTime_ = 0;
};

}  // namespace eng
