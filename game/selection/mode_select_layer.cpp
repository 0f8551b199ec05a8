/*
 * Builds the chapter selection screen and keeps its decorations in step with a paged list. init()
 * works out the scale, places the fixed parts with row 0's pictures, copies the passed-stage masks
 * into rows_ and then loads the list, which gets its cells from rowAt. A page dot only scrolls the
 * list; scrolledToRow does the re-skinning and records the row in pre_currentMode. The store and
 * enter buttons hand over to MainScene, after which the layer removes itself.
 */
#include "game/selection/mode_select_layer.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "game/progress/records.h"
#include "game/progress/settings.h"
#include "game/selection/screen_flow.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"
#include "game/title/start_scene.h"

// A global, so the value outlasts the layer. init() sets it to 0 and scrolledToRow updates it; the
// store button passes it on to the shop.
int pre_currentMode = 0;

namespace {

// The five-entry tables here have a last entry for the "more" card. kEnters has only four because
// that card has no enter button, so it must not be indexed with a row of 4.
const char* const kTitles[5] = {
    "images/modeSelect/UIh_diaosi.png", "images/modeSelect/UIh_xuexiao.png", "images/modeSelect/UIh_sushe.png",
    "images/modeSelect/UIh_shenjing.png", "images/modeSelect/UIh_more.png",
};
// The dormitory's enter button is spelled "_do"; its other pictures "dr".
const char* const kEnters[4] = {
    "images/UIh_enter_ho.png", "images/UIh_enter_cl.png", "images/UIh_enter_do.png", "images/UIh_enter_of.png",
};
// Full image paths, loaded through the texture cache by pictureFrame.
const char* const kBackgrounds[5] = {
    "images/selectLevel_small/bigLevel1/UId_under_ho_back.png",
    "images/selectLevel_small/bigLevel2/UId_under_cl_back.png",
    "images/selectLevel_small/bigLevel3/UId_under_dr_back.png",
    "images/selectLevel_small/bigLevel4/UId_under_of_back.png",
    "images/modeSelect/UId_under_moga_back.png",
};
const char* const kTops[5] = {
    "images/selectLevel_small/bigLevel1/UIh_ho_top.png", "images/selectLevel_small/bigLevel2/UIh_cl_top.png",
    "images/selectLevel_small/bigLevel3/UIh_dr_top.png", "images/selectLevel_small/bigLevel4/UIh_of_top.png",
    "images/modeSelect/UIh_moga_top.png",
};
const char* const kBottoms[5] = {
    "images/selectLevel_small/bigLevel1/UId_under_ho.png", "images/selectLevel_small/bigLevel2/UId_under_cl.png",
    "images/selectLevel_small/bigLevel3/UId_under_dr.png", "images/selectLevel_small/bigLevel4/UId_under_of.png",
    "images/modeSelect/UId_under_moga.png",
};
// Sprite-frame names and not paths: rowAt looks them up by name, so the frames have to be
// registered before the list builds its cells.
const char* const kCards[5] = {
    "UIh_home_customs.png", "UIh_classroom_customs.png", "UIh_dormitory_customs.png", "UIh_office_customs.png",
    "UIh_more_customs.png",
};

// Passed-stage marks, indexed chapter * 9 + k.
const char* const kMarkFrames[36] = {
    "UIh_potato.png",     "UIh_watch.png",     "UIh_sun.png",        "UIh_noodles.png",   "UIh_mirror.png",
    "UIh_strawberry.png", "UIh_kaojuan78.png", "UIh_magnifier.png",  "UId_Tetris.png",    "UIh_book.png",
    "UIh_wow.png",        "UIh_redflower.png", "UIh_mianao.png",     "UIh_tree.png",      "UIh_people.png",
    "UIh_mop.png",        "UId_paper.png",     "UIh_huoguo.png",     "UIh_microphone.png", "UIh_cigarette.png",
    "UIh_fengnong.png",   "UIh_xianyadan.png", "UIh_math.png",       "UIh_pillow.png",    "UIh_nightcap.png",
    "UIh_spring.png",     "UIh_durex.png",     "UIh_resume.png",     "UIh_calendar.png",  "UIh_cup.png",
    "UIh_hamburger.png",  "UIh_note.png",      "UIh_carrot.png",     "UIh_lipstick.png",  "UId_card.png",
    "UIh_money.png",
};
// Design pixels with y counted downwards, in the same order as kMarkFrames. The card's left edge
// is at x 266 and its bottom at y 460, and rowAt subtracts these to get a place on the card.
const int kMarkPoints[36][2] = {
    {422, 224}, {510, 410}, {462, 168}, {482, 278}, {550, 252}, {468, 408}, {586, 212}, {288, 246}, {640, 240},
    {564, 312}, {478, 200}, {352, 200}, {314, 386}, {270, 270}, {448, 258}, {344, 260}, {406, 200}, {652, 206},
    {632, 452}, {542, 338}, {272, 400}, {358, 310}, {546, 452}, {310, 202}, {556, 220}, {418, 390}, {490, 174},
    {372, 286}, {546, 220}, {496, 316}, {382, 328}, {484, 380}, {508, 278}, {496, 282}, {356, 400}, {350, 314},
};

// Left edges of the dots, 64 apart, in the 960-wide design. With r_ = 1 and a 1000-wide window
// xOff_ is 20, so the first dot stands at x 340.
const int kDotX[5] = {320, 384, 448, 512, 576};

// Out-of-range rows take the nearest end: -1 gives 0 and 7 gives 4. The five-entry lookups below
// can therefore always index their tables.
int clampRow(int row) { return row < 0 ? 0 : (row > 4 ? 4 : row); }

// A whole picture as a frame, for re-skinning a sprite or a button.
eng::SpriteFrame* pictureFrame(const char* path) {
    // Null when the texture cannot be had; showPicture then keeps the picture the sprite already
    // has.
    eng::Texture* texture = eng::TextureCache::instance().addImage(path);
    return texture ? eng::SpriteFrame::createWithTexture(texture, path) : nullptr;
}

// Accepts a null sprite because the strip arrays have empty places beyond the number of strips the
// window needs.
void showPicture(eng::Sprite* sprite, const char* path) {
    if (!sprite) return;
    if (eng::SpriteFrame* frame = pictureFrame(path)) sprite->setDisplayFrame(frame);
}

}  // namespace

