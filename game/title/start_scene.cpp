/*
 * Builds the title screen and carries out its buttons. init first settles sound flags, options,
 * frame sheets and first-game values, then measures the window and builds background, balls and
 * menu to that size. The menu's buttons report to menuCloseCallback, which picks the action by the
 * item's tag. Start, help and about push a whole scene, while the shops are child layers over a
 * disabled menu and report back through BuyGoodsCallBackByShopLayer. onExit stops the grass timer
 * and the balls, and onEnter starts them again when the title returns.
 */
#include "game/title/start_scene.h"

#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/progress/options.h"
#include "game/progress/settings.h"
#include "game/progress/tables/shop_tables.h"
#include "game/selection/screen_flow.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"
#include "game/story/about_layer.h"

// Raised when the start button pushes the main scene; help and about leave it alone. Being atomic,
// it can be read from another thread without a data race.
std::atomic<bool> isShowAD{false};
// True from the moment a scene is pushed until the title's next onEnter, and shared by start, help
// and about.
bool isClickStart = false;

namespace {

const char* const kTitleMusic = "sound/bgm_start.ogg";
const char* const kClick = "sound/bgm_click.ogg";
const char* const kSoundOn = "images/start/UIg_sound.png";
const char* const kSoundOff = "images/start/UIg_sound_silence.png";

// Sheets the later screens look their frames up in, each with a batch of
// its texture on the title.
struct Sheet {
    const char* picture;
    const char* frames;
};
const Sheet kSheets[] = {
    {"images/test/sprites.png", "images/test/sprites.plist"},
    {"images/test/map_door.png", "images/test/map_door.plist"},
    {"images/modeSelect/UIh_choose.png", "images/modeSelect/UIh_choose.plist"},
    {"images/test/startandend.png", "images/test/startandend.plist"},
};
const std::size_t kSheetBatchCapacity = 29;

const char* const kEffects[] = {
    "sound/bgm_click.ogg",     "sound/bgm_buy.ogg",  "sound/bgm_ready.ogg", "sound/bgm_stratagem.ogg",
    "sound/bgm_stamp.ogg",     "sound/bgm_win.ogg",  "sound/bgm_lose.ogg",  "sound/bgm_star.ogg",
    "sound/bgm_pickup.ogg",    "sound/bgm_pickup_ad.ogg",
};

// The callback holds target as a plain pointer, which works because the item ends up in a menu
// that is a child of that same layer. Returns null when the item cannot be created, so callers
// must test the result.
eng::MenuItemImage* makeItem(const char* normal, const char* pressed, int tag, float s, eng::Vec2 anchor,
                             eng::Vec2 pos, StartScene* target) {
    eng::MenuItemImage* item =
        eng::MenuItemImage::create(normal, pressed, [target](eng::Ref* sender) { target->menuCloseCallback(sender); });
    if (!item) return nullptr;
    item->setTag(tag);
    item->setScale(s);
    item->setAnchorPoint(anchor);
    item->setPosition(pos);
    return item;
}

}  // namespace

void loadSheetsOfLaterScreens() {
    for (const Sheet& sheet : kSheets) eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet.frames);
}

eng::Scene* StartScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    scene->setTag(kSceneTag);
    // If the layer cannot be created, the caller still gets a scene, tagged but empty.
    if (StartScene* layer = create()) {
        layer->setTag(kLayerTag);
        scene->addChild(layer);
    }
    return scene;
}

StartScene* StartScene::create() { return eng::createAutoreleased<StartScene>(); }

