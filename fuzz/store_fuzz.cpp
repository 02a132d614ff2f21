// The key-value store's file.
#include <filesystem>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzzing::writeInput("UserDefault.json", data, size);
    auto& store = engine::KeyValueStore::getInstance();
    store.open(path);
    store.getBoolForKey("a");
    store.getIntegerForKey("coin");
    store.getFloatForKey("f");
    store.getStringForKey("s");
    store.setIntegerForKey("coin", 3);
    store.flush();
    store.open(path);
    // The value was set, flushed and read back after reopening the same path, so it must survive
    // the trip through the file whatever bytes the input held. Any other result traps, which the
    // fuzzer records as a crash.
    if (store.getIntegerForKey("coin") != 3) __builtin_trap();
    // A damaged file was moved aside: clear those away.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fuzzing::workDir(), ec))
        if (e.path().filename().string().rfind("UserDefault.json.", 0) == 0) std::filesystem::remove(e.path(), ec);
    return 0;
}
