/*
 * Checks when a menu button fires, which picture it shows and which touches its menu keeps. A
 * press is claimed at touch down, follows the finger while it moves and is decided at touch up.
 * The fixture puts a counting layer behind the menu, so its count tells whether the menu took a
 * touch or let it pass, while fired tells whether the callback ran. Several tests run a table of
 * cases on the same button and have to put its state back between them.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/menu.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using testing::ProbeLayer;

// A 20 x 10 button with its lower-left corner at (100, 100) in a menu at
// (0, 0), over a swallowing full-screen layer at -127 that records what the
// menu lets through.
class MenuTest : public testing::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        backdrop = ProbeLayer::create(-127);
        scene->addChild(backdrop);
        item = MenuItemImage::create("images/btn.png", "images/btn_click.png", "images/btn_off.png",
                                     [this](Ref* sender) {
                                         ++fired;
                                         lastSender = sender;
                                     });
        ASSERT_NE(item, nullptr);
        item->setAnchorPoint(Vec2(0, 0));
        item->setPosition(Vec2(100, 100));
        // Lets a test read the button's identity back through the sender handed to the callback.
        item->setTag(7);
        menu = Menu::create({item});
        // A plain parent between scene and menu, so that tests can hide an ancestor or take the
        // menu away without touching the menu itself.
        holder = Node::create();
        holder->addChild(menu);
        scene->addChild(holder);
        frame();
    }

    // The middle of the button, which covers (100, 100) to (120, 110). The point after it lies
    // outside.
    static constexpr Vec2 kOn{110, 105};
    static constexpr Vec2 kOff{200, 200};

    ProbeLayer* backdrop = nullptr;
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    Node* holder = nullptr;
    int fired = 0;
    Ref* lastSender = nullptr;
};

TEST_F(MenuTest, TapOnTheButtonActivatesItOnceAtTouchUp) {
    down(kOn);
    frame();
    EXPECT_EQ(fired, 0);  // nothing at touch down
    EXPECT_TRUE(item->isSelected());
    up(kOn);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(lastSender, item);
    EXPECT_EQ(static_cast<MenuItem*>(lastSender)->tag(), 7);
    // Claiming happens at touch down, so the layer behind does not even see the touch begin.
    EXPECT_EQ(backdrop->began, 0);  // the menu swallowed it
}

TEST_F(MenuTest, ReleaseDecidesWhetherTheButtonFires) {
    // The moves run between touch down and release. The last position alone decides: sliding off
    // and back still fires.
    struct Case { const char* name; std::vector<Vec2> moves; Vec2 release; int fires; };
    const Case cases[] = {
        {"released off the button", {Vec2(130, 105)}, Vec2(130, 105), 0},
        {"slid off and back on", {Vec2(150, 150), Vec2(112, 104)}, Vec2(112, 104), 1},
        {"released on the far edge", {}, Vec2(120, 110), 1},
        {"released just past the edge", {}, Vec2(120.5f, 110), 0},
    };
    // The far corner (120, 110) still belongs to the button, while half a point further right at
    // 120.5 does not. In each case the pressed state is gone after the release.
    for (const Case& c : cases) {
        fired = 0;
        down(kOn);
        for (Vec2 m : c.moves) move(m);
        up(c.release);
        frame();
        EXPECT_EQ(fired, c.fires) << c.name;
        EXPECT_FALSE(item->isSelected()) << c.name;
    }
}

TEST_F(MenuTest, PressedPictureShowsOnlyWhileTheFingerIsOnTheButton) {
    // Draws a frame and tells which picture appeared. The frame is needed because the recorder
    // sees only what has been drawn.
    auto shown = [this]() {
        frame();
        auto quads = recorder.findByTextureName("images/btn_click.png");
        auto normal = recorder.findByTextureName("images/btn.png");
        EXPECT_EQ(quads.size() + normal.size(), 1u);  // exactly one picture drawn
        return quads.empty() ? std::string("normal") : std::string("pressed");
    };
    EXPECT_EQ(shown(), "normal");
    down(kOn);
    EXPECT_EQ(shown(), "pressed");
    move(Vec2(300, 300));
    EXPECT_EQ(shown(), "normal");
    move(kOn);
    EXPECT_EQ(shown(), "pressed");
    up(kOn);
    EXPECT_EQ(shown(), "normal");
}

TEST_F(MenuTest, DisabledButtonShowsItsPictureAndLetsTheTouchThrough) {
    item->setEnabled(false);
    frame();
    EXPECT_EQ(recorder.findByTextureName("images/btn_off.png").size(), 1u);
    EXPECT_TRUE(recorder.findByTextureName("images/btn.png").empty());
    tap(kOn);
    EXPECT_EQ(fired, 0);
    // Being disabled makes the button transparent to touches, so a tap on it lands on whatever
    // lies behind.
    EXPECT_EQ(backdrop->began, 1);  // not claimed by the menu

    // Without a disabled picture the normal one stays.
    MenuItemImage* plain = MenuItemImage::create("images/btn.png", "images/btn_click.png");
    ASSERT_NE(plain, nullptr);
    plain->setEnabled(false);
    // This button is never added to the scene, so its picture's visible flag is read directly and
    // not from recorded quads.
    EXPECT_TRUE(plain->normalImage()->isVisible());
}

TEST_F(MenuTest, WhatStopsAMenuFromClaiming) {
    struct Case { const char* name; std::function<void()> apply; };
    const Case cases[] = {
        {"disabled menu", [this] { menu->setEnabled(false); }},
        {"invisible ancestor", [this] { holder->setVisible(false); }},
        {"invisible menu", [this] { menu->setVisible(false); }},
        {"invisible button", [this] { item->setVisible(false); }},
        {"touch beside the button", [] {}},
    };
    for (const Case& c : cases) {
        c.apply();
        frame();
        // The layer's count goes back to zero, so that 1 means this case's tap came through.
        backdrop->began = 0;
        // The touch point is chosen by the case's name, so renaming that case means changing this
        // text as well.
        const bool beside = std::string(c.name) == "touch beside the button";
        tap(beside ? kOff : kOn);
        EXPECT_EQ(fired, 0) << c.name;
        EXPECT_EQ(backdrop->began, 1) << c.name;
        // Everything is restored whichever case ran, so the next one starts from a working menu
        // with only its own obstacle.
        menu->setEnabled(true);
        holder->setVisible(true);
        menu->setVisible(true);
        item->setVisible(true);
    }
}

TEST_F(MenuTest, ChangesWhileHeldCancelTheActivation) {
    struct Case { const char* name; std::function<void()> apply; };
    const Case cases[] = {
        {"button disabled", [this] { item->setEnabled(false); }},
        {"menu disabled", [this] { menu->setEnabled(false); }},
        {"ancestor hidden", [this] { holder->setVisible(false); }},
        {"menu left the screen", [this] { holder->removeChild(menu, false); }},
    };
    RefPtr<Menu> keep(menu);  // survives being taken out of the tree
    for (const Case& c : cases) {
        down(kOn);
        // The change comes after the button was claimed and before the finger lifts, so touch up
        // has to look at the state again and not rely on what held at touch down.
        c.apply();
        up(kOn);
        frame();
        // The count is not reset between cases, so it must stay at 0 until the plain tap after the
        // loop.
        EXPECT_EQ(fired, 0) << c.name;
        EXPECT_FALSE(item->isSelected()) << c.name;
        item->setEnabled(true);
        menu->setEnabled(true);
        holder->setVisible(true);
        // Only the last case takes the menu out, and adding it again while it still has a parent
        // would be wrong.
        if (!menu->parent()) holder->addChild(menu);
        frame();
    }
    tap(kOn);  // and the button works again afterwards
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, PopupAheadOfMenusSwallowsFirst) {
    ProbeLayer* popup = ProbeLayer::create(-228);
    scene->addChild(popup);
    frame();
    tap(kOn);
    EXPECT_EQ(popup->began, 1);
    // The popup gets the end of the touch as well as its beginning.
    EXPECT_EQ(popup->ended, 1);
    EXPECT_EQ(fired, 0);
    popup->removeFromParent();
    frame();
    tap(kOn);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // The menu is removed from the tree while it is still handling the touch up that led here.
    item->setCallback([this](Ref*) {
        ++fired;
        holder->removeFromParent();
    });
    tap(kOn);
    EXPECT_EQ(fired, 1);
    frame();
    tap(kOn);
    EXPECT_EQ(fired, 1);
    // Of the two taps only the second reached the layer behind: the menu took the first and was
    // gone by the next.
    EXPECT_EQ(backdrop->began, 1);
}

TEST_F(MenuTest, TopmostButtonWinsWhereButtonsOverlap) {
    int second = 0;
    MenuItemImage* over = MenuItemImage::create("images/btn.png", "", [&second](Ref*) { ++second; });
    ASSERT_NE(over, nullptr);
    over->setAnchorPoint(Vec2(0, 0));
    over->setPosition(Vec2(110, 100));  // covers the right half of the first
    menu->addChild(over);
    // The first button ends at x = 120 and the second starts at 110, so 115 lies on both. The one
    // added later is on top and wins.
    tap(Vec2(115, 105));
    EXPECT_EQ(second, 1);
    EXPECT_EQ(fired, 0);
    over->setEnabled(false);  // a disabled button does not block the one under it
    tap(Vec2(115, 105));
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, NewNormalFrameChangesThePictureAndTheHitArea) {
    Texture* wide = TextureCache::instance().addImage("fonts/test.png");  // 64 x 64
    ASSERT_NE(wide, nullptr);
    // The frame shows a 40 x 30 part of the 64 x 64 texture, and the button takes the size of the
    // frame, not of the texture.
    item->setNormalSpriteFrame(SpriteFrame::create(wide, Rect(0, 0, 40, 30), false, Vec2(0, 0), Size(40, 30)));
    EXPECT_EQ(item->contentSize(), Size(40, 30));
    frame();
    EXPECT_EQ(recorder.findByTextureName("fonts/test.png").size(), 1u);
    // With its corner still at (100, 100) the button now reaches (140, 130).
    tap(Vec2(135, 125));  // outside the old 20 x 10, inside the new 40 x 30
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, SecondFingerIsNotClaimedWhileOneIsHeld) {
    down(kOn, 0);
    down(kOn, 1);
    // Unlike the list view, which keeps a second finger to itself, a menu with one finger held
    // leaves the next to the layers behind.
    EXPECT_EQ(backdrop->began, 1);  // the second finger fell through
    up(kOn, 1);
    // Lifting the second finger does not set off the press held by the first.
    EXPECT_EQ(fired, 0);
    up(kOn, 0);
    EXPECT_EQ(fired, 1);
}

TEST(MenuItemImageCreate, MissingPicturesAreReported) {
    // No fixture prepares this test, so it sets the content root itself and empties the pool and
    // the texture cache at the end.
    files::setContentRoot(UI_FIXTURES_DIR);
    LogCapture logs;
    EXPECT_EQ(MenuItemImage::create("images/none.png", "images/btn_click.png"), nullptr);
    EXPECT_TRUE(logs.contains("menu item: normal picture images/none.png cannot be loaded"));
    MenuItemImage* item = MenuItemImage::create("images/btn.png", "images/gone.png");
    ASSERT_NE(item, nullptr);  // a missing pressed picture only loses the pressed look
    EXPECT_EQ(item->selectedImage(), nullptr);
    // The size comes from the normal picture, which is why that one is required and the pressed
    // one is not.
    EXPECT_EQ(item->contentSize(), Size(20, 10));
    EXPECT_TRUE(logs.contains("menu item: pressed picture images/gone.png cannot be loaded, left out"));
    EXPECT_EQ(MenuItemImage::createWithFrameNames("nothing.png", "", ""), nullptr);
    AutoreleasePool::instance().drain();
    TextureCache::instance().removeAllTextures();
}

}  // namespace
}  // namespace eng