bool StartScene::init() {
    if (!eng::Layer::init()) return false;
    // Needed for keyBackClicked to be called.
    setKeypadEnabled(true);
    // One stored setting feeds both flags, so music and effects start out in the same state.
    isBackMusic = isSoundEffect = DB_GetIsPlayMusic();
    applyPlayerOptions();

    loadSheetsOfLaterScreens();
    // Added before the white layer at the same z-order, so the batches lie beneath it.
    for (const Sheet& sheet : kSheets)
        if (eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(sheet.picture, kSheetBatchCapacity))
            addChild(batch);

    // A first game receives its coins and item counts here, before a shop can be opened from this
    // screen.
    if (DB_GetIsFirstGame()) {
        DB_Set_FirstGameValues(startCoins, itemStartCounts);
    }

    eng::Director& director = eng::Director::instance();
    win_ = director.winSize();
    s_ = LayoutFrame::forWindow(win_, director.contentScaleFactor()).s;
    // With s_ 2 at content scale 2, px_ is 1, so a length of 18 picture pixels stays 18 on the
    // window where s_ would make it 36.
    px_ = s_ / director.contentScaleFactor();

    if (eng::LayerColor* white = eng::LayerColor::create(eng::Color4B(255, 255, 255, 255))) addChild(white, 0);
    buildBackground();
    startDrifts();
    // The balls fall from just above the window to the ground line of the
    // grass in eight seconds.
    ballStartY_ = win_.height + 1;
    // On a window 640 high the floor is at 110 and the start at 641, a fall of 531. ballStep_
    // divides that by half of ballFallTime_, which gives twice the average distance per unit of
    // time. These values must be set before the balls are started below.
    ballFloorY_ = 0.171875f * win_.height;
    ballFall_ = ballStartY_ - ballFloorY_;
    ballStep_ = ballFall_ / (ballFallTime_ * 0.5f);
    startOrStopJiecaoBallAnimation(true);
    buildMenu();

    // A rebuild needs the nodes only: going on would start the title music from the beginning and
    // preload the effects again.
    if (rebuilding_) return true;
    if (isBackMusic) eng::audio::backend().playMusic(kTitleMusic, true);
    for (const char* effect : kEffects) eng::audio::backend().preloadEffect(effect);
    return true;
}

// Depth comes from the z-order and not from the order of the calls: sky and clouds at 0, grass at
// 1, house at 2, flowers and title at 3. The menu follows at 4 and the shops at 5. A picture that
// fails to load is skipped and the rest still appears.
void StartScene::buildBackground() {
    const float W = win_.width, H = win_.height;
    if (eng::Sprite* sky = addPicture(this, "images/start/UIg_background_sky.png", {0, 0}, 1, {0, 0}, 0)) {
        // Width and height are stretched separately, so the sky fills the window whatever its
        // proportions.
        sky->setScaleX(W / sky->contentSize().width);
        sky->setScaleY(H / sky->contentSize().height);
    }
    if (eng::Sprite* grass = addPicture(this, "images/start/UIg_background_grass.png", {0, 0}, 1, {0, 0}, 1)) {
        grass->setScaleX(s_);
        grass->setScaleY(H / grass->contentSize().height);
        grass_ = grass;
        // This is the width before scaling; on the window the strip is grassWidth_ * s_ wide.
        grassWidth_ = grass->contentSize().width;
    }
    if (eng::Sprite* flower = addPicture(this, "images/start/UIg_background_flower.png", {0, 0}, 1, {0, 0}, 3)) {
        flower->setScale(s_);
        const float stripWidth = flower->contentSize().width * s_;
        // One strip may be too short for a wide window. With a strip of 960 on a window of 1136,
        // the second copy starts at 960 and covers the remaining 176.
        if (W > stripWidth) {
            if (eng::Sprite* second =
                    addPicture(this, "images/start/UIg_background_flower.png", {0, 0}, 1, {stripWidth, 0}, 3))
                second->setScale(s_);
        }
    }
    const eng::Vec2 cloudPos[3] = {{W - 150, H - 100}, {W - 100, H - 150}, {100, H - 80}};
    const char* const clouds[3] = {"images/start/UIg_background_cloud01.png",
                                   "images/start/UIg_background_cloud02.png",
                                   "images/start/UIg_background_cloud03.png"};
    for (int i = 0; i < 3; ++i)
        if (eng::Sprite* cloud = addPicture(this, clouds[i], {0, 0}, 1, cloudPos[i], 0)) {
            cloud->setScale(s_);
            clouds_[i] = cloud;
        }

    // The house, its six frames looping; the title stands on its right edge.
    float houseRight = 0.022916667f * W;
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile("images/start/UIg_caonima.plist");
    std::vector<eng::SpriteFrame*> houseFrames;
    for (int i = 1; i <= 6; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "UIg_background_house0%d.png", i);
        // A missing frame is left out and the loop plays with those that were found.
        if (eng::SpriteFrame* f = frames.findSpriteFrame(name)) houseFrames.push_back(f);
    }
    if (!houseFrames.empty()) {
        if (eng::Sprite* house = eng::Sprite::createWithSpriteFrame(houseFrames.front())) {
            house->setAnchorPoint({0, 0});
            house->setScale(s_);
            house->setPosition(0.022916667f * W, 0.040625f * H);
            addChild(house, 2);
            if (eng::Animation* anim = eng::Animation::create(houseFrames, 0.2f))
                house->runAction(eng::RepeatForever::create(eng::Animate::create(anim)));
            houseRight = house->position().x + house->contentSize().width * s_;
        }
    }
    // Without a house this is still the house's left margin, 22 on a window 960 wide, and the
    // title starts there.
    houseRight_ = houseRight;
    if (eng::Sprite* title =
            addPicture(this, "images/start/UIg_background_title.png", {0, 0}, 1, {houseRight, 0.565625f * H}, 3)) {
        title->setScale(s_);
        title->setTag(kTitlePictureTag);
        // A title that would run off the window is aligned to its right edge instead. With W 960,
        // a house ending at 500 and a title 480 wide, 980 is too far, so the title spans 480 to
        // 960 and overlaps the house a little.
        if (houseRight + title->contentSize().width * s_ > W) {
            title->setAnchorPoint({1, 0});
            title->setPosition(W, 0.565625f * H);
        }
    }
}

