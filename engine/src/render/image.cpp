/*
 * Decodes PNG and JPEG bytes into 8-bit RGBA pixels, writes pictures to files and counts or reads
 * pixels. Image holds straight alpha, top row first, while decodePremultiplied fills a caller's
 * vector with premultiplied pixels. For PNG it first tries decodeCommonPNG, which lets inspectPNG
 * check the chunks and then inflates and unfilters the rows itself; what that declines goes to
 * libpng. Vector code stands beside scalar loops that compute the same values and take the
 * leftovers. Scratch buffers and codecs of the quick paths are kept per thread, and the one cached
 * picture is guarded by a mutex.
 */
#include "engine/image.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>
#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/files.h"
#include "engine/log.h"
#include "pixel.h"

namespace engine {

namespace {

// Ignores ASCII case in `s` alone, so `suffix` itself has to be given in lower case.
bool hasSuffix(const std::string& s, const char* suffix) {
    size_t n = strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// mgr must stay the first member: libjpeg hands back a pointer to it, and jpegErrorExit casts that
// to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects this handler not to return, and its default one ends the process. Here the
// message is stored and control jumps to the setjmp of the running decode or save, which cleans up
// and returns false.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}


}  // namespace

Image::Format Image::formatForPath(const std::string& path) {
    if (hasSuffix(path, ".png")) return Format::PNG;
    if (hasSuffix(path, ".jpg") || hasSuffix(path, ".jpeg")) return Format::JPEG;
    return Format::UNKNOWN;
}

bool Image::initWithImageFile(const std::string& name) {
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty()) {
        systemLog("render", "picture not found: \"%s\"", name.c_str());
        return false;
    }
    std::string bytes;
    if (!FileUtils::readFile(full, bytes)) {
        systemLog("render", "picture unreadable: \"%s\"", full.c_str());
        return false;
    }
    if (!initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        systemLog("render", "picture cannot be decoded: \"%s\"", full.c_str());
        return false;
    }
    // Set last, because initWithImageData clears the path.
    _path = full;
    return true;
}

// Goes by the first bytes, not by a file name. The old picture is dropped first and the decoders
// fill the members at their very end, so a failure leaves the image empty.
bool Image::initWithImageData(const uint8_t* data, size_t size) {
    _width = _height = 0;
    _data.clear();
    _path.clear();
    if (!data || size < 8) return false;
    static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (memcmp(data, kPngSig, 8) == 0) return decodePNG(data, size);
    if (data[0] == 0xFF && data[1] == 0xD8) return decodeJPEG(data, size);
    return false;
}

// The begin call reads the header and the finish call converts to 8-bit RGBA. The size check
// stands between them, so a small file that declares a huge picture is refused before its pixel
// buffer is allocated.
bool Image::decodePNG(const uint8_t* data, size_t size) {
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        systemLog("render", "PNG: %s", img.message);
        return false;
    }
    if (img.width == 0 || img.height == 0 || img.width > (unsigned)kMaxPictureSide ||
        img.height > (unsigned)kMaxPictureSide) {
        systemLog("render", "PNG: refused: declared size %ux%u is over the limit of %dx%d", img.width, img.height,
                  kMaxPictureSide, kMaxPictureSide);
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
        systemLog("render", "PNG: %s", img.message);
        png_image_free(&img);
        return false;
    }
    _width = (int)img.width;
    _height = (int)img.height;
    _data.swap(buf);
    return true;
}

