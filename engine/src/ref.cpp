#include "engine/ref.h"

#include <algorithm>
#include <cassert>

#include "engine/node.h"

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    assert(_refCount > 0);
    if (--_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    if (_draining) return;
    _draining = true;
    // Releasing may autorelease more objects; keep going until the pool is empty.
    while (!_objects.empty()) {
        // Removed children may be released now: their slots in the child lists go first.
        Node::compactRemovedChildren();
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* r : batch) r->release();
    }
    _draining = false;
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(_objects.begin(), _objects.end(), r) != _objects.end();
}

Integer* Integer::create(int v) {
    auto* p = new Integer(v);
    p->autorelease();
    return p;
}

}  // namespace engine
