/*
 * Plays a stage's dialogue over a darkened screen, one line per touch, then either begins the game
 * or goes back to mode selection. next_ holds the line the next touch will show, and
 * playConversation turns a table entry into portraits and text. Running out of lines, skipping and
 * going back all meet in finish, where ended_ ensures a single ending. openOnPlayLayer attaches
 * the layer before choosing the stage, because the default ending looks for the play layer as its
 * parent.
 */
#include "game/story/conversation_layer.h"

#include <cstring>

#include "engine/audio/audio.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "game/overlays/game_complete_layer.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/progress/tables/dialogue_table.h"
#include "game/shell/layout.h"
#include "game/shell/text_fit.h"

namespace {

const char* const kRoles = "images/conversation/roles/";

std::string rolePath(const std::string& picture) { return kRoles + picture; }

// If the picture cannot be loaded, the portrait keeps the one it had.
void showRole(eng::Sprite* role, const std::string& picture) {
    if (!role) return;
    eng::Texture* texture = eng::TextureCache::instance().addImage(rolePath(picture));
    if (!texture) return;
    role->setDisplayFrame(eng::SpriteFrame::createWithTexture(texture, rolePath(picture)));
}

}  // namespace

ConversationLayer* ConversationLayer::create() { return eng::createAutoreleased<ConversationLayer>(); }

bool ConversationLayer::init() {
    if (!eng::Layer::init()) return false;
    enableTouch(-127, true);
    eng::Director& director = eng::Director::instance();
    const eng::Size win = director.winSize();
    const LayoutFrame frame = LayoutFrame::forWindow(win, director.contentScaleFactor());
    r_ = frame.r;
    s_ = frame.s;
    // The margin left when the 960-point design is centred, cut to a whole number: with r_ = 1 and
    // a width of 1136 it is 88.
    const float mx = float(int((win.width - 960 * r_) / 2));
    next_ = 0;
    big_ = 1;
    small_ = 1;

    // Added first, so the portraits, box and buttons draw on top of it.
    if (eng::LayerColor* shade = eng::LayerColor::create(eng::Color4B(0, 0, 0, 200), win.width, win.height)) {
        shade->setPosition(0, 0);
        addChild(shade);
    }
    left_ = eng::Sprite::create(rolePath("UIa_happy.png"));
    if (left_) {
        left_->setAnchorPoint({0, 0});
        left_->setScale(s_);
        left_->setPosition(mx + 106 * r_, 236 * r_);
        addChild(left_);
    }
    right_ = eng::Sprite::create(rolePath("UIa_meijiecao.png"));
    if (right_) {
        right_->setAnchorPoint({1, 0});
        right_->setScale(s_);
        // Anchored by its right edge and measured from the window's right side, so the margin
        // mirrors the left portrait's.
        right_->setPosition(win.width - (mx + 120 * r_), 236 * r_);
        addChild(right_);
    }
    box_ = eng::Sprite::create("images/conversation/UIb_dialogue.png");
    if (box_) {
        box_->setAnchorPoint({0, 0});
        box_->setScale(s_);
        box_->setPosition(mx + 38 * r_, 28 * r_);
        addChild(box_, 0, kBoxTag);
        label_ = eng::LabelBMFont::create(" ", "fonts/UI_story_word.fnt");
        if (label_) {
            label_->setAnchorPoint({0, 1});
            // As a child of the box the label takes on the box's scale, so its position is given
            // in the box's own unscaled size, without s_.
            box_->addChild(label_);
        }
    }

    back_ = eng::MenuItemImage::create("images/conversation/UIb_back.png", "images/conversation/UIb_back_click.png",
                                       [this](eng::Ref* sender) { menuBackCallback(sender); });
    if (back_) SetSpriteScaleAndPostion_Left_top(back_, s_, win, 32, 10);
    skip_ = eng::MenuItemImage::create("images/conversation/UIb_skip.png", "images/conversation/UIb_skip_click.png",
                                       [this](eng::Ref* sender) { menuCloseCallback(sender); });
    if (skip_) SetSpriteScaleAndPostion_Right_top(skip_, s_, win, 32, 10);
    std::vector<eng::MenuItem*> items;
    if (back_) items.push_back(back_);
    if (skip_) items.push_back(skip_);
    menu_ = eng::Menu::createWithItems(items);
    if (menu_) {
        menu_->setPosition(0, 0);
        addChild(menu_);
    }

    playConversation(1, 1, 0);
    next_ = 1;
    return true;
}

