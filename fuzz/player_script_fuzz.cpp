// Headless player scripts.
#include <string>
#include <vector>

#include "script.h"

// Turns each command's two ends and each error back into text, so text() is also run on values
// from malformed scripts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<headless::ScriptError> errors;
    auto commands = headless::parseScript(std::string(reinterpret_cast<const char*>(data), size), errors);
    for (const auto& c : commands) {
        c.from.text();
        c.to.text();
    }
    for (const auto& e : errors) e.text();
    return 0;
}
