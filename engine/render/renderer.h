// What the scene graph hands to a renderer each frame: a list of textured
// quads in draw order.  Renderers differ only in what they do with it (the GL
// ES 2 renderer batches and draws them; the recording renderer keeps them for
// tests).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/core/geometry.h"

namespace eng {

class Node;
class Texture;

// A name a quad carries without copying it: it refers to a string kept
// elsewhere (a sprite frame's name while the quad is submitted, the
// recording renderer's own copy once recorded) and reads as that string.
// Tens of thousands of quads a frame must not each copy their names.
class QuadName {
public:
    QuadName() : s_(&none()) {}
    // Refers to `s`, which must outlive every use of the name.
    explicit QuadName(const std::string& s) : s_(&s) {}
    explicit QuadName(const std::string&&) = delete;  // a temporary would dangle

    const std::string& str() const { return *s_; }
    operator const std::string&() const { return *s_; }  // NOLINT: reads as the string
    bool empty() const { return s_->empty(); }
    const char* c_str() const { return s_->c_str(); }
    // Where the text lives (the same string, not only equal text).
    const std::string* source() const { return s_; }

    friend bool operator==(const QuadName& a, const QuadName& b) { return *a.s_ == *b.s_; }
    friend bool operator==(const QuadName& a, const std::string& b) { return *a.s_ == b; }
    friend bool operator==(const std::string& a, const QuadName& b) { return a == *b.s_; }
    friend bool operator==(const QuadName& a, const char* b) { return *a.s_ == b; }
    friend bool operator==(const char* a, const QuadName& b) { return a == *b.s_; }
    template <class T>
    friend bool operator!=(const QuadName& a, const T& b) { return !(a == b); }
    friend bool operator!=(const std::string& a, const QuadName& b) { return !(a == b); }
    friend bool operator!=(const char* a, const QuadName& b) { return !(a == b); }
    friend std::string operator+(const QuadName& a, const std::string& b) { return *a.s_ + b; }
    friend std::string operator+(const std::string& a, const QuadName& b) { return a + *b.s_; }
    friend std::string operator+(const QuadName& a, const char* b) { return *a.s_ + b; }
    friend std::string operator+(const char* a, const QuadName& b) { return a + *b.s_; }
    friend std::ostream& operator<<(std::ostream& os, const QuadName& n) { return os << *n.s_; }

private:
    static const std::string& none() {
        static const std::string none;
        return none;
    }
    const std::string* s_;
};

enum class BlendMode : std::uint8_t {
    Alpha,     // straight alpha: src*a + dst*(1-a)
    Additive,  // src*a + dst
};

struct QuadVertex {
    Vec2 pos;       // world position in points
    float u, v;     // texture coordinates, v = 0 at the top row
    Color4B color;  // colour times opacity; alpha = opacity
};

// Corner order: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right.
struct DrawQuad {
    const Node* node = nullptr;        // the node that drew it
    const Texture* texture = nullptr;  // nullptr: a plain colour quad
    QuadName frameName;                // sprite frame name, or "" (for tests)
    BlendMode blend = BlendMode::Alpha;
    // Set when an ancestor clips its children (a list view): only the part
    // of the quad inside `clip` (world points) may be drawn.
    bool clipped = false;
    Rect clip;
    QuadVertex v[4];
};

struct FrameInfo {
    Size windowPoints;          // the window in points
    float contentScaleFactor;   // pixels per point
    Color4B clearColor{0, 0, 0, 255};
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const FrameInfo& info) = 0;
    virtual void submit(const DrawQuad& quad) = 0;
    virtual void endFrame() = 0;
    // Called by platforms that never swap buffers (headless, offscreen) after
    // each frame, so the driver retires the frame's commands instead of
    // queueing them (and their memory) frame after frame.  Nothing to do for
    // a renderer without a driver behind it.
    virtual void finishFrame() {}
    // Draw calls issued by the last finished frame (batching makes it small).
    virtual unsigned drawCallsLastFrame() const = 0;
};

}  // namespace eng
