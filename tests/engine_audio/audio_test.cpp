/*
 * Checks the eng::audio functions by putting a recording backend behind them and reading back what
 * reached it. The fixture gives each of its tests a new recorder, so ids and call lists start
 * afresh, and afterwards restores the backend that was there. Tests act mostly through the free
 * functions and inspect the result through `rec_`. The first test goes without the fixture and
 * expects a silent backend at its start, so it depends on other tests putting back what they
 * replaced. The last test also changes the content root and creates a real folder, and undoes both
 * itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio.h"
#include "engine/audio/silent_audio.h"
#include "engine/audio/sound.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace {

using eng::AudioCall;
using eng::RecordingAudioBackend;
using Kind = AudioCall::Kind;
using Music = RecordingAudioBackend::MusicState;

// Installs a recording backend for one test and puts the old one back.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto rec = std::make_unique<RecordingAudioBackend>();
        // The raw pointer is taken before the move, because setBackend takes ownership. It stays
        // valid until TearDown.
        rec_ = rec.get();
        previous_ = eng::audio::setBackend(std::move(rec));
    }
    // setBackend hands the recorder back and the result is dropped, which destroys it; `rec_` must
    // not be used after this.
    void TearDown() override { eng::audio::setBackend(std::move(previous_)); }

    // Turns the calls into text, so that one comparison checks their kinds, arguments, ids and
    // order together.
    std::vector<std::string> described() const {
        std::vector<std::string> out;
        for (const AudioCall& c : rec_->calls()) out.push_back(c.describe());
        return out;
    }

    RecordingAudioBackend* rec_ = nullptr;
    std::unique_ptr<eng::AudioBackend> previous_;
};

TEST(AudioFacade, SilentUntilABackendIsInstalledAndAfterItIsRemoved) {
    eng::AudioBackend& first = eng::audio::backend();
    EXPECT_NE(dynamic_cast<eng::SilentAudioBackend*>(&first), nullptr);
    EXPECT_EQ(eng::audio::playEffect("sound/bgm_click.ogg"), 0u) << "nothing plays, so no id";
    eng::audio::playMusic("sound/bgm_start.ogg");
    EXPECT_FALSE(eng::audio::isMusicPlaying());

    auto rec = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* raw = rec.get();
    // Holding the old backend here keeps the reference `first` valid for the comparison below.
    std::unique_ptr<eng::AudioBackend> silent = eng::audio::setBackend(std::move(rec));
    EXPECT_EQ(silent.get(), &first) << "the old backend is handed back";
    EXPECT_EQ(&eng::audio::backend(), raw);

    // Passing null puts a silent backend in place. `back` owns the recorder meanwhile, so `raw`
    // still points to a live object.
    std::unique_ptr<eng::AudioBackend> back = eng::audio::setBackend(nullptr);
    EXPECT_EQ(back.get(), raw);
    EXPECT_NE(dynamic_cast<eng::SilentAudioBackend*>(&eng::audio::backend()), nullptr)
        << "removing a backend leaves a silent one, never none";
}

TEST_F(AudioTest, CallsAreKeptInOrderWithPathsIdsAndLoopFlags) {
    eng::audio::preloadEffect("sound/bgm_click.ogg");
    eng::audio::playMusic("sound/bgm_home.ogg", true);
    const unsigned click = eng::audio::playEffect("sound/bgm_click.ogg");
    const unsigned alarm = eng::audio::playEffect("sound/bgm_countdown_2.ogg", true);
    eng::audio::stopEffect(click);
    eng::audio::stopAllEffects();
    eng::audio::stopMusic();

    // Exact ids can be expected because the recorder is new for this test and numbers effects from
    // 1. Preloading an effect uses up no id.
    EXPECT_EQ(click, 1u);
    EXPECT_EQ(alarm, 2u);
    EXPECT_EQ(described(), (std::vector<std::string>{
                               "preloadEffect sound/bgm_click.ogg",
                               "playMusic sound/bgm_home.ogg looping",
                               "playEffect sound/bgm_click.ogg once -> 1",
                               "playEffect sound/bgm_countdown_2.ogg looping -> 2",
                               "stopEffect 1",
                               "stopAllEffects",
                               "stopMusic",
                           }));
    EXPECT_EQ(rec_->count(Kind::PlayEffect), 2u);
    EXPECT_EQ(rec_->count(Kind::PlayEffect, "sound/bgm_countdown_2.ogg"), 1u);
    // Effects and music are preloaded separately: the same path counts as loaded for one and not
    // for the other.
    EXPECT_TRUE(rec_->isEffectPreloaded("sound/bgm_click.ogg"));
    EXPECT_FALSE(rec_->isMusicPreloaded("sound/bgm_click.ogg"));
}

TEST_F(AudioTest, MusicStateFollowsPlayPauseResumeStop) {
    // The rows run in order on one backend, each starting from the state the row before it left,
    // so moving a row changes what the later ones test. Pausing keeps the path, while stopping
    // clears it, which is why a resume after a stop has nothing to bring back.
    const struct {
        const char* step;
        void (*call)();
        Music state;
        const char* path;
    } steps[] = {
        {"pause before any music", [] { eng::audio::pauseMusic(); }, Music::Stopped, ""},
        {"resume before any music", [] { eng::audio::resumeMusic(); }, Music::Stopped, ""},
        {"play", [] { eng::audio::playMusic("sound/bgm_start.ogg"); }, Music::Playing, "sound/bgm_start.ogg"},
        {"pause", [] { eng::audio::pauseMusic(); }, Music::Paused, "sound/bgm_start.ogg"},
        {"pause again", [] { eng::audio::pauseMusic(); }, Music::Paused, "sound/bgm_start.ogg"},
        {"resume", [] { eng::audio::resumeMusic(); }, Music::Playing, "sound/bgm_start.ogg"},
        {"another tune", [] { eng::audio::playMusic("sound/bgm_job.ogg", false); }, Music::Playing,
         "sound/bgm_job.ogg"},
        {"stop", [] { eng::audio::stopMusic(); }, Music::Stopped, ""},
        {"resume after stop", [] { eng::audio::resumeMusic(); }, Music::Stopped, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.call();
        EXPECT_EQ(rec_->musicState(), s.state);
        EXPECT_EQ(rec_->musicPath(), s.path);
        // Paused music counts as not playing, so this holds only in the Playing state.
        EXPECT_EQ(eng::audio::isMusicPlaying(), s.state == Music::Playing);
    }
}

TEST_F(AudioTest, EffectsPauseResumeAndStopAllTogether) {
    const unsigned a = eng::audio::playEffect("sound/bgm_move.ogg");
    const unsigned b = eng::audio::playEffect("sound/bgm_countdown_2.ogg", true);
    ASSERT_EQ(rec_->soundingEffectCount(), 2u);

    eng::audio::pauseAllEffects();
    // A paused effect drops out of the sounding count but stays in effects(), which is what lets
    // it be resumed.
    EXPECT_EQ(rec_->soundingEffectCount(), 0u);
    EXPECT_EQ(rec_->effects().size(), 2u) << "paused, not stopped";
    eng::audio::resumeAllEffects();
    EXPECT_EQ(rec_->soundingEffectCount(), 2u);

    // Pausing a single effect is done on the recorder directly; the looping flag must survive it.
    rec_->pauseEffect(b);
    ASSERT_NE(rec_->effect(b), nullptr);
    EXPECT_TRUE(rec_->effect(b)->paused);
    EXPECT_TRUE(rec_->effect(b)->loop);
    rec_->resumeEffect(b);
    EXPECT_FALSE(rec_->effect(b)->paused);

    rec_->finishEffect(a);  // a one-shot effect ends by itself
    // An ended effect is forgotten, so looking up its id gives null. The looping one lasts until
    // stopAllEffects.
    EXPECT_EQ(rec_->effect(a), nullptr);
    eng::audio::stopEffect(a);  // stopping an ended effect is harmless
    eng::audio::stopAllEffects();
    EXPECT_TRUE(rec_->effects().empty());
}

TEST_F(AudioTest, IdsNeverRepeatAcrossEnd) {
    const unsigned a = eng::audio::playEffect("sound/bgm_click.ogg");
    eng::audio::preloadMusic("sound/bgm_home.ogg");
    eng::audio::playMusic("sound/bgm_home.ogg");
    // end() stops the music and forgets effects and preloads, but the id counter goes on. Were it
    // to restart, `b` would equal `a`, and the stopEffect(a) below would silence the new effect.
    eng::audio::end();
    EXPECT_EQ(rec_->musicState(), Music::Stopped);
    EXPECT_TRUE(rec_->effects().empty());
    EXPECT_FALSE(rec_->isMusicPreloaded("sound/bgm_home.ogg"));

    const unsigned b = eng::audio::playEffect("sound/bgm_click.ogg");
    EXPECT_GT(b, a) << "a stale id cannot stop the new effect";
    eng::audio::stopEffect(a);
    EXPECT_NE(rec_->effect(b), nullptr);
}

TEST_F(AudioTest, CheckedFilesMakeAMissingSoundAContentError) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/pelvar-audio-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string root = dir;
    std::system(("mkdir -p '" + root + "/sound'").c_str());
    // The file stays empty: the check asks whether it exists, and nothing decodes it.
    std::FILE* f = std::fopen((root + "/sound/bgm_click.ogg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    eng::files::setContentRoot(root);
    rec_->setCheckFiles(true);

    // Capturing starts after the setup, so the two lines expected below come from the two missing
    // sounds, and the sound that exists logs nothing.
    eng::LogCapture log;
    EXPECT_EQ(eng::audio::playEffect("sound/bgm_click.ogg"), 1u);
    EXPECT_EQ(eng::audio::playEffect("sound/bgm_clik.ogg"), 0u);
    eng::audio::playMusic("sound/bgm_nothing.ogg");
    EXPECT_EQ(rec_->musicState(), Music::Stopped);
    EXPECT_EQ(rec_->effects().size(), 1u);
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].message.find("sound/bgm_clik.ogg"), std::string::npos);
    EXPECT_NE(log.lines()[1].message.find("sound/bgm_nothing.ogg"), std::string::npos);
    // Index 1 is the second call, the misspelt effect. A refused call is kept in the list with id
    // 0.
    EXPECT_EQ(rec_->calls().at(1).describe(), "playEffect sound/bgm_clik.ogg once -> 0") << "still recorded";

    // The content root is shared by the whole process, so it is moved off the folder before the
    // folder is deleted.
    eng::files::setContentRoot("");
    std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
