#include "app/gallery.h"

#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/labels.h"
#include "engine/ui/list_view.h"
#include "engine/ui/menu.h"

namespace pelvar {

using namespace eng;

namespace {

const char* kSheet = "images/test/1/map.plist";

// The layout frame of a full-screen layer: the 960 × 640 design area
// scaled to fit the window and centred in it.
struct Frame {
    float r = 1;   // design points to window points
    float s = 1;   // sprite scale (doubled at a content scale factor of 2)
    float ox = 0, oy = 0;

    // The tighter side decides r: 960 / 640 is 1.5, so a window at least that wide is fitted by
    // height and a narrower one by width, and the whole design area stays visible. A 1280 × 800
    // window (ratio 1.6) gives r = 1.25, an area 1200 points wide, ox = 40 and oy = 0.
    static Frame forWindow(Size w, float contentScale) {
        Frame f;
        f.r = (w.width / w.height >= 1.5f) ? w.height / 640.0f : w.width / 960.0f;
        f.s = contentScale == 2.0f ? f.r * 2 : f.r;
        // The casts drop the fraction so that the area starts on a whole point: 1024 × 768 leaves
        // a margin of about 42.67, kept as oy = 42.
        f.ox = static_cast<float>(static_cast<int>((w.width - 960 * f.r) / 2));
        f.oy = static_cast<float>(static_cast<int>((w.height - 640 * f.r) / 2));
        return f;
    }
    // With r = 1.25, ox = 40 and oy = 0, at(380, 490) is (515, 612.5).
    Vec2 at(float x, float y) const { return Vec2(ox + x * f(), oy + y * f()); }
    float f() const { return r; }
};

// Takes the result of a create call directly: null passes through, so the caller tests once, after
// placing. The scale is set outright from fr.s, so one given to the node earlier is lost.
template <class T>
T* placed(T* node, const Frame& fr, float x, float y, float scale = 1) {
    if (!node) return nullptr;
    node->setPosition(fr.at(x, y));
    node->setScale(fr.s * scale);
    return node;
}

// Sized with r, not s: a colour layer is measured in points and has no picture that would have to
// follow the content scale factor.
LayerColor* colourBox(const Frame& fr, Color4B c, float x, float y, float w, float h) {
    LayerColor* l = LayerColor::create(c, w * fr.r, h * fr.r);
    if (l) l->setPosition(fr.at(x, y));
    return l;
}

class GalleryLayer : public Layer, public ListViewDelegate {
public:
    static GalleryLayer* create(const GalleryOptions& o) { return createAutoreleased<GalleryLayer>(o); }

    bool init(const GalleryOptions& o) {
        if (!Layer::init()) return false;
        setTag(kGalleryLayer);
        options_ = o;
        SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
        build();
        return true;
    }

    // The window changed size or scale factor: the pieces are built again
    // at their design places in the new frame (the hero starts its walk
    // over, the list its scroll).
    void onWindowResized(const Size& window) override {
        setContentSize(window);
        removeAllChildren(true);
        build();
    }

private:
    void build() {
        const Director& d = Director::instance();
        fr_ = Frame::forWindow(d.winSize(), d.contentScaleFactor());
        addBackground();
        addColourLayers();
        addTiles();
        addSheetSpecials();
        addHero();
        addLabels();
        addMenu();
        addList();
        if (options_.extraSprites > 0) addExtras(options_.extraSprites);
    }

    void addBackground() {
        const Size w = Director::instance().winSize();
        // The three backdrops have negative z orders to stay behind the other pieces, which use 1
        // to 7.
        if (LayerColor* bg = LayerColor::create(Color4B(58, 84, 112, 255), w.width, w.height)) addChild(bg, -10);
        // The design area, so that letter-boxing shows at other aspect ratios.
        if (LayerColor* area = colourBox(fr_, Color4B(236, 226, 204, 255), 0, 0, 960, 640)) addChild(area, -9);
        // The band covers design y 570 to 640; its middle, 605, is where addLabels puts the prompt
        // text.
        if (LayerColor* band = colourBox(fr_, Color4B(246, 196, 118, 255), 0, 570, 960, 70)) addChild(band, -8);
    }

