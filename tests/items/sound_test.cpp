// Sound in play: the effect tables, the music by chapter, the low-time and
// low-steps warnings and their upkeep when items add time or steps, and the
// two switches that silence music and effects.
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "game/progress/settings.h"
#include "items_fixture.h"

using Kind = eng::AudioCall::Kind;

// Each number is played on a cleared log, so calls()[0] can only be the call that number made. The
// ASSERT on the size also guards that index: with no call recorded there would be no element 0 to
// read.
TEST_F(ItemsFixture, EventAndItemEffectsPlayOnceFromTheirTables) {
    openRunning(1, 1);
    const std::vector<std::pair<int, std::string>> events = {
        {1, "sound/bgm_click.ogg"},        {2, "sound/bgm_countdown_1.ogg"}, {3, "sound/bgm_countdown_2.ogg"},
        {4, "sound/bgm_move.ogg"},         {5, "sound/bgm_pickup.ogg"},      {6, "sound/bgm_pickup_ad.ogg"},
        {7, "sound/bgm_stratagem.ogg"},    {8, "sound/bgm_win.ogg"},         {9, "sound/bgm_lose.ogg"},
        {10, "sound/bgm_stamp.ogg"},       {11, "sound/bgm_ready.ogg"},
    };
    for (const auto& [n, path] : events) {
        audio->clearCalls();
        play->PlaySondEffect(n);
        ASSERT_EQ(audio->calls().size(), 1u) << n;
        EXPECT_EQ(audio->calls()[0].kind, Kind::PlayEffect) << n;
        EXPECT_EQ(audio->calls()[0].path, path) << n;
        EXPECT_FALSE(audio->calls()[0].loop) << n;
    }
    // Entries 1 and 2 share one file. A count of that file therefore can't tell the step item from
    // the time item, which matters where a later test expects it twice.
    const char* items[4] = {"sound/bgm_point.ogg", "sound/bgm_timeadd.ogg", "sound/bgm_timeadd.ogg",
                            "sound/bgm_cleanup.ogg"};
    for (int i = 0; i < 4; ++i) {
        audio->clearCalls();
        play->playMenuSoundEffect(i);
        ASSERT_EQ(audio->calls().size(), 1u) << i;
        EXPECT_EQ(audio->calls()[0].path, items[i]) << i;
        EXPECT_FALSE(audio->calls()[0].loop) << i;
    }
    audio->clearCalls();
    // Both ends of each table are tried from just outside: 0 and 12 around 1 to 11, and -1 and 4
    // around 0 to 3. The log is cleared once for all six calls, as none may leave an entry.
    for (int n : {-1, 0, 12, 100}) play->PlaySondEffect(n);
    for (int i : {-1, 4}) play->playMenuSoundEffect(i);
    EXPECT_TRUE(audio->calls().empty()) << "numbers outside the tables play nothing";
}

TEST_F(ItemsFixture, EachChapterPlaysItsOwnTuneLooping) {
    const char* tunes[4] = {"sound/bgm_home.ogg", "sound/bgm_school.ogg", "sound/bgm_dormitory.ogg",
                            "sound/bgm_job.ogg"};
    for (int big = 1; big <= 4; ++big) {
        // The play of the previous chapter is dropped first and the log cleared second, so
        // anything recorded while it goes away is not counted for the new chapter.
        eng::Director::instance().reset();
        audio->clearCalls();
        open(big, 1);
        // The count proves a single start during opening. The two checks after it read what the
        // backend holds as its current music, so a later change of tune or loop flag would show
        // too.
        EXPECT_EQ(audio->count(Kind::PlayMusic, tunes[big - 1]), 1u) << big;
        EXPECT_EQ(audio->musicPath(), tunes[big - 1]) << big;
        EXPECT_TRUE(audio->musicLoops()) << big;
    }
}