// An error in a libjpeg call below the setjmp brings control back to it. The vectors are
// constructed above it, so the jump does not cross the construction of an object with a
// destructor.
bool Image::decodeJPEG(const uint8_t* data, size_t size) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    std::vector<uint8_t> buf, row;
    if (setjmp(err.jump)) {
        systemLog("render", "JPEG: %s", err.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<uint8_t*>(data), (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    // The decoder allocates its buffers for the declared size when decompression starts: check it first.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > (JDIMENSION)kMaxPictureSide ||
        cinfo.image_height > (JDIMENSION)kMaxPictureSide) {
        systemLog("render", "JPEG: refused: declared size %ux%u is over the limit of %dx%d",
                  (unsigned)cinfo.image_width, (unsigned)cinfo.image_height, kMaxPictureSide, kMaxPictureSide);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Asks for three channels whatever the file holds; a colour space libjpeg cannot convert ends
    // in the error handler.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int w = (int)cinfo.output_width, h = (int)cinfo.output_height;
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || cinfo.output_components != 3) {
        systemLog("render", "JPEG: unsupported picture %dx%d", w, h);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    buf.resize((size_t)w * h * 4);
    row.resize((size_t)w * 3);
    // One row per call goes through `row` and is widened from 3 to 4 bytes a pixel, with alpha
    // 255.
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = (int)cinfo.output_scanline;
        JSAMPROW rp = row.data();
        jpeg_read_scanlines(&cinfo, &rp, 1);
        uint8_t* out = &buf[(size_t)y * w * 4];
        for (int x = 0; x < w; ++x) {
            out[x * 4 + 0] = row[x * 3 + 0];
            out[x * 4 + 1] = row[x * 3 + 1];
            out[x * 4 + 2] = row[x * 3 + 2];
            out[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    _width = w;
    _height = h;
    _data.swap(buf);
    return true;
}

// Checks the input and sets the size. After true the caller must fill _data with w * h * 4 bytes;
// bad input leaves an empty image.
bool Image::beginRaw(const uint8_t* rgba, int w, int h) {
    _path.clear();
    if (!rgba || w <= 0 || h <= 0) {
        _width = _height = 0;
        _data.clear();
        return false;
    }
    _width = w;
    _height = h;
    return true;
}

bool Image::initWithRawData(const uint8_t* rgba, int w, int h) {
    if (!beginRaw(rgba, w, h)) return false;
    _data.assign(rgba, rgba + (size_t)w * h * 4);
    return true;
}

// Turns premultiplied pixels into straight ones with c * 255 / a, rounded to nearest. Channel 64
// under alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 gives a zero pixel. A channel above its
// alpha is clamped: 200 under 100 comes to 510 and becomes 255.
bool Image::initWithPremultipliedData(const uint8_t* rgba, int w, int h) {
    if (!beginRaw(rgba, w, h)) return false;
    const size_t n = (size_t)w * h;
    _data.resize(n * 4);
    // (c * 255 + a / 2) / a through a multiply: exact for numerators below 2^16.
    static const auto recip = [] {
        std::array<uint32_t, 256> r{};
        // Rounding 2^24 / a up makes it too large by less than 1, which adds less than 1/256 to
        // the quotient. A quotient that is not whole lies at least 1/254 below the next integer,
        // so the shift still cuts at the right one. For alpha 128 the entry is 131072, and 16384 *
        // 131072 >> 24 is 128.
        for (uint32_t a = 1; a < 256; ++a) r[a] = ((1u << 24) + a - 1) / a;
        return r;
    }();
    auto straight = [](uint32_t p) {
        const uint32_t a = p >> 24;
        if (a == 0) return 0u;
        if (a == 255) return p;
        // 64 bits wide, because for alpha 1 the multiplier is 2^24 and the product no longer fits
        // in 32.
        const uint64_t m = recip[a];
        const uint32_t half = a / 2;
        uint32_t r = (uint32_t)((((p & 0xFF) * 255 + half) * m) >> 24);
        uint32_t g = (uint32_t)(((((p >> 8) & 0xFF) * 255 + half) * m) >> 24);
        uint32_t b = (uint32_t)(((((p >> 16) & 0xFF) * 255 + half) * m) >> 24);
        return (r > 255 ? 255 : r) | ((g > 255 ? 255 : g) << 8) | ((b > 255 ? 255 : b) << 16) | (a << 24);
    };
    const uint32_t* src = reinterpret_cast<const uint32_t*>(rgba);
    uint32_t* dst = reinterpret_cast<uint32_t*>(_data.data());
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, in single precision: num * (1 / a) + 1/512 truncates to the same
    // integer. The rounding errors stay below 1e-4 while a quotient that is not whole lies at
    // least 1/255 below the next integer; a colour above its alpha ends above 255 either way.
    const __m128i zero = _mm_setzero_si128(), byte = _mm_set1_epi32(0xFF);
    const __m128 one = _mm_set1_ps(1.0f), bias = _mm_set1_ps(1.0f / 512.0f);
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_srli_epi32(p, 24);
        const __m128i clear = _mm_cmpeq_epi32(a, zero);
        if (_mm_movemask_epi8(clear) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), zero);
            continue;
        }
        const __m128i half = _mm_srli_epi32(a, 1);
        // Lanes with alpha 0 divide by 255 instead, which avoids a division by zero; their result
        // is cleared after the loop over the channels.
        const __m128 rc = _mm_div_ps(one, _mm_cvtepi32_ps(_mm_or_si128(a, _mm_and_si128(clear, byte))));
        __m128i out = _mm_slli_epi32(a, 24);
        for (int shift = 0; shift < 24; shift += 8) {
            const __m128i c = _mm_and_si128(_mm_srli_epi32(p, shift), byte);
            // c * 256 - c is c * 255 by a shift and a subtraction, as SSE2 has no plain 32-bit
            // multiply.
            const __m128i num = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(c, 8), c), half);
            __m128i q = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(num), rc), bias));
            const __m128i over = _mm_cmpgt_epi32(q, byte);
            q = _mm_or_si128(_mm_andnot_si128(over, q), _mm_and_si128(over, byte));
            out = _mm_or_si128(out, _mm_slli_epi32(q, shift));
        }
        out = _mm_andnot_si128(clear, out);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    // Takes the last n % 4 pixels, or the whole picture without SSE2. memcpy is used because `src`
    // need not be aligned for 32-bit reads.
    for (; i < n; ++i) {
        uint32_t q;
        memcpy(&q, src + i, 4);
        q = straight(q);
        memcpy(dst + i, &q, 4);
    }
    return true;
}

