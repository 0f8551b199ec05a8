// The info pages: a full-screen picture book that shows its pages one after
// the other, a tap anywhere on the window turning to the next, and closes
// after the last one.  The title opens it in a scene of its own pushed over
// the title (help: two pages, about: the staff page); closing pops that
// scene and the title comes back as it was.
//
// The window-sized background button catches every tap outside the page, so
// the layer needs no touch handler of its own: its menu takes the taps.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/ui/menu.h"

namespace eng {
class Scene;
}

class AboutLayer : public eng::Layer {
public:
    static constexpr int kMaxPages = 10;
    static constexpr int kMenuTag = 1;
    static constexpr int kPageTag = 1;        // the page button, in the menu
    static constexpr int kBackgroundTag = 2;  // the window-sized button
    // Shown on the page button until setImgs gives it the first page.
    static constexpr const char* kDefaultPage = "images/start/UIg_help_staff.png";

    // A scene holding a layer with the first `count` pages of the list;
    // nullptr when the scene cannot be made.
    static eng::Scene* scene(const std::vector<std::string>& pages, int count);
    static AboutLayer* create();
    bool init() override;

    // Takes the first n pages (at most the list's length and kMaxPages) and
    // shows the first one; n < 1 changes nothing.
    void setImgs(const std::vector<std::string>& pages, int n);
    // Either button: next page, or back to the title after the last.
    void menuCallback(eng::Ref* sender);
    // The window changed size: built again in its place for the new size,
    // showing what it showed (story_resize.cpp).
    void onWindowResized(const eng::Size& window) override;

    int pageCount() const { return pageCount_; }
    int currentPage() const { return currentPage_; }
    const std::string& page(int i) const { return pages_[i]; }
    eng::MenuItemImage* pageButton() const { return pageButton_; }
    eng::MenuItemImage* backgroundButton() const { return background_; }

private:
    void showPage(int index);

    int pageCount_ = 1;
    int currentPage_ = 0;
    std::string pages_[kMaxPages];
    eng::MenuItemImage* pageButton_ = nullptr;
    eng::MenuItemImage* background_ = nullptr;
};
