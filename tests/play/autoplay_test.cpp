// The autoplayer: real taps (and drags) that follow a route of exit bits.
#include "play_fixture.h"

#include <filesystem>

#include "engine/core/files.h"

#include "game/shell/autoplayer.h"
#include "game/shell/dev_entry.h"
#include "game/shell/main_scene.h"

namespace {
// Steps frames, handing each to the autoplayer, until it decides.
dev::Autoplayer::Outcome runAutoplay(dev::Autoplayer& player, int maxFrames = 60 * 300) {
    // The limit of 18000 frames is 300 seconds of play. If it runs out, the result is still
    // Playing, which matches neither Won nor Failed, so a stuck player fails its test instead of
    // hanging it.
    for (int i = 0; i < maxFrames && player.outcome() == dev::Autoplayer::Outcome::Playing; ++i) {
        // The frame comes first, so the player acts on what that frame produced; its touches take
        // effect in later frames.
        eng::Director::instance().mainLoop(1.0f / 60.0f);
        player.onFrame();
    }
    return player.outcome();
}
}  // namespace

TEST(DevEntry, ParsesStagesAndRoutes) {
    int big = 0, small = 0;
    EXPECT_TRUE(dev::parseStageArgument("2-7", big, small));
    EXPECT_EQ(big, 2);
    EXPECT_EQ(small, 7);
    // Chapters run from 1 to 4 and stages from 1 to 9, each tried just outside both ends. The rest
    // lack the dash or are empty.
    for (const char* bad : {"0-1", "5-1", "1-0", "1-10", "1_2", "", "12"})
        EXPECT_FALSE(dev::parseStageArgument(bad, big, small)) << bad;

    std::vector<unsigned> bits;
    std::string error;
    // Spaces and commas both separate bits, also when they come together.
    EXPECT_TRUE(dev::parseRoute("4 2, 8 16", bits, error));
    EXPECT_EQ(bits, (std::vector<unsigned>{4, 2, 8, 16}));
    // 3 is refused because it combines two bits; a route step names exactly one exit. The message
    // quotes the offending piece.
    EXPECT_FALSE(dev::parseRoute("4 3", bits, error));
    EXPECT_EQ(error, "route: \"3\" is not an exit bit (2, 4, 8 or 16)");
}

TEST_F(PlayFixture, AutoplayerWinsAFixtureStageWithAllCollectibles) {
    stage.goods[2] = 503;  // on the loop, so the route through it takes all three
    dev::Autoplayer player({4, 2});
    // The player must not end the director here, because the test drives the frames itself and
    // goes on to inspect the play.
    player.setEndDirector(false);
    open(1, 1);
    EXPECT_EQ(runAutoplay(player), dev::Autoplayer::Outcome::Won) << player.report();
    EXPECT_EQ(player.exitCode(), 0);
    EXPECT_EQ(player.tapsMade(), 2);
    EXPECT_EQ(player.stars(), 3) << player.report();
    EXPECT_TRUE(logs.contains("game win..."));
}

TEST_F(PlayFixture, AutoplayerDragsAJunctionBackOnTheScreen) {
    dev::Autoplayer player({4, 4});
    player.setEndDirector(false);
    openRunning(1, 1, {960, 640});
    play->movePosToView({1200, 780});  // the start is now off the screen
    // Guards the setup: if the view had not moved, the start would still be on the screen and the
    // test would pass without any drag.
    ASSERT_EQ(play->position(), eng::Vec2(-320, -160));
    EXPECT_EQ(runAutoplay(player), dev::Autoplayer::Outcome::Won) << player.report();
    EXPECT_EQ(player.stars(), 2) << "the straight route misses the collectible on the loop";
}

TEST_F(PlayFixture, AutoplayerFailures) {
    // The reason is only a fragment looked up in the report. Taps are counted from 1, so the
    // second entry of {4, 8} is reported as tap 2.
    struct Case {
        std::vector<unsigned> route;
        const char* reason;
    } cases[] = {
        {{4, 8}, "tap 2 (bit 8)"},                      // not offered by the junction
        {{4}, "the route ended before the exit"},
    };
    for (const Case& c : cases) {
        eng::Director::instance().reset();
        dev::Autoplayer player(c.route);
        player.setEndDirector(false);
        open(1, 1);
        EXPECT_EQ(runAutoplay(player), dev::Autoplayer::Outcome::Failed) << c.reason;
        EXPECT_EQ(player.exitCode(), 1);
        EXPECT_NE(player.report().find(c.reason), std::string::npos) << player.report();
    }
    // Steps run out: the play is lost.
    eng::Director::instance().reset();
    // A single step can't cover a route of two taps. The budget is changed before opening, so that
    // the play starts with it.
    stage.budget[2] = 1;
    dev::Autoplayer player({4, 4});
    player.setEndDirector(false);
    open(1, 1);
    EXPECT_EQ(runAutoplay(player), dev::Autoplayer::Outcome::Failed);
    EXPECT_NE(player.report().find("the play was lost"), std::string::npos) << player.report();
}

