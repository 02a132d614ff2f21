// Skeletons: the skeleton JSON, then a line "@@", then its atlas; played for a few frames.
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string skeleton, atlas;
    fuzzing::splitInput(data, size, skeleton, atlas);
    fuzzing::writeInput("in.json", reinterpret_cast<const uint8_t*>(skeleton.data()), skeleton.size());
    // Written even when there is no "@@" line: the empty file replaces the atlas of the previous
    // input.
    fuzzing::writeInput("in.atlas", reinterpret_cast<const uint8_t*>(atlas.data()), atlas.size());
    if (auto* s = engine::SkeletonAnimation::createWithJsonFile("in.json", "in.atlas", 1.0f)) {
        // Track 0 is replaced by each name in turn, while track 1 queues them all with a delay of
        // 0.1.
        for (const char* name : {"idle", "chuxian", "xunhuan", "saodi", "animation"}) {
            s->setAnimation(0, name, true);
            s->addAnimation(1, name, false, 0.1f);
        }
        for (int i = 0; i < 4; ++i) s->update(0.25f);
    }
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}