    void addColourLayers() {
        Node* group = Node::create();
        group->setTag(kGalleryColours);
        addChild(group, 1);
        // Overlapping translucent squares: straight-alpha blending in order.
        const Color4B cs[] = {{230, 60, 60, 170}, {60, 200, 90, 170}, {60, 110, 230, 170}};
        const float xy[][2] = {{40, 200}, {90, 150}, {140, 200}};
        for (int i = 0; i < 3; ++i)
            if (LayerColor* l = colourBox(fr_, cs[i], xy[i][0], xy[i][1], 110, 110)) group->addChild(l);
        // Additive glow over the last two.
        if (LayerColor* glow = colourBox(fr_, Color4B(255, 200, 0, 110), 160, 170, 90, 60)) {
            glow->setBlendMode(BlendMode::Additive);
            group->addChild(glow);
        }
    }

    void addTiles() {
        // S1 stands in for the whole sheet: the batch is made for its texture, and a batch draws
        // sprites of one texture. Without S1 the group is left out.
        SpriteFrame* first = SpriteFrameCache::instance().spriteFrameByName("S1.png");
        if (!first) return;
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(first->texture());
        if (!batch) return;
        batch->setTag(kGalleryTiles);
        addChild(batch, 2);
        // Six tiles: plain, flipped, rotated, scaled and faded, tinted.
        struct Tile {
            float x, y, scale, rotation;
            bool flipX, flipY;
            std::uint8_t opacity;
            Color3B tint;
        };
        const Tile tiles[] = {
            {80, 490, 1, 0, false, false, 255, Color3B::white()},
            {180, 490, 1, 0, true, false, 255, Color3B::white()},
            {280, 490, 1, 0, false, true, 255, Color3B::white()},
            {80, 390, 1, 30, false, false, 255, Color3B::white()},
            {180, 390, 0.6f, 0, false, false, 128, Color3B::white()},
            {280, 390, 1, -15, false, false, 255, Color3B(255, 150, 150)},
        };
        for (int i = 0; i < 6; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "S%d.png", i + 1);
            Sprite* s = placed(Sprite::createWithSpriteFrameName(name), fr_, tiles[i].x, tiles[i].y, tiles[i].scale);
            // A missing frame leaves a gap in the grid; tags come from i, so later tiles keep
            // theirs.
            if (!s) continue;
            s->setRotation(tiles[i].rotation);
            s->setFlipX(tiles[i].flipX);
            s->setFlipY(tiles[i].flipY);
            s->setOpacity(tiles[i].opacity);
            s->setColor(tiles[i].tint);
            s->setTag(kGalleryTileFirst + i);
            batch->addChild(s);
        }
    }

    // The two sprites continue the tile grid as a fourth column at x = 380, but as children of the
    // layer, not of the batch.
    void addSheetSpecials() {
        // Stored turned in the sheet, drawn upright; and a trimmed frame
        // whose visible dot sits off centre in its 80 × 80 picture.
        if (Sprite* arrow = placed(Sprite::createWithSpriteFrameName("UIb_arrow.png"), fr_, 380, 490)) {
            arrow->setTag(kGalleryArrow);
            addChild(arrow, 3);
        }
        if (Sprite* dot = placed(Sprite::createWithSpriteFrameName("S0.png"), fr_, 380, 390)) {
            dot->setColor(Color3B(120, 60, 160));
            addChild(dot, 3);
        }
    }

