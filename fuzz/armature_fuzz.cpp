// Armature files.
#include "fuzz_input.h"

// Adds the input by file name and removes it again, then empties the manager, pool and texture
// cache before the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeInput("in.json", data, size);
    auto& manager = engine::ArmatureDataManager::getInstance();
    manager.addArmatureFileInfo("in.json");
    manager.removeArmatureFileInfo("in.json");
    manager.removeAll();
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}
