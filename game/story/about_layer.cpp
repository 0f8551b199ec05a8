/*
 * Shows a set of pictures one at a time by swapping the image on a single button. A window-sized
 * button behind it shares the same callback, so a tap on either one turns the page. init sets up a
 * one-page book, and setImgs then supplies the real pages. currentPage_ runs from 0 up to
 * pageCount_, and reaching pageCount_ means the book is closed.
 */
#include "game/story/about_layer.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/resources/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/progress/settings.h"
#include "game/shell/layout.h"

namespace {
const char* const kClick = "sound/bgm_click.ogg";
const char* const kBackground = "images/pauseLayer/UIb_background_left.png";
}  // namespace

eng::Scene* AboutLayer::scene(const std::vector<std::string>& pages, int count) {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (AboutLayer* layer = create()) {
        layer->setImgs(pages, count);
        scene->addChild(layer);
    }
    return scene;
}

AboutLayer* AboutLayer::create() { return eng::createAutoreleased<AboutLayer>(); }

bool AboutLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Director& director = eng::Director::instance();
    const eng::Size win = director.winSize();
    const float s = LayoutFrame::forWindow(win, director.contentScaleFactor()).s;
    pageCount_ = 1;
    currentPage_ = 0;

    auto callback = [this](eng::Ref* sender) { menuCallback(sender); };
    std::vector<eng::MenuItem*> items;
    background_ = eng::MenuItemImage::create(kBackground, kBackground, callback);
    if (background_) {
        background_->setAnchorPoint({0, 0});
        background_->setPosition(0, 0);
        const eng::Size size = background_->contentSize();
        // Guards the divisions below. Each axis has its own scale, so the picture fills the window
        // even if its proportions change: a 480x640 picture in a 960x640 window gets 2 and 1.
        if (size.width > 0 && size.height > 0) {
            background_->setScaleX(win.width / size.width);
            background_->setScaleY(win.height / size.height);
        }
        background_->setTag(kBackgroundTag);
        items.push_back(background_);
    }
    pageButton_ = eng::MenuItemImage::create(kDefaultPage, kDefaultPage, callback);
    if (pageButton_) {
        pageButton_->setAnchorPoint({0, 0});
        pageButton_->setScale(s);
        const eng::Size size = pageButton_->contentSize();
        // Half the leftover space goes on each side: a window 960 wide and a page 800 wide after
        // scaling give x = 80. This uses the default page's size and showPage does not repeat it,
        // so pages of that same size stay centred.
        pageButton_->setPosition((win.width - size.width * s) / 2, (win.height - size.height * s) / 2);
        pageButton_->setTag(kPageTag);
        items.push_back(pageButton_);
    }
    if (eng::Menu* menu = eng::Menu::createWithItems(items)) {
        menu->setPosition(0, 0);
        // showPage finds the page button through these tags. kMenuTag and kPageTag may both be 1
        // because they are looked up under different parents.
        addChild(menu, 0, kMenuTag);
    }
    return true;
}

// Call it before the first tap: it shows page 0 but does not reset currentPage_. Asking for 12
// pages from a list of 11 keeps 10.
void AboutLayer::setImgs(const std::vector<std::string>& pages, int n) {
    // Never more pages than the list holds or the book keeps.
    n = std::min({n, int(pages.size()), int(kMaxPages)});
    if (n < 1) return;
    pageCount_ = n;
    for (int i = 0; i < n; ++i) pages_[i] = pages[size_t(i)];
    showPage(0);
}

// The index must lie within the pages set. If a picture cannot be loaded the previous one stays,
// though the page count still moves on.
void AboutLayer::showPage(int index) {
    eng::Node* menu = getChildByTag(kMenuTag);
    auto* button = menu ? dynamic_cast<eng::MenuItemImage*>(menu->getChildByTag(kPageTag)) : nullptr;
    if (!button) return;
    eng::Texture* texture = eng::TextureCache::instance().addImage(pages_[index]);
    if (!texture) {
        eng::log("info page %s is missing", pages_[index].c_str());
        return;
    }
    // The page keeps its place; pressed, it shows itself rather than
    // another page while the finger is down.
    eng::SpriteFrame* frame = eng::SpriteFrame::createWithTexture(texture);
    button->setNormalSpriteFrame(frame);
    button->setSelectedSpriteFrame(frame);
}

void AboutLayer::menuCallback(eng::Ref* sender) {
    (void)sender;
    // Closed already, the scene leaves at the next frame: a second tap in
    // the meantime must not pop the title as well (that would end the game).
    if (currentPage_ >= pageCount_) return;
    if (isSoundEffect) eng::audio::backend().playEffect(kClick, false);
    // With two pages, the first tap makes this 1 and shows pages_[1]; the second makes it 2 and
    // pops the scene.
    ++currentPage_;
    if (currentPage_ >= pageCount_) {
        eng::Director::instance().popScene();
        return;
    }
    showPage(currentPage_);
}
