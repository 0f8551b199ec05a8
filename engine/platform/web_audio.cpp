// Audio in the browser: Web Audio through the page's PelvarWeb.audio
// (web/loader.js), which fetches each .ogg once, decodes it with the
// browser's own decoder and plays it on one AudioContext.  Browsers start
// that context only after a tap, so sound begins with the player's first
// touch; calls made before it are kept (music starts when the tap comes).
//
// Nothing here blocks: a sound that is still downloading starts when it has
// been decoded, and an effect that is over by then is dropped.

#include "engine/platform/web_audio.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, pelvar_audio_music, (const char* path, int loop), {
    PelvarWeb.audio.playMusic(UTF8ToString(path), !!loop);
});
EM_JS(void, pelvar_audio_music_op, (int op), {
    PelvarWeb.audio.musicOp(op);
});
EM_JS(int, pelvar_audio_music_playing, (), {
    return PelvarWeb.audio.isMusicPlaying() ? 1 : 0;
});
EM_JS(int, pelvar_audio_effect, (const char* path, int loop), {
    return PelvarWeb.audio.playEffect(UTF8ToString(path), !!loop);
});
EM_JS(void, pelvar_audio_effect_op, (int op, int id), {
    PelvarWeb.audio.effectOp(op, id);
});
EM_JS(void, pelvar_audio_preload, (const char* path), {
    PelvarWeb.audio.preload(UTF8ToString(path));
});
EM_JS(void, pelvar_audio_end, (), {
    PelvarWeb.audio.end();
});
// clang-format on

namespace eng {
namespace {

// Operation codes shared with loader.js.
enum Op { kStop = 0, kPause = 1, kResume = 2 };
constexpr int kAllEffects = -1;

class WebAudioBackend final : public AudioBackend {
public:
    void playMusic(const std::string& path, bool loop) override { pelvar_audio_music(path.c_str(), loop); }
    void stopMusic() override { pelvar_audio_music_op(kStop); }
    void pauseMusic() override { pelvar_audio_music_op(kPause); }
    void resumeMusic() override { pelvar_audio_music_op(kResume); }
    bool isMusicPlaying() override { return pelvar_audio_music_playing() != 0; }
    unsigned playEffect(const std::string& path, bool loop) override {
        const int id = pelvar_audio_effect(path.c_str(), loop);
        return id > 0 ? static_cast<unsigned>(id) : 0;
    }
    void stopEffect(unsigned id) override { pelvar_audio_effect_op(kStop, static_cast<int>(id)); }
    void pauseEffect(unsigned id) override { pelvar_audio_effect_op(kPause, static_cast<int>(id)); }
    void resumeEffect(unsigned id) override { pelvar_audio_effect_op(kResume, static_cast<int>(id)); }
    void pauseAllEffects() override { pelvar_audio_effect_op(kPause, kAllEffects); }
    void resumeAllEffects() override { pelvar_audio_effect_op(kResume, kAllEffects); }
    void stopAllEffects() override { pelvar_audio_effect_op(kStop, kAllEffects); }
    void preloadEffect(const std::string& path) override { pelvar_audio_preload(path.c_str()); }
    void preloadMusic(const std::string& path) override { pelvar_audio_preload(path.c_str()); }
    void end() override { pelvar_audio_end(); }
};

}  // namespace

void installWebAudio() { audio::setBackend(std::make_unique<WebAudioBackend>()); }

}  // namespace eng
