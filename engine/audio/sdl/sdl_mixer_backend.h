// Audio on SDL2_mixer: Ogg music (looping or once) on the music stream,
// effects on mixer channels with ids, and a cache of loaded sounds so a
// preloaded effect starts without touching the disk.
//
// Opening fails (nullptr) when no audio device opens; the platform then
// keeps the silent backend, because the game must never fail for lack of
// sound.
#pragma once

#include <memory>

#include "engine/audio/audio.h"

namespace eng {

// Opens the default audio device through SDL_mixer.  nullptr, with one log
// line, when there is none.
std::unique_ptr<AudioBackend> openSdlMixerBackend();

// Installs the SDL_mixer backend if a device opens, else leaves the silent
// one in place.  True when sound will be heard.
bool installSdlAudio();

}  // namespace eng
