// Particle files, run for a few frames.
#include "fuzz_input.h"

// A file that gives no system skips the run; otherwise a held reference covers four steps of 0.1,
// or 0.4 in total.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeInput("in.plist", data, size);
    if (engine::ParticleSystem* p = engine::ParticleSystem::create("in.plist")) {
        p->retain();
        for (int i = 0; i < 4; ++i) p->update(0.1f);
        p->release();
    }
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}
