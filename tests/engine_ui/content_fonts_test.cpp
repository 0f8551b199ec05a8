// The game's own fonts under content/ load through the readers and hold the
// characters of texts the game shows in them.
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/ui/labels.h"

namespace eng {
namespace {

struct ContentFonts : ::testing::Test {
    void SetUp() override { files::setContentRoot(PELVAR_CONTENT_DIR); }
    void TearDown() override {
        AutoreleasePool::instance().drain();
        BMFontCache::instance().clear();
        AtlasFontCache::instance().clear();
        TextureCache::instance().removeAllTextures();
    }
};

TEST_F(ContentFonts, EveryNumberFontDrawsDigitsColonAndYuan) {
    const char* fonts[] = {
        "fonts/UI_game_complete_level.plist", "fonts/UI_game_complete_money_score.plist",
        "fonts/UI_item_lv_num.plist",          "fonts/UI_level_white_num.plist",
        "fonts/UI_store_coin_white_num.plist", "fonts/UI_store_coin_yellow_num.plist",
        "fonts/UI_store_item_yellow_num.plist", "fonts/UI_time_browm_num.plist",
    };
    for (const char* path : fonts) {
        LogCapture logs;
        LabelAtlas* label = LabelAtlas::create("0123456789:元", path);
        ASSERT_NE(label, nullptr) << path;
        EXPECT_EQ(label->drawnCount(), 12u) << path;
        EXPECT_TRUE(logs.lines().empty()) << path << ": " << logs.lines().front().message;
    }
}

TEST_F(ContentFonts, BitmapFontsHoldTheGameTexts) {
    struct Case { const char* font; const char* text; };
    const Case cases[] = {
        {"fonts/UI_prompt_word.fnt", "道具已满。"},
        {"fonts/UI_prompt_word.fnt", "金币不足，请移至商店购买。"},
        {"fonts/UI_story_word.fnt", "妈：吃呗，你小时候不是经常和猪抢土豆吃\n吗！？"},
        {"fonts/UI_prompt_word.fnt", "ABC xyz 0123456789 !?"},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        LabelBMFont* label = LabelBMFont::create(c.text, c.font);
        ASSERT_NE(label, nullptr) << c.font;
        EXPECT_TRUE(label->layout().missing.empty()) << c.font << " " << c.text;
        EXPECT_GT(label->contentSize().width, 0) << c.text;
    }
}

}  // namespace
}  // namespace eng