    void addHero() {
        std::vector<SpriteFrame*> frames;
        for (int i = 1; i <= 8; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "CH%d.png", i);
            // A missing frame is skipped, which shortens the walk cycle; the rest keep their
            // order.
            if (SpriteFrame* f = SpriteFrameCache::instance().findSpriteFrame(name)) frames.push_back(f);
        }
        if (frames.empty()) {
            log("gallery: no hero frames in %s", kSheet);
            return;
        }
        Sprite* hero = placed(Sprite::createWithSpriteFrame(frames[0]), fr_, 60, 80);
        if (!hero) return;
        hero->setTag(kGalleryHero);
        addChild(hero, 4);
        Animation* walk = Animation::create(frames, 0.1f);
        // Two endless actions run side by side: this one changes the picture every 0.1 s, 0.8 s a
        // cycle with all eight frames, and the next one moves the sprite.
        hero->runAction(RepeatForever::create(Animate::create(walk)));
        // A distance, so it is scaled by r without the ox offset. MoveBy is relative and the two
        // moves cancel, so the hero goes from design x 60 to 380 and is back every 4 s.
        const float dx = 320 * fr_.r;
        hero->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(2.0f, Vec2(dx, 0)), MoveBy::create(2.0f, Vec2(-dx, 0)))));
    }

    void addLabels() {
        if (LabelAtlas* atlas = placed(LabelAtlas::create("0123456789:元", "fonts/UI_item_lv_num.plist"), fr_, 560, 510, 1.5f)) {
            atlas->setTag(kGalleryAtlas);
            addChild(atlas, 5);
        }
        if (LabelAtlas* timeLabel = placed(LabelAtlas::create("12:30", "fonts/UI_item_lv_num.plist"), fr_, 560, 460, 2.0f)) {
            timeLabel->setColor(Color3B(255, 220, 120));
            addChild(timeLabel, 5);
        }
        if (LabelBMFont* text = LabelBMFont::create("点击相应位置，就可以前进了。", "fonts/UI_prompt_word.fnt")) {
            // The anchor is the point of the label that lands on the given position. With middle
            // left, the text grows to the right from x = 30, whatever its length.
            text->setAnchorPoint(Vec2(0, 0.5f));
            placed(text, fr_, 30, 605);
            text->setTag(kGalleryText);
            addChild(text, 5);
        }
        if (LabelBMFont* two = LabelBMFont::create("Gallery 画廊\n菜单 列表", "fonts/UI_prompt_word.fnt")) {
            // Top left, so both lines hang down from y = 420.
            two->setAnchorPoint(Vec2(0, 1));
            placed(two, fr_, 440, 420);
            addChild(two, 5);
        }
    }

    void addMenu() {
        MenuItemImage* replay = MenuItemImage::create("images/completeLayer/UIf_replay.png",
                                                      "images/completeLayer/UIf_replay_click.png",
                                                      [](Ref*) { log("gallery: replay clicked"); });
        MenuItemImage* next = MenuItemImage::create(
            "images/completeLayer/UIf_continue.png", "images/completeLayer/UIf_continue_click.png",
            "images/completeLayer/UIf_continue_hui.png", [](Ref*) { log("gallery: continue clicked"); });
        std::vector<MenuItem*> items;
        if (placed(replay, fr_, 500, 60)) items.push_back(replay);
        if (placed(next, fr_, 690, 60)) {
            // Disabled before it joins the menu, so that the gallery shows a button in each state.
            next->setEnabled(false);
            items.push_back(next);
        }
        if (items.empty()) return;
        Menu* menu = Menu::createWithItems(items);
        if (!menu) return;
        // Item positions count from the menu, and fr_.at() has already put them in window points,
        // so the menu must sit at the origin or they would shift twice.
        menu->setPosition(Vec2(0, 0));
        menu->setTag(kGalleryMenu);
        addChild(menu, 6);
    }

    void addList() {
        // A vertical list view of six rows in a window of four and a half:
        // the last visible row is cut by the list's clip.
        const float x = 700, y = 130, w = 230, h = 330;
        // The border is a larger box behind the list, 6 design points wider on each side and one z
        // order lower. It is not the list's parent, so moving the list leaves it in place.
        LayerColor* frame = colourBox(fr_, Color4B(90, 60, 40, 255), x - 6, y - 6, w + 12, h + 12);
        if (!frame) return;
        addChild(frame, 3);
        // Six rows of 70 need 420 design points against 330 here, so there is something to scroll.
        // Passing this makes the row methods below the list's source; they read fr_, which init
        // has set by now.
        ListView* list = ListView::create(ListDirection::Vertical, Size(w * fr_.r, h * fr_.r), this);
        if (!list) return;
        list->setTag(kGalleryList);
        list->setPosition(fr_.at(x, y));
        addChild(list, 4);
    }

    // --- the list's rows ----------------------------------------------------
    static constexpr float kRowH = 70;
    int numberOfRows(ListView*) override { return 6; }
    // The row pitch is 70 design points while rowAt builds a box 66 high, which leaves a gap of 4
    // between rows.
    Size rowSize(ListView* list, int) override { return Size(list->viewSize().width, kRowH * fr_.r); }
    // Positions inside a row count from the row's own corner, so they use r without ox and oy. At
    // r = 1.25 the box is 82.5 high and mid is 41.25, the centre line shared by icon and number.
    // If either cannot be made, the row goes without it.
    Node* rowAt(ListView* list, int i) override {
        const float w = list->viewSize().width;
        const Color4B c = (i % 2) ? Color4B(250, 240, 220, 255) : Color4B(230, 214, 186, 255);
        LayerColor* row = LayerColor::create(c, w, (kRowH - 4) * fr_.r);
        if (!row) return nullptr;
        const float mid = (kRowH - 4) / 2 * fr_.r;
        char name[24];
        // Row indices start at 0 but frames and shown numbers at 1: row 0 gets S1 and the number
        // 1.
        std::snprintf(name, sizeof name, "S%d.png", i + 1);
        if (Sprite* icon = Sprite::createWithSpriteFrameName(name)) {
            icon->setScale(fr_.s * 0.75f);
            icon->setPosition(Vec2(38 * fr_.r, mid));
            row->addChild(icon);
        }
        char num[16];
        std::snprintf(num, sizeof num, "%d", i + 1);
        if (LabelAtlas* n = LabelAtlas::create(num, "fonts/UI_item_lv_num.plist")) {
            n->setScale(fr_.s * 1.5f);
            n->setPosition(Vec2(140 * fr_.r, mid));
            n->setColor(Color3B(120, 70, 30));
            row->addChild(n);
        }
        return row;
    }
    void rowClicked(ListView*, int row) override { log("gallery: row %d clicked", row); }

    void addExtras(int n) {
        SpriteFrame* first = SpriteFrameCache::instance().spriteFrameByName("S1.png");
        if (!first) return;
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(first->texture());
        if (!batch) return;
        batch->setTag(kGalleryExtras);
        addChild(batch, 7);
        const Size w = Director::instance().winSize();
        for (int i = 0; i < n; ++i) {
            char name[24];
            // Cycles through S1 to S6: i = 5 gives S6 and i = 6 starts again at S1.
            std::snprintf(name, sizeof name, "S%d.png", i % 6 + 1);
            Sprite* s = Sprite::createWithSpriteFrameName(name);
            if (!s) continue;
            // A fixed scatter (no random numbers: runs stay reproducible).
            const float fx = static_cast<float>((i * 7919) % 1000) / 1000.0f;
            const float fy = static_cast<float>((i * 104729) % 1000) / 1000.0f;
            // Spread over the whole window, margins included, hence the window size here and not
            // fr_.at().
            s->setPosition(Vec2(fx * w.width, fy * w.height));
            s->setScale(fr_.s * 0.4f);
            s->setRotation(static_cast<float>(i % 360));
            batch->addChild(s);
        }
    }

    Frame fr_;
    GalleryOptions options_;
};

}  // namespace

// Null only when the scene itself cannot be made. If the layer fails, the scene comes back empty
// and galleryLayer() returns null for it.
Scene* createGalleryScene(const GalleryOptions& options) {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (GalleryLayer* layer = GalleryLayer::create(options)) scene->addChild(layer);
    return scene;
}

Node* galleryLayer(Scene* scene) { return scene ? scene->getChildByTag(kGalleryLayer) : nullptr; }

}  // namespace pelvar
