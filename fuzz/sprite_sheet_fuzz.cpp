// Sprite sheets: the JSON description beside a picture.
#include "fuzz_input.h"

// Adds the sheet, removes it by file name, then clears the remaining frames, pool and textures so
// the next input does not find them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeInput("in.plist", data, size);
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("in.plist");
    cache.removeSpriteFramesFromFile("in.plist");
    cache.removeSpriteFrames();
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}
