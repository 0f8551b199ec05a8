// The bridge between the game and the host app on the phone: the natives the
// host calls (natives.cpp, exported under the names the host's classes
// declare), the two calls the game makes into the host (Share, MoreGame),
// and the hand-over of host calls to the engine's main thread.
//
// The Java VM is kept by JNI_OnLoad.  Without one (the desktop app) every
// call into the host fails its look-up, logs so and does nothing else.
#pragma once

#include <functional>

#include <jni.h>

#include "game/shell/app_delegate.h"

// Runs the payment of coin pack `index` (0..2) through the host's
// "callPayFromC"; the host reports the result through the payment native.
void Share(int index);
// Opens the host's more-games page ("callWebFromC" with 0).
void MoreGame(void* sender);

namespace host {

// The VM JNI_OnLoad kept, or nullptr.
JavaVM* javaVM();
// Replaces the kept VM (JNI_OnLoad does this; tests install a stand-in).
void setJavaVM(JavaVM* vm);

// Makes the calling thread the engine's main thread (the one that runs
// frames) and drains handed-over work there at the start of every frame,
// through the director's before-frame hook.  Also installs Share and
// MoreGame as the game's host calls.  Call once the director runs, and again
// after a director reset.
void attachMainThread();
bool isMainThread();
// Runs `work` now on the main thread, or queues it for the main thread's
// next drain when called from any other thread (or before a main thread is
// known).
void runOnMainThread(std::function<void()> work);
// Runs the queued work; the director's before-frame hook calls this at the
// start of every frame, so the natives get through even while the engine is
// paused or stopped.  Only on the main thread.
void drainMainThreadQueue();
std::size_t queuedWorkCount();

// Where a paid coin pack goes: the coin shop open on the title (tag 902),
// the coin shop of the selection screens (1002) or the one inside play
// (1003).  When none is open the pack is credited to the stored balance so
// that a paid pack is never lost.  Main thread only.
void routePayResult(int pack);
// Adds a pack's coins to the stored balance; an unknown index credits
// nothing and logs a line.  True when credited.
bool creditCoinPackToStore(int pack);

}  // namespace host

// The game's application object as the host's start-up glue creates it:
// once the title runs, the launching thread becomes the main thread that
// the natives hand their work to.
class HostAppDelegate : public AppDelegate {
public:
    bool applicationDidFinishLaunching() override;
};
