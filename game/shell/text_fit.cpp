/*
 * Holds the font and size limits of each text box and breaks English texts to fit them. fitText
 * takes only the font and width from the table; the line count is not enforced here, so a long
 * text can come out with more lines than its box has room for.
 */
#include "game/shell/text_fit.h"

#include "engine/ui/bmfont.h"
#include "engine/ui/text_wrap.h"
#include "game/progress/tables/text_language.h"

namespace {
const char* const kStory = "fonts/UI_story_word.fnt";
const char* const kPrompt = "fonts/UI_prompt_word.fnt";
}  // namespace

TextBoxSize textBoxSize(TextBox box) {
    switch (box) {
    case TextBox::Dialogue: return {kStory, 780, 4};
    case TextBox::TutorialBoard: return {kStory, 440, 4};
    case TextBox::MessagePopup: return {kPrompt, 470, 4};
    case TextBox::ShopRow: return {kPrompt, 440, 2};
    case TextBox::ResultHint: return {kPrompt, 690, 1};
    case TextBox::PauseHint: return {kPrompt, 620, 1};
    }
    // Reached only by a value outside the enumerators.
    return {kPrompt, 440, 1};
}

std::string fitText(TextBox box, const std::string& text) {
    // Chinese texts keep exactly the breaks they were written with.
    if (currentTextLanguage != TextEnglish || text.find(' ') == std::string::npos) return text;
    const TextBoxSize size = textBoxSize(box);
    auto font = eng::BMFontCache::instance().font(size.font);
    if (!font) return text;
    return eng::wrapBMFontText(*font, text, size.width);
}
