// The backend in place until a platform installs a real one (headless runs,
// tools, a machine without an audio device): every call is accepted and
// nothing sounds.  It plays nothing, so playEffect answers 0 and music is
// never playing.
#pragma once

#include "engine/audio/audio.h"

namespace eng {

class SilentAudioBackend final : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() override { return false; }
    unsigned playEffect(const std::string&, bool) override { return 0; }
    void stopEffect(unsigned) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void preloadEffect(const std::string&) override {}
    void preloadMusic(const std::string&) override {}
    void end() override {}
};

}  // namespace eng