TEST_F(ItemsFixture, WarningsFollowTheClockAndTheSteps) {
    openRunning(1, 1);
    // The rows run in order on one play. At 3 steps the alarm starts as a loop; at 2 and 1 steps
    // nothing new is played, even at 15 or 5 seconds, because the loop is taken to be running.
    // With more steps the clock decides: 15 and 5 each sound once, while 10, between them, is
    // silent.
    struct Case {
        int steps, seconds;
        const char* effect;  // null: nothing played
        bool loop;
        bool stopsFirst;
    } cases[] = {
        {3, 100, "sound/bgm_countdown_2.ogg", true, true},  // the step alarm, whatever the time
        {3, 15, "sound/bgm_countdown_2.ogg", true, true},
        {2, 15, nullptr, false, false},  // the step alarm stays the only warning
        {1, 5, nullptr, false, false},
        {4, 15, "sound/bgm_countdown_1.ogg", false, false},
        {20, 5, "sound/bgm_countdown_2.ogg", false, false},
        {20, 10, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, " << c.seconds << " s");
        audio->clearCalls();
        remainingSteps = c.steps;
        timeSeconds = c.seconds;
        play->PlaySondEffectTimeAndSteps();
        // Stopping and starting are counted apart, so a row with no effect also proves that it
        // leaves running sounds alone.
        EXPECT_EQ(audio->count(Kind::StopAllEffects), c.stopsFirst ? 1u : 0u);
        if (!c.effect) {
            EXPECT_EQ(audio->count(Kind::PlayEffect), 0u);
            continue;
        }
        ASSERT_EQ(audio->count(Kind::PlayEffect), 1u);
        // The last call has to be the effect itself. For the step alarm this fixes the order as
        // well: a stop issued after the start would be last here and would have silenced the
        // alarm.
        const eng::AudioCall& last = audio->calls().back();
        EXPECT_EQ(last.path, c.effect);
        EXPECT_EQ(last.loop, c.loop);
    }
}

TEST_F(ItemsFixture, AddedTimeOrStepsEndTheWarningsThatNoLongerApply) {
    openRunning(1, 1);
    // Added time stops the effects at 8 steps but not at 3, where the stop would end the step
    // alarm too. Added steps stop everything, and then the time left picks what resumes: 4 and 5
    // give the second countdown, 12 and 15 the first, 30 none. These are ranges, unlike the exact
    // seconds in the test above.
    struct Case {
        bool timeAdded, stepsAdded;
        int steps, seconds;
        bool stops;
        const char* resumed;  // the time warning that sounds again, or null
    } cases[] = {
        {true, false, 8, 10, true, nullptr},    // ends a time warning
        {true, false, 3, 10, false, nullptr},   // the step alarm goes on
        {false, true, 3, 4, true, "sound/bgm_countdown_2.ogg"},
        {false, true, 3, 5, true, "sound/bgm_countdown_2.ogg"},
        {false, true, 3, 12, true, "sound/bgm_countdown_1.ogg"},
        {false, true, 3, 15, true, "sound/bgm_countdown_1.ogg"},
        {false, true, 3, 30, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeAdded << c.stepsAdded << " " << c.steps << " steps, " << c.seconds
                                        << " s");
        audio->clearCalls();
        remainingSteps = c.steps;
        timeSeconds = c.seconds;
        play->PlaySondEffectTimeAndStepsWhenADD(c.timeAdded, c.stepsAdded);
        // The stop takes all effects at once, so a time warning that still applies has to be
        // started anew instead of being spared.
        EXPECT_EQ(audio->count(Kind::StopAllEffects), c.stops ? 1u : 0u);
        if (c.resumed) {
            ASSERT_EQ(audio->count(Kind::PlayEffect), 1u);
            EXPECT_EQ(audio->calls().back().path, c.resumed);
            EXPECT_FALSE(audio->calls().back().loop);
        } else {
            EXPECT_EQ(audio->count(Kind::PlayEffect), 0u);
        }
    }
}

TEST_F(ItemsFixture, TimeItemAtTenSecondsSilencesUntilTheClockReachesFifteenAgain) {
    storeCounts(0, 0, 1, 0);
    openRunning(1, 1);
    // One second from 16 brings the clock to 15, the mark at which the first countdown starts.
    timeSeconds = 16;
    seconds(1);
    ASSERT_EQ(sounding("sound/bgm_countdown_1.ogg", false), 1u);
    timeSeconds = 10;
    tapItem(2);
    EXPECT_EQ(sounding("sound/bgm_countdown_1.ogg", false), 0u);
    // Taken after the tap, so the comparison below covers only what is started while the clock
    // runs down again.
    const std::size_t warnings = played("sound/bgm_countdown_1.ogg");
    while (timeSeconds > 16) seconds(1);
    // The loop leaves the clock at 16, the last value that must stay silent; the next second
    // reaches the mark.
    EXPECT_EQ(played("sound/bgm_countdown_1.ogg"), warnings) << "no warning above 15 seconds";
    seconds(1);
    ASSERT_EQ(timeSeconds, 15);
    EXPECT_EQ(played("sound/bgm_countdown_1.ogg"), warnings + 1);
}

TEST_F(ItemsFixture, TheSwitchesSilenceMusicAndEffectsThroughAWholePlay) {
    struct Case {
        bool music, effects;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", effects " << c.effects);
        eng::Director::instance().reset();
        audio->clearCalls();
        // Both switches are set before the play opens, because opening is what starts the music.
        isBackMusic = c.music;
        isSoundEffect = c.effects;
        storeCounts(1, 1, 1, 1);
        openRunning(1, 1);  // the countdown's ready sound
        remainingSteps = 4;
        timeSeconds = 16;
        tap(cellOnScreen(3, 1));  // a walk, a pickup, a stop at 3 steps: the alarm
        waitIdle();
        seconds(1);               // 15 seconds left
        tapItem(1);               // step item: upkeep and its own sound
        tapItem(2);               // time item
        tapItem(0);               // tip item
        // One start for the whole play: neither the items nor the alarm may restart the tune.
        EXPECT_EQ(audio->count(Kind::PlayMusic), c.music ? 1u : 0u);
        if (c.effects) {
            EXPECT_GE(played("sound/bgm_ready.ogg"), 1u);
            EXPECT_GE(played("sound/bgm_move.ogg"), 1u);
            EXPECT_GE(audio->count(Kind::PlayEffect, "sound/bgm_countdown_2.ogg"), 1u);
            // Exactly two, one from the step item and one from the time item, which share this
            // file. The sounds checked with GE may occur more often during the walk.
            EXPECT_EQ(played("sound/bgm_timeadd.ogg"), 2u);
            EXPECT_EQ(played("sound/bgm_point.ogg"), 1u);
        } else {
            EXPECT_EQ(audio->count(Kind::PlayEffect), 0u);
            // (Leaving for the menus stops effects under the music switch.)
            if (!c.music) {
                EXPECT_EQ(audio->count(Kind::StopAllEffects), 0u);
            }
        }
    }
}