const char* ModeSelectLayer::titlePicture(int row) { return kTitles[clampRow(row)]; }
// Gives "" for the "more" card instead of clamping, which would hand it the office's button.
const char* ModeSelectLayer::enterPicture(int row) { return row >= 0 && row < 4 ? kEnters[row] : ""; }
const char* ModeSelectLayer::backgroundPicture(int row) { return kBackgrounds[clampRow(row)]; }
const char* ModeSelectLayer::topStripPicture(int row) { return kTops[clampRow(row)]; }
const char* ModeSelectLayer::bottomStripPicture(int row) { return kBottoms[clampRow(row)]; }
// Example: chapter 2, k 3 is index 2 * 9 + 3 = 21, "UIh_xianyadan.png", the mark of stage 3-4. k
// is one less than the stage number, and bad input gives "".
const char* ModeSelectLayer::markFrame(int chapter, int k) {
    if (chapter < 0 || chapter > 3 || k < 0 || k > 8) return "";
    return kMarkFrames[chapter * 9 + k];
}
// Leaves px and py untouched on bad input, so the caller has to set them beforehand, as rowAt
// does.
void ModeSelectLayer::markPoint(int chapter, int k, int& px, int& py) {
    if (chapter < 0 || chapter > 3 || k < 0 || k > 8) return;
    px = kMarkPoints[chapter * 9 + k][0];
    py = kMarkPoints[chapter * 9 + k][1];
}

ModeSelectLayer* ModeSelectLayer::create() { return eng::createAutoreleased<ModeSelectLayer>(); }

