// The title screen: first-run initialisation, the sound toggle, start, the
// back key and the advertisement flag.
#include "flow_fixture.h"

#include "engine/audio/audio.h"
#include "game/progress/settings.h"
#include "game/selection/mode_select_layer.h"
#include "game/shell/main_scene.h"
#include "game/title/start_scene.h"

using Kind = eng::AudioCall::Kind;

namespace {
// Runs the title screen from launch to shutdown and checks stored settings, recorded audio calls
// and drawn pictures. The item helper finds a title button by its tag, and tests tap it or read
// its visibility. Settings that matter at start are stored before launch(), and a second start
// within one test means resetting the director, deleting the application and setting the window
// again. The audio recorder outlives the application, so its calls can still be counted after the
// deletion.
eng::MenuItemImage* item(StartScene* t, int tag) {
    return t && t->menu() ? dynamic_cast<eng::MenuItemImage*>(t->menu()->getChildByTag(tag)) : nullptr;
}
}  // namespace

TEST_F(FlowFixture, FirstLaunchStoresStartCoinsAndItemsAndPlaysTitleMusic) {
    // Has to be read before launch(), which clears the flag as part of storing the start values.
    ASSERT_TRUE(DB_GetIsFirstGame());
    launch();
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(running()->tag(), 900);
    EXPECT_DOUBLE_EQ(eng::Director::instance().animationInterval(), 1.0 / 60);
    EXPECT_EQ(DB_GetCoins(), 3000);
    int counts[4] = {};
    DB_Get_BuyCounts(counts[0], counts[1], counts[2], counts[3]);
    // Comparing vectors checks the four counts in one go and prints them together on failure.
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{5, 3, 3, 3}));
    EXPECT_FALSE(DB_GetIsFirstGame());
    EXPECT_EQ(audio->musicPath(), "sound/bgm_start.ogg");
    EXPECT_TRUE(audio->musicLoops());
    EXPECT_TRUE(audio->isEffectPreloaded("sound/bgm_stamp.ogg"));
    EXPECT_TRUE(audio->isEffectPreloaded("sound/bgm_pickup_ad.ogg"));
    // The title is drawn: sky, title picture and the start button.
    EXPECT_GT(drawnPicture("images/start/UIg_background_sky.png"), 0u);
    EXPECT_GT(drawnPicture("images/start/UIg_background_title.png"), 0u);
    EXPECT_GT(drawnPicture("images/start/UIg_gamestar.png"), 0u);
}

TEST_F(FlowFixture, SecondLaunchKeepsTheBalance) {
    launch();
    // A balance different from the 3000 start coins, so a first-run initialisation that ran again
    // would show.
    DB_Set_Coins(1234);
    // Restarts the application within the test. The stored data is left alone, which is what makes
    // the next launch a second one.
    eng::Director::instance().reset();
    delete app;
    app = nullptr;
    window({960, 640});
    launch();
    EXPECT_EQ(DB_GetCoins(), 1234);
}

TEST_F(FlowFixture, SoundOffAtStartIsSilentAndTheToggleTurnsItOn) {
    // Stored before launch(), because the title takes its sound state from the settings as it
    // starts.
    DB_Set_MusicSound(false, false);
    launch();
    StartScene* t = title();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(isBackMusic);
    EXPECT_FALSE(isSoundEffect);
    EXPECT_EQ(audio->count(Kind::PlayMusic), 0u);
    eng::MenuItemImage* toggle = item(t, StartScene::kSoundTag);
    ASSERT_NE(toggle, nullptr);
    // The toggle exists from the start but stays hidden until the settings are opened.
    EXPECT_FALSE(toggle->isVisible());

    tapNode(item(t, StartScene::kSettingsTag));
    EXPECT_TRUE(t->settingsOpen());
    EXPECT_TRUE(toggle->isVisible());
    EXPECT_TRUE(t->getChildByTag(StartScene::kBannerTag)->isVisible());
    EXPECT_GT(drawnPicture("images/start/UIg_sound_silence.png"), 0u);
    EXPECT_EQ(audio->count(Kind::PlayEffect), 0u) << "no click while sound is off";

    tapNode(toggle);
    // One toggle drives both music and effects, and the stored setting follows the globals.
    EXPECT_TRUE(isBackMusic);
    EXPECT_TRUE(isSoundEffect);
    EXPECT_TRUE(DB_GetIsPlayMusic());
    EXPECT_EQ(audio->musicPath(), "sound/bgm_start.ogg");
    EXPECT_EQ(audio->count(Kind::PlayEffect, "sound/bgm_click.ogg"), 1u) << "switching on clicks";
    EXPECT_GT(drawnPicture("images/start/UIg_sound.png"), 0u);
    EXPECT_EQ(drawnPicture("images/start/UIg_sound_silence.png"), 0u);

    // Drops the click recorded when sound was switched on, so that the zero below counts only the
    // second tap.
    audio->clearCalls();
    tapNode(toggle);
    EXPECT_FALSE(isBackMusic);
    EXPECT_FALSE(DB_GetIsPlayMusic());
    EXPECT_EQ(audio->musicState(), eng::RecordingAudioBackend::MusicState::Stopped);
    EXPECT_EQ(audio->count(Kind::PlayEffect), 0u) << "switching off does not click";
}

