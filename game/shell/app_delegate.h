// The game's application object: the engine starts it once the drawing
// surface exists, it runs the title screen first, and it quiets the game
// while the app is in the background.
#pragma once

#include "engine/scene/application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    // Releases every sound of the audio engine.
    ~AppDelegate() override;

    // High-resolution resources, 60 frames a second, the title scene.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and pauses music and effects.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop; music and effects come back only while the
    // player has sound switched on.
    void applicationWillEnterForeground() override;
};
