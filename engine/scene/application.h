// The application base: the game derives from it and answers the three
// lifecycle events; the platform calls them.  One instance at a time.
#pragma once

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The current instance, or nullptr.
    static Application* instance();

    // Build and run the first scene; false aborts the start-up.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background (the platform keeps calling nothing
    // else until it comes back).
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace eng
