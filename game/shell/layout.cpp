#include "game/shell/layout.h"

#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu.h"

float mapDistanceRat = 0.5f;
float mapScaleRat = 0.5f;
float PER_WIDTH = 80.0f;
const float commonStandardRat = 1.0f;

float TILE_SIZE() { return PER_WIDTH; }

void computePlayLayerRatios(float windowWidth, float contentScaleFactor) {
    float r = windowWidth / 960.0f;
    mapDistanceRat = r;
    mapScaleRat = r;
    // At factor 2 only the picture scale doubles; distances and cells stay in points. A width of
    // 1440 gives mapDistanceRat 1.5, mapScaleRat 3 and PER_WIDTH 120.
    if (contentScaleFactor == 2.0f) mapScaleRat = 2 * r;
    PER_WIDTH = 80.0f;
    PER_WIDTH = PER_WIDTH * r;
}

LayoutFrame LayoutFrame::ofRunningWindow() {
    const eng::Director& director = eng::Director::instance();
    return forWindow(director.winSize(), director.contentScaleFactor());
}

LayoutFrame LayoutFrame::forWindow(eng::Size window, float contentScaleFactor) {
    LayoutFrame f;
    f.window = window;
    // The tighter side sets the ratio, and the height test keeps the division off zero. 1136 x 640
    // is wider than 3:2, so r is 1 and offsetX 88; 1024 x 768 is narrower, so r is about 1.067 and
    // offsetY 42 after truncation.
    if (window.height > 0 && window.width / window.height >= 1.5f)
        f.r = window.height / 640.0f;
    else
        f.r = window.width / 960.0f;
    f.s = contentScaleFactor == 2.0f ? 2 * f.r : f.r;
    f.offsetX = int((window.width - 960.0f * f.r) / 2);
    f.offsetY = int((window.height - 640.0f * f.r) / 2);
    return f;
}

void SetSpriteScaleAndPostion(eng::Node* node, float scale, eng::Vec2 p) {
    if (!node) return;
    int w = int(node->contentSize().width);
    int h = int(node->contentSize().height);
    node->setScale(scale);
    node->setPosition(eng::Vec2(p.x + w * scale / 2, p.y + h * scale / 2));
}

void SetSpriteScaleAndPostion_Right_top(eng::Node* node, float scale, eng::Size S, int dx, int dy) {
    if (!node) return;
    // With the anchor on the corner itself, the insets hold whatever the node's size or scale.
    node->setAnchorPoint(eng::Vec2(1, 1));
    node->setScale(scale);
    node->setPosition(eng::Vec2(S.width - dx * commonStandardRat, S.height - dy * commonStandardRat));
}

void SetSpriteScaleAndPostion_Left_top(eng::Node* node, float scale, eng::Size S, int dx, int dy) {
    if (!node) return;
    node->setAnchorPoint(eng::Vec2(0, 1));
    node->setScale(scale);
    node->setPosition(eng::Vec2(dx * commonStandardRat, S.height - dy * commonStandardRat));
}

eng::Sprite* addPicture(eng::Node* parent, const std::string& file, eng::Vec2 anchor, float scale, eng::Vec2 pos,
                        int z) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setScale(scale);
    sprite->setPosition(pos);
    parent->addChild(sprite, z);
    return sprite;
}

void growTouchArea(eng::MenuItemImage* item, float minPoints) {
    if (!item) return;
    const float sx = item->scaleX(), sy = item->scaleY();
    if (sx <= 0 || sy <= 0) return;
    const eng::Size c = item->contentSize();
    const float padX = c.width * sx < minPoints ? (minPoints - c.width * sx) / (2 * sx) : 0;
    const float padY = c.height * sy < minPoints ? (minPoints - c.height * sy) / (2 * sy) : 0;
    if (padX == 0 && padY == 0) return;
    for (eng::Sprite* picture : {item->normalImage(), item->selectedImage(), item->disabledImage()})
        if (picture) picture->setPosition(picture->position() + eng::Vec2(padX, padY));
    // The box grows on every side; the anchor point moves with it, so the
    // position makes up for the part of the growth that lies below and left.
    const eng::Vec2 a = item->anchorPoint();
    item->setContentSize(eng::Size(c.width + 2 * padX, c.height + 2 * padY));
    item->setPosition(item->position() + eng::Vec2((2 * a.x - 1) * padX * sx, (2 * a.y - 1) * padY * sy));
}

bool replaceInParent(eng::Node* old, eng::Node* fresh) {
    if (!old || !fresh || !old->parent()) return false;
    eng::RefPtr<eng::Node> keep(old);  // the caller may be the old node itself
    eng::Node* parent = old->parent();
    fresh->setPosition(old->position());
    fresh->setScaleX(old->scaleX());
    fresh->setScaleY(old->scaleY());
    parent->addChild(fresh, old->zOrder(), old->tag());
    parent->removeChild(old, true);
    return true;
}
