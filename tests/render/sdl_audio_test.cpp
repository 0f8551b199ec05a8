// The SDL_mixer backend on SDL's dummy audio driver (it mixes in real time
// without a sound card), and the silent fallback when no device opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL_mixer.h>

#include "engine/audio/sdl/sdl_mixer_backend.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {
namespace {

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        files::setContentRoot(PELVAR_RENDER_FIXTURES);
        backend = openSdlMixerBackend();
        ASSERT_TRUE(backend) << "the dummy audio driver should always open";
    }
    std::unique_ptr<AudioBackend> backend;
};

// Waits (bounded) for a condition that the mixer thread makes true.
template <class F>
bool eventually(F f, int ms = 3000) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return f();
}

TEST_F(SdlAudioTest, MusicLoopsOrPlaysOnceAndPausesAndResumes) {
    backend->playMusic("sound/tune.ogg", true);
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->pauseMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->resumeMusic();
    EXPECT_TRUE(backend->isMusicPlaying());
    // The tune lasts 0.3 s; looping it is still playing well after that.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->stopMusic();
    EXPECT_FALSE(backend->isMusicPlaying());

    backend->playMusic("sound/tune.ogg", false);
    EXPECT_TRUE(backend->isMusicPlaying());
    EXPECT_TRUE(eventually([&] { return !backend->isMusicPlaying(); })) << "played once, it ends by itself";
}

TEST_F(SdlAudioTest, EffectsGetDistinctIdsAndStaleIdsTouchNothing) {
    backend->preloadEffect("sound/beep.ogg");
    const unsigned a = backend->playEffect("sound/beep.ogg", true);
    const unsigned b = backend->playEffect("sound/beep.ogg", true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    backend->stopEffect(a);
    // a's channel is free now; a new effect may take it, and the stale id
    // must not stop the new one.
    const unsigned c = backend->playEffect("sound/beep.ogg", true);
    ASSERT_NE(c, 0u);
    EXPECT_NE(c, a);
    EXPECT_EQ(Mix_Playing(-1), 2);
    backend->stopEffect(a);
    EXPECT_EQ(Mix_Playing(-1), 2) << "b and c play on";
    backend->stopEffect(b);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // SDL_mixer stamps a pause with SDL_GetTicks() and reads a stamp of 0
    // as "not paused", so a pause in the very first millisecond is lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    backend->pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 1);
    backend->resumeAllEffects();
    backend->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // A one-shot effect ends by itself; stopping it afterwards is harmless.
    const unsigned once = backend->playEffect("sound/beep.ogg", false);
    ASSERT_NE(once, 0u);
    backend->stopEffect(once);
    backend->stopEffect(0);
    backend->stopEffect(123456);
}

TEST_F(SdlAudioTest, MissingSoundIsLoggedOnceAndNeverPlays) {
    LogCapture logs;
    EXPECT_EQ(backend->playEffect("sound/absent.ogg", false), 0u);
    EXPECT_EQ(backend->playEffect("sound/absent.ogg", false), 0u);
    backend->playMusic("sound/absent_music.ogg", true);
    EXPECT_FALSE(backend->isMusicPlaying());
    std::size_t mentions = 0;
    for (const LogLine& l : logs.lines())
        if (l.message.find("sound/absent.ogg") != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1u);
}

TEST_F(SdlAudioTest, EndReleasesEverythingAndTheBackendStaysUsable) {
    backend->playMusic("sound/tune.ogg", true);
    ASSERT_NE(backend->playEffect("sound/beep.ogg", true), 0u);
    backend->end();
    EXPECT_FALSE(backend->isMusicPlaying());
    EXPECT_NE(backend->playEffect("sound/beep.ogg", false), 0u);
    backend->playMusic("sound/tune.ogg", true);
    EXPECT_TRUE(backend->isMusicPlaying());
}

TEST(SdlAudioFallback, NoDeviceMeansNoBackendAndOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
    LogCapture logs;
    EXPECT_EQ(openSdlMixerBackend(), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SdlAudioInstall, TheFacadePlaysThroughSdlMixerOrStaysSilent) {
    files::setContentRoot(PELVAR_RENDER_FIXTURES);
    struct Case {
        const char* driver;
        bool heard;
    };
    for (const Case& c : {Case{"no_such_audio_driver", false}, Case{"dummy", true}}) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        audio::setBackend(nullptr);  // back to silent
        LogCapture logs;
        EXPECT_EQ(installSdlAudio(), c.heard) << c.driver;
        EXPECT_EQ(logs.lines().size(), c.heard ? 0u : 1u) << c.driver;
        // The game's calls work either way; only a real backend answers with an id.
        const unsigned id = audio::backend().playEffect("sound/beep.ogg", false);
        EXPECT_EQ(id != 0, c.heard) << c.driver;
        audio::backend().pauseAllEffects();
        audio::backend().resumeAllEffects();
    }
    audio::setBackend(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace eng
