#include "engine/render/gl/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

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

// Premultiplied on the GPU: linear filtering between an opaque texel and a
// transparent one then fades the colour out instead of mixing in the
// transparent texel's (usually black) colour, which would ring every scaled
// sprite with a dark fringe.
void premultiply(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
        const unsigned a = in[3];
        out[0] = static_cast<std::uint8_t>((in[0] * a + 127) / 255);
        out[1] = static_cast<std::uint8_t>((in[1] * a + 127) / 255);
        out[2] = static_cast<std::uint8_t>((in[2] * a + 127) / 255);
        out[3] = static_cast<std::uint8_t>(a);
    }
}

// Linear both ways: a picture drawn larger or smaller than its pixels (the
// 1x set on a dense window, the background tiles) stays smooth.  Clamped
// edges: a tile's border samples its own edge texels, never the opposite
// side, so repeated tiles join without a seam at any place or scale; sheet
// frames keep transparent padding between them instead, and pictures in a
// page their ring of edge copies.
void setSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Worker threads for the CPU side of uploads; none where the build has no
// threads (the browser edition without shared memory).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
constexpr unsigned kMaxUploadWorkers = 6;
// Less than this many pixels in all decode faster than threads start.
constexpr std::size_t kPixelsWorthThreads = 256 * 256;

}  // namespace

// One texture's way to the GPU: its pixels decoded and premultiplied (a
// picture of a page: ringed with its edge copies), made off the GL thread.
// The texture hands its pixels over (a picture from a file keeps none), and
// they are premultiplied where they lie: one copy of a picture's pixels at
// a time, two only while a page's picture is copied into its ring.
struct GlRenderer::Upload {
    const Texture* texture = nullptr;  // a texture of its own, or a picture of a page
    const Texture* page = nullptr;     // its page, or nullptr
    Texture::PixelBuffer rgba;
    int w = 0, h = 0;                  // of rgba
    std::string failure;               // a failed decode, logged on the GL thread
    bool ok = false;

    std::size_t cost() const {
        return static_cast<std::size_t>(texture->pixelsWide()) * static_cast<std::size_t>(texture->pixelsHigh());
    }
    // Touches this texture only, so uploads of different textures run side by side.
    void prepare() {
        Texture::PixelBuffer px = texture->takePixels(failure);
        const int tw = texture->pixelsWide(), th = texture->pixelsHigh();
        const std::size_t n = static_cast<std::size_t>(tw) * static_cast<std::size_t>(th);
        const bool whole = tw > 0 && th > 0 && px.size() >= n * 4;
        if (!page) {
            if (!whole) return;  // nothing to draw it with
            w = tw;
            h = th;
            premultiply(px.data(), px.data(), n);
            rgba = std::move(px);
        } else {
            const int pad = Texture::kPagePadding;
            w = tw + 2 * pad;
            h = th + 2 * pad;
            const std::size_t ringed = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
            rgba = Texture::PixelBuffer::allocate(ringed);
            if (rgba.empty()) return;
            if (!whole) {
                // A picture that does not decode stays clear in its page.
                std::fill_n(rgba.data(), ringed, std::uint8_t{0});
            } else {
                premultiply(px.data(), px.data(), n);
                Texture::copyWithEdgeRing(px.data(), tw, th, rgba.data(), static_cast<std::size_t>(w) * 4);
            }
        }
        ok = true;
    }
};

