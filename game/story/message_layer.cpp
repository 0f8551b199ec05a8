/*
 * Shows a short text in a frame over the running play and removes itself on the first tap. init
 * builds the frame and the enter button, and InitCallBack then adds the text or replaces it. The
 * button and a tap elsewhere both end in close, where closed_ lets only the first one through.
 * Four process-wide pointers follow the newest overlay, and the destructor clears those that still
 * name its own nodes.
 */
#include "game/story/message_layer.h"

#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "game/progress/settings.h"
#include "game/shell/layout.h"
#include "game/shell/text_fit.h"

eng::Menu* pMenu = nullptr;
eng::MenuItemImage* messageCloseItem = nullptr;
eng::Sprite* messageSpriteBack = nullptr;
eng::LabelBMFont* messageLabelString = nullptr;

MessageLayer* MessageLayer::create() { return eng::createAutoreleased<MessageLayer>(); }

bool MessageLayer::init() {
    if (!eng::Layer::init()) return false;
    enableTouch(-127, true);
    const LayoutFrame frame = LayoutFrame::ofRunningWindow();
    win_ = frame.window;
    r_ = frame.r;
    s_ = frame.s;
    mx_ = frame.offsetX;
    my_ = frame.offsetY;

    closeItem_ = eng::MenuItemImage::create("images/mapLayer/UIe_enter.png", "images/mapLayer/UIe_enter_click.png",
                                            [this](eng::Ref* sender) { menuCloseCallback(sender); });
    if (closeItem_) {
        closeItem_->setAnchorPoint({0, 0});
        closeItem_->setScale(s_);
        closeItem_->setPosition(mx_ + 588 * r_, my_ + 218 * r_);
        menu_ = eng::Menu::create({closeItem_});
    } else {
        menu_ = eng::Menu::create();
    }
    if (menu_) menu_->setPosition(0, 0);

    frame_ = eng::Sprite::create("images/mapLayer/UIe_tishiframe.png");
    if (frame_) {
        frame_->setAnchorPoint({0, 0});
        frame_->setScale(s_);
        frame_->setPosition(mx_ + 192 * r_, my_ + 176 * r_);
        addChild(frame_);
    }
    // Added after the frame, so the button draws on top of it.
    if (menu_) addChild(menu_);

    pMenu = menu_;
    messageCloseItem = closeItem_;
    messageSpriteBack = frame_;
    // There is no label before InitCallBack, so the pointer must not keep naming an earlier
    // overlay's label.
    messageLabelString = nullptr;
    return true;
}

MessageLayer::~MessageLayer() {
    // The process-wide references name the overlay created last; never let
    // them outlive it.
    if (pMenu == menu_) pMenu = nullptr;
    if (messageCloseItem == closeItem_) messageCloseItem = nullptr;
    if (messageSpriteBack == frame_) messageSpriteBack = nullptr;
    if (messageLabelString == label_) messageLabelString = nullptr;
}

void MessageLayer::InitCallBack(const std::string& text) {
    // A second call reuses the label and only changes its text; the position is worked out again
    // below because the height may differ.
    if (label_) {
        label_->setString(fitText(TextBox::MessagePopup, text));
    } else {
        label_ = eng::LabelBMFont::create(fitText(TextBox::MessagePopup, text), "fonts/UI_prompt_word.fnt");
        if (!label_) return;
        label_->setAnchorPoint({0, 1});
        label_->setScale(s_);
        addChild(label_);
    }
    // The content height is in points; a high-resolution display draws the
    // font's pixels at half size, hence the factor k on the scaled height.
    const float k = eng::Director::instance().contentScaleFactor() == 2.0f ? 2.0f : 1.0f;
    const float h = label_->contentSize().height;
    // The label hangs from its top left corner. With r_ 1, my_ 0, k 1 and a text 40 high, its top
    // lies (160 - 40) / 2 + 180 = 240 below the window's top edge.
    label_->setPosition(mx_ + 248 * r_, win_.height - (my_ + (160 * r_ - h * k * r_) / 2 + 180 * r_));
    messageLabelString = label_;
}

void MessageLayer::menuCloseCallback(eng::Ref* /*sender*/) {
    // Tested before the sound, so a press on an overlay already closed makes no click.
    if (closed_) return;
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_click.ogg", false);
    close();
}

bool MessageLayer::touchBegan(eng::Touch* /*touch*/) { return true; }

void MessageLayer::touchEnded(eng::Touch* /*touch*/) { close(); }

void MessageLayer::close() {
    if (closed_) return;
    // Set before the removal, which may release this layer; no member is touched afterwards.
    closed_ = true;
    removeFromParentAndCleanup(true);
}