// Fills the screen for row 0. The order matters at the end: rows_ has to be complete before
// reloadData, because the list takes its count and cells from it.
bool ModeSelectLayer::init() {
    if (!eng::Layer::init()) return false;
    enableTouch(-127, true);

    eng::Director& director = eng::Director::instance();
    win_ = director.winSize();
    const float W = win_.width, H = win_.height;
    const float csf = director.contentScaleFactor();
    const LayoutFrame frame = LayoutFrame::forWindow(win_, csf);
    // Two scales with separate uses: r_ multiplies design positions and distances, s_ scales the
    // sprites themselves.
    r_ = frame.r;
    s_ = frame.s;
    f_ = csf == 2.0f ? 0.5f : 1.0f;
    // Half of what the 960 by 640 design leaves over in the window (186 + 454 = 640), cut to whole
    // units. For 1136 by 768 with r_ = 1 the offsets are 88 and 64.
    xOff_ = int((W - 960 * r_) / 2);
    yOff_ = int((H - 186 * r_ - 454 * r_) / 2);

    background_ = eng::Sprite::create(kBackgrounds[0]);
    if (background_) {
        background_->setAnchorPoint({0, 0});
        background_->setPosition(0, 0);
        bw_ = background_->contentSize().width;
        bh_ = background_->contentSize().height;
        // Avoids dividing by zero for an empty picture. The scale is set once from the first
        // background and scrolledToRow changes only the frame, so all five backgrounds need the
        // same size to fill the window.
        if (bw_ > 0 && bh_ > 0) {
            background_->setScaleX(W / bw_);
            background_->setScaleY(H / bh_);
        }
        addChild(background_);
    }

    // Strips repeat every 900 design units, and the added 1 covers the remainder: a width of 960
    // with r_ = 1 gives int(2.07) = 2 strips.
    int strips = int(W / (900 * r_) + 1);
    // top_ and bottom_ have kMaxStrips places, so a wider window must not write past them.
    if (strips > kMaxStrips) strips = kMaxStrips;
    for (int k = 0; k < strips; ++k) {
        if (eng::Sprite* top = eng::Sprite::create(kTops[0])) {
            top->setAnchorPoint({0, 1});
            top->setScale(s_);
            top->setPosition(900 * r_ * float(k), H);
            th_ = top->contentSize().height;
            addChild(top);
            top_[k] = top;
        }
    }
    for (int k = 0; k < strips; ++k) {
        if (eng::Sprite* bottom = eng::Sprite::create(kBottoms[0])) {
            bottom->setAnchorPoint({0, 0});
            bottom->setScale(s_);
            bottom->setPosition(900 * r_ * float(k), 0);
            bb_ = bottom->contentSize().height;
            addChild(bottom);
            bottom_[k] = bottom;
        }
    }

    // One handler serves exit, store and all the dots; menuCloseCallback tells them apart by tag.
    auto handler = [this](eng::Ref* sender) { menuCloseCallback(sender); };
    std::vector<eng::MenuItem*> items;
    if (eng::MenuItemImage* exit =
            eng::MenuItemImage::create("images/modeSelect/UIh_exit.png", "images/modeSelect/UIh_exit_click.png", handler)) {
        // Anchored at its right edge, so the 42-unit margin mirrors the store button's on the
        // left.
        exit->setAnchorPoint({1, 0});
        exit->setTag(kExitTag);
        exit->setScale(s_);
        exit->setPosition(W - 42 * r_, 6 * r_);
        items.push_back(exit);
    }
    if (eng::MenuItemImage* store = eng::MenuItemImage::create("images/modeSelect/UIh_store.png",
                                                               "images/modeSelect/UIh_store_click.png", handler)) {
        store->setAnchorPoint({0, 0});
        store->setTag(kStoreTag);
        store->setScale(s_);
        store->setPosition(42 * r_, 6 * r_);
        items.push_back(store);
    }
    for (int k = 0; k < kRowCount; ++k) {
        eng::MenuItemImage* dot =
            eng::MenuItemImage::create("images/modeSelect/UIh_dot.png", "images/modeSelect/UIh_dot.png", handler);
        // A dot that could not be made leaves a null in dots_, which is why the later uses test
        // for it.
        if (!dot) continue;
        dot->setAnchorPoint({0, 0});
        // The tag is the row to scroll to. Dot tags must stay below kExitTag (5) and kStoreTag
        // (6), which share the same handler.
        dot->setTag(k);
        dot->setScale(s_);
        dot->setPosition(float(kDotX[k]) * r_ + float(xOff_), float(yOff_) + 120 * r_);
        dots_[k] = dot;
        items.push_back(dot);
    }
    if (eng::Menu* menu = eng::Menu::createWithItems(items)) {
        // With the menu at the origin, the item positions above are window coordinates.
        menu->setPosition(0, 0);
        addChild(menu);
    }
    // Marks the first dot by hand, to match the row 0 pictures used throughout init().
    if (dots_[0]) {
        eng::SpriteFrame* chosen = pictureFrame("images/modeSelect/UIh_dot_choose.png");
        dots_[0]->setNormalSpriteFrame(chosen);
        dots_[0]->setSelectedSpriteFrame(chosen);
    }
    // Resets the row kept from an earlier layer. A starting row must therefore be set with
    // setInitMode after the layer is built.
    pre_currentMode = 0;

    title_ = eng::Sprite::create(kTitles[0]);
    if (title_) {
        title_->setAnchorPoint({0, 1});
        title_->setScale(s_);
        title_->setPosition(362 * r_ + float(xOff_), H - 16 * r_);
        addChild(title_);
    }

    // The list is as wide as the window and rowAt sizes each cell to the view, so one page shows
    // one card.
    list_ = eng::ListView::create(eng::ListDirection::Horizontal, eng::Size(W, 324 * r_), this);
    if (list_) {
        list_->setPagingEnabled(true);
        list_->setPosition(0, float(yOff_) + 180 * r_);
        addChild(list_);
    }

    int masks[4] = {0, 0, 0, 0};
    // Read once per layer: progress made later shows only when the layer is built again.
    GetAllLevelLocked(masks[0], masks[1], masks[2], masks[3]);
    for (int i = 0; i < kRowCount; ++i) {
        LEVEL_OBJ row;
        row.index = i;
        row.hasEnter = i < 4;
        row.passedMask = i < 4 ? masks[i] : 0;
        row.cardFrame = kCards[i];
        rows_.push_back(row);
    }
    if (list_) list_->reloadData();
    return true;
}