// Row 0 is the top one. Outside the picture the answer is transparent black, so callers need no
// bounds check.
Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &_data[((size_t)y * _width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Image::saveToFile(const std::string& path) const { return saveToFile(path, false); }

// `fast` matters for PNG alone; JPEG is written at quality 90 either way.
bool Image::saveToFile(const std::string& path, bool fast) const {
    switch (formatForPath(path)) {
    case Format::PNG: return saveToPNG(path, fast);
    case Format::JPEG: return saveToJPEG(path, 90);
    default:
        systemLog("render", "cannot save \"%s\": unknown picture format (use .png or .jpg)", path.c_str());
        return false;
    }
}

namespace {

// An 8-bit RGBA PNG of unfiltered rows, compressed by libdeflate at its fastest level: for shots. The
// buffers stay with the thread for its next shot (a shot's size is the frame's).
bool writeFastPNG(const std::string& path, const uint8_t* rgba, int w, int h) {
    struct Buffers {
        libdeflate_compressor* c = libdeflate_alloc_compressor(1);
        std::unique_ptr<uint8_t[]> raw, png;
        size_t rawCap = 0, pngCap = 0;
        ~Buffers() { libdeflate_free_compressor(c); }
    };
    static thread_local Buffers b;
    if (!b.c) return false;
    // Each row carries one extra byte for its filter type: 100 x 50 pixels make (400 + 1) * 50 =
    // 20050 bytes.
    const size_t stride = (size_t)w * 4, rawSize = (stride + 1) * (size_t)h;
    // The buffers grow but do not shrink, so repeated shots of one size allocate once per thread.
    if (b.rawCap < rawSize) {
        b.raw.reset(new uint8_t[rawSize]);
        b.rawCap = rawSize;
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* row = b.raw.get() + (size_t)y * (stride + 1);
        row[0] = 0;
        memcpy(row + 1, rgba + (size_t)y * stride, stride);
    }
    // Signature, header chunk, the data chunk's length and name, the data, its CRC, the end chunk.
    const size_t bound = libdeflate_zlib_compress_bound(b.c, rawSize), head = 8 + 25 + 8;
    // `head` is 41 bytes. The 16 behind the data are its CRC, 4 bytes, and the end chunk, 12
    // bytes.
    if (b.pngCap < head + bound + 16) {
        b.png.reset(new uint8_t[head + bound + 16]);
        b.pngCap = head + bound + 16;
    }
    uint8_t* out = b.png.get();
    // Compresses straight into the final place behind the first 41 bytes, so the data is not
    // copied again. Its length field in front is filled in later, once zn is known.
    const size_t zn = libdeflate_zlib_compress(b.c, b.raw.get(), rawSize, out + head, bound);
    if (zn == 0) return false;
    auto put32 = [](uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
    };
    auto crcOf = [](const uint8_t* p, size_t n) { return (uint32_t)crc32(crc32(0, nullptr, 0), p, (uInt)n); };
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    memcpy(out, kSig, 8);
    put32(out + 8, 13);
    memcpy(out + 12, "IHDR", 4);
    put32(out + 16, (uint32_t)w);
    put32(out + 20, (uint32_t)h);
    const uint8_t rest[5] = {8, 6, 0, 0, 0};
    memcpy(out + 24, rest, 5);
    // A chunk's CRC covers its name and data but not its length: 4 + 13 = 17 bytes from offset 12.
    put32(out + 29, crcOf(out + 12, 17));
    put32(out + 33, (uint32_t)zn);
    memcpy(out + 37, "IDAT", 4);
    uint8_t* tail = out + head + zn;
    put32(tail, crcOf(out + 37, 4 + zn));
    put32(tail + 4, 0);
    memcpy(tail + 8, "IEND", 4);
    put32(tail + 12, crcOf(tail + 8, 4));
    const size_t total = head + zn + 16;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(out, 1, total, f) == total;
    // fclose stands first so that it runs even after a failed write. It can also report an error
    // that appears when the last buffered bytes go out.
    ok = (fclose(f) == 0) && ok;
    return ok;
}

}  // namespace

// Both ways store the same straight RGBA pixels; the fast one accepts a larger file in return for
// speed.
bool Image::saveToPNG(const std::string& path, bool fast) const {
    if (isEmpty()) {
        systemLog("render", "cannot save an empty picture to \"%s\"", path.c_str());
        return false;
    }
    if (fast) {
        if (writeFastPNG(path, _data.data(), _width, _height)) return true;
        systemLog("render", "cannot write \"%s\"", path.c_str());
        return false;
    }
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = (png_uint_32)_width;
    img.height = (png_uint_32)_height;
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, _data.data(), 0, nullptr)) {
        systemLog("render", "cannot write \"%s\": %s", path.c_str(), img.message);
        return false;
    }
    return true;
}

