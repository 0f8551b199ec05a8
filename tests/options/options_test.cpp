// Player options: every text the player sees has its English twin and fits
// its box in English; the title's switches change language and palette by
// taps, at once and for the next screens, and the choice survives a restart.
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/language.h"
#include "engine/resources/sprite_frame.h"
#include "engine/ui/bmfont.h"
#include "engine/ui/text_wrap.h"
#include "flow_fixture.h"
#include "game/progress/options.h"
#include "game/progress/tables/dialogue_table.h"
#include "game/progress/tables/hint_tables.h"
#include "game/progress/tables/message_tables.h"
#include "game/progress/tables/shop_tables.h"
#include "game/progress/tables/text_language.h"
#include "game/progress/tables/tutorial_tables.h"
#include "game/selection/mode_select_layer.h"
#include "game/shell/main_scene.h"
#include "game/shell/text_fit.h"
#include "game/title/start_scene.h"

namespace {

// Tells Chinese text by its bytes alone. U+3000 starts with E3 and U+9FFF with E9, while
// full-width forms start with EF BC or higher. Continuation bytes lie in 80 to BF, so they can't
// be taken for one of these leads. Curly quotes (E2) and the yen sign (C2 A5) pass as English.
bool hasCjk(const std::string& s) {
    // UTF-8 lead bytes of U+3000..U+9FFF and U+FF00..U+FFEF.
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0xE3 && b <= 0xE9) return true;
        if (b == 0xEF && static_cast<unsigned char>(s[i + 1]) >= 0xBC) return true;
    }
    return false;
}

// One text paired with the box that limits it. The last field only names the text in failure
// messages.
struct BoxedText {
    TextBox box;
    std::string text;
    std::string where;
};

// Every English text the game shows, with the box it is shown in.
std::vector<BoxedText> englishTexts() {
    // Built afresh on each call from the English tables directly, not through the accessors, so
    // the result does not depend on the current text language.
    std::vector<BoxedText> out;
    for (int b = 0; b < conversationBigLevels; ++b)
        for (int i = 0; i < conversationStages * conversationSlots; ++i)
            if (*conversationTextEnglish[b][i])
                out.push_back({TextBox::Dialogue, conversationTextEnglish[b][i],
                               "dialogue " + std::to_string(b + 1) + "-" + std::to_string(i / 7 + 1)});
    for (int i = 0; i < tutorialTextCount; ++i)
        out.push_back({TextBox::TutorialBoard, tutorialTextsEnglish[i], "tutorial " + std::to_string(i)});
    // Each hint is entered twice because it appears in two boxes, and it has to fit both of them.
    for (int i = 0; i < hintLineCount; ++i) {
        out.push_back({TextBox::ResultHint, hintLinesEnglish[i], "hint " + std::to_string(i)});
        out.push_back({TextBox::PauseHint, hintLinesEnglish[i], "hint " + std::to_string(i)});
    }
    for (int i = 0; i < itemKindCount; ++i) out.push_back({TextBox::ShopRow, itemNamesEnglish[i], "item"});
    for (int i = 0; i < coinPackCount; ++i) out.push_back({TextBox::ShopRow, coinPackNamesEnglish[i], "pack"});
    // The pack price is a pattern with a number still to be filled in ("¥%d"), so it is not
    // measured as a popup text.
    for (int m = 0; m < messageTextCount; ++m)
        if (m != MessagePackPrice) out.push_back({TextBox::MessagePopup, messageTextsEnglish[m], "message"});
    return out;
}

class OptionsFixture : public FlowFixture {
protected:
    void TearDown() override {
        FlowFixture::TearDown();
        // Process-wide choices must not leak into the next test.
        eng::language::setContentLanguage("");
        eng::language::setPreferredLanguage("");
        currentTextLanguage = TextChinese;
    }
    // Looks the item up on each call, so no pointer is kept while the title redraws itself. A
    // missing title, menu or tag, or an item of another type, gives null; the tests assert on that
    // before they use a result.
    eng::MenuItemImage* item(int tag) const {
        StartScene* t = title();
        return t && t->menu() ? dynamic_cast<eng::MenuItemImage*>(t->menu()->getChildByTag(tag)) : nullptr;
    }
    // Ends the running game and starts another in the same process. The director lets go of its
    // scenes before the app is deleted, and the settings are not touched here, which is what lets
    // a stored choice reach the new app.
    void relaunch() {
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window({960, 640});
        launch();
    }
};

}  // namespace

