#include "engine/core/ref.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {
std::size_t g_live = 0;  // all on the main thread, like the objects themselves
}  // namespace

Ref::Ref() { ++g_live; }

Ref::~Ref() { --g_live; }

std::size_t Ref::liveCount() { return g_live; }

void Ref::retain() { ++refs_; }

void Ref::release() {
    assert(refs_ > 0 && "release of an object with no references");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* obj) { objects_.push_back(obj); }

void AutoreleasePool::drain() {
    // Destructors may autorelease more objects; keep going until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* obj : batch) obj->release();
    }
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

}  // namespace eng
