#include "engine/render/gl/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/resources/texture.h"

namespace eng {

namespace {

// 16-bit indices address 65536 vertices: a batch holds at most this many quads.
constexpr std::size_t kMaxQuadsPerBatch = 65536 / 4;

const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    // Textures are premultiplied on upload; premultiply the tint too.
    gl_FragColor = texture2D(u_tex, v_uv) * vec4(v_color.rgb * v_color.a, v_color.a);
}
)";

GlRenderer* g_hookOwner = nullptr;

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    if (!s) return 0;
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetShaderInfoLog(s, sizeof info - 1, nullptr, info);
        log("GlRenderer: shader does not compile: %s", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool sameClip(const Rect& a, const Rect& b) { return a == b; }

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    forgetAllTextures();
    destroyGlObjects();
    if (g_hookOwner == this) {
        g_hookOwner = nullptr;
        Texture::setReleaseHook([](std::uint32_t) {});
    }
}

bool GlRenderer::init() {
    destroyGlObjects();
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetProgramInfoLog(prog, sizeof info - 1, nullptr, info);
        log("GlRenderer: shader does not link: %s", info);
        glDeleteProgram(prog);
        return false;
    }
    program_ = prog;
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    maxTextureSide_ = maxSide > 0 ? maxSide : 2048;
    locProj_ = glGetUniformLocation(prog, "u_proj");
    locTex_ = glGetUniformLocation(prog, "u_tex");
    locPos_ = glGetAttribLocation(prog, "a_pos");
    locUv_ = glGetAttribLocation(prog, "a_uv");
    locColor_ = glGetAttribLocation(prog, "a_color");

    // One index buffer for the largest batch: quad q uses vertices 4q..4q+3
    // (corners bottom-left, bottom-right, top-left, top-right).
    std::vector<GLushort> idx(kMaxQuadsPerBatch * 6);
    for (std::size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        auto b = static_cast<GLushort>(q * 4);
        GLushort* o = &idx[q * 6];
        o[0] = b; o[1] = static_cast<GLushort>(b + 1); o[2] = static_cast<GLushort>(b + 2);
        o[3] = static_cast<GLushort>(b + 2); o[4] = static_cast<GLushort>(b + 1); o[5] = static_cast<GLushort>(b + 3);
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLushort)), idx.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vbo_);
    vboCapacity_ = 0;

    // Colour quads sample a white texel, so they share the one shader and
    // batch with each other like sprites do.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    g_hookOwner = this;
    Texture::setReleaseHook([](std::uint32_t handle) {
        if (g_hookOwner) g_hookOwner->releaseTextureHandle(handle);
    });
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::destroyGlObjects() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    program_ = vbo_ = ibo_ = whiteTexture_ = 0;
    vboCapacity_ = 0;
}

void GlRenderer::forgetAllTextures() {
    lastTexture_ = nullptr;
    lastHandle_ = 0;
    for (auto& [name, up] : uploaded_) {
        GLuint n = name;
        glDeleteTextures(1, &n);
        // The texture outlives this renderer: drop the stale name so that a
        // later renderer uploads it afresh.
        const_cast<Texture*>(up.texture)->backendHandle = 0;
    }
    uploaded_.clear();
}

void GlRenderer::contextRecreated() {
    lastTexture_ = nullptr;
    lastHandle_ = 0;
    // The old names died with the old context; deleting them would hit
    // whatever the new context handed out under the same numbers.
    for (auto& [name, up] : uploaded_) const_cast<Texture*>(up.texture)->backendHandle = 0;
    uploaded_.clear();
    program_ = vbo_ = ibo_ = whiteTexture_ = 0;
    vboCapacity_ = 0;
    init();
}

void GlRenderer::releaseTextureHandle(std::uint32_t handle) {
    if (handle == lastHandle_) lastTexture_ = nullptr, lastHandle_ = 0;
    auto it = uploaded_.find(handle);
    if (it == uploaded_.end()) return;  // not ours (or already forgotten)
    uploaded_.erase(it);
    GLuint n = handle;
    glDeleteTextures(1, &n);
}

