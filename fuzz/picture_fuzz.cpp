// PNG and JPEG decoding.
#include "engine/image.h"
#include "engine/log.h"

// Undecodable input is accepted, but a decoded picture must keep within kMaxPictureSide and hold
// four bytes per pixel: 3 by 2 pixels means 24 bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    engine::Image img;
    if (img.initWithImageData(data, size) &&
        (img.getWidth() > engine::kMaxPictureSide || img.getHeight() > engine::kMaxPictureSide ||
         img.getDataLen() != (size_t)img.getWidth() * img.getHeight() * 4))
        __builtin_trap();
    return 0;
}
