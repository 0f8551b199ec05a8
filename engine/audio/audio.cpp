#include "engine/audio/audio.h"

#include "engine/audio/silent_audio.h"

namespace eng::audio {
namespace {

std::unique_ptr<AudioBackend>& slot() {
    static std::unique_ptr<AudioBackend> current = std::make_unique<SilentAudioBackend>();
    return current;
}

}  // namespace

AudioBackend& backend() { return *slot(); }

std::unique_ptr<AudioBackend> setBackend(std::unique_ptr<AudioBackend> b) {
    std::unique_ptr<AudioBackend> previous = std::move(slot());
    // There is always a backend, so callers never check for one.
    slot() = b ? std::move(b) : std::make_unique<SilentAudioBackend>();
    return previous;
}

}  // namespace eng::audio
