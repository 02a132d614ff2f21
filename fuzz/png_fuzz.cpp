// PNG decoding: the common decoder (and the load-time check before it) against libpng. An input that
// starts with the PNG signature is a whole file; any other names a small header in its first bytes and
// gives the rest as the compressed image data or as the filtered rows, wrapped in sound chunks, so that
// the inflater and the unfiltering see more than CRC errors.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace {

void putBe32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char(v >> (24 - 8 * i));
}

std::string chunk(const char* type, const std::string& body) {
    std::string c;
    putBe32(c, (uint32_t)body.size());
    const std::string named = std::string(type, 4) + body;
    c += named;
    putBe32(c, (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(named.data()), (uInt)named.size()));
    return c;
}

// libpng's premultiplied pixels, as the picture path (libpng alone) gives them.
bool libpngPixels(const uint8_t* data, size_t size, std::vector<uint32_t>& px) {
    engine::Image img;
    if (!img.initWithImageData(data, size)) return false;
    engine::Texture t;
    if (!t.initWithImage(img)) return false;
    const uint32_t* p = static_cast<const engine::Texture&>(t).getPixels();
    px.assign(p, p + (size_t)img.getWidth() * img.getHeight());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::string file;
    if (size >= 8 && memcmp(data, kSig, 8) == 0) {
        file.assign(reinterpret_cast<const char*>(data), size);
    } else {
        if (size < 4) return 0;
        // Header: mode, width and height (1..64), colour type (RGB or RGBA, sometimes another).
        const int mode = data[0] & 1, w = 1 + (data[1] & 63), h = 1 + (data[2] & 63);
        const int types[] = {2, 6, 2, 6, 6, 2, 0, 4};
        const int colorType = types[data[3] & 7];
        std::string ihdr;
        putBe32(ihdr, (uint32_t)w);
        putBe32(ihdr, (uint32_t)h);
        ihdr += char(8);
        ihdr += char(colorType);
        ihdr += std::string(3, '\0');
        std::string body(reinterpret_cast<const char*>(data + 4), size - 4);
        if (mode == 1) {  // the rows themselves, compressed soundly
            uLongf n = compressBound((uLong)body.size());
            std::string z(n, '\0');
            if (compress(reinterpret_cast<Bytef*>(&z[0]), &n, reinterpret_cast<const Bytef*>(body.data()),
                         (uLong)body.size()) != Z_OK)
                return 0;
            z.resize(n);
            body = z;
        }
        file = std::string(reinterpret_cast<const char*>(kSig), 8) + chunk("IHDR", ihdr) + chunk("IDAT", body) +
               chunk("IEND", "");
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
    int w = 0, h = 0, iw = 0, ih = 0;
    const bool inspected = engine::inspectPNG(bytes, file.size(), iw, ih);
    std::vector<uint32_t> common, reference, any;
    if (engine::decodeCommonPNG(bytes, file.size(), common, w, h)) {
        // What the common decoder reads, libpng reads the same; and the load-time check passed it.
        if (!inspected || iw != w || ih != h) __builtin_trap();
        if (!libpngPixels(bytes, file.size(), reference) || reference != common) __builtin_trap();
    }
    if (engine::decodePremultiplied(bytes, file.size(), any, w, h) &&
        (w <= 0 || h <= 0 || w > engine::kMaxPictureSide || h > engine::kMaxPictureSide || any.size() != (size_t)w * h))
        __builtin_trap();
    return 0;
}
