// The comic dialogue that opens every play: the speaker's picture on the
// left or the right (or both), the line in a box, a back and a skip button.
// Each tap anywhere shows the next line; the tap after the last line, or
// skip, ends it and the play's countdown starts; back leaves the play for
// the stage selection of its chapter.  The play waits underneath.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/labels.h"
#include "engine/ui/menu.h"

class MapLayer;

class ConversationLayer : public eng::Layer {
public:
    static constexpr int kTag = 99999;
    static constexpr int kBoxTag = 10;

    static ConversationLayer* create();
    bool init() override;

    // Opens the dialogue of stage `small` of chapter `big` (1..4, 1..9) at
    // line 0.
    void setMode(int big, int small);
    // Shows a line, or ends the dialogue at the stage's empty end slot.
    void playConversation(int big, int small, int line);
    // Skip and back.
    void menuCloseCallback(eng::Ref* sender);
    void menuBackCallback(eng::Ref* sender);

    // Adds a dialogue over a play layer (tag 99999, z-order 50) for the
    // stage the play runs, covering the window whatever the map scroll.
    static ConversationLayer* openOnPlayLayer(MapLayer* play, int big, int small);

    // What ending and leaving do; by default the parent play layer's
    // countdown start and its way back to the stage selection.
    void setCallbacks(std::function<void()> gameBegin, std::function<void(int kind)> backToModeSelect);

    bool touchBegan(eng::Touch* touch) override;
    // The window changed size: built again in its place for the new size,
    // showing what it showed (story_resize.cpp).
    void onWindowResized(const eng::Size& window) override;

    int nextLine() const { return next_; }
    eng::Sprite* leftRole() const { return left_; }
    eng::Sprite* rightRole() const { return right_; }
    eng::LabelBMFont* textLabel() const { return label_; }
    eng::MenuItemImage* skipButton() const { return skip_; }
    eng::MenuItemImage* backButton() const { return back_; }

private:
    void finish(bool back);
    void gameBegin();
    void backToModeSelect(int kind);

    eng::Menu* menu_ = nullptr;
    eng::MenuItemImage* skip_ = nullptr;
    eng::MenuItemImage* back_ = nullptr;
    eng::LabelBMFont* label_ = nullptr;
    eng::Sprite* left_ = nullptr;
    eng::Sprite* right_ = nullptr;
    eng::Sprite* box_ = nullptr;
    float s_ = 1, r_ = 1;
    int next_ = 0;
    int big_ = 1, small_ = 1;
    bool ended_ = false;
    std::function<void()> onBegin_;
    std::function<void(int)> onBack_;
};
