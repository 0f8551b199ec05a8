/*
 * Draws one chapter's nine stages as buttons and turns a tap into a change of screen. create()
 * gives an empty layer, and setCurrentMode() then reads the stage records and fills it once. A
 * button claims its own touches while it is on stage and calls the layer back through a stored
 * handler, the same one the store and back items use, so menuClickCallback() tells the senders
 * apart by tag. Leaving goes through the MainScene above this layer, which is asked for the next
 * screen before the layer removes itself.
 */
#include "game/selection/small_level_select_scene.h"

#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "engine/ui/menu.h"
#include "game/progress/records.h"
#include "game/progress/settings.h"
#include "game/selection/screen_flow.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"

namespace {

const char* const kStar = "images/selectLevel_small/UId_star.png";
const char* const kLoveHalf = "images/selectLevel_small/UId_love_half.png";
const char* const kLoveFull = "images/selectLevel_small/UId_love_full.png";
const char* const kPass = "images/selectLevel_small/UId_pass.png";
const char* const kLocked = "images/selectLevel_small/UId_locked.png";

}  // namespace

// ---- SmallLevelSprite --------------------------------------------------------

SmallLevelSprite* SmallLevelSprite::createSmallLevel(const std::string& picture, int stars, int love, bool unlocked) {
    auto* sprite = new (std::nothrow) SmallLevelSprite();
    if (sprite && sprite->initSmallLevel(picture, stars, love, unlocked)) {
        sprite->autorelease();
        return sprite;
    }
    // The sprite has not been autoreleased on this path, so it is deleted directly; after a failed
    // allocation this deletes a null pointer, which does nothing.
    delete sprite;
    return nullptr;
}

bool SmallLevelSprite::initSmallLevel(const std::string& picture, int stars, int love, bool unlocked) {
    if (!initWithFile(picture)) return false;
    isUnlocked_ = unlocked;
    const float w = contentSize().width, h = contentSize().height;
    if (unlocked) {
        // At most three stars, laid out from the left by star width plus a small gap. With w = 100
        // and a star 15 wide they start at about 11.9, 28.9 and 45.8.
        for (int j = 0; j < stars && j < 3; ++j) {
            eng::Sprite* star = eng::Sprite::create(kStar);
            if (!star) break;
            const float sw = star->contentSize().width;
            star->setAnchorPoint({0, 0});
            star->setPosition(w * 0.11881188f + float(j) * (sw + w * 0.01980198f), h * 0.053333335f);
            addChild(star);
        }
        // A love of 1 or 2 gives the half heart, 3 or more the full one, and 0 none.
        if (love >= 1)
            addPicture(this, love >= 3 ? kLoveFull : kLoveHalf, {0, 0}, 1, {w * 0.6930693f, h * 0.053333335f}, 0);
        // There is no separate passed flag: one star or more counts as passed.
        if (stars > 0) addPicture(this, kPass, {0, 0}, 1, {w * 0.5346535f, h * 0.28f}, 1);
    } else {
        // A locked stage shows the lock alone; any stars or love handed in are ignored.
        addPicture(this, kLocked, {0, 1}, 1, {0, h}, 1);
    }
    return true;
}

void SmallLevelSprite::setSelectorWithTarget(eng::Ref* target, Handler handler) {
    // The target is never called. It only has to be non-null for touchEnded() to run the handler,
    // which must capture whatever object it works on.
    target_ = target;
    handler_ = std::move(handler);
}

bool SmallLevelSprite::isTouchInside(eng::Touch* touch) const {
    // The test runs in the button's own space, so it compares with the unscaled content size even
    // though the grid scales the button. Points on the edges count as inside.
    const eng::Vec2 p = convertTouchToNodeSpace(touch);
    return p.x >= 0 && p.y >= 0 && p.x <= contentSize().width && p.y <= contentSize().height;
}

void SmallLevelSprite::onEnter() {
    eng::Sprite::onEnter();
    eng::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
    registered_ = true;
}

