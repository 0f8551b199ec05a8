#include "game/story/mode_detail_message_layer.h"

#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"
#include "game/shell/text_fit.h"

namespace {

// Half the pointer picture's width in design points: its tip is its middle.
constexpr float kPointerHalfWidth = 28;
// The flipped board of layout 7 with its pointer on top: 156 + 44 design points.
constexpr float kBoardAndPointerHeight = 200;

// The horizontal ratio of the play's HUD as it is shown on the window; the
// layout ratio when no play is up (a board on its own).
float hudRatio(float r) {
    MapLayer* play = mapLayer;  // cleared when its play is freed
    return play ? mapDistanceRat * play->viewScale() : r;
}

}  // namespace

ModeDetailMessageLayer* ModeDetailMessageLayer::create() { return eng::createAutoreleased<ModeDetailMessageLayer>(); }

bool ModeDetailMessageLayer::init() {
    if (!eng::Layer::init()) return false;
    enableTouch(-127, true);
    const LayoutFrame frame = LayoutFrame::ofRunningWindow();
    win_ = frame.window;
    r_ = frame.r;
    s_ = frame.s;
    return true;
}

void ModeDetailMessageLayer::InitCallBack(int layout, const std::string& text, const std::string& picture,
                                          eng::Vec2 point) {
    const float r = r_, W = win_.width, H = win_.height;
    if (layout == 1) {
        veil_ = eng::LayerColor::create(eng::Color4B(0, 0, 0, 200), W, H);
        if (veil_) {
            veil_->setPosition(0, 0);
            addChild(veil_);
        }
    }
    auto place = [this](eng::Node* node, float x, float y) {
        node->setAnchorPoint({0, 0});
        node->setScale(s_);
        node->setPosition(x, y);
        addChild(node);
    };

    float x = 0, y = 0;
    bool flip = false, hasPointer = false;
    eng::Vec2 pointerAt;
    switch (layout) {
        case 1:
            x = float(int((W - 612 * r) / 2));
            y = float(int((H - 176 * r) / 2));
            break;
        case 3:
        case 4: {
            // The pointer aims at the step or time readout of the HUD, which
            // the play lays out by its own ratio (window width / 960): on a
            // window wider than 3:2 that ratio outgrows r, so the board is
            // moved along to keep the pointer on its readout.
            const float off = 60;
            const float aim = (layout == 3 ? 78 : 240) + off + kPointerHalfWidth;
            x = float(int(aim * hudRatio(r) - (off + kPointerHalfWidth) * r));
            y = float(int(H - 95 * r - 176 * r));
            flip = hasPointer = true;
            pointerAt = {x + off * r, y + 160 * r};
            break;
        }
        case 5:
        case 6: {
            // Likewise for the step and time item buttons along the bottom.
            const float off = layout == 5 ? 174 : 286;
            const float aim = 15 + off + kPointerHalfWidth;
            x = float(int(aim * hudRatio(r) - (off + kPointerHalfWidth) * r));
            y = float(int(140 * r));
            hasPointer = true;
            pointerAt = {x + off * r, y - 41 * r};
            break;
        }
        case 7:
            x = float(int(mapDistanceRat * 240));
            // Row 7.5 of the play, in its points (scaled as the play is shown).
            y = float(int((double(PER_WIDTH) * 7.5 + double(point.y)) * double(mapLayer ? mapLayer->viewScale() : 1.0f) -
                          176.0 * double(r)));
            // Where the map is taller than the window shows of it (a phone's
            // short side, a 16:9 desktop) that row lies above the window and
            // the board with it; it then stays inside the window, its pointer
            // (which reaches 200 r above the board's foot) still aiming up.
            if (y > H - kBoardAndPointerHeight * r) y = float(int(H - kBoardAndPointerHeight * r));
            if (y < 0) y = 0;
            flip = hasPointer = true;
            pointerAt = {x + 400 * r, y + 156 * r};
            break;
        default:
            break;
    }
    board_ = eng::Sprite::create("images/mapLayer/UIe_teacher01.png");
    if (board_) {
        board_->setFlipY(flip);
        place(board_, x, y);
    }
    if (hasPointer) {
        pointer_ = eng::Sprite::create("images/mapLayer/UIe_teacher02.png");
        if (pointer_) {
            pointer_->setFlipY(flip);
            place(pointer_, pointerAt.x, pointerAt.y);
        }
    }
    face_ = eng::Sprite::create(picture);
    if (face_) place(face_, x + 30 * r, y + 35 * r);
    label_ = eng::LabelBMFont::create(fitText(TextBox::TutorialBoard, text), "fonts/UI_story_word.fnt");
    if (label_) {
        // Content height is in points; at content scale 2 the font's pixels
        // are drawn at half size, so the scaled height takes k = 2.
        const float k = eng::Director::instance().contentScaleFactor() == 2.0f ? 2.0f : 1.0f;
        const float h = label_->contentSize().height;
        place(label_, x + 144 * r, y + (176 * r - h * k * r) / 2);
    }
}

bool ModeDetailMessageLayer::touchBegan(eng::Touch* /*touch*/) { return true; }

void ModeDetailMessageLayer::touchEnded(eng::Touch* /*touch*/) {
    if (closed_) return;
    // Set before the callback, so a further touch end cannot advance the tutorial twice.
    closed_ = true;
    // Keeps this layer alive through the callback and the removal, whichever of them drops it from
    // the tree.
    eng::RefPtr<ModeDetailMessageLayer> keep(this);
    // Under a parent that is no MapLayer nothing is reported, but the board still closes.
    if (MapLayer* play = dynamic_cast<MapLayer*>(parent())) play->teach_callback(false);
    removeFromParentAndCleanup(true);
}
