// The GL ES 2.0 renderer: draws the frame's quads in order, batching runs of
// consecutive quads that share texture, blend mode and clip into one draw
// call.  A picture that lies in a shared page (Texture::page) draws from the
// page's GL texture, its texture coordinates moved into the page, so runs of
// different pictures of one page batch too.  Uses only what WebGL 1 also has
// (no VAOs, 16-bit indices, NPOT textures with clamp-to-edge and no mipmaps).
//
// Pictures go up to the GPU at the end of the frame that first draws them:
// the frame's new pictures are decoded and premultiplied together, on worker
// threads when there is enough of it, then uploaded; a picture of a page is
// copied into its place in the page's GL texture on its own (the page's
// other pictures wait for their own first draw).  A picture from a file
// hands its pixels over (Texture::takePixels) and keeps none once they are
// up, so the GPU holds the only copy.
//
// Contract: construct and use it with a current GL ES 2 context; one
// GlRenderer owns the GL names of every texture it uploaded and frees them
// when the texture dies (through the texture release hook) or when the
// renderer itself goes away (the texture then forgets the stale handle and
// is uploaded again by the next renderer).
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/renderer.h"

namespace eng {

class GlRenderer : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shader and creates the buffers.  False (with a log line)
    // when the context cannot do it; the renderer then draws nothing.
    bool init();
    bool ready() const { return program_ != 0; }

    // Start-up without a context yet: the first frame is built as usual, and
    // at its end, once its pictures have started decoding on worker threads,
    // `open` is called to make a GL ES 2 context current (so the decoding
    // overlaps the driver's set-up); then the renderer inits and draws the
    // frame.  `open` returns false when there is no context: the renderer
    // then stays not ready() and draws nothing.
    void openContextAtFirstFrame(std::function<bool()> open);
    // Runs a pending `open` now (and inits), if no frame has done it yet;
    // false when the renderer is not ready() after it.
    bool openPendingContext();

    void beginFrame(const FrameInfo& info) override;
    void submit(const DrawQuad& quad) override;
    void endFrame() override;
    unsigned drawCallsLastFrame() const override { return drawCallsLast_; }

    // glFinish: without a swap, flush or finish, Mesa's llvmpipe keeps every
    // frame's commands (and their memory) queued and a long run grows
    // without bound.  Finish rather than flush: over 10,000 offscreen frames
    // both hold RSS flat, finish the lower (0.14 GB against 0.18 GB: no
    // frames in flight on the rasteriser's threads), at a wall time within
    // the machine's noise of flush; with no window, nobody waits on it.
    void finishFrame() override;

    // Quads drawn by the last finished frame.
    unsigned quadsLastFrame() const { return quadsLast_; }
    // The largest texture side the context takes (GL_MAX_TEXTURE_SIZE).
    int maxTextureSide() const { return maxTextureSide_; }
    // Textures currently uploaded by this renderer.
    std::size_t liveTextures() const { return uploaded_.size(); }

    // The framebuffer of the frame just drawn (call after endFrame, before
    // the buffer swap): straight RGBA rows, top row first.
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const;

    // After the platform lost and re-created its context: every GL name is
    // gone, so forget them and build the shader again.  Textures go up again
    // on their next use, decoded from their files again (those made from
    // RGBA in memory kept theirs); a page brings back every picture that
    // was in it.  False when the shader cannot be built in the new context.
    bool contextRecreated();

    // Frees one texture name (called by the texture release hook).
    void releaseTextureHandle(std::uint32_t handle);

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Batch {
        const Texture* texture;  // what is bound: a texture, a page, or nullptr (white)
        std::uint32_t glTexture;  // its GL name, known at the frame's end
        BlendMode blend;
        bool clipped;
        Rect clip;
        std::size_t firstQuad;
        std::size_t quads;
    };
    struct Upload;
    class UploadRun;

    // Notes a texture drawn this frame that is not on the GPU yet (or a
    // picture not yet in its page's GL texture).
    void noteDrawn(const Texture* picture);
    // Whether that texture's GL name holds its current pixels (a page: at
    // its current size).
    bool isUploaded(const Texture* drawn) const;
    // The CPU side of this frame's uploads (decode, premultiply), not started.
    std::vector<Upload> collectUploads();
    // The GL side of one upload, once its CPU side is done; its pixels go.
    void upload(Upload& u);
    std::uint32_t glNameFor(const Texture* drawn) const;
    // A page grown since it went up: a larger GL texture with the old one
    // copied into it on the GPU, so the pictures in it are not decoded
    // again.  False when it is not ours to grow or the copy cannot be made.
    bool growOnGpu(const Texture* page);
    // Batches whose texture cannot be drawn leave with their quads; the
    // batches around them join when they can.
    void dropUndrawable();
    void forgetAllTextures();
    void destroyGlObjects();

    std::uint32_t program_ = 0;
    std::uint32_t vbo_ = 0, ibo_ = 0;
    std::uint32_t whiteTexture_ = 0;
    std::uint32_t copyFramebuffer_ = 0;  // reads a page's old GL texture when it grows
    int locProj_ = -1, locTex_ = -1, locPos_ = -1, locUv_ = -1, locColor_ = -1;
    std::size_t vboCapacity_ = 0;

    FrameInfo frame_{};
    int viewportW_ = 0, viewportH_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    unsigned drawCallsLast_ = 0;
    const Texture* lastPicture_ = nullptr;  // the texture of the quad before
    // Textures of this frame to upload, in the order first drawn.
    std::vector<const Texture*> toUpload_;
    std::unordered_set<const Texture*> toUploadSet_;
    std::function<bool()> openContext_;
    unsigned quadsLast_ = 0;

    int maxTextureSide_ = 2048;
    std::unordered_set<std::string> tooLarge_;  // names, logged once each
    // GL name -> the texture that holds it in its backendHandle, and the
    // generation of its pixels that went up (a page that took another
    // picture since goes up again).
    struct Uploaded {
        const Texture* texture;
        std::uint32_t generation;
        int w, h;  // of its GL storage
    };
    std::unordered_map<std::uint32_t, Uploaded> uploaded_;
};

}  // namespace eng
