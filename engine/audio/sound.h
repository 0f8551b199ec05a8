// Short calls for the game: eng::audio::playEffect("sound/bgm_click.ogg")
// instead of eng::audio::backend().playEffect(...).  Each forwards to the
// installed backend; whether a sound should play at all (the player's sound
// switch) is the caller's decision.
#pragma once

#include <string>

#include "engine/audio/audio.h"

namespace eng::audio {

inline void playMusic(const std::string& path, bool loop = true) { backend().playMusic(path, loop); }
inline void stopMusic() { backend().stopMusic(); }
inline void pauseMusic() { backend().pauseMusic(); }
inline void resumeMusic() { backend().resumeMusic(); }
inline bool isMusicPlaying() { return backend().isMusicPlaying(); }
inline unsigned playEffect(const std::string& path, bool loop = false) { return backend().playEffect(path, loop); }
inline void stopEffect(unsigned id) { backend().stopEffect(id); }
inline void pauseAllEffects() { backend().pauseAllEffects(); }
inline void resumeAllEffects() { backend().resumeAllEffects(); }
inline void stopAllEffects() { backend().stopAllEffects(); }
inline void preloadEffect(const std::string& path) { backend().preloadEffect(path); }
inline void preloadMusic(const std::string& path) { backend().preloadMusic(path); }
// Releases every sound (the application shuts audio down on exit).
inline void end() { backend().end(); }

}  // namespace eng::audio