void ModeSelectLayer::onEnter() {
    eng::Layer::onEnter();
    isClickStart = false;
}

bool ModeSelectLayer::touchBegan(eng::Touch* /*touch*/) { return true; }

// Scrolls without animation; the pictures and the dots are changed by scrolledToRow, not here.
void ModeSelectLayer::setInitMode(int row) {
    if (list_) list_->scrollToRow(row, false);
}

int ModeSelectLayer::numberOfRows(eng::ListView* /*list*/) { return int(rows_.size()); }

// Builds a fresh cell from rows_ with the card, the marks of passed stages and, for chapters, the
// enter button. Returns null for a row outside rows_.
eng::Node* ModeSelectLayer::rowAt(eng::ListView* list, int row) {
    if (row < 0 || row >= int(rows_.size())) return nullptr;
    const LEVEL_OBJ& obj = rows_[std::size_t(row)];
    eng::Node* cell = eng::Node::create();
    if (!cell) return nullptr;
    cell->setContentSize(list ? list->viewSize() : eng::Size(win_.width, 324 * r_));

    // Centres the 438-wide card: 261 for a 960-wide window with r_ = 1. The marks and the button
    // start from the whole-number Li.
    const float L = (win_.width - 438 * r_) / 2;
    const int Li = int(L);
    if (eng::Sprite* card = eng::Sprite::createWithSpriteFrameName(obj.cardFrame)) {
        SetSpriteScaleAndPostion(card, s_, {L, 0});
        cell->addChild(card);
    }
    if (obj.index >= 0 && obj.index < 4) {
        for (int k = 0; k < 9; ++k) {
            // Bit k stands for stage k + 1: a mask of 5 (binary 101) draws the marks of stages 1
            // and 3.
            if (!(obj.passedMask & (1 << k))) continue;
            eng::Sprite* mark = eng::Sprite::createWithSpriteFrameName(markFrame(obj.index, k));
            if (!mark) continue;
            int px = 0, py = 0;
            markPoint(obj.index, k, px, py);
            // The first home mark {422, 224} lands 422 - 266 = 156 units right of the card's edge
            // and 460 - 224 = 236 above its bottom; subtracting from 460 turns the downward y into
            // an upward one.
            SetSpriteScaleAndPostion(mark, s_, {float(Li) + float(px - 266) * r_, float(460 - py) * r_});
            cell->addChild(mark);
        }
    }
    if (obj.hasEnter) {
        const char* picture = enterPicture(obj.index);
        eng::MenuItemImage* enter = eng::MenuItemImage::create(
            picture, picture, picture, [this](eng::Ref* sender) { menuListViewItemCloseCallback(sender); });
        if (enter) {
            enter->setTag(kEnterTag);
            SetSpriteScaleAndPostion(enter, s_, {float(Li) + 46 * r_, 0});
            if (eng::Menu* menu = eng::Menu::create({enter})) {
                menu->setPosition(0, 0);
                // The row travels in the menu's tag, and menuListViewItemCloseCallback reads it
                // from the button's parent. Putting another node between button and menu would
                // break that.
                menu->setTag(row);
                cell->addChild(menu);
            }
        }
    }
    return cell;
}

