// The chapter selection: a paged horizontal list of five cards (home,
// classroom, dormitory, office, and a "more" card that is decoration only),
// five page dots, and a title, background and top and bottom strips that
// change to match the card in front.  Each chapter card shows a little
// picture for every stage the player has passed and an enter button that
// opens that chapter's stage selection.  The store button opens the item
// shop, the exit button goes back to the title.  Reads progress only.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/list_view.h"
#include "engine/ui/menu.h"

// The row the list last came to rest on (0 when a new layer is built).
extern int pre_currentMode;

// One card of the list.
struct LEVEL_OBJ {
    int index = 0;           // 0..4
    bool hasEnter = false;   // chapter cards have an enter button
    int passedMask = 0;      // bit k: stage k + 1 of the chapter passed
    std::string cardFrame;   // sprite-frame name of the card
};

class ModeSelectLayer : public eng::Layer, public eng::ListViewDelegate {
public:
    static constexpr int kRowCount = 5;
    static constexpr int kExitTag = 5;
    static constexpr int kStoreTag = 6;
    static constexpr int kEnterTag = 1;
    static constexpr int kMaxStrips = 6;

    static ModeSelectLayer* create();
    bool init() override;

    // Brings a row to the front at once, re-skinning the screen for it.
    void setInitMode(int row);

    void menuCloseCallback(eng::Ref* sender);
    void menuListViewItemCloseCallback(eng::Ref* sender);

    // ---- list view delegate ----
    int numberOfRows(eng::ListView* list) override;
    eng::Node* rowAt(eng::ListView* list, int row) override;
    void rowClicked(eng::ListView* list, int row) override;
    void scrolledToRow(eng::ListView* list, int row) override;

    void onEnter() override;
    // The window changed size: built again in its place for the new size,
    // showing what it showed (selection_resize.cpp).
    void onWindowResized(const eng::Size& window) override;
    bool touchBegan(eng::Touch* touch) override;

    // For tests and the screen's own re-skinning.
    eng::ListView* listView() const { return list_; }
    const std::vector<LEVEL_OBJ>& rows() const { return rows_; }
    eng::MenuItemImage* dot(int k) const { return (k >= 0 && k < kRowCount) ? dots_[k] : nullptr; }
    eng::Sprite* titleSprite() const { return title_; }
    eng::Sprite* background() const { return background_; }
    eng::Sprite* topStrip(int k) const { return (k >= 0 && k < kMaxStrips) ? top_[k] : nullptr; }
    eng::Sprite* bottomStrip(int k) const { return (k >= 0 && k < kMaxStrips) ? bottom_[k] : nullptr; }

    // Picture names by row, and the passed-stage marks by chapter and stage.
    static const char* titlePicture(int row);
    static const char* enterPicture(int row);
    static const char* backgroundPicture(int row);
    static const char* topStripPicture(int row);
    static const char* bottomStripPicture(int row);
    static const char* markFrame(int chapter, int k);
    static void markPoint(int chapter, int k, int& px, int& py);

private:
    std::vector<LEVEL_OBJ> rows_;
    float s_ = 1, r_ = 1;
    int xOff_ = 0, yOff_ = 0;
    eng::ListView* list_ = nullptr;
    eng::MenuItemImage* dots_[kRowCount] = {};
    eng::Size win_;
    float f_ = 1;
    eng::Sprite* title_ = nullptr;
    eng::Sprite* background_ = nullptr;
    float bw_ = 0, bh_ = 0, th_ = 0, bb_ = 0;
    eng::Sprite* top_[kMaxStrips] = {};
    eng::Sprite* bottom_[kMaxStrips] = {};
};
