// PNG files as the texture cache reads them: checked at load, decoded on first read; broken files found
// at load as before, a body that will not inflate found on first read; every shipped picture decodes
// to the pixels libpng gives.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "render_support.h"

using namespace engine;

namespace {

class PngTest : public rendertest::RenderTest {};

const Color4B kMagenta(255, 0, 255, 255), kBlack(0, 0, 0, 255);

std::vector<uint32_t> pixelsOf(const Texture* t) {
    return std::vector<uint32_t>(t->getPixels(), t->getPixels() + (size_t)t->getPixelsWide() * t->getPixelsHigh());
}

Image everyAlpha() {
    return rendertest::picture(16, 16, [](int x, int y) {
        const int a = y * 16 + x;
        return Color4B((uint8_t)(a * 7), (uint8_t)(255 - a), (uint8_t)(a * 13 + 5), (uint8_t)a);
    });
}

std::string pngBytes(const std::string& dir, const Image& img) {
    const std::string path = dir + "/made.png";
    EXPECT_TRUE(img.saveToPNG(path));
    std::string bytes;
    EXPECT_TRUE(FileUtils::readFile(path, bytes));
    return bytes;
}

uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t)(uint8_t)s[at] << 24 | (uint32_t)(uint8_t)s[at + 1] << 16 | (uint32_t)(uint8_t)s[at + 2] << 8 |
           (uint8_t)s[at + 3];
}

void putBe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (24 - 8 * i));
}

// Offset of the first chunk of that type (its length field), or npos.
size_t chunkAt(const std::string& png, const char* type) {
    for (size_t at = 8; at + 12 <= png.size(); at += 12 + be32(png, at))
        if (png.compare(at + 4, 4, type) == 0) return at;
    return std::string::npos;
}

// The PNG with its first chunk of `type` given a new body (and a matching CRC).
std::string withChunkBody(const std::string& png, const char* type, const std::string& body) {
    const size_t at = chunkAt(png, type);
    EXPECT_NE(at, std::string::npos) << type;
    std::string chunk(8, '\0');
    putBe32(chunk, 0, (uint32_t)body.size());
    chunk.replace(4, 4, type);
    chunk += body;
    const std::string named = chunk.substr(4);
    chunk += std::string(4, '\0');
    putBe32(chunk, chunk.size() - 4,
            (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(named.data()), (uInt)named.size()));
    return png.substr(0, at) + chunk + png.substr(at + 12 + be32(png, at));
}

std::string zlibOf(const std::string& raw) {
    uLongf n = compressBound((uLong)raw.size());
    std::string out(n, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(raw.data()), (uLong)raw.size()),
              Z_OK);
    out.resize(n);
    return out;
}

// libpng's premultiplied pixels of PNG bytes (the picture path, which reads through libpng alone).
bool libpngPixels(const std::string& bytes, std::vector<uint32_t>& px) {
    Image img;
    if (!img.initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) return false;
    px = pixelsOf(Texture::createWithImage(img));
    return true;
}

bool libpngReads(const std::string& bytes) {
    std::vector<uint32_t> px;
    return libpngPixels(bytes, px);
}

// A PNG made here: a header, the filtered rows compressed (at `level`, window 2^windowBits) over
// `idats` chunks, any extra chunks before the data, and the end chunk.
struct MadePng {
    int w = 1, h = 1, colorType = 6;
    std::vector<uint8_t> rows;  // h rows of 1 filter byte + w * channels bytes
    int idats = 1, level = 6, windowBits = 15;
    std::string extra;  // whole chunks placed before the image data
    std::string trailing;  // bytes added to the uncompressed data
};

std::string chunk(const char* type, const std::string& body) {
    std::string c(8, '\0');
    putBe32(c, 0, (uint32_t)body.size());
    c.replace(4, 4, type);
    c += body;
    const std::string named = c.substr(4);
    c += std::string(4, '\0');
    putBe32(c, c.size() - 4, (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(named.data()), (uInt)named.size()));
    return c;
}

