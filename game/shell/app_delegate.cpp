/*
 * Drives the application's life cycle: launch puts the title scene on the director, and background
 * and foreground calls stop and restart the frame loop together with the sound.
 */
#include "game/shell/app_delegate.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/progress/settings.h"
#include "game/title/start_scene.h"

AppDelegate::~AppDelegate() { eng::audio::backend().end(); }

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    // The platform has already attached its view and renderer; asking for
    // retina only records the wish, the platform picks the scale factor.
    director.enableRetinaDisplay(true);
    director.setAnimationInterval(1.0 / 60);
    eng::Scene* title = StartScene::scene();
    // Without a title scene the launch reports failure before the director is given anything to
    // run.
    if (!title) return false;
    director.runWithScene(title);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::log("EnterBackground......");
    eng::Director::instance().stopAnimation();
    eng::audio::backend().pauseMusic();
    eng::audio::backend().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::log("EnterForeground......");
    eng::Director::instance().startAnimation();
    // The music setting also decides about the effects: while it is off, effects paused on the way
    // out stay paused after the return.
    if (isBackMusic) {
        eng::audio::backend().resumeMusic();
        eng::audio::backend().resumeAllEffects();
    }
}
