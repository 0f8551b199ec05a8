/*
 * Plays sound through SDL_mixer, loading each file on first use and keeping it until end().
 * Effects run on a fixed set of mixer channels, and a table of the last id given out on each
 * channel turns an id back into a channel. Opening the device happens before the backend object is
 * made, so the object can count on an open mixer and its destructor closes what the opening
 * function set up.
 */
#include "engine/audio/sdl/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Sizes both the mixer's channel pool and the id table, which must agree. At most 16 effects sound
// at once.
constexpr int kChannels = 16;

class SdlMixerBackend : public AudioBackend {
public:
    SdlMixerBackend() : channelIds_(kChannels, 0) {}

    ~SdlMixerBackend() override {
        // Sounds must be freed while the mixer is still open; after that the set-up steps are
        // undone in reverse.
        end();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& path, bool loop) override {
        Mix_Music* m = music(path);
        if (!m) return;
        if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) log("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
    }
    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    // SDL_mixer counts paused music as playing, hence the second test.
    bool isMusicPlaying() override { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

    unsigned playEffect(const std::string& path, bool loop) override {
        Mix_Chunk* c = chunk(path);
        if (!c) return 0;
        // Channel -1 asks for any free one. The last argument counts extra repeats, so 0 plays
        // once, whereas Mix_PlayMusic takes 1 for a single play.
        int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) {
            log("audio: no free channel for %s", path.c_str());
            return 0;
        }
        // Ids never repeat, so a stale id cannot stop the sound that took
        // over its channel.
        unsigned id = nextId_++;
        // After the largest unsigned value the counter wraps to 0, which is skipped because it
        // means "not played" and marks unused table entries.
        if (nextId_ == 0) nextId_ = 1;
        channelIds_[static_cast<std::size_t>(ch)] = id;
        return id;
    }
    void stopEffect(unsigned id) override {
        int ch = channelOf(id);
        if (ch >= 0) Mix_HaltChannel(ch);
    }
    void pauseEffect(unsigned id) override {
        int ch = channelOf(id);
        if (ch >= 0) Mix_Pause(ch);
    }
    void resumeEffect(unsigned id) override {
        int ch = channelOf(id);
        if (ch >= 0) Mix_Resume(ch);
    }
    void pauseAllEffects() override { Mix_Pause(-1); }
    void resumeAllEffects() override { Mix_Resume(-1); }
    void stopAllEffects() override { Mix_HaltChannel(-1); }
    void preloadEffect(const std::string& path) override { chunk(path); }
    void preloadMusic(const std::string& path) override { music(path); }

    void end() override {
        // Everything is halted before the memory it plays from is freed. Clearing the table makes
        // earlier ids match nothing, while the counter and the missing names carry on.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [p, c] : chunks_) Mix_FreeChunk(c);
        for (auto& [p, m] : musics_) Mix_FreeMusic(m);
        chunks_.clear();
        musics_.clear();
        std::fill(channelIds_.begin(), channelIds_.end(), 0u);
    }

private:
    int channelOf(unsigned id) const {
        // Unused entries hold 0, so without this test id 0 would match one of them.
        if (id == 0) return -1;
        for (int ch = 0; ch < kChannels; ++ch) {
            // A finished effect leaves its id in the table until the channel is reused, so the
            // mixer is asked too. A paused channel still counts as playing, which lets
            // resumeEffect find it.
            if (channelIds_[static_cast<std::size_t>(ch)] == id) return Mix_Playing(ch) ? ch : -1;
        }
        return -1;
    }

    Mix_Chunk* chunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        // Only a regular file: SDL would block on a FIFO and read a device
        // without end.
        Mix_Chunk* c = files::exists(path) ? Mix_LoadWAV(files::fullPath(path).c_str()) : nullptr;
        // Only the log line is held back for a known missing file; loading is tried again on each
        // call.
        if (!c) {
            // Remembered as missing so the log names the file once.
            if (missing_.insert(path).second) log("audio: cannot load %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks_[path] = c;
        return c;
    }

    Mix_Music* music(const std::string& path) {
        auto it = musics_.find(path);
        if (it != musics_.end()) return it->second;
        Mix_Music* m = files::exists(path) ? Mix_LoadMUS(files::fullPath(path).c_str()) : nullptr;
        if (!m) {
            if (missing_.insert(path).second) log("audio: cannot load %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        musics_[path] = m;
        return m;
    }

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> musics_;
    // Shared by effects and music, so a path that fails as both is logged once.
    std::set<std::string> missing_;
    std::vector<unsigned> channelIds_;
    unsigned nextId_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> openSdlMixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s), playing silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // 44100 Hz stereo with 1024 sample frames per buffer, about 23 ms each. On failure no object
    // exists to clean up, so the steps above are undone here.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no audio device (%s), playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL_mixer opens with 8 channels, so the pool is enlarged before the first effect.
    Mix_AllocateChannels(kChannels);
    return std::make_unique<SdlMixerBackend>();
}

}  // namespace eng