TEST_F(FlowFixture, SettingsButtonFoldsTheBannerAway) {
    launch();
    StartScene* t = title();
    tapNode(item(t, StartScene::kSettingsTag));
    // The same button opens and closes the settings, so the second tap has to undo the first.
    tapNode(item(t, StartScene::kSettingsTag));
    EXPECT_FALSE(t->settingsOpen());
    EXPECT_FALSE(item(t, StartScene::kSoundTag)->isVisible());
    EXPECT_EQ(drawnPicture("images/start/UIg_setting_banner.png"), 0u);
}

TEST_F(FlowFixture, BackKeyOnTheTitleQuits) {
    launch();
    // Sends the key straight to the dispatcher, as there is no screen point to tap for it.
    eng::Director::instance().keypadDispatcher().backClicked();
    EXPECT_TRUE(eng::Director::instance().isEnded());
}

TEST_F(FlowFixture, StartOpensTheChapterSelectionAndSetsTheAdvertisementFlagForGood) {
    launch();
    // Checked before the tap, to show that pressing start sets the flag and not the launch.
    EXPECT_FALSE(isShowAD);
    tapNode(item(title(), StartScene::kStartTag));
    ASSERT_NE(mainLayer(), nullptr);
    EXPECT_EQ(running()->tag(), 1000);
    EXPECT_EQ(mainLayer()->tag(), 1001);
    ModeSelectLayer* chapters = screen<ModeSelectLayer>();
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(chapters->zOrder(), 2);
    EXPECT_TRUE(isShowAD);
    EXPECT_FALSE(isClickStart) << "the chapter selection clears it when it shows";

    // Exit pops the main scene: the title is back, the flag stays.
    eng::Node* exit = nullptr;
    for (eng::Node* child : chapters->children())
        if (auto* menu = dynamic_cast<eng::Menu*>(child)) exit = menu->getChildByTag(ModeSelectLayer::kExitTag);
    tapNode(exit);
    // Gives the director a frame to change back to the title scene before it is looked up.
    frames(1);
    ASSERT_NE(title(), nullptr);
    EXPECT_TRUE(isShowAD);
}

// The info pages have tests of their own (tests/title).
TEST_F(FlowFixture, ScreensBuildAtBothWindowSizes) {
    for (eng::Size size : {eng::Size(960, 640), eng::Size(1920, 1080)}) {
        eng::Director::instance().reset();
        window(size);
        delete app;
        app = nullptr;
        launch();
        StartScene* t = title();
        ASSERT_NE(t, nullptr);
        // The start button keeps its share of the window.
        eng::Node* start = item(t, StartScene::kStartTag);
        // The position is a fraction of the window width: 494 at 960 wide and 988 at 1920.
        EXPECT_NEAR(start->position().x, 0.51458335f * size.width, 0.5f);
        // Asks for the quad drawn last at the button's centre, so a picture covering the button
        // would fail the test even with the button in place.
        const eng::RecordedQuad* top = recorder.topmostAt(screenCentre(start));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->textureName, "images/start/UIg_gamestar.png");
    }
}

TEST_F(FlowFixture, DestroyingTheApplicationReleasesTheSounds) {
    launch();
    eng::Director::instance().reset();
    delete app;
    app = nullptr;
    // Counted after the deletion: the audio is ended exactly once, neither skipped nor repeated by
    // the director's reset before it.
    EXPECT_EQ(audio->count(Kind::End), 1u);
}
