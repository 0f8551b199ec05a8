/*
 * Layers are window-sized nodes that can receive touches and keypad events, LayerColor adds a
 * filled rectangle, and Scene is a plain window-sized root. The enabled flags record what the
 * layer wants, and the registered flags record what the dispatchers currently hold. onEnter and
 * onExit bring the two together, so a layer is registered only while it takes part in a running
 * scene. The setters change the registration at once when the layer is already running.
 */
#include "engine/scene/layer.h"

#include "engine/scene/director.h"

namespace eng {

// --- Layer --------------------------------------------------------------------------

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    // The window size is read once here, so a layer created before a resize keeps the old size
    // unless something sets it again.
    setContentSize(Director::instance().winSize());
    return true;
}

void Layer::onEnter() {
    // Register before the children enter, so a child layer at the same
    // priority (registered later) is asked before its parent.
    if (touchEnabled_) registerTouch();
    if (keypadEnabled_ && !keypadRegistered_) {
        Director::instance().keypadDispatcher().addDelegate(this);
        keypadRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    // Only the registered flags are cleared on exit. touchEnabled_ and keypadEnabled_ stay as they
    // were, so entering again restores the same registrations.
    unregisterTouch();
    if (keypadRegistered_) {
        Director::instance().keypadDispatcher().removeDelegate(this);
        keypadRegistered_ = false;
    }
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    // Priority and swallowing are handed over at registration, which is why their setters must
    // register again to change them.
    Director::instance().touchDispatcher().addTargetedDelegate(this, touchPriority_, swallows_);
}

void Layer::registerTouch() {
    if (touchRegistered_) return;
    registerWithTouchDispatcher();
    touchRegistered_ = true;
}

void Layer::unregisterTouch() {
    if (!touchRegistered_) return;
    Director::instance().touchDispatcher().removeDelegate(this);
    touchRegistered_ = false;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // A layer that is not running only stores the wish; onEnter acts on it later.
    if (!isRunning()) return;
    if (enabled)
        registerTouch();
    else
        unregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    // Removing and adding again also makes this layer the latest registered at its new priority,
    // which matters for the order among equals.
    if (touchRegistered_) {
        unregisterTouch();
        registerTouch();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows_ == swallows) return;
    swallows_ = swallows;
    if (touchRegistered_) {
        unregisterTouch();
        registerTouch();
    }
}

void Layer::enableTouch(int priority, bool swallows) {
    // Priority and swallowing come before enabling, so a running layer that was disabled registers
    // once, with its final values.
    setTouchPriority(priority);
    setSwallowsTouches(swallows);
    setTouchEnabled(true);
}

bool Layer::touchBegan(Touch*) { return false; }
void Layer::touchMoved(Touch*) {}
void Layer::touchEnded(Touch*) {}
void Layer::touchCancelled(Touch*) {}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled && !keypadRegistered_) {
        Director::instance().keypadDispatcher().addDelegate(this);
        keypadRegistered_ = true;
    } else if (!enabled && keypadRegistered_) {
        Director::instance().keypadDispatcher().removeDelegate(this);
        keypadRegistered_ = false;
    }
}

// --- LayerColor ---------------------------------------------------------------------

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) { return createAutoreleased<LayerColor>(color); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

// The shorter forms chain down to the one with width and height: no arguments means fully
// transparent black, and no size means the window size.
bool LayerColor::init() { return init(Color4B(0, 0, 0, 0)); }

bool LayerColor::init(const Color4B& color) {
    Size win = Director::instance().winSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init, which sets the content size to the whole window and would overwrite
    // this one.
    setContentSize(Size(width, height));
    setColor4B(color);
    return true;
}

// The colour is stored as separate node colour and opacity, so (255, 0, 0, 128) becomes red at
// opacity 128, and an action that changes the opacity fades the rectangle.
void LayerColor::setColor4B(const Color4B& color) {
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

Color4B LayerColor::color4B() const { return Color4B(color().r, color().g, color().b, opacity()); }

void LayerColor::draw(const DrawState& state) {
    if (!state.renderer) return;
    DrawQuad q;
    q.node = this;
    q.blend = blend_;
    q.clipped = state.clipped;
    q.clip = state.clip;
    const Size s = contentSize();
    // Corners run along x first, then y: a 100 by 50 layer gives (0, 0), (100, 0), (0, 50), (100,
    // 50). Each is transformed here, so the submitted positions already include the node's
    // placement.
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    // Colour and opacity are worked out against the draw state rather than read directly from the
    // node, and all four vertices share the result, giving a flat fill.
    const Color3B c = effectiveColor(state);
    const Color4B col(c.r, c.g, c.b, effectiveOpacity(state));
    for (int i = 0; i < 4; ++i) {
        q.v[i].pos = state.transform.apply(corners[i]);
        q.v[i].u = 0;
        q.v[i].v = 0;
        q.v[i].color = col;
    }
    state.renderer->submit(q);
}

// --- Scene ----------------------------------------------------------------------------

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Director::instance().winSize());
    return true;
}

}  // namespace eng
