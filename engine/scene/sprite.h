// Sprites (a textured quad, usually a frame of a sprite sheet) and sprite
// batches.
//
// A sprite's content size is its frame's untrimmed size, so a trimmed frame
// is drawn where the untrimmed picture would be (the frame offset and the
// source size place the visible part) and hit tests see the whole picture.
// Frames stored rotated in the sheet are drawn upright.  Sprites anchor at
// their centre.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/node.h"

namespace eng {

class Sprite : public Node {
public:
    // An empty sprite (no texture; draws nothing until it gets a frame).
    static Sprite* create();
    // A picture under the content root, through the texture cache.
    static Sprite* create(const std::string& file);
    // A named frame of the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The whole texture, or a rectangle of it in points (origin top left).
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rectInPoints);

    Sprite();
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rectInPoints);

    // Shows another frame; the content size becomes the frame's size.
    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return frame_.get(); }
    // Shows a whole texture (its frame is named after the texture).
    void setTexture(Texture* texture);
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // The displayed frame's name ("" for a picture or a plain rectangle).
    const std::string& frameName() const;
    Texture* texture() const;

    void setFlipX(bool flip) {
        flipX_ = flip;
        geometryValid_ = false;
    }
    void setFlipY(bool flip) {
        flipY_ = flip;
        geometryValid_ = false;
    }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode blendMode() const { return blend_; }

    // The quad in node space (points): where the visible part lands.
    Rect quadRect() const;
    // Builds the quad this sprite submits, for a given world transform.
    DrawQuad makeQuad(const DrawState& state) const;
    // Submits the quad unless it lies wholly outside the window.
    void draw(const DrawState& state) override;

private:
    // The quad rectangle, then the texture coordinates (only a quad that
    // is drawn needs them).
    void updateGeometry() const;
    void updateTexCoords() const;

    // The small members first: they fill the room the node leaves at its end.
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
    // The quad rectangle and texture coordinates of the frame, kept until the
    // frame, a flip or the content scale factor changes.
    mutable bool geometryValid_ = false;
    mutable bool texCoordsValid_ = false;
    mutable bool texTurned_ = false;  // the frame is stored turned in its texture
    RefPtr<SpriteFrame> frame_;
    mutable float geometryFactor_ = 0;
    mutable Rect quadRect_;
    // Texture coordinates of the quad's left, right, top and bottom edges
    // (flips applied); the corners take them as the frame is stored.
    mutable float tex_[4] = {};
};

// Holds one texture and draws its sprite children with it, in one batch.
// Only sprites of that texture may be added (others are refused with a log
// line); the check is made when a sprite is added, so a child that later
// shows a frame of another texture still draws, only in a batch of its own.
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& file);
    // With room for `capacity` sprites made up front (more still fit).
    static SpriteBatchNode* create(const std::string& file, std::size_t capacity);
    static SpriteBatchNode* createWithTexture(Texture* texture);

    bool init(Texture* texture);
    bool initWithFile(const std::string& file);
    Texture* texture() const { return texture_.get(); }
    // The room made up front (0 when none was asked for).
    std::size_t capacity() const { return capacity_; }

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

private:
    RefPtr<Texture> texture_;
    std::size_t capacity_ = 0;
};

}  // namespace eng
