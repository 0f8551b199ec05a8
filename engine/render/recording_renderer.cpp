#include "engine/render/recording_renderer.h"

#include <algorithm>
#include <unordered_set>

#include "engine/resources/texture.h"

namespace eng {

Rect RecordedQuad::bounds() const {
    float x0 = quad.v[0].pos.x, x1 = x0, y0 = quad.v[0].pos.y, y1 = y0;
    for (const QuadVertex& v : quad.v) {
        x0 = std::min(x0, v.pos.x);
        x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        y1 = std::max(y1, v.pos.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Vec2 RecordedQuad::center() const {
    Rect b = bounds();
    return Vec2(b.midX(), b.midY());
}

namespace {
// Every name any recorder has recorded, once; never freed, so recorded quads
// stay readable whatever outlives what.  The content has a bounded set of
// picture and frame names.
const std::string* pooled(const std::string& name) {
    static auto* pool = new std::unordered_set<std::string>();
    return &*pool->insert(name).first;
}
}  // namespace

QuadName RecordingRenderer::keep(const std::string& name) {
    if (name.empty()) return QuadName();
    auto it = kept_.find(&name);
    if (it != kept_.end() && *it->second == name) return QuadName(*it->second);
    // Sources come and go with sprite frames and textures; forget them all
    // now and then rather than remember every place a name ever lived.
    if (kept_.size() >= 4096) kept_.clear();
    const std::string* copy = pooled(name);
    kept_[&name] = copy;
    return QuadName(*copy);
}

void RecordingRenderer::beginFrame(const FrameInfo& info) {
    current_.clear();
    lastTexture_ = Names();
    info_ = info;
    drawCalls_ = 0;
    inFrame_ = true;
}

void RecordingRenderer::submit(const DrawQuad& quad) {
    if (!inFrame_) return;
    bool newCall = current_.empty();
    if (!newCall) {
        const DrawQuad& prev = current_.back().quad;
        const Texture* prevDrawn = prev.texture ? prev.texture->drawnTexture() : nullptr;
        const Texture* drawn = quad.texture ? quad.texture->drawnTexture() : nullptr;
        newCall = prevDrawn != drawn || prev.blend != quad.blend || prev.clipped != quad.clipped ||
                  (quad.clipped && !(prev.clip == quad.clip));
    }
    if (newCall) ++drawCalls_;
    RecordedQuad& r = current_.emplace_back();
    r.quad = quad;
    r.quad.frameName = keep(quad.frameName);
    if (quad.texture) {
        // A texture lives at least through the frame that draws it.
        if (quad.texture != lastTexture_.texture)
            lastTexture_ = {quad.texture, keep(quad.texture->name()), keep(quad.texture->file())};
        r.textureName = lastTexture_.name;
        r.textureFile = lastTexture_.file;
        r.resolutionScale = quad.texture->resolutionScale();
    }
}

void RecordingRenderer::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    // The previous finished frame lands in current_ and is cleared next, so both vectors keep
    // their storage for reuse.
    last_.swap(current_);
    current_.clear();
    lastInfo_ = info_;
    drawCallsLast_ = drawCalls_;
    ++frames_;
}

std::vector<const RecordedQuad*> RecordingRenderer::findByFrameName(const std::string& frameName) const {
    std::vector<const RecordedQuad*> out;
    for (const RecordedQuad& q : last_)
        if (q.quad.frameName == frameName) out.push_back(&q);
    return out;
}

std::vector<const RecordedQuad*> RecordingRenderer::findByTextureName(const std::string& textureName) const {
    std::vector<const RecordedQuad*> out;
    for (const RecordedQuad& q : last_)
        if (q.textureName == textureName) out.push_back(&q);
    return out;
}

std::vector<const RecordedQuad*> RecordingRenderer::findByNode(const Node* node) const {
    std::vector<const RecordedQuad*> out;
    for (const RecordedQuad& q : last_)
        if (q.quad.node == node) out.push_back(&q);
    return out;
}

int RecordingRenderer::indexOfNode(const Node* node) const {
    for (std::size_t i = 0; i < last_.size(); ++i)
        if (last_[i].quad.node == node) return static_cast<int>(i);
    return -1;
}

int RecordingRenderer::indexOfFrame(const std::string& frameName) const {
    for (std::size_t i = 0; i < last_.size(); ++i)
        if (last_[i].quad.frameName == frameName) return static_cast<int>(i);
    return -1;
}

// Walks backwards because later quads are drawn over earlier ones. The test uses the axis-aligned
// bounds, so a rotated quad also answers for points near its corners that it does not cover.
const RecordedQuad* RecordingRenderer::topmostAt(Vec2 worldPoint) const {
    for (auto it = last_.rbegin(); it != last_.rend(); ++it)
        if (it->bounds().containsPoint(worldPoint)) return &*it;
    return nullptr;
}

}  // namespace eng