TEST_F(PlayFixture, StageEntryAppOpensThePlayAndEndsTheDirector) {
    dev::StageEntryOptions options;
    options.big = 1;
    options.small = 1;
    options.autoplay = true;
    options.route = {4, 4};
    dev::StageEntryApp app(options);
    eng::Director& director = eng::Director::instance();
    // No platform runs the app in this test, so the window size and the renderer are supplied by
    // hand before the launch.
    director.setWinSize({960, 640});
    director.setRenderer(&recorder);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Here the player does end the director, and that ends the loop. The cap is 3600 frames, or 60
    // seconds of play; the check after the loop tells a real end from running into the cap.
    for (int i = 0; i < 60 * 60 && !director.isEnded(); ++i) {
        director.mainLoop(1.0f / 60.0f);
    }
    EXPECT_TRUE(director.isEnded());
    EXPECT_EQ(app.exitCode(), 0);
    ASSERT_TRUE(mapLayer);
    EXPECT_EQ(mapLayer->tag(), 1024);

    dev::StageEntryOptions noRoute = options;
    // Autoplay stays on while the route is empty. The app has to refuse at launch, since the
    // player would have nothing to follow.
    noRoute.route.clear();
    dev::StageEntryApp refused(noRoute);
    EXPECT_FALSE(refused.applicationDidFinishLaunching());
}

// With nothing but the grid file every picture is missing: each is a
// content error, and the play still runs and can be won.
TEST_F(PlayFixture, APlayWithoutAnyPictureStillRunsToTheWin) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "pelvar_play_no_pictures";
    // Leftovers of an interrupted run are cleared first; a stray picture there would defeat the
    // test.
    fs::remove_all(root);
    fs::create_directories(root / "images/test/1");
    fs::copy_file(fs::path(PLAY_FIXTURE_CONTENT) / "images/test/1/map_1_1.plist", root / "images/test/1/map_1_1.plist");
    eng::files::setContentRoot(root.string());
    dev::Autoplayer player({4, 4});
    player.setEndDirector(false);
    open(1, 1);
    // The copied grid is the one thing that must load. Stopping here keeps a wrong path from
    // looking like a failure of the missing pictures.
    ASSERT_TRUE(play->gridLoaded());
    EXPECT_EQ(play->pauseButton, nullptr);
    EXPECT_EQ(play->timeLabel->getString(), "02:30") << "a read-out keeps its text without its font";
    EXPECT_EQ(runAutoplay(player), dev::Autoplayer::Outcome::Won) << player.report();
    EXPECT_TRUE(logs.contains("i got it 1...."));
    fs::remove_all(root);
}

namespace {
// Stands in for the comic dialogue: swallows every touch, counts the taps
// and closes itself after three.
class FakeDialogue : public eng::Layer {
public:
    bool init() override {
        if (!eng::Layer::init()) return false;
        enableTouch(-127, true);
        return true;
    }
    bool touchBegan(eng::Touch*) override { return true; }
    void touchEnded(eng::Touch*) override {
        // The test for exactly three makes the removal happen once, even if another touch were to
        // end later.
        if (++taps == 3) removeFromParentAndCleanup(true);
    }
    int taps = 0;
};
}  // namespace

TEST_F(PlayFixture, AutoplayerPagesThroughTheDialogue) {
    dev::Autoplayer player({4, 4});
    player.setEndDirector(false);
    open(1, 1);
    // The reference keeps the dialogue alive after it has removed itself from the play, so its tap
    // count can still be read at the end.
    eng::RefPtr<FakeDialogue> dialogue(eng::createAutoreleased<FakeDialogue>());
    play->addChild(dialogue.get(), 50, 99999);
    EXPECT_EQ(runAutoplay(player), dev::Autoplayer::Outcome::Won) << player.report();
    EXPECT_EQ(dialogue->taps, 3);
    EXPECT_EQ(player.tapsMade(), 2) << "dialogue taps are not route taps";
}