std::string build(const MadePng& m) {
    std::string ihdr(13, '\0');
    putBe32(ihdr, 0, (uint32_t)m.w);
    putBe32(ihdr, 4, (uint32_t)m.h);
    ihdr[8] = 8;
    ihdr[9] = char(m.colorType);
    std::string raw(m.rows.begin(), m.rows.end());
    raw += m.trailing;
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, m.level, Z_DEFLATED, m.windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string z(deflateBound(&zs, (uLong)raw.size()) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(&raw[0]);
    zs.avail_in = (uInt)raw.size();
    zs.next_out = reinterpret_cast<Bytef*>(&z[0]);
    zs.avail_out = (uInt)z.size();
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    z.resize(zs.total_out);
    deflateEnd(&zs);
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + m.extra;
    const size_t part = z.size() / m.idats + 1;
    for (size_t at = 0; at < z.size(); at += part) png += chunk("IDAT", z.substr(at, part));
    return png + chunk("IEND", "");
}

// Rows of seeded noise (with runs, so that every filter sees equal and unequal neighbours), each row
// with the filter `filterOf(y)`.
std::vector<uint8_t> noiseRows(int w, int h, int channels, uint32_t seed, int (*filterOf)(int)) {
    std::vector<uint8_t> rows;
    uint32_t r = seed;
    for (int y = 0; y < h; ++y) {
        rows.push_back((uint8_t)filterOf(y));
        for (int i = 0; i < w * channels; ++i) {
            r = r * 1103515245u + 12345u;
            rows.push_back((r >> 24) % 3 == 0 ? 0 : (uint8_t)(r >> 16));
        }
    }
    return rows;
}

TEST_F(PngTest, PictureFilesAreSizedAtLoadAndDecodedOnFirstRead) {
    TextureCache& cache = TextureCache::getInstance();
    cache.removeDecodedPictures();
    const std::string full = writePng("pics/lazy.png", everyAlpha());
    Texture* t = cache.addImage("pics/lazy.png");
    EXPECT_FALSE(t->hasPixels());
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->getPixelsWide(), 16);
    EXPECT_EQ(t->getPixelsHigh(), 16);
    EXPECT_EQ(t->getPath(), full);

    // Never read, it leaves nothing to the store of decoded pictures.
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("pics/lazy.png"), nullptr);
    EXPECT_EQ(cache.getDecodedCount(), 0u);

    // Read (as a draw reads it): the file's pixels, premultiplied; drawn, they go to the store when dropped.
    Image img;
    ASSERT_TRUE(img.initWithImageFile(full));
    t = cache.addImage("pics/lazy.png");
    EXPECT_EQ(pixelsOf(t), pixelsOf(Texture::createWithImage(img)));
    EXPECT_TRUE(t->hasPixels());
    EXPECT_FALSE(t->isOpaque());
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getDecodedCount(), 1u);
    cache.removeDecodedPictures();
}

// Every cut and every flipped byte of a small PNG: the load finds it broken exactly when libpng does,
// before any pixel is read (a 32 x 32 checker and a log line naming the file), and otherwise reads
// libpng's pixels.
TEST_F(PngTest, BrokenFilesAreFoundAtLoadAsLibpngFindsThem) {
    TextureCache& cache = TextureCache::getInstance();
    const std::string good = pngBytes(_tmp, everyAlpha());
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t n = 0; n < good.size(); ++n) files.push_back({"cut " + std::to_string(n), good.substr(0, n)});
    for (size_t i = 0; i < good.size(); ++i)
        for (char mask : {'\x55', '\x20', '\x80'}) {
            std::string b = good;
            b[i] = char(b[i] ^ mask);
            files.push_back({"flip " + std::to_string(i) + "^" + std::to_string((uint8_t)mask), b});
        }
    files.push_back({"trailing bytes", good + "garbage"});
    files.push_back({"no end chunk", good.substr(0, good.size() - 12)});
    int broken = 0;
    for (const auto& f : files) {
        writeText("pics/mut.png", f.second);
        const bool reads = libpngReads(f.second);
        broken += !reads;
        testing_support::LogCapture log;
        Texture* t = cache.addImage("pics/mut.png");
        EXPECT_EQ(t->isPlaceholder(), !reads) << f.first;
        if (!reads) {
            EXPECT_EQ(t->getPixelsWide(), 32) << f.first;
            EXPECT_TRUE(log.contains("mut.png")) << f.first;
        } else {
            std::vector<uint32_t> px;
            libpngPixels(f.second, px);
            EXPECT_EQ(pixelsOf(t), px) << f.first;
            EXPECT_FALSE(t->isPlaceholder()) << f.first;
        }
        cache.removeTextureForKey("pics/mut.png");
    }
    EXPECT_GT(broken, (int)good.size());
}