// Prepares uploads on worker threads and on the thread that finishes the
// run, which hands each one on (to the GPU) as soon as it is prepared: the
// pixels of a frame's new pictures are never all in memory at once, only
// those being decoded and those waiting for their turn on the GL thread.
class GlRenderer::UploadRun {
public:
    explicit UploadRun(std::vector<Upload>& uploads) : uploads_(uploads) {
        // The largest first, so the last to finish is a small one.
        order_.resize(uploads.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t a, std::size_t b) { return uploads[a].cost() > uploads[b].cost(); });
    }
    UploadRun(const UploadRun&) = delete;
    UploadRun& operator=(const UploadRun&) = delete;
    ~UploadRun() { cancel(); }

    // Workers for this run: none for a small one unless the calling thread
    // is busy elsewhere meanwhile.
    void start(bool callerBusy) {
        if (!kThreads || uploads_.empty()) return;
        std::size_t pixels = 0;
        for (const Upload& u : uploads_) pixels += u.cost();
        if (!callerBusy && (uploads_.size() < 2 || pixels < kPixelsWorthThreads)) return;
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        const std::size_t want = std::min<std::size_t>({uploads_.size() - (callerBusy ? 0 : 1), cores - 1,
                                                        kMaxUploadWorkers});
        for (std::size_t i = 0; i < want; ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (...) {
                break;  // no thread to be had: the caller does the rest
            }
        }
    }
    // Hands every upload to `ready` on this thread, each as soon as it is
    // prepared (here or by a worker), then waits for the workers.
    template <typename Ready>
    void finish(Ready&& ready) {
        std::size_t handed = 0;
        while (handed < uploads_.size()) {
            std::size_t i = kNone;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // All taken: what is not handed on yet is a worker's.
                if (prepared_.empty() && next_.load() >= order_.size())
                    done_.wait(lock, [&] { return !prepared_.empty(); });
                if (!prepared_.empty()) {
                    i = prepared_.front();
                    prepared_.pop_front();
                }
            }
            if (i == kNone) {
                // Nothing prepared yet: prepare the next one here.
                const std::size_t k = next_.fetch_add(1);
                if (k >= order_.size()) continue;  // a worker took the last
                i = order_[k];
                uploads_[i].prepare();
            }
            ready(uploads_[i]);
            ++handed;
        }
        join();
    }
    // Prepares nothing more; waits for what the workers are at.
    void cancel() {
        next_.store(order_.size());
        join();
    }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    void work() {
        for (std::size_t k; (k = next_.fetch_add(1)) < order_.size();) {
            uploads_[order_[k]].prepare();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                prepared_.push_back(order_[k]);
            }
            done_.notify_one();
        }
    }
    void join() {
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }
    std::vector<Upload>& uploads_;
    std::vector<std::size_t> order_;
    std::atomic<std::size_t> next_{0};
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::size_t> prepared_;  // by workers, not handed on yet
};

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

    glGenFramebuffers(1, &copyFramebuffer_);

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
    if (copyFramebuffer_) glDeleteFramebuffers(1, &copyFramebuffer_);
    program_ = vbo_ = ibo_ = whiteTexture_ = copyFramebuffer_ = 0;
    vboCapacity_ = 0;
}

void GlRenderer::forgetAllTextures() {
    lastPicture_ = nullptr;
    for (auto& [name, up] : uploaded_) {
        GLuint n = name;
        glDeleteTextures(1, &n);
        // The texture outlives this renderer: drop the stale name so that a
        // later renderer uploads it afresh.
        const_cast<Texture*>(up.texture)->backendHandle = 0;
    }
    uploaded_.clear();
}

bool GlRenderer::contextRecreated() {
    lastPicture_ = nullptr;
    // The old names died with the old context; deleting them would hit
    // whatever the new context handed out under the same numbers.
    for (auto& [name, up] : uploaded_) const_cast<Texture*>(up.texture)->backendHandle = 0;
    uploaded_.clear();
    program_ = vbo_ = ibo_ = whiteTexture_ = copyFramebuffer_ = 0;
    vboCapacity_ = 0;
    // What the lost context left in the error flags (WebGL reports the loss
    // itself once) is not the new context's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (init()) return true;
    destroyGlObjects();
    return false;
}

void GlRenderer::releaseTextureHandle(std::uint32_t handle) {
    lastPicture_ = nullptr;
    auto it = uploaded_.find(handle);
    if (it == uploaded_.end()) return;  // not ours (or already forgotten)
    uploaded_.erase(it);
    GLuint n = handle;
    glDeleteTextures(1, &n);
}

void GlRenderer::openContextAtFirstFrame(std::function<bool()> open) { openContext_ = std::move(open); }

bool GlRenderer::openPendingContext() {
    if (program_) return true;
    if (!openContext_) return false;
    const std::function<bool()> open = std::move(openContext_);
    openContext_ = nullptr;
    if (!open()) return false;
    if (!init()) {
        destroyGlObjects();
        return false;
    }
    return true;
}

bool GlRenderer::isUploaded(const Texture* drawn) const {
    if (!drawn) return true;
    const std::uint32_t h = drawn->backendHandle;
    if (h == 0) return false;
    auto it = uploaded_.find(h);
    return it != uploaded_.end() && it->second.texture == drawn && it->second.generation == drawn->generation();
}

