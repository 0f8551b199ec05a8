#include <deque>
#include <mutex>
#include <thread>

#include "engine/scene/director.h"
#include "game/selection/screen_flow.h"
#include "host/host_bridge.h"

namespace host {
namespace {

// The queue is the one place the host's threads meet the main thread.
std::mutex queueMutex;
std::deque<std::function<void()>> queue;
std::thread::id mainId;
bool mainKnown = false;

}  // namespace

void attachMainThread() {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        mainId = std::this_thread::get_id();
        mainKnown = true;
    }
    // Before every frame, paused or stopped alike: a resume handed in while
    // the engine is paused must still get through.
    eng::Director::instance().setBeforeFrame([] { drainMainThreadQueue(); });
    hostCalls().share = [](int index) { Share(index); };
    hostCalls().moreGame = [] { MoreGame(nullptr); };
}

bool isMainThread() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return mainKnown && std::this_thread::get_id() == mainId;
}

void runOnMainThread(std::function<void()> work) {
    if (!work) return;
    if (isMainThread()) {
        work();
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(std::move(work));
}

void drainMainThreadQueue() {
    if (!isMainThread()) return;
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        batch.swap(queue);
    }
    // Work queued by this work waits for the next drain.
    for (auto& work : batch) work();
}

std::size_t queuedWorkCount() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return queue.size();
}

}  // namespace host

bool HostAppDelegate::applicationDidFinishLaunching() {
    if (!AppDelegate::applicationDidFinishLaunching()) return false;
    host::attachMainThread();
    return true;
}
