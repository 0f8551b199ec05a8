#include "game/story/tip_layer.h"

#include <cstdio>
#include <vector>

#include "engine/resources/sprite_frame.h"
#include "engine/scene/actions.h"
#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"
#include "game/shell/text_fit.h"

eng::Rect currentRect;

TipLayer* TipLayer::create() { return eng::createAutoreleased<TipLayer>(); }

bool TipLayer::init() {
    if (!eng::Layer::init()) return false;
    enableTouch(-127, true);
    const LayoutFrame frame = LayoutFrame::ofRunningWindow();
    win_ = frame.window;
    r_ = frame.r;
    s_ = frame.s;
    return true;
}

void TipLayer::InitDate(int mode, const std::string& text, const std::string& picture, eng::Vec2 p) {
    const double T = PER_WIDTH, d = mapDistanceRat;
    const float r = r_, W = win_.width, H = win_.height;
    int hx = 0, hy = 0, hw = 0, hh = 0;
    float bx = 0, by = 0;
    switch (mode) {
        case 1:
            hx = int(double(p.x) + 0.5 * T);
            hy = int(double(p.y) - T);
            hw = hh = int(2 * T);
            bx = 314 * r;
            by = (H - 176 * r) / 2;
            break;
        case 2:
            hx = int(22 * d);
            hy = int(6 * d);
            hw = int(96 * d);
            hh = int(74 * d);
            bx = (W - 612 * r) / 2;
            by = (H - 176 * r) / 2;
            break;
        case 3:
            hx = int(p.x);
            hy = int(double(p.y) + 0.5 * T);
            hw = hh = int(2 * T);
            bx = (W - 612 * r) / 2;
            by = 138 * r;
            break;
        default:
            break;
    }
    // The hole is measured on the play, in its own points: on a play shown
    // scaled to a resized window it is as much larger on the window.
    MapLayer* play = mapLayer;  // cleared when its play is freed
    const float k = play ? play->viewScale() : 1.0f;
    hole_ = eng::Rect(float(hx) * k, float(hy) * k, float(hw) * k, float(hh) * k);
    origin_ = eng::Vec2(bx, by);
    currentRect = hole_;

    // The veil: four dark bands around the hole.
    const eng::Color4B dark(0, 0, 0, 200);
    struct Band {
        float x, y, w, h;
    };
    const Band bands[4] = {
        {0, float(hy + hh), W, H - float(hy + hh)},       // above
        {0, float(hy), float(hx), float(hh)},             // left
        {0, 0, W, float(hy)},                             // below
        {float(hx + hw), float(hy), W - float(hx + hw), float(hh)},  // right
    };
    for (const Band& b : bands) {
        // A hole reaching past the window edge leaves no band there.
        if (eng::LayerColor* veil = eng::LayerColor::create(dark, b.w > 0 ? b.w : 0, b.h > 0 ? b.h : 0)) {
            veil->setPosition(b.x, b.y);
            addChild(veil);
        }
    }

    auto place = [this](eng::Node* node, float x, float y) {
        node->setAnchorPoint({0, 0});
        node->setScale(s_);
        node->setPosition(x, y);
        addChild(node);
    };
    frame_ = eng::Sprite::create("images/mapLayer/UIe_teacher01.png");
    if (frame_) place(frame_, bx, by);
    face_ = eng::Sprite::create(picture);
    if (face_) place(face_, bx + 30 * r, by + 35 * r);
    label_ = eng::LabelBMFont::create(fitText(TextBox::TutorialBoard, text), "fonts/UI_story_word.fnt");
    if (label_) {
        // Content height is in points; at content scale 2 the font's pixels
        // are drawn at half size, so the scaled height takes k = 2.
        const float k = eng::Director::instance().contentScaleFactor() == 2.0f ? 2.0f : 1.0f;
        const float h = label_->contentSize().height;
        place(label_, bx + 144 * r, by + (176 * r - h * k * r) / 2);
    }
    hand_ = eng::Sprite::createWithSpriteFrameName("UIb_click01.png");
    if (hand_) {
        place(hand_, float(hx), float(hy + hh) - 80 * r);
        auto& cache = eng::SpriteFrameCache::instance();
        std::vector<eng::SpriteFrame*> frames;
        for (int i = 1; i <= 2; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d.png", "UIb_dianwo", i);
            if (eng::SpriteFrame* f = cache.spriteFrameByName(name)) frames.push_back(f);
        }
        if (!frames.empty()) {
            if (eng::Animation* pulse = eng::Animation::create(frames, 0.5f)) {
                hand_->runAction(eng::RepeatForever::create(eng::Animate::create(pulse)));
            }
        }
    }
}

bool TipLayer::touchBegan(eng::Touch* /*touch*/) { return true; }

void TipLayer::touchEnded(eng::Touch* touch) {
    if (closed_ || !touch) return;
    // A bubble without a hole waits for good: no point of the window is in
    // an empty rectangle, not even its corner.
    if (currentRect.size.width <= 0 || currentRect.size.height <= 0) return;
    if (!currentRect.containsPoint(touch->location())) return;
    closed_ = true;
    eng::RefPtr<TipLayer> keep(this);
    if (MapLayer* play = dynamic_cast<MapLayer*>(parent())) play->teach_callback(true);
    removeFromParentAndCleanup(true);
}