void StartScene::buildMenu() {
    const float W = win_.width, H = win_.height;
    const float step = 0.11041666666666666f * W;
    // The bottom row is laid out from the right, each button anchored at its right edge. For W 960
    // the step is 106, which puts help at 936, store at 830 and settings at 724.
    const float helpX = 0.975f * W, storeX = helpX - step, settingX = storeX - step;
    const float rowY = 0.015625f * H;

    eng::MenuItemImage* more = makeItem("images/start/UIg_moregame.png", "images/start/UIg_moregame_click.png",
                                        kMoreGamesTag, s_, {0, 1}, {0.027083334f * W, H - 0.034375f * H}, this);
    eng::MenuItemImage* about = makeItem("images/start/UIg_about.png", "images/start/UIg_about_click.png", kAboutTag,
                                         s_, {0, 0}, {0.027083334f * W, 0.01875f * H}, this);
    eng::MenuItemImage* help = makeItem("images/start/UIg_help.png", "images/start/UIg_help_click.png", kHelpTag, s_,
                                        {1, 0}, {helpX, rowY}, this);
    eng::MenuItemImage* store = makeItem("images/start/UIg_store.png", "images/start/UIg_store_click.png", kShopTag,
                                         s_, {1, 0}, {storeX, rowY}, this);
    eng::MenuItemImage* setting = makeItem("images/start/UIg_setting.png", "images/start/UIg_setting_click.png",
                                           kSettingsTag, s_, {1, 0}, {settingX, rowY}, this);
    eng::MenuItemImage* start = makeItem("images/start/UIg_gamestar.png", "images/start/UIg_gamestar_click.png",
                                         kStartTag, s_, {0, 0}, {0.51458335f * W, 0.1875f * H}, this);

    // The banner folds out to the left of the settings button, its right end
    // a little past the button's left edge.  Lengths on the banner are pixels
    // of the pictures scaled by px_, not by s: s also undoes the halving of a
    // picture into points at scale factor 2, and lengths scaled by it land
    // twice as far out there (the switches beside it then cover this one).
    const float bannerOverlap = 18;  // pixels of the button picture
    // If the settings button is missing, its width counts as zero and the banner starts from
    // settingX.
    const float settingLeft = settingX - (setting ? setting->contentSize().width * s_ : 0);
    if (eng::Sprite* banner = eng::Sprite::create("images/start/UIg_setting_banner.png")) {
        // Anchored at its right end, so a wider picture grows to the left, away from the settings
        // button. At z-order 3 it lies under the menu, which keeps the sound switch visible and
        // tappable on top of it.
        banner->setAnchorPoint({1, 0});
        banner->setScale(s_);
        banner->setPosition(settingLeft + bannerOverlap * px_, rowY);
        banner->setVisible(false);
        addChild(banner, 3, kBannerTag);
        banner_ = banner;
    }
    const char* soundPicture = isBackMusic ? kSoundOn : kSoundOff;
    // Normal and pressed state share one picture, because the picture shows whether sound is on
    // and not whether the button is held.
    soundItem_ = eng::MenuItemImage::create(soundPicture, soundPicture,
                                            [this](eng::Ref* sender) { menuCloseCallback(sender); });
    if (soundItem_) {
        soundItem_->setTag(kSoundTag);
        soundItem_->setScale(s_);
        soundItem_->setAnchorPoint({0, 0});
        soundItem_->setVisible(false);
        if (banner_) {
            const eng::Size b = banner_->contentSize();
            const float bannerLeft = banner_->position().x - b.width * s_;
            const float switchWidth = soundItem_->contentSize().width * s_;
            // Centres the switch on the banner. If the banner runs from 342 to 642 and the switch
            // is 60 wide, its left edge is 342 + (300 - 60) / 2 = 462.
            soundItem_->setPosition(bannerLeft + (b.width * s_ - switchWidth) / 2,
                                    rowY + (b.height * s_ - soundItem_->contentSize().height * s_) / 2 + 2);
        }
    }

    std::vector<eng::MenuItem*> items;
    for (eng::MenuItem* item : {static_cast<eng::MenuItem*>(more), static_cast<eng::MenuItem*>(about),
                                static_cast<eng::MenuItem*>(store), static_cast<eng::MenuItem*>(help),
                                static_cast<eng::MenuItem*>(setting), static_cast<eng::MenuItem*>(soundItem_),
                                static_cast<eng::MenuItem*>(start)})
        if (item) items.push_back(item);
    // Only items that exist are passed on, so a missing picture costs its own button and not the
    // whole menu.
    menu_ = eng::Menu::createWithItems(items);
    if (menu_) {
        menu_->setPosition(0, 0);
        addChild(menu_, 4, kMenuTag);
    }
    buildOptionSwitches();
}

