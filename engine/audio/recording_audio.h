// A backend for tests: keeps every call in order and the state a real
// device would be in (music playing or paused, which effects sound), so a
// test reads what the game asked for without any sound device.
//
// Effect ids count up from 1 and are never reused, also across end(), so a
// stale id from before can never address a later effect.  A non-looping
// effect sounds until stopped or until the test calls finishEffect: the
// recording has no clock.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace eng {

struct AudioCall {
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PlayEffect,
        StopEffect,
        PauseEffect,
        ResumeEffect,
        PauseAllEffects,
        ResumeAllEffects,
        StopAllEffects,
        PreloadEffect,
        PreloadMusic,
        End,
    };
    Kind kind;
    std::string path;  // play and preload calls
    unsigned id = 0;   // the id given (PlayEffect) or addressed (Stop/Pause/ResumeEffect)
    bool loop = false;  // play calls

    // "playEffect sound/bgm_click.ogg once -> 3": readable test failures.
    std::string describe() const;
};

class RecordingAudioBackend final : public AudioBackend {
public:
    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override { return music_ == MusicState::Playing; }
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void preloadMusic(const std::string& path) override;
    void end() override;

    // When on, a path that is not a file under the content root is a content
    // error, as on a real device: one log line naming it, and nothing plays
    // (playEffect answers 0).  Off by default, so tests need no sound files.
    void setCheckFiles(bool check) { checkFiles_ = check; }

    // The calls, oldest first (queries such as isMusicPlaying are not calls).
    const std::vector<AudioCall>& calls() const { return calls_; }
    std::size_t count(AudioCall::Kind kind) const;
    std::size_t count(AudioCall::Kind kind, const std::string& path) const;
    void clearCalls() { calls_.clear(); }

    MusicState musicState() const { return music_; }
    // The tune playing or paused; empty when stopped.
    const std::string& musicPath() const { return musicPath_; }
    bool musicLoops() const { return musicLoop_; }

    // Effects started and not stopped, by id.
    const std::map<unsigned, Effect>& effects() const { return effects_; }
    const Effect* effect(unsigned id) const;
    // Effects that sound now (started, not paused, not stopped).
    std::size_t soundingEffectCount() const;
    // A non-looping effect reaching its end by itself.
    void finishEffect(unsigned id) { effects_.erase(id); }

    bool isEffectPreloaded(const std::string& path) const { return preloadedEffects_.count(path) != 0; }
    bool isMusicPreloaded(const std::string& path) const { return preloadedMusic_.count(path) != 0; }

private:
    bool playable(const std::string& path) const;
    void record(AudioCall::Kind kind, std::string path = {}, unsigned id = 0, bool loop = false);

    std::vector<AudioCall> calls_;
    MusicState music_ = MusicState::Stopped;
    std::string musicPath_;
    bool musicLoop_ = false;
    std::map<unsigned, Effect> effects_;
    unsigned nextId_ = 1;
    std::set<std::string> preloadedEffects_;
    std::set<std::string> preloadedMusic_;
    bool checkFiles_ = false;
};

}  // namespace eng
