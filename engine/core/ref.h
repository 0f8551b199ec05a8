// Intrusive reference counting and the autorelease pool.
//
// Contract: an object starts with one reference owned by whoever created it.
// Factories hand that reference to the pool (autorelease), so a new object
// lives until the end of the frame unless somebody retains it; the pool is
// drained once per frame by the director.  A parent node retains its children.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when none is left.
    void release();
    // Hands one reference to the current autorelease pool.
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }
    // Objects alive now, of every Ref type: a soak run checks that leaving a
    // screen brings it back to where it was.
    static std::size_t liveCount();

protected:
    Ref();

private:
    unsigned refs_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* obj);
    // Releases every object added since the last drain.  Objects autoreleased
    // while draining (by destructors) are released in the same drain.
    void drain();
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* obj) const;

private:
    std::vector<Ref*> objects_;
};

// Allocate, initialise, hand to the pool.  A failed initialisation yields
// nullptr and no object.  T must have a default constructor and an init(...)
// returning bool.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new (std::nothrow) T();
    if (obj && obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// A strong handle: retains what it holds, releases on reset or destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator!=(const RefPtr& o) const { return p_ != o.p_; }

private:
    T* p_ = nullptr;
};

}  // namespace eng
