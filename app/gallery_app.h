// The application object that runs the engine gallery.  The game's own
// application object plugs in the same way: main() builds one and hands it
// to the platform.
#pragma once

#include "app/gallery.h"
#include "engine/scene/application.h"

namespace pelvar {

class GalleryApp : public eng::Application {
public:
    explicit GalleryApp(GalleryOptions options = {}) : options_(options) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    GalleryOptions options_;
};

}  // namespace pelvar