// A tap on the card only logs; a chapter is opened by its enter button.
void ModeSelectLayer::rowClicked(eng::ListView* /*list*/, int row) { eng::log("No. %d Row", row); }

// Re-skins the whole screen for the row now in front. The range check protects the five-entry
// tables, which are indexed directly here.
void ModeSelectLayer::scrolledToRow(eng::ListView* /*list*/, int row) {
    if (row < 0 || row >= kRowCount) return;
    eng::SpriteFrame* plain = pictureFrame("images/modeSelect/UIh_dot.png");
    eng::SpriteFrame* chosen = pictureFrame("images/modeSelect/UIh_dot_choose.png");
    for (int k = 0; k < kRowCount; ++k) {
        if (!dots_[k]) continue;
        eng::SpriteFrame* f = k == row ? chosen : plain;
        // Both states get the same frame, so pressing a dot does not change its look.
        dots_[k]->setNormalSpriteFrame(f);
        dots_[k]->setSelectedSpriteFrame(f);
    }
    showPicture(title_, kTitles[row]);
    showPicture(background_, kBackgrounds[row]);
    for (eng::Sprite* top : top_) showPicture(top, kTops[row]);
    for (eng::Sprite* bottom : bottom_) showPicture(bottom, kBottoms[row]);
    pre_currentMode = row;
}

// Handles exit, store and dots by tag; the click sounds before the action, for any item.
void ModeSelectLayer::menuCloseCallback(eng::Ref* sender) {
    eng::Node* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_click.ogg", false);
    const int tag = item->tag();
    if (tag == kStoreTag) {
        // Stays on screen when the shop could not be opened.
        MainScene* main = mainSceneOf(this);
        // The layer removes itself only after the shop reports success. Removal may destroy the
        // layer, so no member may be used after it.
        if (main && main->ChangeToShopLayer(ShopFromChapters, pre_currentMode)) removeFromParentAndCleanup(true);
    } else if (tag == kExitTag) {
        eng::Director::instance().popScene();
    } else if (tag >= 0 && tag < kRowCount) {
        // Only scrolls; the dots change when the list reports the new row.
        if (list_) list_->scrollToRow(tag, true);
    }
}

void ModeSelectLayer::menuListViewItemCloseCallback(eng::Ref* sender) {
    eng::Node* item = dynamic_cast<eng::Node*>(sender);
    if (!item || !item->parent()) return;
    // The button's own tag is the same on each card, so the chapter comes from its parent menu.
    const int row = item->parent()->tag();
    MainScene* main = mainSceneOf(this);
    if (!main) return;
    main->ChangeToSmallModeSelectLayer(row);
    // Comes last, because it may destroy the layer and the button whose callback is running.
    removeFromParentAndCleanup(true);
}