// Sound chunks around image data that does not inflate to the picture: the load gives a texture of the
// declared size; its first read logs, and a checker of that size stands in (drawn as such), not kept.
TEST_F(PngTest, ImageDataThatDoesNotInflateGivesACheckerOfTheDeclaredSizeOnFirstRead) {
    TextureCache& cache = TextureCache::getInstance();
    cache.removeDecodedPictures();
    const std::string good = pngBytes(_tmp, everyAlpha());
    const std::string cases[] = {
        withChunkBody(good, "IDAT", zlibOf(std::string(40, '\0'))),         // too few rows
        withChunkBody(good, "IDAT", zlibOf(std::string(17 * 4 * 16, '\x09'))),  // filter type 9
        withChunkBody(good, "IDAT", std::string(200, '\xA7')),              // not a zlib stream
        [&] {  // a flipped byte inside the stream, the CRC made to match
            const size_t at = chunkAt(good, "IDAT");
            std::string body = good.substr(at + 8, be32(good, at));
            body[body.size() / 2] = char(body[body.size() / 2] ^ 0x10);
            return withChunkBody(good, "IDAT", body);
        }(),
    };
    int i = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(i++);
        ASSERT_FALSE(libpngReads(bytes));
        writeText("pics/body.png", bytes);
        testing_support::LogCapture log;
        Texture* t = cache.addImage("pics/body.png");
        EXPECT_FALSE(t->isPlaceholder());
        EXPECT_FALSE(log.contains("body.png"));
        EXPECT_EQ(t->getPixelsWide(), 16);
        EXPECT_EQ(t->getPixelsHigh(), 16);

        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(8, 8);
        Renderer r(16, 16);
        rendertest::drawAlone(r, s);
        EXPECT_TRUE(log.contains("picture cannot be decoded: \"" + _tmp + "/pics/body.png\""));
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_EQ(rendertest::str(rendertest::screenPixel(r, 0, 0)), rendertest::str(kMagenta));
        EXPECT_EQ(rendertest::str(rendertest::screenPixel(r, 8, 0)), rendertest::str(kBlack));
        EXPECT_EQ(rendertest::str(rendertest::screenPixel(r, 8, 8)), rendertest::str(kMagenta));
        AutoreleasePool::instance().drain();
        cache.removeUnusedTextures();
        EXPECT_EQ(cache.getDecodedCount(), 0u);
    }
}

// Every picture shipped under res/ is sized at load without decoding, takes the common decoder and
// reads libpng's pixels.
TEST_F(PngTest, EveryShippedPictureLoadsAsLibpngDecodesIt) {
    namespace fs = std::filesystem;
    TextureCache& cache = TextureCache::getInstance();
    cache.removeDecodedPictures();
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(fs::path(DUSTERKIN_RES_DIR) / "res", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".png") files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 100u);
    for (const std::string& f : files) {
        std::string bytes;
        ASSERT_TRUE(FileUtils::readFile(f, bytes)) << f;
        std::vector<uint32_t> px, common;
        ASSERT_TRUE(libpngPixels(bytes, px)) << f;
        int w = 0, h = 0;
        ASSERT_TRUE(decodeCommonPNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), common, w, h)) << f;
        EXPECT_TRUE(common == px) << f;
        Texture* t = cache.addImage(f);
        EXPECT_FALSE(t->hasPixels()) << f;
        EXPECT_EQ(t->getPixelsWide(), w) << f;
        EXPECT_EQ(t->getPixelsHigh(), h) << f;
        EXPECT_TRUE(pixelsOf(t) == px) << f;
        cache.removeTextureForKey(f);
    }
    cache.removeDecodedPictures();
}

