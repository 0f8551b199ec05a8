// The autoplayer on the game's own 36 stages, along the routes the app's
// autoplay solves (the same solver as the stage tool's): every stage is won
// with all collectibles and three stars.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/recording_renderer.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/play/stage_data.h"
#include "game/shell/autoplayer.h"
#include "game/shell/dev_entry.h"
#include "game/play/stage_grid.h"
#include "game/shell/stage_route.h"

namespace {
class RealStages : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        eng::files::setContentRoot(PELVAR_CONTENT);
        eng::Director::instance().reset();
        setStageDataOverride(nullptr);
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::SpriteFrameCache::instance().removeAll();
    }
};
}  // namespace

TEST_P(RealStages, AutoplayWinsWithThreeStars) {
    const int big = GetParam() / 9 + 1, small = GetParam() % 9 + 1;
    const std::string path = stageGridPath(big, small);
    if (!eng::files::exists(path)) GTEST_SKIP() << path << " is not there yet";
    std::string error;
    const std::vector<unsigned> bits = dev::solvedRoute(big, small, error);
    ASSERT_FALSE(bits.empty()) << big << "-" << small << ": " << error;

    eng::LogCapture logs;
    eng::RecordingRenderer recorder;
    eng::Director& director = eng::Director::instance();
    director.setWinSize({960, 640});
    director.setContentScaleFactor(1);
    director.setRenderer(&recorder);
    dev::Autoplayer player(bits);
    player.setEndDirector(false);
    ASSERT_NE(dev::openStagePlay(big, small), nullptr);
    isTeaching = false;  // the route starts at the start cell; the tutorial would walk off it
    for (int i = 0; i < 60 * 700 && player.outcome() == dev::Autoplayer::Outcome::Playing; ++i) {
        director.mainLoop(1.0f / 60.0f);
        player.onFrame();
    }
    EXPECT_EQ(player.outcome(), dev::Autoplayer::Outcome::Won) << big << "-" << small << ": " << player.report();
    EXPECT_EQ(player.stars(), 3) << big << "-" << small << ": " << player.report();
    EXPECT_TRUE(logs.contains("game win..."));
    if (stageDataFor(GetParam() / 9 * 10 + small).hasMechanism()) {
        EXPECT_TRUE(logs.contains("i got it 3....")) << "the gate opened on the way";
    }
    // The three collectibles sit on their places of the HUD.
    for (int k = 1; k <= 3; ++k) {
        eng::Node* taken = TopLayer ? TopLayer->getChildByTag(kTakenCollectibleTag + k) : nullptr;
        ASSERT_TRUE(taken) << k;
        const float xs[3] = {630, 698, 764};
        EXPECT_EQ(taken->position(), eng::Vec2(xs[k - 1], 640 - 6)) << k;
        EXPECT_TRUE(taken->isVisible());
        EXPECT_NE(recorder.indexOfNode(taken), -1) << k << ": drawn";
    }
    std::printf("%s\n", player.report().c_str());
}

INSTANTIATE_TEST_SUITE_P(AllStages, RealStages, ::testing::Range(0, 36), [](const auto& info) {
    return "stage_" + std::to_string(info.param / 9 + 1) + "_" + std::to_string(info.param % 9 + 1);
});

TEST(SolvedRoute, AGridThatCannotBeReadGivesNoRouteAndSaysWhich) {
    eng::files::setContentRoot(PLAY_EMPTY_CONTENT);
    std::string error;
    eng::LogCapture logs;  // the reader's own line stays out of the test output
    EXPECT_TRUE(dev::solvedRoute(2, 5, error).empty());
    EXPECT_EQ(error, "cannot read the grid of stage 2-5");
    eng::files::setContentRoot(PELVAR_CONTENT);
    error.clear();
    EXPECT_FALSE(dev::solvedRoute(2, 5, error).empty()) << error;
}