void SmallLevelSprite::onExit() {
    // The flag keeps this from removing a delegate that onEnter() never added.
    if (registered_) eng::Director::instance().touchDispatcher().removeDelegate(this);
    registered_ = false;
    eng::Sprite::onExit();
}

// Returning false for a locked or hidden button leaves the touch unclaimed, so touchEnded() needs
// no lock check of its own.
bool SmallLevelSprite::touchBegan(eng::Touch* touch) { return isUnlocked_ && isVisible() && isTouchInside(touch); }

void SmallLevelSprite::touchEnded(eng::Touch* touch) {
    // The release point is tested again, so sliding off the button before letting go cancels the
    // tap.
    if (isTouchInside(touch) && target_ && handler_) handler_(this);
}

// ---- SmallLevelSelectScene -----------------------------------------------------

const char* SmallLevelSelectScene::chapterCode(int c) {
    static const char* const codes[4] = {"ho", "cl", "dr", "of"};
    // A number outside 1..4 falls back to the first chapter's code.
    return (c >= 1 && c <= 4) ? codes[c - 1] : codes[0];
}

SmallLevelSelectScene* SmallLevelSelectScene::create() { return eng::createAutoreleased<SmallLevelSelectScene>(); }

// Adds no pictures yet, because their paths depend on the chapter that setCurrentMode() receives.
bool SmallLevelSelectScene::init() {
    if (!eng::Layer::init()) return false;
    m_ = 1;
    return true;
}

