// List text ("{1,2,3}") and point, size and rect text ("{1,2}").
#include <string>

#include "framework/KivUtils.h"
#include "fuzz_input.h"

// The first three parsers get a C string and stop at a zero byte, while the splitters receive the
// whole text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kiv::KivUtils::toPoint(text.c_str());
    kiv::KivUtils::toSize(text.c_str());
    kiv::KivUtils::toRect(text.c_str());
    // The empty separator is the edge case, as it matches at every position.
    for (const char* sep : {",", "|", ";", ""}) {
        kiv::KivUtils::SplitString(text, sep);
        kiv::KivUtils::SplitStringToInt(text, sep);
        kiv::KivUtils::SplitStringToFloat(text, sep);
    }
    return 0;
}
