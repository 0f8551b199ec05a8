// A renderer that draws nothing and keeps the last frame's draw list, for
// tests and the headless platform.  Draw calls are counted as a batching
// renderer would issue them: a new call whenever texture (the page, for a
// picture in a shared page), blend mode or clip changes between consecutive
// quads.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

namespace eng {

// The names a recorded quad holds (its frame name too) are the recorder's
// own copies, kept for the life of the process: a recorded frame reads the
// same after the sprites and textures that drew it are gone.
struct RecordedQuad {
    DrawQuad quad;
    // The picture as the game names it: Texture::name(), the 1x file's name
    // in either set, so a test finds a picture by one name ("" for colour quads).
    QuadName textureName;
    // The file drawn (Texture::file()): the 1x file or its "-hd" twin.
    QuadName textureFile;
    int resolutionScale = 1;  // the texture's pixels per design pixel
    // Axis-aligned bounds of the quad in world points.
    Rect bounds() const;
    // Centre of the bounds.
    Vec2 center() const;
    // Colour and opacity (all four corners share them).
    Color4B color() const { return quad.v[0].color; }
    std::uint8_t opacity() const { return quad.v[0].color.a; }
};

class RecordingRenderer : public Renderer {
public:
    void beginFrame(const FrameInfo& info) override;
    void submit(const DrawQuad& quad) override;
    void endFrame() override;
    unsigned drawCallsLastFrame() const override { return drawCallsLast_; }

    // The last finished frame, in draw order.
    const std::vector<RecordedQuad>& quads() const { return last_; }
    std::size_t quadCount() const { return last_.size(); }
    const FrameInfo& frameInfo() const { return lastInfo_; }
    std::uint64_t framesRecorded() const { return frames_; }

    std::vector<const RecordedQuad*> findByFrameName(const std::string& frameName) const;
    std::vector<const RecordedQuad*> findByTextureName(const std::string& textureName) const;
    std::vector<const RecordedQuad*> findByNode(const Node* node) const;
    // Position of the node's first quad in the draw list, or -1.
    int indexOfNode(const Node* node) const;
    // Position of the first quad with that frame name, or -1.
    int indexOfFrame(const std::string& frameName) const;
    // The topmost quad whose bounds contain the point, or nullptr.
    const RecordedQuad* topmostAt(Vec2 worldPoint) const;

private:
    // The recorder's copy of a name, found without copying it again: by the
    // string it was read from when that was seen before (checked, since a
    // freed string's place may hold another name later), else by its text.
    QuadName keep(const std::string& name);
    struct Names {
        const Texture* texture = nullptr;
        QuadName name, file;
    };

    std::vector<RecordedQuad> current_, last_;
    Names lastTexture_;  // the texture of the previous quad of this frame
    std::unordered_map<const std::string*, const std::string*> kept_;
    FrameInfo info_{}, lastInfo_{};
    unsigned drawCalls_ = 0, drawCallsLast_ = 0;
    bool inFrame_ = false;
    std::uint64_t frames_ = 0;
};

}  // namespace eng
