// The audio facade the game calls: background music by path, effects by path
// with ids.  A backend does the work; the recording backend keeps the calls
// for tests, the silent one does nothing, the SDL_mixer one plays sound.
#pragma once

#include <memory>
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() = 0;
    // Returns an id > 0, or 0 when the effect cannot be played.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void preloadMusic(const std::string& path) = 0;
    // Releases every sound; the backend stays usable.
    virtual void end() = 0;
};

namespace audio {
// The installed backend (a silent one until the platform installs another).
AudioBackend& backend();
std::unique_ptr<AudioBackend> setBackend(std::unique_ptr<AudioBackend> b);
}  // namespace audio

}  // namespace eng