std::uint32_t GlRenderer::textureFor(const Texture* texture) {
    if (!texture) return whiteTexture_;
    std::uint32_t h = texture->backendHandle;
    GLuint name = 0;
    if (h != 0) {
        auto it = uploaded_.find(h);
        if (it != uploaded_.end() && it->second.texture == texture) {
            if (it->second.generation == texture->generation()) return h;
            name = h;  // a page that took more pictures: the same name, new pixels
        }
    }
    const int w = texture->pixelsWide(), ht = texture->pixelsHigh();
    const auto& px = texture->pixels();
    if (w <= 0 || ht <= 0 || px.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(ht) * 4) return 0;
    if (w > maxTextureSide_ || ht > maxTextureSide_) {
        // The GPU would refuse it and sample black; leave its quads out and
        // say so once.
        if (tooLarge_.insert(texture->file()).second)
            log("GlRenderer: texture %s is %dx%d, larger than this GPU's %d; not drawn", texture->file().c_str(), w, ht,
                maxTextureSide_);
        return 0;
    }
    // Premultiplied on the GPU: linear filtering between an opaque texel and
    // a transparent one then fades the colour out instead of mixing in the
    // transparent texel's (usually black) colour, which would ring every
    // scaled sprite with a dark fringe.
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(ht);
    std::vector<std::uint8_t> pm(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned a = px[i * 4 + 3];
        for (int c = 0; c < 3; ++c) pm[i * 4 + c] = static_cast<std::uint8_t>((px[i * 4 + c] * a + 127) / 255);
        pm[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    if (name == 0) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top row first, so texture coordinate v = 0 is the top row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, ht, 0, GL_RGBA, GL_UNSIGNED_BYTE, pm.data());
    // Linear both ways: a picture drawn larger or smaller than its pixels
    // (the 1x set on a dense window, the background tiles) stays smooth.
    // Clamped edges: a tile's border samples its own edge texels, never the
    // opposite side, so repeated tiles join without a seam at any place or
    // scale; sheet frames keep transparent padding between them instead.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const_cast<Texture*>(texture)->backendHandle = name;
    uploaded_[name] = Uploaded{texture, texture->generation()};
    return name;
}

void GlRenderer::beginFrame(const FrameInfo& info) {
    frame_ = info;
    if (!(frame_.contentScaleFactor > 0)) frame_.contentScaleFactor = 1;
    viewportW_ = static_cast<int>(std::lround(info.windowPoints.width * frame_.contentScaleFactor));
    viewportH_ = static_cast<int>(std::lround(info.windowPoints.height * frame_.contentScaleFactor));
    vertices_.clear();
    batches_.clear();
    lastTexture_ = nullptr;
    lastHandle_ = 0;
}

void GlRenderer::submit(const DrawQuad& quad) {
    if (!program_) return;
    // Runs of quads share a texture (or a page): look it up once per run.
    const Texture* drawn = quad.texture ? quad.texture->drawnTexture() : nullptr;
    if (drawn != lastTexture_ || lastHandle_ == 0) {
        lastHandle_ = textureFor(drawn);
        lastTexture_ = drawn;
    }
    const std::uint32_t tex = lastHandle_;
    if (tex == 0) return;  // a texture that cannot be drawn
    if (batches_.empty() || batches_.back().glTexture != tex || batches_.back().blend != quad.blend ||
        batches_.back().clipped != quad.clipped || (quad.clipped && !sameClip(batches_.back().clip, quad.clip)) ||
        batches_.back().quads >= kMaxQuadsPerBatch) {
        batches_.push_back(Batch{tex, quad.blend, quad.clipped, quad.clip, vertices_.size() / 4, 0});
    }
    ++batches_.back().quads;
    const std::size_t at = vertices_.size();
    vertices_.resize(at + 4);
    Vertex* out = &vertices_[at];
    for (const QuadVertex& qv : quad.v) {
        float u = qv.u, v = qv.v;
        if (drawn != quad.texture) quad.texture->toDrawnUv(u, v);
        *out++ = Vertex{qv.pos.x, qv.pos.y, u, v, qv.color.r, qv.color.g, qv.color.b, qv.color.a};
    }
}

void GlRenderer::endFrame() {
    drawCallsLast_ = 0;
    quadsLast_ = static_cast<unsigned>(vertices_.size() / 4);
    if (!program_) return;

    glViewport(0, 0, viewportW_, viewportH_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const Color4B& cc = frame_.clearColor;
    glClearColor(cc.r / 255.f, cc.g / 255.f, cc.b / 255.f, cc.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (batches_.empty()) return;

    glUseProgram(program_);
    // Points to clip space: x in [0, W] and y in [0, H] (y up) to [-1, 1].
    const float W = frame_.windowPoints.width > 0 ? frame_.windowPoints.width : 1;
    const float H = frame_.windowPoints.height > 0 ? frame_.windowPoints.height : 1;
    const float proj[16] = {2 / W, 0, 0, 0, 0, 2 / H, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(locProj_, 1, GL_FALSE, proj);
    glUniform1i(locTex_, 0);
    glActiveTexture(GL_TEXTURE0);

    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > vboCapacity_) {
        vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(static_cast<GLuint>(locPos_));
    glEnableVertexAttribArray(static_cast<GLuint>(locUv_));
    glEnableVertexAttribArray(static_cast<GLuint>(locColor_));
    glEnable(GL_BLEND);

    const float f = frame_.contentScaleFactor;
    GLuint boundTex = 0;
    int blendState = -1;
    for (const Batch& b : batches_) {
        if (b.clipped) {
            // Clip rectangle in points -> whole pixels covering it.
            const int x0 = static_cast<int>(std::floor(b.clip.minX() * f + 0.001f));
            const int y0 = static_cast<int>(std::floor(b.clip.minY() * f + 0.001f));
            const int x1 = static_cast<int>(std::ceil(b.clip.maxX() * f - 0.001f));
            const int y1 = static_cast<int>(std::ceil(b.clip.maxY() * f - 0.001f));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const int want = b.blend == BlendMode::Additive ? 1 : 0;
        if (want != blendState) {
            // Premultiplied sources (the shader's output): "alpha" is
            // src + dst·(1 − a), "additive" src + dst.  The framebuffer keeps
            // coverage in alpha, so a screenshot of an opaque clear stays opaque.
            if (want)
                glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            blendState = want;
        }
        if (b.glTexture != boundTex) {
            glBindTexture(GL_TEXTURE_2D, b.glTexture);
            boundTex = b.glTexture;
        }
        const std::size_t base = b.firstQuad * 4 * sizeof(Vertex);
        const auto off = [base](std::size_t field) {
            return reinterpret_cast<const void*>(base + field);  // NOLINT: GL buffer offsets
        };
        glVertexAttribPointer(static_cast<GLuint>(locPos_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              off(offsetof(Vertex, x)));
        glVertexAttribPointer(static_cast<GLuint>(locUv_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              off(offsetof(Vertex, u)));
        glVertexAttribPointer(static_cast<GLuint>(locColor_), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              off(offsetof(Vertex, r)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCallsLast_;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisableVertexAttribArray(static_cast<GLuint>(locPos_));
    glDisableVertexAttribArray(static_cast<GLuint>(locUv_));
    glDisableVertexAttribArray(static_cast<GLuint>(locColor_));
}

void GlRenderer::finishFrame() {
    if (program_) glFinish();
}

bool GlRenderer::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
    width = viewportW_;
    height = viewportH_;
    if (width <= 0 || height <= 0) return false;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom row first; images go top row first.
    rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(&raw[static_cast<std::size_t>(height - 1 - y) * row], row, &rgba[static_cast<std::size_t>(y) * row]);
    }
    return true;
}

}  // namespace eng