TEST(EnglishTexts, EveryChineseTextHasAnEnglishTwinWithoutChinese) {
    for (int b = 0; b < conversationBigLevels; ++b)
        for (int s = 0; s < conversationStages; ++s)
            for (int k = 0; k < conversationSlots; ++k) {
                // The Chinese table holds several fields per line and the English one a single
                // string, so only the first index is multiplied by conversationFields. The first
                // field serves as the sign that a slot is in use.
                const char* zh = conversationTable[b][(s * conversationSlots + k) * conversationFields];
                const char* en = conversationTextEnglish[b][s * conversationSlots + k];
                // A slot must be filled in both tables or in neither, so a surplus English line
                // fails just like a missing one.
                EXPECT_EQ(*zh != 0, *en != 0) << "dialogue " << b + 1 << "-" << s + 1 << " line " << k;
            }
    int lines = 0;
    for (int b = 0; b < conversationBigLevels; ++b)
        for (int i = 0; i < conversationStages * conversationSlots; ++i) lines += *conversationTextEnglish[b][i] != 0;
    // The comparison above would still hold if a line vanished from both tables; the fixed total
    // catches that. It has to be changed whenever dialogue is added or removed.
    EXPECT_EQ(lines, 135);
    for (const BoxedText& t : englishTexts()) {
        EXPECT_FALSE(t.text.empty()) << t.where;
        EXPECT_FALSE(hasCjk(t.text)) << t.where << ": " << t.text;
    }
}

TEST(EnglishTexts, AccessorsFollowTheTextLanguage) {
    // The same accessors are called under both languages without any reload, so they have to read
    // the variable at each call. The test ends on Chinese, which later tests start from.
    currentTextLanguage = TextEnglish;
    EXPECT_STREQ(hintLine(5), hintLinesEnglish[5]);
    EXPECT_STREQ(tutorialText(13), "Go for it, kid!");
    EXPECT_STREQ(itemName(0), "Shows the way once");
    EXPECT_STREQ(coinPackName(2), "15750 coins");
    EXPECT_STREQ(messageText(MessagePackPrice), "¥%d");
    EXPECT_STREQ(conversationLine(1, 1, 0).text, "Huang: Mom, why did you buy so many potatoes?");
    EXPECT_STREQ(conversationLine(1, 1, 0).picture, "UIa_tiaomeihuyi.png");
    EXPECT_EQ(conversationLineCount(4, 4), 6);
    currentTextLanguage = TextChinese;
    EXPECT_STREQ(hintLine(5), hintLines[5]);
    EXPECT_STREQ(messageText(MessagePackPrice), "%d元");
    EXPECT_STREQ(conversationLine(1, 1, 0).text, "晃晃：妈，为什么买这么多土豆？");
}

// Measured with the English fonts' own metrics: after wrapping, no line is
// wider than its box and no box gets more lines than it has room for, and
// the font holds every character.
TEST(EnglishTexts, EveryLineFitsItsBoxInTheEnglishFont) {
    eng::files::setContentRoot(FLOW_CONTENT);
    eng::language::setContentLanguage("en");
    // Two separate settings are needed: the content language selects the font files, and this one
    // selects the strings.
    currentTextLanguage = TextEnglish;
    for (const BoxedText& t : englishTexts()) {
        const TextBoxSize size = textBoxSize(t.box);
        // Without this check a missing English font would fall back to the Chinese one, and the
        // widths below would be measured with the wrong metrics.
        ASSERT_EQ(eng::language::localizedPath(size.font).find("-en.fnt") != std::string::npos, true) << size.font;
        auto font = eng::BMFontCache::instance().font(size.font);
        ASSERT_TRUE(font) << size.font;
        // The text is wrapped first and measured afterwards. Width and line count are both
        // checked, since a long word can be too wide even when the lines are few.
        const std::string shown = fitText(t.box, t.text);
        const eng::BMFontLayout layout = eng::layoutBMFont(*font, shown);
        EXPECT_TRUE(layout.missing.empty()) << t.where << ": " << t.text;
        EXPECT_LE(layout.sizeInPixels.width, size.width) << t.where << ": " << shown;
        EXPECT_LE(eng::lineCount(shown), size.lines) << t.where << ": " << shown;
    }
    // These tests have no fixture to restore the process-wide settings, so it is done by hand.
    eng::language::setContentLanguage("");
    currentTextLanguage = TextChinese;
}

TEST(LanguageLookup, TwinsAreFoundBesideTheChineseFileAndFallBack) {
    EXPECT_EQ(eng::language::variantName("images/start/UIg_gamestar.png", "en"), "images/start/UIg_gamestar-en.png");
    // The dot here belongs to the directory. The suffix goes before an extension only if the file
    // name itself has one, otherwise at the very end.
    EXPECT_EQ(eng::language::variantName("dir.v2/name", "en"), "dir.v2/name-en");
    EXPECT_EQ(eng::language::languageOfLocale("en_US.UTF-8"), "en");
    EXPECT_EQ(eng::language::languageOfLocale("zh-Hans-CN"), "zh");
    EXPECT_EQ(eng::language::languageOfLocale("C"), "");
    eng::files::setContentRoot(FLOW_CONTENT);
    eng::language::setContentLanguage("en");
    EXPECT_EQ(eng::language::localizedPath("images/start/UIg_gamestar.png"), "images/start/UIg_gamestar-en.png");
    // No words, no twin: the Chinese file serves both.
    EXPECT_EQ(eng::language::localizedPath("images/start/UIg_background_sky.png"), "images/start/UIg_background_sky.png");
    eng::language::setContentLanguage("");
    EXPECT_EQ(eng::language::localizedPath("images/start/UIg_gamestar.png"), "images/start/UIg_gamestar.png");
}

