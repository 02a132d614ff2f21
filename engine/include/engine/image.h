// Pictures in main memory: straight (not premultiplied) RGBA8888, rows top to bottom.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

// Largest picture read from PNG or JPEG data, in pixels on a side. Larger declared sizes are refused
// (with a log line) before any pixel memory is taken.
constexpr int kMaxPictureSide = 4096;

class Image : public Ref {
public:
    enum class Format { PNG, JPEG, UNKNOWN };

    Image() = default;

    // Loads a PNG or JPEG found through the file search path; false (with a log line) when the
    // file is missing or cannot be decoded.
    bool initWithImageFile(const std::string& name);
    // Decodes PNG or JPEG bytes (told apart by their signature).
    bool initWithImageData(const uint8_t* data, size_t size);
    // Copies straight RGBA bytes, `w` x `h` pixels, rows top to bottom.
    bool initWithRawData(const uint8_t* rgba, int w, int h);
    // Copies premultiplied RGBA bytes and turns them back into straight alpha.
    bool initWithPremultipliedData(const uint8_t* rgba, int w, int h);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool isEmpty() const { return _width <= 0 || _height <= 0; }
    const uint8_t* getData() const { return _data.data(); }
    uint8_t* getData() { return _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    // The file this picture came from ("" when it was made in memory).
    const std::string& getFilePath() const { return _path; }

    // Colour at column x, row y (row 0 at the top); transparent outside the picture.
    Color4B getPixel(int x, int y) const;

    // Writes by extension: ".png" keeps alpha; ".jpg"/".jpeg" drops it (colour over black,
    // quality 90). Parent folders must exist. False with a log line on failure.
    bool saveToFile(const std::string& path) const;
    // `fast` compresses for speed (screenshots): a bigger file of the same pixels.
    bool saveToFile(const std::string& path, bool fast) const;
    bool saveToPNG(const std::string& path, bool fast = false) const;
    bool saveToJPEG(const std::string& path, int quality = 90) const;

    static Format formatForPath(const std::string& path);

private:
    // Start of the raw-pixel inits: clears the path and takes the size; false (and an empty image) when
    // there are no pixels.
    bool beginRaw(const uint8_t* rgba, int w, int h);
    bool decodePNG(const uint8_t* data, size_t size);
    bool decodeJPEG(const uint8_t* data, size_t size);

    int _width = 0, _height = 0;
    std::vector<uint8_t> _data;
    std::string _path;
};

// Decodes PNG or JPEG bytes straight into premultiplied pixels (as Texture keeps them), without log
// lines: false when the bytes are not a picture this can read.
bool decodePremultiplied(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& w, int& h);

// Checks PNG bytes without inflating them: the signature, the header (its size within kMaxPictureSide), a
// palette where one is needed, some image data, the chunk structure to the end chunk and the CRCs of
// the critical chunks. True with the declared size when only the compressed pixels are left unread.
// Writes why not to `why` (when not null).
bool inspectPNG(const uint8_t* data, size_t size, int& w, int& h, std::string* why = nullptr);

// The common case of decodePremultiplied on its own: 8-bit RGB or RGBA PNGs, not interlaced, with no
// chunk that could change their colours. False for anything else (and for bytes that do not decode),
// which decodePremultiplied leaves to libpng; the pixels it gives are libpng's.
bool decodeCommonPNG(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& w, int& h);

// How many of `count` RGBA pixels (4 bytes each, alpha last) have an alpha above 0.
size_t countCoveredPixels(const uint8_t* rgba, size_t count);
// Copies `count` RGBA pixels into `out` (resized to fit) and counts them as countCoveredPixels does.
size_t copyAndCountCovered(const uint8_t* rgba, size_t count, std::vector<uint8_t>& out);

// Colour of one pixel of a picture file at a point of the picture's own space (design units,
// origin at the lower-left corner, y up; one unit per pixel). Straight alpha; transparent outside
// the picture or when the file cannot be read. The last picture read is kept for repeated calls.
Color4B getPictureColorAt(const std::string& file, const Vec2& point);

}  // namespace engine
