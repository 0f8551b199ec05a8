#include "engine/scene/sprite.h"

#include <algorithm>
#include <utility>

#include "engine/core/display.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// On success the object is autoreleased; on failure it is deleted here and the caller gets null. A
// failed allocation skips the initialiser, and deleting null is harmless.
template <class F>
Sprite* makeSprite(F&& initialise) {
    auto* s = new (std::nothrow) Sprite();
    if (s && initialise(*s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

// frameName() returns a reference, so a sprite without a frame needs a string that outlives the
// call.
const std::string& emptyName() {
    static const std::string empty;
    return empty;
}

}  // namespace

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return makeSprite([](Sprite& s) { return s.init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite([&](Sprite& s) { return s.initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return makeSprite([&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return makeSprite([&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rectInPoints) {
    return makeSprite([&](Sprite& s) { return s.initWithTexture(texture, rectInPoints); });
}

bool Sprite::init() {
    frame_.reset();
    setContentSize(Size());
    return Node::init();
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* tex = TextureCache::instance().addImage(file);
    if (!tex) return false;  // the cache has logged the file
    SpriteFrame* frame = SpriteFrame::createWithTexture(tex, file);
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame) return false;  // the cache has logged the name
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // Also catches a null from the frame factories, whose results initWithFile and initWithTexture
    // pass on unchecked.
    if (!frame || !frame->texture()) return false;
    if (!Node::init()) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) return false;
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rectInPoints) {
    if (!texture) return false;
    const float f = texture->pixelsPerPoint();
    Rect px(rectInPoints.origin.x * f, rectInPoints.origin.y * f, rectInPoints.size.width * f,
            rectInPoints.size.height * f);
    if (px.minX() < 0 || px.minY() < 0 || px.size.width <= 0 || px.size.height <= 0 ||
        px.maxX() > static_cast<float>(texture->pixelsWide()) + 0.5f ||
        px.maxY() > static_cast<float>(texture->pixelsHigh()) + 0.5f) {
        log("Sprite: rectangle outside texture %s", texture->file().c_str());
        return false;
    }
    return initWithSpriteFrame(SpriteFrame::create(texture, px, false, Vec2(), px.size));
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_.reset(frame);
    geometryValid_ = false;
    setContentSize(frame->originalSize());
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) return;
    setDisplayFrame(SpriteFrame::createWithTexture(texture, texture->name()));
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame_.get() == frame; }

const std::string& Sprite::frameName() const { return frame_ ? frame_->name() : emptyName(); }

Texture* Sprite::texture() const { return frame_ ? frame_->texture() : nullptr; }

void Sprite::updateGeometry() const {
    const float factor = display::contentScaleFactor();
    if (geometryValid_ && geometryFactor_ == factor) return;
    geometryValid_ = true;
    texCoordsValid_ = false;
    geometryFactor_ = factor;
    if (!frame_) {
        quadRect_ = Rect();
        return;
    }
    // The frame's rect(), originalSize() and offset(), in points, with the
    // frame's pixels per point read once for the three.
    const Texture* t = frame_->texture();
    float f = t ? t->pixelsPerPoint() : factor;
    if (!(f > 0)) f = 1.0f;
    const Rect& rp = frame_->rectInPixels();
    const Size op = frame_->originalSizeInPixels();
    const Vec2 oo = frame_->offsetInPixels();
    const Rect r(rp.origin.x / f, rp.origin.y / f, rp.size.width / f, rp.size.height / f);
    const Size orig(op.width / f, op.height / f);
    Vec2 off(oo.x / f, oo.y / f);
    if (flipX_) off.x = -off.x;
    if (flipY_) off.y = -off.y;
    quadRect_ = Rect((orig.width - r.size.width) / 2 + off.x, (orig.height - r.size.height) / 2 + off.y,
                     r.size.width, r.size.height);
}

void Sprite::updateTexCoords() const {
    updateGeometry();
    if (texCoordsValid_) return;
    texCoordsValid_ = true;
    if (!frame_) return;
    const Texture* tex = frame_->texture();
    const float tw = tex ? static_cast<float>(tex->pixelsWide()) : 1.0f;
    const float th = tex ? static_cast<float>(tex->pixelsHigh()) : 1.0f;
    const Rect& p = frame_->rectInPixels();
    float left, right, top, bottom;
    texTurned_ = frame_->rotated();
    if (!texTurned_) {
        left = p.minX() / tw, right = p.maxX() / tw;
        top = p.minY() / th, bottom = p.maxY() / th;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
    } else {
        // Stored turned a quarter clockwise: the picture's width runs down
        // the texture, its bottom edge along the texture's left column.
        left = p.minX() / tw, right = (p.minX() + p.size.height) / tw;
        top = p.minY() / th, bottom = (p.minY() + p.size.width) / th;
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);
    }
    tex_[0] = left;
    tex_[1] = right;
    tex_[2] = top;
    tex_[3] = bottom;
}

Rect Sprite::quadRect() const {
    updateGeometry();
    return quadRect_;
}

DrawQuad Sprite::makeQuad(const DrawState& state) const {
    DrawQuad q;
    q.node = this;
    q.texture = texture();
    q.frameName = QuadName(frameName());
    q.blend = blend_;
    q.clipped = state.clipped;
    q.clip = state.clip;

    updateTexCoords();
    const Rect& r = quadRect_;
    const Vec2 corners[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    const Color3B c = effectiveColor(state);
    const Color4B col(c.r, c.g, c.b, effectiveOpacity(state));
    const float left = tex_[0], right = tex_[1], top = tex_[2], bottom = tex_[3];
    // Corner order bottom-left, bottom-right, top-left, top-right; a frame
    // stored turned has its picture's bottom edge down the left column.
    const float u[4] = {left, texTurned_ ? left : right, texTurned_ ? right : left, right};
    const float v[4] = {texTurned_ ? top : bottom, bottom, top, texTurned_ ? bottom : top};
    for (int i = 0; i < 4; ++i) {
        q.v[i].pos = state.transform.apply(corners[i]);
        q.v[i].u = u[i];
        q.v[i].v = v[i];
        q.v[i].color = col;
    }
    return q;
}

void Sprite::draw(const DrawState& state) {
    if (!frame_ || !state.renderer) return;
    // A quad wholly outside the window covers no pixel: skip it before it
    // is built.  Most of a big stage lies off screen, and what the window
    // shows is drawn in the same order and batches as before.
    updateGeometry();
    const Rect& r = quadRect_;
    const Affine& t = state.transform;
    float x0, x1, y0, y1;  // the quad's world bounds
    if (t.b == 0 && t.c == 0) {
        // Not turned (most sprites): two corners give the bounds.
        x0 = t.a * r.minX() + t.tx, x1 = t.a * r.maxX() + t.tx;
        y0 = t.d * r.minY() + t.ty, y1 = t.d * r.maxY() + t.ty;
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
    } else {
        const Vec2 p0 = t.apply({r.minX(), r.minY()}), p1 = t.apply({r.maxX(), r.minY()});
        const Vec2 p2 = t.apply({r.minX(), r.maxY()}), p3 = t.apply({r.maxX(), r.maxY()});
        x0 = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
        x1 = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
        y0 = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
        y1 = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
    }
    const Size window = display::windowSize();
    if (x1 < 0 || x0 > window.width || y1 < 0 || y0 > window.height) return;
    state.renderer->submit(makeQuad(state));
}

// --- SpriteBatchNode ------------------------------------------------------------------

SpriteBatchNode* SpriteBatchNode::create(const std::string& file) {
    auto* b = new (std::nothrow) SpriteBatchNode();
    if (b && b->initWithFile(file)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, std::size_t capacity) {
    SpriteBatchNode* b = create(file);
    if (b) {
        b->capacity_ = capacity;
        b->reserveChildren(capacity);
    }
    return b;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture) {
    return createAutoreleased<SpriteBatchNode>(texture);
}

bool SpriteBatchNode::init(Texture* texture) {
    // Refusing null here covers a failed addImage() in initWithFile and lets addChild() use
    // texture_ without a check.
    if (!texture || !Node::init()) return false;
    texture_.reset(texture);
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& file) { return init(TextureCache::instance().addImage(file)); }

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode: only sprites can be added; ignored");
        return;
    }
    // An empty sprite has a null texture and is refused too, so it needs a frame before it is
    // added. A refusal is only logged; the caller gets no result.
    if (sprite->texture() != texture_.get()) {
        log("SpriteBatchNode: sprite of another texture refused (batch texture %s)", texture_->name().c_str());
        return;
    }
    Node::addChild(child, zOrder, tag);
}

}  // namespace eng
