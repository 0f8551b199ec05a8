// Layers (full-window nodes that take touches and the back key), colour
// layers and scenes.
//
// A layer's touch handler and back-key handler are registered while the
// layer is running (from onEnter to onExit), so a screen covered by a pushed
// scene or removed from the tree hears nothing.  Layers and scenes anchor at
// (0, 0) and are window-sized when created.
#pragma once

#include "engine/input/keypad.h"
#include "engine/input/touch.h"
#include "engine/scene/node.h"

namespace eng {

class Layer : public Node, public TargetedTouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // Targeted touch handling at a priority (lower is asked first); when
    // swallowing, a touch this layer claims is hidden from the handlers after it.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int touchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool swallowsTouches() const { return swallows_; }
    // Shorthand: priority, swallowing, enabled.
    void enableTouch(int priority, bool swallows = true);
    // Registers this layer's handler; override to register differently.
    virtual void registerWithTouchDispatcher();

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

private:
    void registerTouch();
    void unregisterTouch();

    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool swallows_ = true;
    bool keypadEnabled_ = false;
    bool touchRegistered_ = false;
    bool keypadRegistered_ = false;
};

// A layer filled with one colour; its alpha is the opacity.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void setColor4B(const Color4B& color);
    Color4B color4B() const;
    void setBlendMode(BlendMode mode) { blend_ = mode; }

    void draw(const DrawState& state) override;

private:
    BlendMode blend_ = BlendMode::Alpha;
};

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace eng