bool Image::saveToJPEG(const std::string& path, int quality) const {
    if (isEmpty()) {
        systemLog("render", "cannot save an empty picture to \"%s\"", path.c_str());
        return false;
    }
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        systemLog("render", "cannot write \"%s\"", path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    std::vector<uint8_t> row((size_t)_width * 3);
    // Set after the file is open, so that this branch can close it whichever libjpeg call below
    // fails.
    if (setjmp(err.jump)) {
        systemLog("render", "JPEG: %s (\"%s\")", err.message, path.c_str());
        jpeg_destroy_compress(&cinfo);
        fclose(f);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = (JDIMENSION)_width;
    cinfo.image_height = (JDIMENSION)_height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* in = &_data[(size_t)cinfo.next_scanline * _width * 4];
        for (int x = 0; x < _width; ++x) {
            // No alpha in JPEG: the colour as it would look over black.
            uint8_t a = in[x * 4 + 3];
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = pixel::mul255(in[x * 4 + c], a);
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Output is buffered, so a full disk may show up as late as fflush or fclose; both have to
    // succeed.
    bool ok = fflush(f) == 0;
    ok = (fclose(f) == 0) && ok;
    if (!ok) systemLog("render", "cannot write \"%s\"", path.c_str());
    return ok;
}

namespace {

uint32_t be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// Returns false so that a check can reject and explain in one statement. `why` may be null.
bool refuse(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

}  // namespace

// Walks the chunks without inflating anything. It checks their bounds and names, the CRCs of
// critical ones, the header's fields and the order of palette and image data, so true does not
// promise that the pixels decode. w and h are written as soon as the header passes and may
// therefore be set even when a later chunk is refused. Bytes after the end chunk are ignored.
bool inspectPNG(const uint8_t* data, size_t size, int& w, int& h, std::string* why) {
    static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size < 8 || memcmp(data, kPngSig, 8) != 0) return refuse(why, "not a PNG signature");
    size_t at = 8;
    bool header = false, palette = false, imageData = false;
    int colorType = 0;
    for (;;) {
        // `at` does not pass `size`, so the subtraction cannot wrap. An empty chunk takes 12
        // bytes: length, name and CRC.
        if (size - at < 12) return refuse(why, "truncated chunk");
        const uint32_t len = be32(data + at);
        const uint8_t* type = data + at + 4;
        // Subtracting avoids a sum that could overflow where size_t has 32 bits. Past this check
        // the body and the CRC behind it lie inside the data.
        if (len > 0x7FFFFFFFu || size - at - 12 < len) return refuse(why, "truncated chunk");
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return refuse(why, "bad chunk name");
        // Bit 0x20 separates lower from upper case in ASCII; an upper-case first letter marks a
        // chunk that a reader has to understand.
        const bool critical = !(type[0] & 0x20);
        const uint8_t* body = type + 4;
        if (critical && (uint32_t)crc32(crc32(0, nullptr, 0), type, len + 4) != be32(body + len))
            return refuse(why, "CRC error in a critical chunk");
        // Moves on before the tests, so the `continue` after the header reaches the next chunk;
        // `type` and `body` still point into this one.
        at += 12 + (size_t)len;
        if (!header) {
            if (memcmp(type, "IHDR", 4) != 0 || len != 13) return refuse(why, "no header first");
            const uint32_t cw = be32(body), ch = be32(body + 4);
            const int depth = body[8];
            colorType = body[9];
            if (cw == 0 || ch == 0 || cw > (uint32_t)kMaxPictureSide || ch > (uint32_t)kMaxPictureSide)
                return refuse(why, "size out of range");
            bool depthOk = false;
            switch (colorType) {
            case 0: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
            case 3: depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
            case 2: case 4: case 6: depthOk = depth == 8 || depth == 16; break;
            default: break;
            }
            if (!depthOk || body[10] != 0 || body[11] != 0 || body[12] > 1) return refuse(why, "bad header");
            w = (int)cw;
            h = (int)ch;
            header = true;
            continue;
        }
        if (memcmp(type, "IEND", 4) == 0) break;
        if (memcmp(type, "PLTE", 4) == 0) {
            if (imageData) return refuse(why, "palette after the image data");
            // An entry takes three bytes, and an index of at most 8 bits reaches 256 entries,
            // hence 768.
            if (colorType == 3 && (len == 0 || len % 3 != 0 || len > 768)) return refuse(why, "bad palette");
            palette = true;
        } else if (memcmp(type, "IDAT", 4) == 0) {
            if (colorType == 3 && !palette) return refuse(why, "no palette");
            imageData = true;
        } else if (critical || memcmp(type, "IHDR", 4) == 0) {
            return refuse(why, "unknown critical chunk");
        }
    }
    if (!imageData) return refuse(why, "no image data");
    return true;
}

namespace {

// Alpha 0 clears the whole pixel and 255 leaves it alone. Otherwise the colours are scaled by
// alpha, and the top byte of the scaled value is replaced by the original alpha, which must not be
// scaled itself.
void premultiplyInPlace(uint32_t* px, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Opaque pixels stay as they are: four at a time, one at a time where some are not.
    const __m128i opaque = _mm_set1_epi32((int)0xFF000000u);
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
        // The mask is 0xFFFF when all four alphas are 255; such a block is not written at all.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, opaque), opaque)) == 0xFFFF) continue;
        for (size_t k = i; k < i + 4; ++k) {
            const uint32_t q = px[k], a = q >> 24;
            if (a != 255) px[k] = a == 0 ? 0u : ((pixel::scale(q, a) & 0x00FFFFFFu) | (a << 24));
        }
    }
#endif
    for (; i < n; ++i) {
        const uint32_t p = px[i], a = p >> 24;
        if (a == 255) continue;
        px[i] = a == 0 ? 0u : ((pixel::scale(p, a) & 0x00FFFFFFu) | (a << 24));
    }
}

}  // namespace

namespace {

// Picks the neighbour nearest to a + b - c, where a is left, b above and c upper left. For 10, 20
// and 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties go to a, then b; the
// format fixes that order, and another one would spoil the pixels that build on this byte.
uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = (int)a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

#if defined(__SSE2__)
// Widens four bytes to 16-bit lanes, so sums and differences keep their carry and sign. The upper
// half of the register is zero, which unpaethTwoRows needs in its first step.
inline __m128i load4(const uint8_t* p) {
    int v;
    memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}
// Masking before the pack makes values wrap modulo 256, as the filters require: 300 becomes 44,
// where the saturating pack alone would give 255.
inline void store4(uint8_t* p, __m128i v) {
    const int x = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), _mm_setzero_si128()));
    memcpy(p, &x, 4);
}
inline __m128i abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }
inline __m128i pick(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
#endif

// Undoes one row's filter: `src` holds `n` filtered bytes, `prev` the row above unfiltered (zeros for
// the first row), `dst` takes the row; `bpp` bytes per pixel. `dst` may start before `src` in the same
// buffer: every byte is read before a write reaches it.
bool unfilterRow(uint8_t filter, const uint8_t* src, const uint8_t* prev, uint8_t* dst, size_t n, size_t bpp) {
    size_t i = 0;
    // Filter 0 is a plain copy, 1 adds the pixel to the left, 2 the one above, 3 the mean of both
    // and 4 the Paeth choice, all modulo 256. The left pixel is read from `dst`, where it is
    // already unfiltered, and counts as 0 for the first `bpp` bytes. An unknown number returns
    // false without writing.
    switch (filter) {
    case 0: memmove(dst, src, n); return true;
    case 1:
        memmove(dst, src, bpp < n ? bpp : n);
        for (i = bpp; i < n; ++i) dst[i] = uint8_t(src[i] + dst[i - bpp]);
        return true;
    case 2:
#if defined(__SSE2__)
        for (; i + 16 <= n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i))));
