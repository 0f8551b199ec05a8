/*
 * Opens the mixer first, then swaps it in, destroying the previous backend.
 */
#include "engine/audio/sdl/sdl_mixer_backend.h"

namespace eng {

bool installSdlAudio() {
    auto b = openSdlMixerBackend();
    if (!b) return false;
    audio::setBackend(std::move(b));
    return true;
}

}  // namespace eng