void SmallLevelSelectScene::setCurrentMode(int m) {
    // A second call changes nothing, not even the stored index, so showing another chapter or size
    // takes a new layer.
    if (built_) return;
    built_ = true;
    m_ = m;
    int c = m + 1;
    // The index is zero-based and the picture folders count from 1. Index 2 gives folder 3 and
    // code "dr"; an index outside 0..3 shows the pictures of chapter 1.
    if (c > 4 || c < 1) c = 1;
    const char* k = chapterCode(c);

    eng::Director& director = eng::Director::instance();
    const eng::Size win = director.winSize();
    const float W = win.width, H = win.height;
    const float s = LayoutFrame::forWindow(win, director.contentScaleFactor()).s;
    char path[128];

    std::snprintf(path, sizeof path, "images/selectLevel_small/bigLevel%d/UId_under_%s_back.png", c, k);
    if (eng::Sprite* back = eng::Sprite::create(path)) {
        back->setAnchorPoint({0, 0});
        back->setPosition(0, 0);
        // Width and height are stretched separately so that the backdrop fills a window of any
        // proportions.
        back->setScaleX(W / back->contentSize().width);
        back->setScaleY(H / back->contentSize().height);
        addChild(back);
    }
    float hb = 0;
    std::snprintf(path, sizeof path, "images/selectLevel_small/bigLevel%d/UId_under_%s.png", c, k);
    if (eng::Sprite* strip = eng::Sprite::create(path)) {
        strip->setAnchorPoint({0, 0});
        strip->setPosition(0, 0);
        strip->setScaleX(W / strip->contentSize().width);
        strip->setScaleY(s);
        // Kept unscaled; the grid multiplies it by s when it takes the strip off the usable
        // height.
        hb = strip->contentSize().height;
        addChild(strip);
    }

    auto handler = [this](eng::Ref* sender) { menuClickCallback(sender); };
    std::vector<eng::MenuItem*> items;
    if (eng::MenuItemImage* store = eng::MenuItemImage::create(
            "images/selectLevel_small/UId_store.png", "images/selectLevel_small/UId_store_click.png", handler)) {
        store->setAnchorPoint({0, 0});
        // The vertical term leaves 1/128 of the height below the item: 5 points at H = 640. At W =
        // 960 the store starts 42 points from the left, and the back button ends 42 points from
        // the right.
        store->setPosition(W * 0.04375f, H - H * 0.9921875f);
        store->setScale(s);
        store->setTag(kStoreTag);
        items.push_back(store);
    }
    if (eng::MenuItemImage* backButton = eng::MenuItemImage::create(
            "images/selectLevel_small/UId_back.png", "images/selectLevel_small/UId_back_click.png", handler)) {
        backButton->setAnchorPoint({1, 0});
        backButton->setPosition(W * 0.95625f, H - H * 0.9921875f);
        backButton->setScale(s);
        backButton->setTag(kBackTag);
        items.push_back(backButton);
    }
    if (eng::Menu* menu = eng::Menu::createWithItems(items)) {
        // With the menu at the origin, the item positions above are layer coordinates.
        menu->setPosition(0, 0);
        addChild(menu, 0, kMenuTag);
    }

    // The grid measures its gaps from the first button; all nine pictures of
    // a chapter share one size.
    const int columns = 3;
    const int rows = 9 / columns + (9 % columns ? 1 : 0);
    float gx = 0, gy = 0, x = 0, y = 0;
    bool measured = false;
    float w0 = 0, h0 = 0;  // the first button's size
    for (int i = 1; i <= 9; ++i) {
        int unlocked = 0, stars = 0, love = 0;
        // The values start at zero, so a stage for which the call fills in nothing is shown as
        // locked.
        DB_Get_SmallLevel_Config_ByLevel(c, i, unlocked, stars, love, std::string());
        std::snprintf(path, sizeof path, "images/selectLevel_small/bigLevel%d/UId_%s_release_lock0%d.png", c, k, i);
        SmallLevelSprite* button = SmallLevelSprite::createSmallLevel(path, stars, love, unlocked != 0);
        const float bw = button ? button->contentSize().width : 0;
        const float bh = button ? button->contentSize().height : 0;
        if (button && !measured) {
            measured = true;
            // Three columns share the width with four equal gaps. With W = 480 and buttons 100
            // wide after scaling, the gap is 45 and the columns start at 45, 190 and 335.
            gx = (W - bw * s * float(columns)) / float(columns + 1);
            const float A = H - hb * s;
            // Rows share the height above the strip in the same way, counted down from the top.
            // With H = 320, a strip of 80 and buttons 60 high, the gap is 15 and the rows sit at
            // 245, 170 and 95, the last one 15 above the strip.
            gy = (A - bh * s * float(rows)) / float(rows + 1);
            x = gx;
            y = H - bh * s - gy;
        }
        if (button) {
            button->setAnchorPoint({0, 0});
            button->setScale(s);
            // The stage number doubles as the tag that menuClickCallback() reads, so 1..9 must
            // stay clear of the store and back tags.
            button->setTag(i);
            button->setSelectorWithTarget(this, handler);
            button->setPosition(x, y);
            addChild(button);
        }
        // A missing picture leaves its slot empty; the others stay in place.
        const float stepW = button ? bw : w0, stepH = button ? bh : h0;
        if (button && w0 == 0) {
            w0 = bw;
            h0 = bh;
        }
        if (measured) x += stepW * s + gx;
        // After stages 3 and 6 the next button starts a new row at the left gap.
        if (i % columns == 0 && measured) {
            x = gx;
            y = y - gy - stepH * s;
        }
    }
}

void SmallLevelSelectScene::menuClickCallback(eng::Ref* sender) {
    eng::Node* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_click.ogg", false);
    const int tag = item->tag();
    eng::log("click tag-%d", tag);
    // Looked up while the layer is still attached, since the search climbs through its parents.
    MainScene* main = mainSceneOf(this);
    if (!main) return;
    if (tag == kStoreTag) {
        // Stays on screen when the shop could not be opened.
        if (main->ChangeToShopLayer(ShopFromStages, m_)) removeFromParentAndCleanup(true);
    } else if (tag == kBackTag) {
        main->ChangeToModeSelectLayerFromSmallLayer(m_);
        removeFromParentAndCleanup(true);
    } else if (tag >= 1 && tag <= 9) {
        main->ChangeToMapLayer(m_, tag);
        removeFromParentAndCleanup(true);
    }
}
