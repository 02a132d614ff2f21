// Intrusive reference counting with an autorelease pool drained at the end of each frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    void retain() { ++_refCount; }
    void release();
    // Hands one reference to the current autorelease pool; it is released when the pool drains.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _refCount; }

protected:
    Ref() = default;
    Ref(const Ref&) : _refCount(1) {}
    Ref& operator=(const Ref&) { return *this; }

public:
    virtual ~Ref();

private:
    unsigned _refCount = 1;
};

// The pool that autorelease() fills; Director drains it after each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* r) { _objects.push_back(r); }
    void drain();
    size_t size() const { return _objects.size(); }
    bool contains(const Ref* r) const;

private:
    std::vector<Ref*> _objects;
    bool _draining = false;
};

// Owning handle: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : _p(o._p) { if (_p) _p->retain(); }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(RefPtr o) { std::swap(_p, o._p); return *this; }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
    void swap(RefPtr& o) { std::swap(_p, o._p); }

private:
    T* _p = nullptr;
};

// A boxed integer, the payload of notifications that carry a number.
class Integer : public Ref {
public:
    static Integer* create(int v);
    int getValue() const { return _value; }

private:
    explicit Integer(int v) : _value(v) {}
    int _value;
};

// Standard factory: T::create(args...) -> new T, init(args...), autoreleased, or null when init fails.
template <class T, class... A>
T* createAutoreleased(A&&... args) {
    T* p = new T();
    if (p->init(std::forward<A>(args)...)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

}  // namespace engine

#define ENGINE_CREATE_FUNC(T) \
    static T* create() { return ::engine::createAutoreleased<T>(); }
