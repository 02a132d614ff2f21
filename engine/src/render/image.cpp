#include "engine/image.h"

#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/files.h"
#include "engine/log.h"
#include "pixel.h"

namespace engine {

namespace {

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

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// Largest picture we accept from a file (pixels on a side).
constexpr int kMaxSide = 16384;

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
    _path = full;
    return true;
}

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

bool Image::decodePNG(const uint8_t* data, size_t size) {
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        systemLog("render", "PNG: %s", img.message);
        return false;
    }
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
        systemLog("render", "PNG: unsupported size %ux%u", img.width, img.height);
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
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int w = (int)cinfo.output_width, h = (int)cinfo.output_height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || cinfo.output_components != 3) {
        systemLog("render", "JPEG: unsupported picture %dx%d", w, h);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    buf.resize((size_t)w * h * 4);
    row.resize((size_t)w * 3);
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

bool Image::initWithRawData(const uint8_t* rgba, int w, int h) {
    _path.clear();
    if (!rgba || w <= 0 || h <= 0) {
        _width = _height = 0;
        _data.clear();
        return false;
    }
    _width = w;
    _height = h;
    _data.assign(rgba, rgba + (size_t)w * h * 4);
    return true;
}

bool Image::initWithPremultipliedData(const uint8_t* rgba, int w, int h) {
    if (!initWithRawData(rgba, w, h)) return false;
    uint8_t* p = _data.data();
    for (size_t i = 0, n = (size_t)w * h; i < n; ++i, p += 4) {
        uint8_t a = p[3];
        if (a == 255) continue;
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) p[c] = pixel::unpremultiply(p[c], a);
    }
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &_data[((size_t)y * _width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Image::saveToFile(const std::string& path) const {
    switch (formatForPath(path)) {
    case Format::PNG: return saveToPNG(path);
    case Format::JPEG: return saveToJPEG(path, 90);
    default:
        systemLog("render", "cannot save \"%s\": unknown picture format (use .png or .jpg)", path.c_str());
        return false;
    }
}

bool Image::saveToPNG(const std::string& path) const {
    if (isEmpty()) {
        systemLog("render", "cannot save an empty picture to \"%s\"", path.c_str());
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
    bool ok = fflush(f) == 0;
    ok = (fclose(f) == 0) && ok;
    if (!ok) systemLog("render", "cannot write \"%s\"", path.c_str());
    return ok;
}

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
    if (!(point.x >= 0 && point.y >= 0)) return Color4B(0, 0, 0, 0);
    int col = (int)std::floor(point.x);
    int rowFromBottom = (int)std::floor(point.y);
    return last.getPixel(col, last.getHeight() - 1 - rowFromBottom);
}

}  // namespace engine