ConversationLayer* ConversationLayer::openOnPlayLayer(MapLayer* play, int big, int small) {
    if (!play) return nullptr;
    ConversationLayer* layer = create();
    if (!layer) return nullptr;
    layer->setPosition(0, 0);
    layer->setTag(kTag);
    play->addChild(layer, 50);
    layer->setMode(big, small);
    // Cancels the play layer's own offset so the dialogue covers the window even when the map is
    // scrolled. With the play layer at (-200, 30), this one goes to (200, -30).
    layer->setPosition(eng::Vec2(0, 0) - play->position());
    return layer;
}

// A callback set here replaces the matching call to the play layer; an empty one leaves that call
// in place.
void ConversationLayer::setCallbacks(std::function<void()> gameBegin, std::function<void(int)> backToModeSelect) {
    onBegin_ = std::move(gameBegin);
    onBack_ = std::move(backToModeSelect);
}

void ConversationLayer::setMode(int big, int small) {
    big_ = big;
    small_ = small;
    next_ = 1;
    playConversation(big, small, 0);
}

void ConversationLayer::playConversation(int big, int small, int line) {
    if (ended_) return;
    // Numbers out of range fall back to 1, not to the nearest limit, and each on its own: 7 and 3
    // become 1 and 3.
    if (big < 1 || big > 4) big = 1;
    if (small < 1 || small > 9) small = 1;
    if (line < 0) line = 0;
    const ConversationLine entry = conversationLine(big, small, line);
    if (entry.isEnd()) {
        finish(false);
        return;
    }
    const std::string side = entry.side;
    const std::string picture = entry.picture;
    if (side == "l") {
        showRole(left_, picture);
        if (left_) left_->setVisible(true);
        if (right_) right_->setVisible(false);
    } else if (side == "r") {
        if (left_) left_->setVisible(false);
        if (right_) right_->setVisible(true);
        showRole(right_, picture);
    } else if (side == "a") {
        if (left_) left_->setVisible(true);
        if (right_) right_->setVisible(true);
        // Without a "*" both sides would show one picture; the left keeps
        // it and the right stays as it was.
        const std::size_t star = picture.find('*');
        // A "*" separates the two pictures: "UIa_happy.png*UIa_meijiecao.png" splits at 13, the
        // first name going left and the second right. Without one, star is npos and substr returns
        // the whole name.
        showRole(left_, picture.substr(0, star));
        if (star != std::string::npos) showRole(right_, picture.substr(star + 1));
    }
    if (!label_ || !box_) return;
    // The text has to be set before the label is measured below, since its height depends on it.
    label_->setString(fitText(TextBox::Dialogue, entry.text));
    const int bw = int(box_->contentSize().width);
    const float bh = box_->contentSize().height;
    const int m = int(bh - bh * 0.0787037f);
    const float lh = label_->contentSize().height;
    // The label hangs from its top edge, and this formula keeps its middle at the same height
    // however tall the text is. With bh = 200, m is 184; a text 60 high gets y = 184 - 62 + 14.5 =
    // 136.5, and its middle is at 106.5.
    label_->setPosition(float(bw) * 0.056818184f, float(m) - (float(m) - lh) / 2 + float(m) * 0.0787037f);
}

bool ConversationLayer::touchBegan(eng::Touch* /*touch*/) {
    if (ended_) return true;
    const int line = next_;
    // Advanced before playing, as that call may end the dialogue and remove the layer.
    ++next_;
    playConversation(big_, small_, line);
    return true;
}

void ConversationLayer::menuCloseCallback(eng::Ref* /*sender*/) {
    if (ended_) return;
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_click.ogg", false);
    finish(false);
}

void ConversationLayer::menuBackCallback(eng::Ref* /*sender*/) {
    if (ended_) return;
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_click.ogg", false);
    finish(true);
}

void ConversationLayer::finish(bool back) {
    // During creation the dialogue cannot end: line 0 of every stage exists.
    ended_ = true;
    // Keeps the layer alive if a callback drops the last other reference to it.
    eng::RefPtr<ConversationLayer> keep(this);
    if (back)
        backToModeSelect(4);
    else
        gameBegin();
    // Comes after the callbacks because their default versions reach the play layer through
    // parent().
    removeFromParentAndCleanup(true);
}

// The callback takes precedence. Without one, a parent that is not a play layer means nothing is
// called.
void ConversationLayer::gameBegin() {
    if (onBegin_) {
        onBegin_();
        return;
    }
    if (MapLayer* play = dynamic_cast<MapLayer*>(parent())) play->callbackGameBegin();
}

void ConversationLayer::backToModeSelect(int kind) {
    if (onBack_) {
        onBack_(kind);
        return;
    }
    if (MapLayer* play = dynamic_cast<MapLayer*>(parent())) play->callbackBackToModeSelect(kind);
}