std::uint32_t GlRenderer::glNameFor(const Texture* drawn) const {
    if (!drawn) return whiteTexture_;
    return isUploaded(drawn) ? drawn->backendHandle : 0;
}

void GlRenderer::noteDrawn(const Texture* picture) {
    if (!picture) return;
    const Texture* page = picture->page();
    const bool needed = page ? !picture->inPageTexture || !isUploaded(page) : !isUploaded(picture);
    if (needed && toUploadSet_.insert(picture).second) toUpload_.push_back(picture);
}

std::vector<GlRenderer::Upload> GlRenderer::collectUploads() {
    std::vector<Upload> out;
    std::unordered_set<const Texture*> remade;
    for (const Texture* t : toUpload_) {
        const Texture* page = t->page();
        if (!page) {
            // Known too large (once the context tells): not decoded and
            // premultiplied again each frame only to be left out.
            if (program_ && tooLarge_.count(t->file()) != 0) continue;
            if (!isUploaded(t)) out.push_back(Upload{t, nullptr, {}, 0, 0, {}, false});
            continue;
        }
        if (!isUploaded(page) && remade.insert(page).second && !growOnGpu(page)) {
            // The page's GL texture is made anew (first use, a lost context,
            // a page grown since): the pictures drawn before go up again
            // with it, decoded from their files again, the others when they
            // are first drawn.
            for (const Texture* p : page->pagePictures()) {
                const bool drawnBefore = p->inPageTexture;
                p->inPageTexture = false;
                if (drawnBefore && toUploadSet_.count(p) == 0) out.push_back(Upload{p, page, {}, 0, 0, {}, false});
            }
        }
        if (!t->inPageTexture) out.push_back(Upload{t, page, {}, 0, 0, {}, false});
    }
    return out;
}

bool GlRenderer::growOnGpu(const Texture* page) {
    if (!program_ || !copyFramebuffer_ || page->backendHandle == 0) return false;
    auto it = uploaded_.find(page->backendHandle);
    if (it == uploaded_.end() || it->second.texture != page) return false;
    const int w = page->pixelsWide(), h = page->pixelsHigh();
    if (w > maxTextureSide_ || h > maxTextureSide_) return false;
    const GLuint old = page->backendHandle;
    const int keptW = std::min(it->second.w, w), keptH = std::min(it->second.h, h);
    glBindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, old, 0);
    GLuint grown = 0;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) glGenTextures(1, &grown);
    if (grown) {
        glBindTexture(GL_TEXTURE_2D, grown);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        setSampling();
        // Texel (x, y) of the old texture is pixel (x, y) of the
        // framebuffer it is attached to: the pictures keep their places.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, keptW, keptH);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (grown && glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &grown);
        grown = 0;
    }
    if (!grown) return false;  // made anew from the pictures' files instead
    GLuint oldName = old;
    glDeleteTextures(1, &oldName);
    uploaded_.erase(it);
    const_cast<Texture*>(page)->backendHandle = grown;
    uploaded_[grown] = Uploaded{page, page->generation(), w, h};
    lastPicture_ = nullptr;
    return true;
}

void GlRenderer::upload(Upload& u) {
    if (!u.failure.empty()) u.texture->reportDecodeFailure(u.failure);
    if (!u.ok) return;
    const Texture* gpuTexture = u.page ? u.page : u.texture;
    if (!isUploaded(gpuTexture)) {
        const int w = gpuTexture->pixelsWide(), ht = gpuTexture->pixelsHigh();
        if (w > maxTextureSide_ || ht > maxTextureSide_) {
            // The GPU would refuse it and sample black; leave its quads
            // out and say so once.
            if (tooLarge_.insert(gpuTexture->file()).second)
                log("GlRenderer: texture %s is %dx%d, larger than this GPU's %d; not drawn",
                    gpuTexture->file().c_str(), w, ht, maxTextureSide_);
            u.rgba.reset();
            return;
        }
        // Ours already (a page grown since, a texture drawn again): the
        // same name, new storage.
        GLuint name = 0;
        auto it = uploaded_.find(gpuTexture->backendHandle);
        if (gpuTexture->backendHandle != 0 && it != uploaded_.end() && it->second.texture == gpuTexture)
            name = gpuTexture->backendHandle;
        if (name == 0) glGenTextures(1, &name);
        if (name == 0) {
            u.rgba.reset();  // no name to be had (a context lost meanwhile)
            return;
        }
        glBindTexture(GL_TEXTURE_2D, name);
        // Rows go up top row first, so texture coordinate v = 0 is the
        // top row.  A page starts empty: each picture goes into its
        // place when first drawn.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, ht, 0, GL_RGBA, GL_UNSIGNED_BYTE, u.page ? nullptr : u.rgba.data());
        setSampling();
        const_cast<Texture*>(gpuTexture)->backendHandle = name;
        uploaded_[name] = Uploaded{gpuTexture, gpuTexture->generation(), w, ht};
    } else if (u.page) {
        glBindTexture(GL_TEXTURE_2D, gpuTexture->backendHandle);
    }
    if (u.page) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, u.texture->pageX() - Texture::kPagePadding,
                        u.texture->pageY() - Texture::kPagePadding, u.w, u.h, GL_RGBA, GL_UNSIGNED_BYTE, u.rgba.data());
        u.texture->inPageTexture = true;
    }
    // The GPU has them: the only copy from now on.
    u.rgba.reset();
}