// Reads isBackMusic, so it has to run after the flag has changed. Both states get the new frame,
// otherwise the old picture would flash up while the button is pressed.
void StartScene::setSoundPicture() {
    if (!soundItem_) return;
    eng::Texture* texture = eng::TextureCache::instance().addImage(isBackMusic ? kSoundOn : kSoundOff);
    if (!texture) return;
    eng::SpriteFrame* frame = eng::SpriteFrame::createWithTexture(texture);
    soundItem_->setNormalSpriteFrame(frame);
    soundItem_->setSelectedSpriteFrame(frame);
}

void StartScene::menuCloseCallback(eng::Ref* sender) {
    eng::Node* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    eng::Director& director = eng::Director::instance();
    switch (item->tag()) {
    case kStartTag:
    case kHelpTag:
    case kAboutTag: {
        // One press opens one screen: the pushed scene takes over only at
        // the next frame, so a second press in the same frame (two quick
        // taps) would push a second one.  The guard clears when the title
        // is back on screen.
        if (isClickStart) return;
        eng::Scene* next = nullptr;
        if (item->tag() == kStartTag)
            next = MainScene::scene();
        else if (item->tag() == kHelpTag)
            next = AboutLayer::scene({"images/start/UIe_help1.png", "images/start/UIe_help2.png"}, 2);
        else
            next = AboutLayer::scene({"images/start/UIg_help_staff.png"}, 1);
        // No scene, no guard: the buttons stay usable, and the press still gives its click below.
        if (!next) break;
        isClickStart = true;
        if (item->tag() == kStartTag) isShowAD = true;
        director.pushScene(next);
        break;
    }
    case kShopTag:
        openItemShop();
        break;
    case kMoreGamesTag:
        MoreGame();
        break;
    case kSettingsTag:
        // The same button opens and folds the banner; the sound switch and the option switches
        // share its visibility.
        settingsOpen_ = !settingsOpen_;
        if (banner_) banner_->setVisible(settingsOpen_);
        if (soundItem_) soundItem_->setVisible(settingsOpen_);
        showOptionSwitches(settingsOpen_);
        break;
    case kSoundTag:
        // Tests the old value, so this must come before the flag is flipped: music that is on gets
        // stopped, music that is off gets started.
        if (isBackMusic)
            eng::audio::backend().stopMusic();
        else
            eng::audio::backend().playMusic(kTitleMusic, true);
        isBackMusic = !isBackMusic;
        // Effects follow the music, so this one switch governs both, and both are saved together.
        isSoundEffect = isBackMusic;
        setSoundPicture();
        DB_Set_MusicSound(isBackMusic, isSoundEffect);
        break;
    default:
        // An unknown tag leaves without the click sound.
        return;
    }
    // After the action, so switching sound on clicks and switching it off
    // does not.
    if (isSoundEffect) eng::audio::backend().playEffect(kClick, false);
}