TEST_F(OptionsFixture, DefaultLanguageFollowsTheSystem) {
    // Set before the launch, since the starting language is settled while the app comes up.
    eng::language::setPreferredLanguage("en");
    launch();
    EXPECT_EQ(currentLanguage(), GameLanguage::English);
    EXPECT_GT(drawnPicture("images/start/UIg_gamestar-en.png"), 0u);
    // A default written to the store would later pass for the player's own choice and hide a
    // change of the system's language.
    EXPECT_FALSE(eng::SettingsStore::shared()->has("LANGUAGE"));  // nothing chosen yet
}

TEST_F(OptionsFixture, SwitchesChangeLanguageAndPaletteAtOnceAndAfterARestart) {
    launch();
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(currentLanguage(), GameLanguage::Chinese);
    EXPECT_GT(drawnPicture("images/start/UIg_gamestar.png"), 0u);
    ASSERT_NE(item(StartScene::kLanguageTag), nullptr);
    // The switch exists from the start but stays hidden until the settings item is tapped.
    EXPECT_FALSE(item(StartScene::kLanguageTag)->isVisible());

    tapNode(item(StartScene::kSettingsTag));
    frames(2);
    ASSERT_TRUE(item(StartScene::kLanguageTag)->isVisible());
    ASSERT_TRUE(item(StartScene::kPaletteTag)->isVisible());
    tapNode(item(StartScene::kLanguageTag));
    frames(2);
    EXPECT_EQ(eng::SettingsStore::shared()->getString("LANGUAGE", ""), "en");
    // The title redrew its own pictures in English.
    EXPECT_GT(drawnPicture("images/start/UIg_gamestar-en.png"), 0u);
    // Both counts are needed: the English picture alone could have been drawn over a Chinese one
    // that was still there.
    EXPECT_EQ(drawnPicture("images/start/UIg_gamestar.png"), 0u);
    EXPECT_GT(drawnPicture("images/start/UIg_background_title-en.png"), 0u);
    EXPECT_GT(drawnPicture("images/start/UIg_language-en.png"), 0u);

    tapNode(item(StartScene::kPaletteTag));
    frames(2);
    // The fallback is 0, so a value that was never stored fails here. The stored 1 is read back as
    // ColorBlind after the restart.
    EXPECT_EQ(eng::SettingsStore::shared()->getInteger("COLOR_PALETTE", 0), 1);
    EXPECT_GT(drawnPicture("images/start/UIg_palette_safe-en.png"), 0u);  // in English
    // The colours are asked for right after the tap, with no new screen in between, so they must
    // follow the palette at each call.
    EXPECT_EQ(stopArrowColour(), eng::Color3B(0, 114, 230));
    EXPECT_EQ(hintArrowColour(), eng::Color3B(255, 150, 0));

    // The next screen is built in English.
    tapNode(item(StartScene::kStartTag));
    seconds(1);
    ASSERT_NE(screen<ModeSelectLayer>(), nullptr);
    EXPECT_GT(drawnPicture("images/modeSelect/UIh_store-en.png"), 0u);
    EXPECT_EQ(drawnPicture("images/modeSelect/UIh_store.png"), 0u);

    // A restart reads both choices back.
    eng::language::setContentLanguage("");
    // The process-wide language is put back to Chinese, so English can return only by way of the
    // stored setting.
    currentTextLanguage = TextChinese;
    relaunch();
    EXPECT_EQ(currentLanguage(), GameLanguage::English);
    EXPECT_EQ(currentPalette(), ColorPalette::ColorBlind);
    EXPECT_GT(drawnPicture("images/start/UIg_gamestar-en.png"), 0u);

    // And back to Chinese by the same switch.
    tapNode(item(StartScene::kSettingsTag));
    frames(2);
    tapNode(item(StartScene::kLanguageTag));
    frames(2);
    // Going back stores "zh" explicitly instead of removing the entry, so Chinese then counts as a
    // choice too.
    EXPECT_EQ(eng::SettingsStore::shared()->getString("LANGUAGE", ""), "zh");
    EXPECT_GT(drawnPicture("images/start/UIg_gamestar.png"), 0u);
    EXPECT_EQ(drawnPicture("images/start/UIg_gamestar-en.png"), 0u);
}