#endif
        for (; i < n; ++i) dst[i] = uint8_t(src[i] + prev[i]);
        return true;
    case 3:
#if defined(__SSE2__)
        if (bpp == 4) {
            // `a` carries the pixel just made, so the loop advances one pixel at a time with four
            // channels side by side. In 16 bits 255 + 255 keeps its carry, and the mean is 255.
            __m128i a = _mm_setzero_si128();
            for (; i + 4 <= n; i += 4) {
                const __m128i b = load4(prev + i);
                a = _mm_add_epi16(load4(src + i), _mm_srli_epi16(_mm_add_epi16(a, b), 1));
                a = _mm_and_si128(a, _mm_set1_epi16(0xFF));
                store4(dst + i, a);
            }
            return true;
        }
#endif
        for (; i < bpp && i < n; ++i) dst[i] = uint8_t(src[i] + (prev[i] >> 1));
        for (; i < n; ++i) dst[i] = uint8_t(src[i] + ((dst[i - bpp] + prev[i]) >> 1));
        return true;
    case 4:
#if defined(__SSE2__)
        if (bpp == 4) {
            // Per pixel, four channels at once: the neighbour nearest to left + up - upper left.
            __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
            for (; i + 4 <= n; i += 4) {
                const __m128i b = load4(prev + i);
                // With p = a + b - c, the distance to a is |b - c|, the one to b is |a - c|, and
                // the one to c is the size of their signed sum, so p itself is not needed.
                const __m128i dbc = _mm_sub_epi16(b, c), dac = _mm_sub_epi16(a, c);
                const __m128i pa = abs16(dbc), pb = abs16(dac), pc = abs16(_mm_add_epi16(dbc, dac));
                const __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
                // Testing a before b settles ties the same way as paeth.
                const __m128i near = pick(_mm_cmpeq_epi16(pa, least), a, pick(_mm_cmpeq_epi16(pb, least), b, c));
                a = _mm_and_si128(_mm_add_epi16(load4(src + i), near), _mm_set1_epi16(0xFF));
                store4(dst + i, a);
                c = b;
            }
            return true;
        }
#endif
        // With nothing to the left, a and c are 0 and the Paeth choice equals the byte above, so
        // the first pixel just adds it.
        for (; i < bpp && i < n; ++i) dst[i] = uint8_t(src[i] + prev[i]);
        for (; i < n; ++i) dst[i] = uint8_t(src[i] + paeth(dst[i - bpp], prev[i], prev[i - bpp]));
        return true;
    default: return false;
    }
}

