/*
 * Turns touches into button presses. A Menu finds the item under a new touch, holds it in tracked_
 * with the touch's id, selects and deselects it as the finger slides on and off, and activates it
 * on release if onItem() still accepts it. Items keep the enabled and selected flags; image items
 * turn those flags into a choice of picture through updateImages(). The held touch is dropped by
 * touchEnded, or by cancelTracking() when it is cancelled, taken over by a scrolling list, or the
 * menu exits.
 */
#include "engine/ui/menu.h"

#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/ui/touch_util.h"

namespace eng {

// --- MenuItem ----------------------------------------------------------------

MenuItem* MenuItem::create(Callback callback) { return createAutoreleased<MenuItem>(std::move(callback)); }

bool MenuItem::init() { return init(nullptr); }

// The anchor is set to the middle, so a button's position names its centre.
bool MenuItem::init(Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    callback_ = std::move(callback);
    return true;
}

// An item disabled during a press is refused by onItem() when the touch next moves or ends, so it
// is deselected and does not fire.
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }
void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the callback may remove the button
    // Assigning callback_ while it runs would destroy the function being executed; the copy lasts
    // until the call returns.
    Callback cb = callback_;      // and may replace its own callback
    cb(this);
}

// --- MenuItemImage -------------------------------------------------------------