// Made files: every filter on RGB and RGBA rows of many widths (Paeth rows also in pairs between
// others), the data split over chunks, small windows, extra data after the rows, and chunks that hand
// the file to libpng. Each decodes to libpng's pixels; the plain ones through the common decoder.
TEST_F(PngTest, MadeFilesDecodeToLibpngsPixels) {
    struct Case {
        std::string name;
        MadePng png;
        bool common;
    };
    std::vector<Case> cases;
    int (*const filters[])(int) = {[](int) { return 0; }, [](int) { return 1; }, [](int) { return 2; },
                                   [](int) { return 3; }, [](int) { return 4; }, [](int y) { return (y * 7 + 3) % 5; },
                                   [](int y) { return y % 3 ? 4 : 1; }};
    for (int colorType : {2, 6})
        for (int w : {1, 2, 3, 5, 8, 9, 33})
            for (int f = 0; f < 7; ++f) {
                MadePng m;
                m.w = w;
                m.h = 7;
                m.colorType = colorType;
                m.rows = noiseRows(w, m.h, colorType == 6 ? 4 : 3, (uint32_t)(w * 31 + f), filters[f]);
                cases.push_back({"type " + std::to_string(colorType) + " w " + std::to_string(w) + " filter " +
                                     std::to_string(f),
                                 m, true});
            }
    MadePng base;
    base.w = 40;
    base.h = 30;
    base.rows = noiseRows(base.w, base.h, 4, 7, filters[5]);
    auto with = [&](const std::string& name, bool common, auto change) {
        MadePng m = base;
        change(m);
        cases.push_back({name, m, common});
    };
    with("five data chunks", true, [](MadePng& m) { m.idats = 5; });
    with("stored, not compressed", true, [](MadePng& m) { m.level = 0; });
    with("a window as small as the data allows", true, [](MadePng& m) { m.windowBits = 13; });
    with("a window smaller than the data", false, [](MadePng& m) { m.windowBits = 9; });
    with("text and size chunks", true, [](MadePng& m) { m.extra = chunk("tEXt", std::string("Title\0x", 7)) + chunk("pHYs", std::string(9, '\1')); });
    with("a gamma chunk", false, [](MadePng& m) { m.extra = chunk("gAMA", std::string("\0\1\x86\xA0", 4)); });
    with("a transparent colour", false, [](MadePng& m) {
        m.colorType = 2;
        m.rows = noiseRows(m.w, m.h, 3, 9, [](int) { return 0; });
        m.extra = chunk("tRNS", std::string(6, '\0'));
    });
    with("extra data after the rows", false, [](MadePng& m) { m.trailing = std::string(50, '\0'); });
    for (const Case& c : cases) {
        const std::string bytes = build(c.png);
        std::vector<uint32_t> want, got, common;
        ASSERT_TRUE(libpngPixels(bytes, want)) << c.name;
        int w = 0, h = 0;
        ASSERT_TRUE(decodePremultiplied(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), got, w, h)) << c.name;
        EXPECT_EQ(w, c.png.w) << c.name;
        EXPECT_EQ(h, c.png.h) << c.name;
        EXPECT_TRUE(got == want) << c.name;
        EXPECT_EQ(decodeCommonPNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), common, w, h), c.common)
            << c.name;
    }
}

// Shots are written fast (libdeflate, unfiltered rows): the file reads back through libpng to exactly the
// picture's straight pixels; a folder that is not there gives false and a log line.
TEST_F(PngTest, FastSavesReadBackToThePicturesPixels) {
    const Image pictures[] = {everyAlpha(), rendertest::picture(640, 96, [](int x, int y) {
                                  return Color4B((uint8_t)(x * 3 + y), (uint8_t)(y * 5), (uint8_t)(x ^ y), (uint8_t)(x + 2 * y));
                              })};
    for (const Image& img : pictures) {
        const std::string path = _tmp + "/fast.png";
        ASSERT_TRUE(img.saveToPNG(path, true));
        Image back;
        ASSERT_TRUE(back.initWithImageFile(path));
        ASSERT_EQ(back.getWidth(), img.getWidth());
        ASSERT_EQ(back.getHeight(), img.getHeight());
        EXPECT_EQ(0, memcmp(back.getData(), img.getData(), img.getDataLen()));
        std::string bytes;
        ASSERT_TRUE(FileUtils::readFile(path, bytes));
        int w = 0, h = 0;
        EXPECT_TRUE(inspectPNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h));
    }
    testing_support::LogCapture log;
    EXPECT_FALSE(everyAlpha().saveToPNG(_tmp + "/no/such/folder/fast.png", true));
    EXPECT_TRUE(log.contains("no/such/folder/fast.png"));
}

}  // namespace
