// The stage selection of one chapter: a 3 x 3 grid of stage buttons over the
// chapter's background and bottom strip, a store button at the lower left
// and a back button at the lower right.  Each button shows the stage's
// picture and, from the saved record, a lock mark or its stars, heart and
// passed stamp.  Tapping an unlocked stage starts its play.  Reads progress
// only.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

// One stage button: a sprite that takes its own touches (priority 0,
// swallowing) while it is unlocked.
class SmallLevelSprite : public eng::Sprite, public eng::TargetedTouchDelegate {
public:
    using Handler = std::function<void(eng::Ref* sender)>;

    // nullptr when the picture cannot be loaded.
    static SmallLevelSprite* createSmallLevel(const std::string& picture, int stars, int love, bool unlocked);
    bool initSmallLevel(const std::string& picture, int stars, int love, bool unlocked);

    // The handler runs on a completed tap with this button as sender.
    void setSelectorWithTarget(eng::Ref* target, Handler handler);
    bool isTouchInside(eng::Touch* touch) const;
    bool isUnlocked() const { return isUnlocked_; }

    void onEnter() override;
    void onExit() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

private:
    eng::Ref* target_ = nullptr;  // not owned
    Handler handler_;
    bool isUnlocked_ = false;
    bool registered_ = false;
};

class SmallLevelSelectScene : public eng::Layer {
public:
    static constexpr int kMenuTag = 20;
    static constexpr int kStoreTag = 99;
    static constexpr int kBackTag = 100;

    static SmallLevelSelectScene* create();
    bool init() override;

    // Records the chapter index 0..3 and builds the screen; once per layer.
    void setCurrentMode(int m);
    // The window changed size: built again in its place for the new size,
    // showing what it showed (selection_resize.cpp).
    void onWindowResized(const eng::Size& window) override;
    int currentMode() const { return m_; }

    void menuClickCallback(eng::Ref* sender);

    // "ho", "cl", "dr", "of" for chapters 1..4.
    static const char* chapterCode(int c);

private:
    int m_ = 1;
    bool built_ = false;
};