void GlRenderer::beginFrame(const FrameInfo& info) {
    frame_ = info;
    if (!(frame_.contentScaleFactor > 0)) frame_.contentScaleFactor = 1;
    viewportW_ = static_cast<int>(std::lround(info.windowPoints.width * frame_.contentScaleFactor));
    viewportH_ = static_cast<int>(std::lround(info.windowPoints.height * frame_.contentScaleFactor));
    vertices_.clear();
    batches_.clear();
    toUpload_.clear();
    toUploadSet_.clear();
    lastPicture_ = nullptr;
}

void GlRenderer::submit(const DrawQuad& quad) {
    if (!program_ && !openContext_) return;
    // Runs of quads share a picture: look it up once per run.
    if (quad.texture != lastPicture_) {
        noteDrawn(quad.texture);
        lastPicture_ = quad.texture;
    }
    const Texture* drawn = quad.texture ? quad.texture->drawnTexture() : nullptr;
    if (batches_.empty() || batches_.back().texture != drawn || batches_.back().blend != quad.blend ||
        batches_.back().clipped != quad.clipped || (quad.clipped && !sameClip(batches_.back().clip, quad.clip)) ||
        batches_.back().quads >= kMaxQuadsPerBatch) {
        batches_.push_back(Batch{drawn, 0, quad.blend, quad.clipped, quad.clip, vertices_.size() / 4, 0});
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

void GlRenderer::dropUndrawable() {
    if (std::none_of(batches_.begin(), batches_.end(), [](const Batch& b) { return b.glTexture == 0; })) return;
    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
    for (const Batch& b : batches_) {
        if (b.glTexture == 0) continue;
        for (std::size_t q = b.firstQuad; q < b.firstQuad + b.quads; ++q) {
            const Batch* last = batches.empty() ? nullptr : &batches.back();
            if (!last || last->glTexture != b.glTexture || last->blend != b.blend || last->clipped != b.clipped ||
                (b.clipped && !sameClip(last->clip, b.clip)) || last->quads >= kMaxQuadsPerBatch)
                batches.push_back(Batch{b.texture, b.glTexture, b.blend, b.clipped, b.clip, vertices.size() / 4, 0});
            ++batches.back().quads;
            vertices.insert(vertices.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(q * 4),
                            vertices_.begin() + static_cast<std::ptrdiff_t>(q * 4 + 4));
        }
    }
    vertices_.swap(vertices);
    batches_.swap(batches);
}

void GlRenderer::endFrame() {
    drawCallsLast_ = 0;
    quadsLast_ = 0;
    if (!program_ && !openContext_) return;
    if (!program_ || !toUpload_.empty()) {
        std::vector<Upload> uploads = collectUploads();
        UploadRun run(uploads);
        // The first frame without a context: its pictures decode while the
        // driver sets the context up.
        const bool opening = !program_;
        run.start(opening);
        const bool ready = !opening || openPendingContext();
        toUpload_.clear();
        toUploadSet_.clear();
        if (!ready) {
            run.cancel();
            return;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        run.finish([this](Upload& u) { upload(u); });
    }
    for (Batch& b : batches_) b.glTexture = glNameFor(b.texture);
    dropUndrawable();
    quadsLast_ = static_cast<unsigned>(vertices_.size() / 4);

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