#if defined(__SSE2__)
// Undoes the Paeth filter of two rows at once, 4 bytes a pixel: row 0 (`src0` filtered, `prev` above it,
// into `dst0`) a pixel ahead of row 1 (`src1`, above it the row being made, into `dst1`), both in one
// register, so that the two rows' chains of dependent steps overlap. The same sums as unfilterRow.
// `src0` must not lie in `dst1`; `dst0` and `dst1` may start before `src0` and `src1`.
void unpaethTwoRows(const uint8_t* src0, const uint8_t* src1, const uint8_t* prev, uint8_t* dst0, uint8_t* dst1,
                    size_t pixels) {
    // Three pixels take four steps: row 0's first, row 0's second with row 1's first, row 0's
    // third with row 1's second, and row 1's third. `pixels` must be at least 1.
    const __m128i low = _mm_set1_epi16(0xFF), zero = _mm_setzero_si128();
    // a: the pixels to the left, c: the ones above them; low half row 0, high half row 1.
    __m128i a = zero, c = zero;
    auto step = [&](__m128i up0, __m128i s) {
        // Above row 1's pixel is row 0's last one, which is a's low half.
        const __m128i b = _mm_unpacklo_epi64(up0, a);
        const __m128i dbc = _mm_sub_epi16(b, c), dac = _mm_sub_epi16(a, c);
        const __m128i pa = abs16(dbc), pb = abs16(dac), pc = abs16(_mm_add_epi16(dbc, dac));
        const __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i near = pick(_mm_cmpeq_epi16(pa, least), a, pick(_mm_cmpeq_epi16(pb, least), b, c));
        a = _mm_and_si128(_mm_add_epi16(s, near), low);
        // What lay above this pixel is the upper left of the next one, in both rows.
        c = b;
    };
    // Row 0's first pixel; row 1 waits (its left and upper-left pixels stay zero).
    step(load4(prev), load4(src0));
    store4(dst0, a);
    for (size_t x = 1; x < pixels; ++x) {
        step(load4(prev + 4 * x), _mm_unpacklo_epi64(load4(src0 + 4 * x), load4(src1 + 4 * (x - 1))));
        store4(dst0 + 4 * x, a);
        store4(dst1 + 4 * (x - 1), _mm_unpackhi_epi64(a, a));
    }
    // Row 1's last pixel.
    step(zero, _mm_unpacklo_epi64(zero, load4(src1 + 4 * (pixels - 1))));
    store4(dst1 + 4 * (pixels - 1), _mm_unpackhi_epi64(a, a));
}
#endif

// Owns one decompressor. `d` is null if its allocation failed, which decodeCommonPNG tests before
// use.
struct Inflater {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Inflater() { libdeflate_free_decompressor(d); }
};

}  // namespace