TEST_F(ItemsFixture, EverySoundOfAPlayIsAFileOfTheGame) {
    // The game's own content, with the backend refusing paths that are not
    // files, as a device would.
    eng::files::setContentRoot(PELVAR_CONTENT);
    audio->setCheckFiles(true);
    MapLayer* layer = MapLayer::create();
    ASSERT_NE(layer, nullptr);
    remainingSteps = 3;
    layer->PlaySondEffectTimeAndSteps();  // the step alarm (it stops the others first)
    for (int n = 1; n <= 11; ++n) layer->PlaySondEffect(n);
    for (int i = 0; i < 4; ++i) layer->playMenuSoundEffect(i);
    // One alarm, eleven events and four items make 16. Files used twice, such as the second
    // countdown, count each time.
    EXPECT_EQ(audio->effects().size(), 16u) << "every effect started";
    for (const eng::LogLine& l : logs.lines()) EXPECT_EQ(l.message.find("sound"), std::string::npos) << l.message;
    for (int big = 1; big <= 4; ++big) {
        eng::Director::instance().reset();
        audio->clearCalls();
        open(big, 1);
        // The state is asked for instead of the recorded call, so that a tune has to be really
        // playing, not just requested.
        EXPECT_EQ(audio->musicState(), eng::RecordingAudioBackend::MusicState::Playing) << big;
    }
}
