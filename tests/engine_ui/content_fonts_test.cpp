// The game's own fonts under content/ load through the readers and hold the
// characters of texts the game shows in them.
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/ui/labels.h"
#include "ui_fixture.h"

namespace eng {
namespace {

struct ContentFonts : ::testing::Test {
    void SetUp() override { files::setContentRoot(PELVAR_CONTENT_DIR); }
    // Objects still waiting in the pool are let go first, then the cached fonts, and the textures
    // last, so a font goes before the texture it draws from.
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
        // Ten digits, the colon and 元 make 12. Characters are counted, not bytes, as 元 alone takes
        // three bytes in UTF-8, and a character the font lacks would lower the number.
        EXPECT_EQ(label->drawnCount(), 12u) << path;
        // The message to the right is built only when the check fails, so front() is called only
        // when there is a line.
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
        // The newline inside the story text breaks the line and must not be listed as a missing
        // character.
        EXPECT_TRUE(label->layout().missing.empty()) << c.font << " " << c.text;
        EXPECT_GT(label->contentSize().width, 0) << c.text;
    }
}

}  // namespace
}  // namespace eng

// --- the high-resolution twins of the game's fonts ---------------------------

namespace eng {
namespace {

struct ContentFontsBothSets : testing::UiScene {
    void SetUp() override {
        // The base class sets up the scene first; the content root is set afterwards so that the
        // game's own folder is the one in force.
        UiScene::SetUp();
        files::setContentRoot(PELVAR_CONTENT_DIR);
        Director::instance().enableRetinaDisplay(true);
    }
    // Holds copies of the sizes, bounds and file name, so a result stays valid after its label is
    // removed and another one is drawn.
    struct Drawn {
        Size size;
        std::vector<Rect> quads;
        std::string file;
    };
    // The label drawn at the origin of a fresh scene in a window of that size.
    Drawn draw(Size window, Node* (*make)()) {
        // A cached font would be reused for the next window size, and the second draw would then
        // not choose its own file.
        BMFontCache::instance().clear();
        AtlasFontCache::instance().clear();
        // Must come before make(), because the window size decides which of the two font files is
        // loaded.
        Director::instance().setWinSize(window);
        Node* label = make();
        EXPECT_NE(label, nullptr);
        Drawn out;
        if (!label) return out;
        // With the anchor at the lower left corner, the glyph bounds do not depend on the label's
        // size, so two draws can be compared directly.
        label->setAnchorPoint(Vec2(0, 0));
        scene->addChild(label);
        frame();
        out.size = label->contentSize();
        for (const RecordedQuad& q : recorder.quads()) {
            out.quads.push_back(q.bounds());
            out.file = q.textureFile;
        }
        // Taken out again so that the next draw on this scene records only its own label.
        scene->removeChild(label, true);
        return out;
    }
};

TEST_F(ContentFontsBothSets, TwinFontsLayTextOutAtTheSamePoints) {
    struct Case {
        const char* what;
        // A plain function pointer, which lambdas without captures convert to. The casts inside
        // them make the return type exactly Node*, as that conversion requires.
        Node* (*make)();
        const char* lowFile;
        const char* highFile;
    };
    const Case cases[] = {
        {"bitmap font", [] { return static_cast<Node*>(LabelBMFont::create("晃晃：好……\nABC xyz 0123", "fonts/UI_story_word.fnt")); },
         "fonts/UI_story_word.png", "fonts/UI_story_word-hd.png"},
        {"label atlas", [] { return static_cast<Node*>(LabelAtlas::create("12:30元", "fonts/UI_time_browm_num.plist")); },
         "fonts/UI_time_browm_num.png", "fonts/UI_time_browm_num-hd.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Drawn lo = draw(Size(960, 640), c.make);
        const Drawn hi = draw(Size(1920, 1080), c.make);
        EXPECT_EQ(lo.file, c.lowFile);
        EXPECT_EQ(hi.file, c.highFile);
        // Sizes and bounds are in points, so the larger texture may change the file but not the
        // numbers.
        EXPECT_EQ(hi.size, lo.size);
        // Fatal because the loop below indexes both lists with the length of one. The next check
        // keeps two empty lists from passing as equal.
        ASSERT_EQ(hi.quads.size(), lo.quads.size());
        ASSERT_FALSE(lo.quads.empty());
        for (std::size_t i = 0; i < lo.quads.size(); ++i) EXPECT_EQ(hi.quads[i], lo.quads[i]) << "glyph " << i;
    }
}

}  // namespace
}  // namespace eng