// Decodes the plain kinds of PNG without libpng. False can mean broken data or merely an unusual
// picture, so decodePremultiplied then asks libpng. The outputs are written at the very end and
// stay as they were on false.
bool decodeCommonPNG(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& w, int& h) {
    int cw = 0, ch = 0;
    // The second walk over the chunks below has no bounds checks of its own and depends on this
    // call having passed.
    if (!inspectPNG(data, size, cw, ch)) return false;
    // 8-bit RGB or RGBA, not interlaced.
    const uint8_t* ihdr = data + 16;
    const int colorType = ihdr[9];
    if (ihdr[8] != 8 || (colorType != 2 && colorType != 6) || ihdr[12] != 0) return false;
    const size_t bpp = colorType == 6 ? 4 : 3;
    // The image data (consecutive chunks), and only chunks that cannot change the pixels libpng gives.
    std::vector<uint8_t> joined;
    const uint8_t* z = nullptr;
    size_t zlen = 0;
    int runs = 0;
    bool inRun = false;
    // 33 is the 8 bytes of the signature plus the 25 of the header chunk, which inspectPNG found
    // in first place.
    for (size_t at = 33;;) {
        const uint32_t len = be32(data + at);
        const uint8_t* type = data + at + 4;
        const uint8_t* body = type + 4;
        at += 12 + (size_t)len;
        if (memcmp(type, "IEND", 4) == 0) break;
        if (memcmp(type, "IDAT", 4) == 0) {
            // Image data that resumes after another chunk is left to libpng.
            if (!inRun && ++runs > 1) return false;
            inRun = true;
            // A single data chunk is used where it lies; bytes are copied into `joined` once a
            // second one turns up, because the inflater wants one continuous stream.
            if (!z) {
                z = body;
                zlen = len;
            } else {
                if (joined.empty()) joined.assign(z, z + zlen);
                joined.insert(joined.end(), body, body + len);
            }
            continue;
        }
        inRun = false;
        static const char* const kHarmless[] = {"tEXt", "zTXt", "iTXt", "tIME", "pHYs"};
        bool harmless = false;
        for (const char* k : kHarmless) harmless = harmless || memcmp(type, k, 4) == 0;
        // Gamma or transparency chunks, for example, could change the pixels, so whatever is not
        // listed goes to libpng.
        if (!harmless) return false;
    }
    if (!joined.empty()) {
        z = joined.data();
        zlen = joined.size();
    }
    // rawSize counts one filter byte per row. It is compared with the window below, which the
    // upper four bits of the stream's first byte give: 2 stands for 2^10 = 1024 bytes, so larger
    // data is then left to libpng.
    const size_t stride = (size_t)cw * bpp, rawSize = (stride + 1) * (size_t)ch;
    // A window smaller than the data: zlib refuses distances beyond it, which this inflater would take.
    if (zlen < 2 || ((z[0] >> 4) < 7 && rawSize > ((size_t)1 << ((z[0] >> 4) + 8)))) return false;
    // One per thread, since a decompressor must not serve two threads at once; keeping it saves an
    // allocation per picture.
    static thread_local Inflater inflater;
    if (!inflater.d) return false;
    const size_t count = (size_t)cw * ch;
    std::vector<uint32_t> out;
    std::vector<uint8_t> zeros(stride, 0);
    const uint8_t* prev = zeros.data();
    if (bpp == 4) {
        // RGBA: inflated into the pixels themselves (one filter byte a row more), each row unfiltered to
        // its place, one row earlier than it was; a row is premultiplied once the next no longer reads it.
        out.resize(count + (ch + 3) / 4);
        // The stream needs 4 * count + ch bytes, and the extra words hold the filter bytes: 10 x
        // 10 pixels need 410 bytes and get 103 words, which is 412. With a null length pointer
        // libdeflate also fails when the stream yields fewer than rawSize bytes.
        uint8_t* buf = reinterpret_cast<uint8_t*>(out.data());
        if (libdeflate_zlib_decompress(inflater.d, z, zlen, buf, rawSize, nullptr) != LIBDEFLATE_SUCCESS)
            return false;
        std::vector<uint8_t> copy(stride);
        int ready = 0;  // rows premultiplied
        for (int y = 0; y < ch;) {
            const uint8_t* row = buf + (size_t)y * (stride + 1);
            // The pixels of row y move y + 1 bytes towards the front, from y * (stride + 1) + 1 to
            // y * stride, and end before the next row's filter byte.
            uint8_t* to = buf + (size_t)y * stride;
#if defined(__SSE2__)
            const uint8_t* next = row + stride + 1;
            // Two Paeth rows in succession are undone together. `y + 1 < ch` is tested before
            // next[0], which for the last row lies behind the inflated data.
            if (row[0] == 4 && y + 1 < ch && next[0] == 4) {
                // The next row's pixels land on the end of this row's filtered bytes: those go first.
                memcpy(copy.data(), row + 1, stride);
                unpaethTwoRows(copy.data(), next + 1, prev, to, to + stride, (size_t)cw);
                prev = to + stride;
                y += 2;
            } else
#endif
            {
                if (!unfilterRow(row[0], row + 1, prev, to, stride, bpp)) return false;
                // The filters work on straight values, so a row must not be premultiplied while
                // `prev` points at it.
                prev = to;
                ++y;
            }
            // The last row made is read by the next; the ones before it are done.
            for (; ready < y - 1; ++ready) premultiplyInPlace(out.data() + (size_t)ready * cw, cw);
        }
        // No later row reads the last one, so it can be premultiplied now; the loop above had to
        // hold it back.
        premultiplyInPlace(out.data() + (size_t)(ch - 1) * cw, cw);
        out.resize(count);
    } else {
        // RGB: through the inflated rows and two unfiltered rows of their own.
        std::unique_ptr<uint8_t[]> raw(new uint8_t[rawSize]);
        if (libdeflate_zlib_decompress(inflater.d, z, zlen, raw.get(), rawSize, nullptr) != LIBDEFLATE_SUCCESS)
            return false;
        out.resize(count);
        std::vector<uint8_t> rgb(2 * stride);
        for (int y = 0; y < ch; ++y) {
            const uint8_t* row = raw.get() + (size_t)y * (stride + 1);
            // Even and odd rows take turns in the two buffers, so `prev` still holds the row above
            // while this one is written.
            uint8_t* to = rgb.data() + (y & 1) * stride;
            if (!unfilterRow(row[0], row + 1, prev, to, stride, bpp)) return false;
            prev = to;
            uint32_t* o = out.data() + (size_t)y * cw;
            // With alpha 255 straight and premultiplied colours are the same, so no further pass
            // is needed.
            for (int x = 0; x < cw; ++x) o[x] = pixel::pack(to[x * 3], to[x * 3 + 1], to[x * 3 + 2], 255);
        }
    }
    pixels.swap(out);
    w = cw;
    h = ch;
    return true;
}

// Other data than PNG goes through Image; PNG takes the quick path first and libpng second. w and
// h are set on success alone, and `pixels` is emptied if libpng fails while reading the rows.
bool decodePremultiplied(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& w, int& h) {
    static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size < 8) return false;
    if (memcmp(data, kPngSig, 8) != 0) {
        Image img;
        if (!img.initWithImageData(data, size)) return false;
        w = img.getWidth();
        h = img.getHeight();
        pixels.resize((size_t)w * h);
        memcpy(pixels.data(), img.getData(), pixels.size() * 4);
        // Alpha is taken from the top byte of each word, which is the fourth byte in memory on a
        // little-endian machine.
        premultiplyInPlace(pixels.data(), pixels.size());
        return true;
    }
    if (decodeCommonPNG(data, size, pixels, w, h)) return true;
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) return false;
    if (img.width == 0 || img.height == 0 || img.width > kMaxPictureSide || img.height > kMaxPictureSide) {
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    pixels.resize((size_t)img.width * img.height);
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        pixels.clear();
        return false;
    }
    w = (int)img.width;
    h = (int)img.height;
    premultiplyInPlace(pixels.data(), pixels.size());
    return true;
}


