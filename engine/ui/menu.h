// Menus of image buttons.
//
// A Menu is a layer that holds MenuItems as children and takes touches for
// them at priority kMenuTouchPriority (-128), ahead of the full-screen layers
// at -127, swallowing what it claims.
//
// Contract:
// - A menu claims a touch only when the menu is enabled, it and all its
//   ancestors are visible, and the touch lands on an enabled, visible item
//   (the topmost one, in its rectangle (0, 0, content size)) that is not
//   scrolled out of a clipping ancestor such as a list view.
// - While the finger stays on the claimed item the item is selected (an
//   image item shows its pressed picture); sliding off deselects it, sliding
//   back selects it again.
// - The item activates (calls its callback with itself as sender) at touch
//   up only when the touch still lies on it and it and the menu are still
//   enabled and shown.  A cancelled touch activates nothing.
// - One touch at a time: a second finger is not claimed while one is held.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace eng {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;
    bool init(Callback callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    // Pressed look on and off.
    virtual void selected();
    virtual void unselected();
    // Calls the callback when enabled.
    virtual void activate();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A button of up to three pictures: normal, pressed (shown while selected)
// and disabled (shown while disabled, when there is one; otherwise the normal
// picture stays).  Its content size is the normal picture's.  Anchors at its
// centre, like a sprite.
class MenuItemImage : public MenuItem {
public:
    // Pictures under the content root; "" for none.  A missing normal
    // picture fails the button (nullptr); a missing pressed or disabled one
    // is logged and left out.
    static MenuItemImage* create(const std::string& normal, const std::string& pressed,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& pressed,
                                 const std::string& disabled, Callback callback = nullptr);
    // The same with frame names of the sprite-frame cache.
    static MenuItemImage* createWithFrameNames(const std::string& normal, const std::string& pressed,
                                               const std::string& disabled, Callback callback = nullptr);

    bool initWithSprites(Sprite* normal, Sprite* pressed, Sprite* disabled, Callback callback);

    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return pressed_; }
    Sprite* disabledImage() const { return disabled_; }
    // Replaces a picture's frame (creating the picture when there was none).
    // The normal frame also sets the button's content size.
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

private:
    Sprite* place(Sprite* sprite);
    void updateImages();

    Sprite* normal_ = nullptr;    // children, retained by the tree
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
};

class Menu : public Layer {
public:
    static constexpr int kMenuTouchPriority = -128;

    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    static Menu* create(std::initializer_list<MenuItem*> items) {
        return createWithItems(std::vector<MenuItem*>(items));
    }
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The item the held touch is on (selected or not), or nullptr.
    MenuItem* trackedItem() const { return tracked_.get(); }
    // Drops the held touch: the item is deselected and the touch's end will
    // activate nothing.  A list view calls this when a press turns into a drag.
    void cancelTracking();

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void onExit() override;

private:
    MenuItem* itemAt(Vec2 worldPoint) const;
    bool onItem(const MenuItem* item, Vec2 worldPoint) const;

    bool enabled_ = true;
    RefPtr<MenuItem> tracked_;  // kept alive even if removed mid-touch
    int trackedTouch_ = -1;
};

}  // namespace eng