namespace {

Sprite* pictureFromFile(const std::string& path, const char* role, bool required) {
    // An empty path means no picture was asked for, so nothing is logged.
    if (path.empty()) return nullptr;
    Sprite* s = Sprite::create(path);
    // The required flag only changes the wording here; makeImageItem decides whether a missing
    // picture fails the button.
    if (!s) log("menu item: %s picture %s cannot be loaded%s", role, path.c_str(), required ? "" : ", left out");
    return s;
}

Sprite* pictureFromFrame(const std::string& name, const char* role, bool required) {
    if (name.empty()) return nullptr;
    Sprite* s = Sprite::createWithSpriteFrameName(name);
    if (!s) log("menu item: %s frame %s is not cached%s", role, name.c_str(), required ? "" : ", left out");
    return s;
}

// Shared by the file and frame-name factories, which differ only in the function passed as make.
// The normal picture is built first, so its failure ends the work before the others are tried.
template <class Make>
MenuItemImage* makeImageItem(const std::string& normal, const std::string& pressed, const std::string& disabled,
                             MenuItem::Callback callback, Make make) {
    Sprite* n = make(normal, "normal", true);
    if (!n) return nullptr;
    Sprite* p = make(pressed, "pressed", false);
    Sprite* d = make(disabled, "disabled", false);
    auto* item = new (std::nothrow) MenuItemImage();
    if (item && item->initWithSprites(n, p, d, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed, Callback callback) {
    return create(normal, pressed, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                     const std::string& disabled, Callback callback) {
    return makeImageItem(normal, pressed, disabled, std::move(callback), pictureFromFile);
}

MenuItemImage* MenuItemImage::createWithFrameNames(const std::string& normal, const std::string& pressed,
                                                   const std::string& disabled, Callback callback) {
    return makeImageItem(normal, pressed, disabled, std::move(callback), pictureFromFrame);
}

// The content size comes from the normal picture and the visible picture is chosen last, once the
// sprites have been added as children.
bool MenuItemImage::initWithSprites(Sprite* normal, Sprite* pressed, Sprite* disabled, Callback callback) {
    if (!normal || !MenuItem::init(std::move(callback))) return false;
    normal_ = place(normal);
    pressed_ = place(pressed);
    disabled_ = place(disabled);
    setContentSize(normal_->contentSize());
    updateImages();
    return true;
}

// Puts the sprite's lower-left corner on the button's own, so pictures of different sizes line up
// there and not at their centres. Null passes through, which lets optional pictures be handed in
// unchecked.
Sprite* MenuItemImage::place(Sprite* sprite) {
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(Vec2(0, 0));
    addChild(sprite);
    return sprite;
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (normal_) {
        normal_->setDisplayFrame(frame);
    } else {
        normal_ = place(Sprite::createWithSpriteFrame(frame));
    }
    // Checked again because creating the sprite may have given nothing.
    if (normal_) setContentSize(normal_->contentSize());
    updateImages();
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (pressed_) {
        pressed_->setDisplayFrame(frame);
    } else {
        pressed_ = place(Sprite::createWithSpriteFrame(frame));
    }
    // A picture created just now must be hidden unless the button is pressed. The content size is
    // left alone, so a larger pressed picture does not widen the touch area.
    updateImages();
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (disabled_) {
        disabled_->setDisplayFrame(frame);
    } else {
        disabled_ = place(Sprite::createWithSpriteFrame(frame));
    }
    updateImages();
}

void MenuItemImage::setEnabled(bool enabled) {
    // The base class goes first because updateImages() reads the flag it sets; selected() and
    // unselected() below depend on the same order.
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemImage::updateImages() {
    // Exactly one picture shows: disabled beats pressed beats normal, each
    // falling back to the normal picture when the button has none.
    Sprite* shown = normal_;
    // A disabled button without a disabled picture shows the normal one even while selected,
    // because the pressed branch is then skipped.
    if (!isEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (isSelected() && pressed_) {
        shown = pressed_;
    }
    for (Sprite* s : {normal_, pressed_, disabled_}) {
        if (s) s->setVisible(s == shown);
    }
}

// --- Menu ----------------------------------------------------------------------

Menu* Menu::create() { return createAutoreleased<Menu>(); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new (std::nothrow) Menu();
    if (menu && menu->initWithItems(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setPosition(Vec2(0, 0));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    enableTouch(kMenuTouchPriority, true);
    // Null entries are skipped, so a button that could not be created leaves the rest of the menu
    // working.
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

// Tests the held item again during and at the end of a touch. The parent check matters because
// tracked_ keeps an item alive after it has been removed from the menu.
bool Menu::onItem(const MenuItem* item, Vec2 worldPoint) const {
    return item->parent() == this && item->isEnabled() && ui::isVisibleInTree(item) &&
           ui::hitsNode(item, worldPoint) && ui::insideClippingAncestors(this, worldPoint);
}

// Looks at direct children only. Hidden and disabled items are passed over, so an enabled item
// beneath one can be found. Ancestors and clipping are not tested here; touchBegan does that
// first.
MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {  // topmost first
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && ui::hitsNode(item, worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // Refusing while an item is held leaves a second finger to whoever is asked next.
    if (tracked_ || !enabled_ || !ui::isVisibleInTree(this)) return false;
    const Vec2 p = touch->location();
    if (!ui::insideClippingAncestors(this, p)) return false;
    MenuItem* item = itemAt(p);
    if (!item) return false;
    tracked_ = item;
    trackedTouch_ = touch->id();
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracked_ || touch->id() != trackedTouch_) return;
    const bool on = onItem(tracked_.get(), touch->location());
    // Comparing with isSelected() limits the virtual calls to actual changes, not one per move
    // event.
    if (on && !tracked_->isSelected()) tracked_->selected();
    if (!on && tracked_->isSelected()) tracked_->unselected();
}

void Menu::touchEnded(Touch* touch) {
    if (!tracked_ || touch->id() != trackedTouch_) return;
    RefPtr<Menu> keep(this);  // the callback may remove the menu
    RefPtr<MenuItem> item = tracked_;
    // The hold is dropped before the callback runs. If the callback removes the menu, onExit()
    // finds nothing to cancel, and the menu can take a new touch straight away.
    tracked_.reset();
    trackedTouch_ = -1;
    // Deselecting does not affect the test below, and the button already looks released when its
    // callback runs.
    item->unselected();
    if (enabled_ && onItem(item.get(), touch->location())) {
        item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    if (!tracked_ || touch->id() != trackedTouch_) return;
    cancelTracking();
}

// Takes no touch, unlike touchCancelled, because a list view calls it on its own decision. The
// fields are cleared before unselected(), so an override of it already sees no tracked item.
void Menu::cancelTracking() {
    if (!tracked_) return;
    RefPtr<MenuItem> item = tracked_;
    tracked_.reset();
    trackedTouch_ = -1;
    item->unselected();
}

void Menu::onExit() {
    // A touch held while the menu leaves the screen must not activate later.
    cancelTracking();
    Layer::onExit();
}

}  // namespace eng
