/*
 * Starts the gallery scene on the director at 60 frames a second, and stops and restarts animation
 * and sound together as the application leaves and regains the foreground.
 */
#include "app/gallery_app.h"

#include "engine/audio/sound.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace pelvar {

using eng::Director;

bool GalleryApp::applicationDidFinishLaunching() {
    Director& d = Director::instance();
    // Comes before the scene is built, because the gallery layer reads the content scale factor
    // once, in its init.
    d.enableRetinaDisplay(true);
    d.setAnimationInterval(1.0 / 60);
    eng::Scene* scene = createGalleryScene(options_);
    if (!scene) return false;
    d.runWithScene(scene);
    return true;
}

void GalleryApp::applicationDidEnterBackground() {
    Director::instance().stopAnimation();
    eng::audio::pauseMusic();
    eng::audio::pauseAllEffects();
}

void GalleryApp::applicationWillEnterForeground() {
    Director::instance().startAnimation();
    eng::audio::resumeMusic();
    eng::audio::resumeAllEffects();
}

}  // namespace pelvar