// The menu is disabled only once the shop exists, so a failed creation leaves the title usable.
// BuyGoodsCallBackByShopLayer with kind 0 enables it again.
void StartScene::openItemShop() {
    eng::Layer* shop = createItemShopLayer(ShopFromTitle, 0);
    if (!shop) return;
    if (menu_) menu_->setEnabled(false);
    addChild(shop, 5);
}

void StartScene::openCoinShop() {
    eng::Layer* shop = createCoinShopLayer(ShopFromTitle, 0);
    if (!shop) return;
    if (menu_) menu_->setEnabled(false);
    // The tag is what callPayResult finds the open coin shop by; the item shop needs none.
    addChild(shop, 5, kCoinShopTag);
}

// Kind 0 hands control back to the title's menu. Kinds 1 and 2 ask for the item shop or the coin
// shop, and the menu stays disabled under it.
void StartScene::BuyGoodsCallBackByShopLayer(int kind) {
    switch (kind) {
    case 0:
        if (menu_) menu_->setEnabled(true);
        break;
    case 1:
        openItemShop();
        break;
    case 2:
        openCoinShop();
        break;
    default:
        break;
    }
}

bool StartScene::callPayResult(int pack) {
    CoinPackReceiver* shop = dynamic_cast<CoinPackReceiver*>(getChildByTag(kCoinShopTag));
    // With no coin shop open the lookup gives null and the result is false, which tells the caller
    // that the pack was not passed on.
    if (!shop) return false;
    shop->buyForPayToDoCallback(pack);
    return true;
}

void StartScene::MoreGame() {
    // The host may leave this call unset, and then the button does nothing beyond its click.
    if (hostCalls().moreGame) hostCalls().moreGame();
}

void StartScene::keyBackClicked() { eng::Director::instance().end(); }

void StartScene::onEnter() {
    eng::Layer::onEnter();
    // Cleared on each entry, so the buttons that push a scene work again after coming back.
    isClickStart = false;
    // The first entry follows creation, which started everything already.
    if (entered_) {
        // Restores the timer that onExit removed. The name must match the one given to unschedule
        // there, or the timer would not be found.
        schedule([this](float dt) { movingGrass(dt); }, 1.0f, "movingGrass");
        if (!ballsRunning_) startOrStopJiecaoBallAnimation(true);
    }
    entered_ = true;
}

void StartScene::onExit() {
    // Both are stopped before the base class leaves the stage, the reverse of onEnter, where the
    // base class goes first.
    unschedule("movingGrass");
    startOrStopJiecaoBallAnimation(false);
    eng::Layer::onExit();
}