namespace {

// Counts the covered pixels of rgba[0..count), copying them to `out` when it is not null.
size_t countCovered(const uint8_t* rgba, size_t count, uint8_t* out) {
    // A pixel is covered when its alpha is not 0. The transparent ones are counted and subtracted
    // at the end.
    size_t clear = 0, i = 0;
#if defined(__SSE2__)
    // Transparent pixels, four at a time: 32-bit lanes whose top byte is 0 compare equal to 0.
    const __m128i zero = _mm_setzero_si128();
    while (i + 4 <= count) {
        // Each lane counts at most 2^20 blocks before it is folded in.
        __m128i acc = zero;
        // 2^22 pixels at four a block make 2^20 blocks. The limit is also rounded down to a
        // multiple of 4, so no load passes the end.
        const size_t end = std::min(count & ~(size_t)3, i + ((size_t)1 << 22));
        for (; i < end; i += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
            if (out) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), p);
            // A matching lane compares to all ones, which is -1, so subtracting it adds 1.
            acc = _mm_sub_epi32(acc, _mm_cmpeq_epi32(_mm_srli_epi32(p, 24), zero));
        }
        uint32_t lanes[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), acc);
        clear += (size_t)lanes[0] + lanes[1] + lanes[2] + lanes[3];
    }
#endif
    if (out && i < count) memcpy(out + i * 4, rgba + i * 4, (count - i) * 4);
    for (; i < count; ++i) clear += rgba[i * 4 + 3] == 0;
    return count - clear;
}

}  // namespace

#if defined(__x86_64__) && defined(__GNUC__)
// Transparent pixels, eight at a time in four independent sums, copied to `out` on the way when it is
// not null; the tail goes to countCovered.
static __attribute__((target("avx2"))) size_t countCoveredAvx2(const uint8_t* rgba, size_t count, uint8_t* out) {
    // Compiled for AVX2 whatever the build's flags are, so it may be called only after hasAvx2()
    // returned true.
    const __m256i zero = _mm256_setzero_si256();
    size_t clear = 0, i = 0;
    while (i + 32 <= count) {
        __m256i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        // Each lane counts at most 2^24 blocks before it is folded in.
        const size_t end = std::min(count & ~(size_t)31, i + ((size_t)1 << 27));
        for (; i < end; i += 32) {
            const __m256i* p = reinterpret_cast<const __m256i*>(rgba + i * 4);
            const __m256i p0 = _mm256_loadu_si256(p), p1 = _mm256_loadu_si256(p + 1);
            const __m256i p2 = _mm256_loadu_si256(p + 2), p3 = _mm256_loadu_si256(p + 3);
            if (out) {
                __m256i* o = reinterpret_cast<__m256i*>(out + i * 4);
                _mm256_storeu_si256(o, p0);
                _mm256_storeu_si256(o + 1, p1);
                _mm256_storeu_si256(o + 2, p2);
                _mm256_storeu_si256(o + 3, p3);
            }
            a0 = _mm256_sub_epi32(a0, _mm256_cmpeq_epi32(_mm256_srli_epi32(p0, 24), zero));
            a1 = _mm256_sub_epi32(a1, _mm256_cmpeq_epi32(_mm256_srli_epi32(p1, 24), zero));
            a2 = _mm256_sub_epi32(a2, _mm256_cmpeq_epi32(_mm256_srli_epi32(p2, 24), zero));
            a3 = _mm256_sub_epi32(a3, _mm256_cmpeq_epi32(_mm256_srli_epi32(p3, 24), zero));
        }
        const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(a0, a1), _mm256_add_epi32(a2, a3));
        uint32_t lanes[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), sum);
        for (uint32_t v : lanes) clear += v;
    }
    // i is a multiple of 32 here, so at most 31 pixels are left for the other function.
    return (i - clear) + countCovered(rgba + i * 4, count - i, out ? out + i * 4 : nullptr);
}

static bool hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

size_t countCoveredPixels(const uint8_t* rgba, size_t count) {
    if (!rgba) return 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasAvx2()) return countCoveredAvx2(rgba, count, nullptr);
#endif
    return countCovered(rgba, count, nullptr);
}

// A null source empties `out` and counts 0. `rgba` must not point into `out`, since the resize may
// move its storage.
size_t copyAndCountCovered(const uint8_t* rgba, size_t count, std::vector<uint8_t>& out) {
    out.resize(rgba ? count * 4 : 0);
    if (!rgba) return 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasAvx2()) return countCoveredAvx2(rgba, count, out.data());
#endif
    return countCovered(rgba, count, out.data());
}

// Keeps the last picture decoded, so many points in one file cost one load. A failed load is
// remembered too, until another name is asked for. Threads share this state, so the lock covers
// both the load and the lookup.
Color4B getPictureColorAt(const std::string& file, const Vec2& point) {
    static std::mutex m;
    static std::string lastName;
    static Image last;
    static bool lastOk = false;
    std::lock_guard<std::mutex> lock(m);
    if (file != lastName) {
        lastName = file;
        lastOk = last.initWithImageFile(file);
    }
    if (!lastOk) return Color4B(0, 0, 0, 0);
    // Written as a negated test so that NaN is refused along with negative coordinates.
    if (!(point.x >= 0 && point.y >= 0)) return Color4B(0, 0, 0, 0);
    int col = boundedInt(std::floor(point.x));
    int rowFromBottom = boundedInt(std::floor(point.y));
    // Points count from the bottom and pixel rows from the top: at height 10, y = 2.7 is row 2
    // from below, so row 10 - 1 - 2 = 7. A point above the picture gives a negative row, for which
    // getPixel returns transparent black.
    return last.getPixel(col, last.getHeight() - 1 - rowFromBottom);
}

}  // namespace engine
