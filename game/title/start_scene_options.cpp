// The title's option switches: language and colour palette, on a banner of
// their own to the left of the sound switch's, shown and hidden with it.
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/resources/sprite_frame.h"
#include "game/progress/options.h"
#include "game/progress/settings.h"
#include "game/title/start_scene.h"

namespace {
const char* const kClick = "sound/bgm_click.ogg";
const char* const kOptionsBanner = "images/start/UIg_setting_banner_options.png";
const char* const kLanguagePicture = "images/start/UIg_language.png";
const char* const kPaletteStandard = "images/start/UIg_palette_standard.png";
const char* const kPaletteSafe = "images/start/UIg_palette_safe.png";

// The title's buttons that carry words: tag, normal and pressed picture.
struct TitleButton {
    int tag;
    const char* normal;
    const char* pressed;
};
// The sound switch is left out because its picture also depends on its on/off state;
// refreshTitlePictures redraws it through setSoundPicture.
const TitleButton kWordButtons[] = {
    {StartScene::kMoreGamesTag, "images/start/UIg_moregame.png", "images/start/UIg_moregame_click.png"},
    {StartScene::kAboutTag, "images/start/UIg_about.png", "images/start/UIg_about_click.png"},
    {StartScene::kHelpTag, "images/start/UIg_help.png", "images/start/UIg_help_click.png"},
    {StartScene::kShopTag, "images/start/UIg_store.png", "images/start/UIg_store_click.png"},
    {StartScene::kSettingsTag, "images/start/UIg_setting.png", "images/start/UIg_setting_click.png"},
    {StartScene::kStartTag, "images/start/UIg_gamestar.png", "images/start/UIg_gamestar_click.png"},
};

// The picture at `path` as the current language resolves it.
eng::SpriteFrame* frameFor(const char* path) {
    // A picture that can't be loaded yields null, which callers take as "keep the present
    // picture".
    eng::Texture* texture = eng::TextureCache::instance().addImage(path);
    return texture ? eng::SpriteFrame::createWithTexture(texture) : nullptr;
}

// Each picture is replaced on its own, so if one fails to load the item keeps its old one for that
// state. A null item is ignored, which lets callers pass the result of a failed lookup.
void setPictures(eng::MenuItemImage* item, const char* normal, const char* pressed) {
    if (!item) return;
    if (eng::SpriteFrame* n = frameFor(normal)) item->setNormalSpriteFrame(n);
    if (eng::SpriteFrame* p = frameFor(pressed)) item->setSelectedSpriteFrame(p);
}

const char* palettePicture() {
    return currentPalette() == ColorPalette::ColorBlind ? kPaletteSafe : kPaletteStandard;
}
}  // namespace

// Needs menu_, and reads banner_ for its place, so both must be built before this runs. Everything
// made here starts hidden until showOptionSwitches(true).
void StartScene::buildOptionSwitches() {
    if (!menu_) return;
    const float W = win_.width, H = win_.height;
    const float rowY = 0.015625f * H;
    // Right end just over the sound banner's left end, so the two read as one.
    // Lengths here are pixels of the banner picture (see px_).
    float right = 0.5f * W;
    // Takes banner_ to be anchored at its right end. With x 800, width 200 and both scales 1,
    // right is 800 - 200 + 4 = 604, an overlap of 4 pixels.
    if (banner_) right = banner_->position().x - banner_->contentSize().width * s_ + 4 * px_;
    if (eng::Sprite* banner = eng::Sprite::create(kOptionsBanner)) {
        banner->setAnchorPoint({1, 0});
        banner->setScale(s_);
        banner->setPosition(right, rowY);
        banner->setVisible(false);
        addChild(banner, 3, kOptionsBannerTag);
        optionsBanner_ = banner;
    }
    // Without the banner picture a size of 212 by 96 stands in, so the switches still get their
    // slots.
    const eng::Size b = optionsBanner_ ? optionsBanner_->contentSize() : eng::Size(212, 96);
    const float left = right - b.width * s_;
    // Returns null when the item can't be created; the member then stays null and the other
    // methods skip it. The tag is captured by value because the callback outlives this call.
    auto make = [&](const char* picture, int tag, float x) -> eng::MenuItemImage* {
        eng::MenuItemImage* item = eng::MenuItemImage::create(
            picture, picture, [this, tag](eng::Ref*) { optionSwitchTapped(tag); });
        if (!item) return nullptr;
        item->setTag(tag);
        item->setScale(s_);
        item->setAnchorPoint({0, 0});
        // Centred in the banner's height, then raised 2 points: heights 96 and 60 at scale 1 give
        // 18 + 2 = 20 above rowY.
        item->setPosition(x, rowY + (b.height * s_ - item->contentSize().height * s_) / 2 + 2);
        item->setVisible(false);
        // The item is placed in the menu's space but the banner in the title's, so they line up
        // only while the menu sits at the title's origin.
        menu_->addChild(item);
        return item;
    };
    // One slot each inside the banner's border: the left one 8 pixels in,
    // the right one 108.
    languageItem_ = make(kLanguagePicture, kLanguageTag, left + 8 * px_);
    paletteItem_ = make(palettePicture(), kPaletteTag, left + 108 * px_);
}

void StartScene::showOptionSwitches(bool show) {
    if (optionsBanner_) optionsBanner_->setVisible(show);
    if (languageItem_) languageItem_->setVisible(show);
    if (paletteItem_) paletteItem_->setVisible(show);
}

void StartScene::optionSwitchTapped(int tag) {
    if (tag == kLanguageTag) {
        DB_Set_Language(currentLanguage() == GameLanguage::English ? GameLanguage::Chinese : GameLanguage::English);
        // Must come before the redraw, since frameFor resolves each path for the language in
        // force.
        applyPlayerOptions();
        refreshTitlePictures();
    } else if (tag == kPaletteTag) {
        DB_Set_ColorPalette(currentPalette() == ColorPalette::ColorBlind ? ColorPalette::Standard
                                                                         : ColorPalette::ColorBlind);
        applyPlayerOptions();
        // The palette changes only its own switch's picture here, so the word buttons and title
        // are left alone.
        refreshOptionPictures();
    } else {
        // An unknown tag changes nothing and makes no click.
        return;
    }
    if (isSoundEffect) eng::audio::backend().playEffect(kClick, false);
}

void StartScene::refreshOptionPictures() {
    setPictures(languageItem_, kLanguagePicture, kLanguagePicture);
    setPictures(paletteItem_, palettePicture(), palettePicture());
}

void StartScene::refreshTitlePictures() {
    if (menu_) {
        for (const TitleButton& button : kWordButtons)
            setPictures(dynamic_cast<eng::MenuItemImage*>(menu_->getChildByTag(button.tag)), button.normal,
                        button.pressed);
    }
    setSoundPicture();
    refreshOptionPictures();
    if (eng::Sprite* title = dynamic_cast<eng::Sprite*>(getChildByTag(kTitlePictureTag))) {
        if (eng::SpriteFrame* frame = frameFor("images/start/UIg_background_title.png")) {
            title->setDisplayFrame(frame);
            // A title of another width may now pass the window's right edge.
            const float W = win_.width;
            // Measured after the new frame is set. With W 800 and houseRight_ 500, a title 350
            // wide would end at 850, so it is anchored by its right end at 800; one 280 wide ends
            // at 780 and stays at 500.
            const float x = houseRight_ + title->contentSize().width * s_ > W ? W : houseRight_;
            title->setAnchorPoint({x == W ? 1.0f : 0.0f, 0});
            title->setPosition(x, title->position().y);
        }
    }
}
