// Pictures and their caches: missing pictures, the texture cache's clear of unused textures,
// sprite sheets, pixel reads, straight-alpha read-back, and screenshots of the running scene.
#include "render_support.h"

#include <chrono>
#include <thread>

using namespace engine;
using rendertest::screenPixel;
using rendertest::str;

namespace {

class PictureTest : public rendertest::RenderTest {};

const Color4B kMagenta(255, 0, 255, 255), kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255);

// The pixels of a texture as bytes, to compare two textures.
std::vector<uint32_t> pixelsOf(const Texture* t) {
    return std::vector<uint32_t>(t->getPixels(), t->getPixels() + (size_t)t->getPixelsWide() * t->getPixelsHigh());
}

TEST_F(PictureTest, MissingPictureLogsAndShowsACheckerBox) {
    testing_support::LogCapture log;
    Sprite* s = Sprite::create("imgs/none/missing_thing.png");
    EXPECT_TRUE(log.contains("missing_thing.png"));
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(s->getContentSize().width, 32);
    s->setPosition(16, 16);
    Renderer r(32, 32);
    rendertest::drawAlone(r, s);
    EXPECT_EQ(str(screenPixel(r, 0, 0)), str(kMagenta));
    EXPECT_EQ(str(screenPixel(r, 8, 0)), str(Color4B(0, 0, 0, 255)));
    EXPECT_EQ(str(screenPixel(r, 8, 8)), str(kMagenta));

    // The same for a sprite frame that no sheet has, and for a corrupt picture file.
    Sprite* f = Sprite::createWithSpriteFrameName("no_such_frame.png");
    EXPECT_TRUE(log.contains("no_such_frame.png"));
    EXPECT_TRUE(f->getTexture()->isPlaceholder());
    writeText("broken.png", "\x89PNG\r\n\x1a\n not really");
    Sprite* b = Sprite::create("broken.png");
    EXPECT_TRUE(b->getTexture()->isPlaceholder());
    EXPECT_TRUE(log.contains("broken.png"));
}

TEST_F(PictureTest, TextureCacheKeepsWhatIsUsedAndDropsTheRest) {
    writePng("pics/a.png", rendertest::solidPicture(2, 2, kRed));
    writePng("pics/b.png", rendertest::solidPicture(3, 3, kBlue));
    TextureCache& cache = TextureCache::getInstance();
    const size_t before = cache.getTextureCount();
    Texture* a = cache.addImage("pics/a.png");
    EXPECT_EQ(cache.addImage("pics/a.png"), a);
    EXPECT_EQ(cache.addImage(_tmp + "/pics/a.png"), a);  // one texture per file
    Sprite* user = Sprite::create("pics/b.png");
    user->retain();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(cache.getTextureCount(), before + 2);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("pics/a.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("pics/b.png"), nullptr);
    user->release();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("pics/b.png"), nullptr);
    EXPECT_EQ(cache.getTextureCount(), before);
}

// Every alpha and a spread of colours, so that premultiplying rounds in every way.
Image everyAlpha() {
    return rendertest::picture(16, 16, [](int x, int y) {
        const int a = y * 16 + x;
        return Color4B((uint8_t)(a * 7), (uint8_t)(255 - a), (uint8_t)(a * 13 + 5), (uint8_t)a);
    });
}

TEST_F(PictureTest, TexturesDecodedStraightFromTheFileMatchThePicturePath) {
    const std::string full = writePng("pics/alpha.png", everyAlpha());
    Image img;
    ASSERT_TRUE(img.initWithImageFile(full));
    Texture* viaImage = Texture::createWithImage(img);
    Texture* fromFile = TextureCache::getInstance().addImage("pics/alpha.png");
    EXPECT_EQ(fromFile->getPath(), full);
    EXPECT_EQ(pixelsOf(fromFile), pixelsOf(viaImage));
    TextureCache::getInstance().removeTextureForKey("pics/alpha.png");
}

// A texture the cache lets go leaves its pixels in the store: loading the file again decodes nothing
// (the file changed on disk meanwhile, and the texture still shows the old pixels), and the store
// hands them over once.
TEST_F(PictureTest, DroppedTexturesComeBackFromTheStoreOfDecodedPictures) {
    TextureCache& cache = TextureCache::getInstance();
    cache.removeDecodedPictures();
    writePng("pics/kept.png", rendertest::solidPicture(4, 4, kRed));
    pixelsOf(cache.addImage("pics/kept.png"));  // read as a draw reads it, so decoded
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("pics/kept.png"), nullptr);
    EXPECT_EQ(cache.getDecodedCount(), 1u);
    EXPECT_EQ(cache.getDecodedBytes(), 4u * 4 * 4);

    writePng("pics/kept.png", rendertest::solidPicture(4, 4, kBlue));
    Texture* again = cache.addImage("pics/kept.png");
    EXPECT_EQ(again->getPixels()[0], 0xFF0000FFu);  // red, from the store
    EXPECT_EQ(cache.getDecodedCount(), 0u);
    EXPECT_EQ(cache.getDecodedBytes(), 0u);

    // Emptied, the store gives nothing back: the next load reads the file.
    cache.removeUnusedTextures();
    cache.removeDecodedPictures();
    EXPECT_EQ(cache.getDecodedCount(), 0u);
    EXPECT_EQ(cache.addImage("pics/kept.png")->getPixels()[0], 0xFFFF0000u);  // blue
    cache.removeUnusedTextures();
    cache.removeDecodedPictures();
}

TEST_F(PictureTest, StoreOfDecodedPicturesKeepsToItsBudgetAndDropsDrawnOnTextures) {
    TextureCache& cache = TextureCache::getInstance();
    cache.removeDecodedPictures();
    const size_t budget = cache.getDecodedBudget();
    for (const char* name : {"pics/s1.png", "pics/s2.png", "pics/s3.png"})
        writePng(name, rendertest::solidPicture(8, 8, kRed));  // 256 bytes each
    cache.setDecodedBudget(600);
    for (const char* name : {"pics/s1.png", "pics/s2.png", "pics/s3.png"}) {
        pixelsOf(cache.addImage(name));
        cache.removeUnusedTextures();
    }
    // The oldest went to make room.
    EXPECT_EQ(cache.getDecodedCount(), 2u);
    EXPECT_LE(cache.getDecodedBytes(), 600u);
    writePng("pics/s1.png", rendertest::solidPicture(8, 8, kBlue));
    writePng("pics/s3.png", rendertest::solidPicture(8, 8, kBlue));
    EXPECT_EQ(cache.addImage("pics/s1.png")->getPixels()[0], 0xFFFF0000u);  // decoded again
    EXPECT_EQ(cache.addImage("pics/s3.png")->getPixels()[0], 0xFF0000FFu);  // kept

    // Pixels handed out for writing are not the file's any more: they are not kept.
    cache.removeUnusedTextures();
    cache.removeDecodedPictures();
    cache.addImage("pics/s1.png")->getPixels()[0] = 0;
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getDecodedCount(), 0u);

    // A budget of nothing keeps nothing.
    cache.setDecodedBudget(0);
    pixelsOf(cache.addImage("pics/s2.png"));
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getDecodedCount(), 0u);
    cache.setDecodedBudget(budget);
}

TEST_F(PictureTest, PrefetchedPicturesAreDecodedAheadAndMatchALoadFromTheFile) {
    TextureCache& cache = TextureCache::getInstance();
    cache.removeDecodedPictures();
    const std::string full = writePng("pics/ahead.png", everyAlpha());
    writeText("pics/broken.png", "\x89PNG\r\n\x1a\n not really");
    cache.prefetchImages({"pics/ahead.png", "pics/broken.png", "pics/none.png"});
    for (int i = 0; i < 2000 && cache.getDecodedCount() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(cache.getDecodedCount(), 1u);  // the broken and the missing file are left to the load

    Image img;
    ASSERT_TRUE(img.initWithImageFile(full));
    Texture* t = cache.addImage("pics/ahead.png");
    EXPECT_EQ(cache.getDecodedCount(), 0u);
    EXPECT_EQ(pixelsOf(t), pixelsOf(Texture::createWithImage(img)));
    testing_support::LogCapture log;
    EXPECT_TRUE(cache.addImage("pics/broken.png")->isPlaceholder());
    EXPECT_TRUE(log.contains("broken.png"));
    cache.removeTextureForKey("pics/ahead.png");
    cache.removeTextureForKey("pics/broken.png");
    cache.removeDecodedPictures();
}

// Decoding ahead, each picture the cache loads is decoded on a prefetch thread at once: its texture
// still waits for its pixels, and its first read takes the decoded ones from the store; a texture let
// go unread leaves them there for the next load. Emptying the store ends decoding ahead: a load then
// decodes nothing until its first read.
TEST_F(PictureTest, DecodingAheadDecodesLoadedPicturesBeforeTheirFirstRead) {
    TextureCache& cache = TextureCache::getInstance();
    cache.removeDecodedPictures();
    const std::string full = writePng("pics/first.png", everyAlpha());
    writePng("pics/unread.png", rendertest::solidPicture(4, 4, kRed));
    writePng("pics/late.png", rendertest::solidPicture(4, 4, kBlue));
    writePng("pics/other.png", rendertest::solidPicture(2, 2, kBlue));
    EXPECT_FALSE(cache.isDecodingAhead());
    cache.decodeAhead();
    EXPECT_TRUE(cache.isDecodingAhead());
    Texture* first = cache.addImage("pics/first.png");
    Texture* unread = cache.addImage("pics/unread.png");
    EXPECT_FALSE(first->hasPixels());
    EXPECT_FALSE(unread->hasPixels());
    for (int i = 0; i < 2000 && cache.getDecodedCount() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(cache.getDecodedCount(), 2u);

    Image img;
    ASSERT_TRUE(img.initWithImageFile(full));
    EXPECT_EQ(pixelsOf(first), pixelsOf(Texture::createWithImage(img)));
    EXPECT_EQ(cache.getDecodedCount(), 1u);
    EXPECT_EQ(cache.getDecodedBytes(), 4u * 4 * 4);
    cache.removeTextureForKey("pics/unread.png");
    EXPECT_EQ(cache.getDecodedCount(), 1u);
    Texture* again = cache.addImage("pics/unread.png");
    EXPECT_TRUE(again->hasPixels());
    EXPECT_EQ(again->getPixels()[0], 0xFF0000FFu);
    EXPECT_EQ(cache.getDecodedCount(), 0u);

    cache.removeTextureForKey("pics/first.png");
    cache.removeTextureForKey("pics/unread.png");
    cache.removeDecodedPictures();
    EXPECT_FALSE(cache.isDecodingAhead());
    Texture* late = cache.addImage("pics/late.png");
    cache.prefetchImages({"pics/other.png"});
    for (int i = 0; i < 2000 && cache.getDecodedCount() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(cache.getDecodedCount(), 1u);  // the prefetched one alone
    EXPECT_FALSE(late->hasPixels());
    EXPECT_EQ(late->getPixels()[0], 0xFFFF0000u);
    cache.removeTextureForKey("pics/late.png");
    cache.removeDecodedPictures();
}

class SheetTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        // 4x2: red, green, blue, white on top; four greys below.
        const Color4B cells[8] = {kRed,
                                  Color4B(0, 255, 0, 255),
                                  kBlue,
                                  Color4B(255, 255, 255, 255),
                                  Color4B(10, 10, 10, 255),
                                  Color4B(20, 20, 20, 255),
                                  Color4B(30, 30, 30, 255),
                                  Color4B(40, 40, 40, 128)};
        writePng("sheets/ui.png", rendertest::picture(4, 2, [&](int x, int y) { return cells[y * 4 + x]; }));
    }
};

TEST_F(SheetTest, FramesComeFromTheJsonAtlasBesideThePicture) {
    writeText("sheets/ui.plist", R"({
      "texture": "ui.png",
      "frames": {
        "btn_play.png": {"x": 0, "y": 0, "w": 2, "h": 2},
        "strip.png": {"x": 1, "y": 1, "w": 3, "h": 1},
        "old_style.png": {"rect": [3, 0, 1, 1]}
      }
    })");
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("sheets/ui.plist");
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("sheets/ui.plist"));
    ASSERT_NE(frames.findSpriteFrame("strip.png"), nullptr);
    ASSERT_NE(frames.findSpriteFrame("old_style.png"), nullptr);

    Sprite* s = Sprite::createWithSpriteFrameName("strip.png");
    EXPECT_EQ(s->getContentSize().width, 3);
    EXPECT_EQ(s->getContentSize().height, 1);
    s->setAnchorPoint(Vec2::ZERO);
    Renderer r(3, 1);
    rendertest::drawAlone(r, s, Color4B(0, 0, 0, 0));
    EXPECT_EQ(str(screenPixel(r, 0, 0)), str(Color4B(20, 20, 20, 255)));
    EXPECT_EQ(str(screenPixel(r, 2, 0)), str(Color4B(20, 20, 20, 128)));  // (40, 40, 40, 128) premultiplied

    // A frame name with a leading '#' works through Sprite::create as well.
    Sprite* p = Sprite::create("#btn_play.png");
    EXPECT_EQ(p->getTexture(), s->getTexture());
    EXPECT_EQ(p->getTextureRect().size.width, 2);

    // Loading again adds nothing; removing takes the frames away, the texture goes with the next clear.
    const size_t n = frames.getSpriteFrameCount();
    frames.addSpriteFramesWithFile("sheets/ui.plist");
    EXPECT_EQ(frames.getSpriteFrameCount(), n);
    frames.removeSpriteFramesFromFile("sheets/ui.plist");
    EXPECT_EQ(frames.findSpriteFrame("strip.png"), nullptr);
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("sheets/ui.plist"));
    AutoreleasePool::instance().drain();
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("sheets/ui.png"), nullptr);
}

TEST_F(SheetTest, BadSheetsLogAndLoadWhatTheyCan) {
    struct Case {
        const char* name;
        const char* json;  // null: no file
        const char* logged;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {
        {"sheets/missing.plist", nullptr, "sprite sheet not found", {}},
        {"sheets/broken.plist", "{\"frames\": {", "not valid JSON", {}},
        {"sheets/array.plist", "[1, 2]", "not a JSON object", {}},
        {"sheets/noframes.plist", "{\"texture\": \"ui.png\"}", "no \"frames\"", {}},
        {"sheets/badframe.plist",
         R"({"texture": "ui.png", "frames": {"good.png": {"x": 0, "y": 0, "w": 1, "h": 1},
             "empty.png": {"x": 0, "y": 0, "w": 0, "h": 1}, "text.png": {"x": "0", "y": 0, "w": 1, "h": 1}}})",
         "has no valid rectangle",
         {"good.png"}},
        {"sheets/nopicture.plist", R"({"texture": "gone.png", "frames": {"ghost.png": {"x": 0, "y": 0, "w": 4, "h": 4}}})",
         "gone.png", {"ghost.png"}},
    };
    for (const Case& c : cases) {
        if (c.json) writeText(c.name, c.json);
        testing_support::LogCapture log;
        SpriteFrameCache::getInstance().addSpriteFramesWithFile(c.name);
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        for (const auto& f : c.loaded) EXPECT_NE(SpriteFrameCache::getInstance().findSpriteFrame(f), nullptr) << f;
    }
    EXPECT_EQ(SpriteFrameCache::getInstance().findSpriteFrame("empty.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance().findSpriteFrame("text.png"), nullptr);
    // A sheet whose picture is missing shows checker frames.
    EXPECT_TRUE(SpriteFrameCache::getInstance().findSpriteFrame("ghost.png")->getTexture()->isPlaceholder());
}

// Numbers far beyond any picture (whose conversions to pixels used to be undefined): a missing
// picture's stand-in is as large as a texture may be, and a frame reaching outside its picture is
// drawn from the picture's nearest texels.
TEST_F(SheetTest, FramesFarOutsideThePictureAreBounded) {
    const struct {
        const char* frame;  // the frame's JSON, its picture missing
        const char* size;   // the sheet's "size", or null
        int wide, high;     // the stand-in picture
    } missing[] = {
        {R"({"x": 9E22, "y": 0, "w": 4, "h": 4})", nullptr, 4096, 4},
        {R"({"x": 0, "y": 0, "w": 2, "h": 9E22})", nullptr, 2, 4096},
        {R"({"x": 3e38, "y": 3e38, "w": 3e38, "h": 3e38})", nullptr, 4096, 4096},  // x + w overflows
        {R"({"x": -9E22, "y": 0, "w": 3, "h": 3})", nullptr, 1, 3},
        {R"({"x": 0, "y": 0, "w": 3, "h": 3})", "[9E22, 2]", 4096, 3},
    };
    int n = 0;
    for (const auto& c : missing) {
        SCOPED_TRACE(c.frame);
        const std::string name = "sheets/far" + std::to_string(++n) + ".plist";
        writeText(name, std::string(R"({"texture": "gone.png", )") + (c.size ? std::string("\"size\": ") + c.size + ", " : "") +
                            R"("frames": {"far.png": )" + c.frame + "}}");
        SpriteFrameCache::getInstance().addSpriteFramesWithFile(name);
        SpriteFrame* f = SpriteFrameCache::getInstance().findSpriteFrame("far.png");
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->getTexture()->isPlaceholder());
        EXPECT_EQ(f->getTexture()->getPixelsWide(), c.wide);
        EXPECT_EQ(f->getTexture()->getPixelsHigh(), c.high);
        SpriteFrameCache::getInstance().removeSpriteFramesFromFile(name);
    }

    // On the 4x2 picture: a frame far to the right (and far above) shows its top right texel, white.
    writeText("sheets/ui.plist", R"({"texture": "ui.png", "frames": {
        "right.png": {"x": 9E22, "y": -9E22, "w": 2, "h": 2},
        "left.png": {"x": -9E22, "y": 9E22, "w": 2, "h": 2}}})");
    testing_support::LogCapture log;
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/ui.plist");
    EXPECT_TRUE(log.contains("reaches outside"));
    const std::pair<const char*, Color4B> drawn[] = {{"right.png", Color4B(255, 255, 255, 255)},
                                                    {"left.png", Color4B(10, 10, 10, 255)}};
    for (const auto& [frame, colour] : drawn) {
        SCOPED_TRACE(frame);
        Sprite* s = Sprite::createWithSpriteFrameName(frame);
        ASSERT_NE(s, nullptr);
        s->setAnchorPoint(Vec2::ZERO);
        Renderer r(2, 2);
        rendertest::drawAlone(r, s, Color4B(0, 0, 0, 0));
        EXPECT_EQ(str(screenPixel(r, 0, 0)), str(colour));
        EXPECT_EQ(str(screenPixel(r, 1, 1)), str(colour));
    }
}

// Without a "texture" key the picture has the sheet's name with ".png"; a frame that a later
// sheet replaced survives the removal of the first sheet.
TEST_F(SheetTest, DefaultPictureNameAndReplacedFrames) {
    writeText("sheets/ui.plist", R"({"frames": {"shared.png": {"x": 0, "y": 0, "w": 1, "h": 1}}})");
    writePng("sheets/other.png", rendertest::solidPicture(1, 1, kBlue));
    writeText("sheets/other.plist", R"({"frames": {"shared.png": {"x": 0, "y": 0, "w": 1, "h": 1}}})");
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("sheets/ui.plist");
    EXPECT_EQ(str(rendertest::texel(frames.findSpriteFrame("shared.png")->getTexture(), 0, 0)), str(kRed));
    frames.addSpriteFramesWithFile("sheets/other.plist");
    frames.removeSpriteFramesFromFile("sheets/ui.plist");
    ASSERT_NE(frames.findSpriteFrame("shared.png"), nullptr);
    EXPECT_EQ(str(rendertest::texel(frames.findSpriteFrame("shared.png")->getTexture(), 0, 0)), str(kBlue));
}

// Pixels by column and row from the top; anything outside the picture is transparent.
TEST_F(PictureTest, PixelOfAPictureAtAPoint) {
    Image img = rendertest::picture(3, 2, [](int x, int y) { return Color4B((uint8_t)x, (uint8_t)y, 9, 200); });
    EXPECT_EQ(str(img.getPixel(0, 0)), str(Color4B(0, 0, 9, 200)));
    EXPECT_EQ(str(img.getPixel(2, 1)), str(Color4B(2, 1, 9, 200)));
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {1000000, 1}})
        EXPECT_EQ(str(img.getPixel(x, y)), str(Color4B(0, 0, 0, 0))) << x << "," << y;
    Image empty;
    EXPECT_EQ(str(empty.getPixel(0, 0)), str(Color4B(0, 0, 0, 0)));

    // From a file, at a point of the picture's own space (y up, one unit a pixel).
    writePng("pixel.png", img);
    EXPECT_EQ(str(getPictureColorAt("pixel.png", Vec2(2.5f, 0.2f))), str(Color4B(2, 1, 9, 200)));
    EXPECT_EQ(str(getPictureColorAt("pixel.png", Vec2(0.1f, 1.9f))), str(Color4B(0, 0, 9, 200)));
    EXPECT_EQ(str(getPictureColorAt("pixel.png", Vec2(3.0f, 1.0f))), str(Color4B(0, 0, 0, 0)));
    EXPECT_EQ(str(getPictureColorAt("pixel.png", Vec2(-0.5f, 1.0f))), str(Color4B(0, 0, 0, 0)));
    // Far beyond the int range (a node placed so by its layout).
    EXPECT_EQ(str(getPictureColorAt("pixel.png", Vec2(9e22f, 1.0f))), str(Color4B(0, 0, 0, 0)));
    EXPECT_EQ(str(getPictureColorAt("pixel.png", Vec2(1.0f, 3e38f))), str(Color4B(0, 0, 0, 0)));
    EXPECT_EQ(str(getPictureColorAt("nothing-here.png", Vec2(0, 0))), str(Color4B(0, 0, 0, 0)));
}

// Premultiplied bytes back to straight alpha: round(c * 255 / a) for every colour and alpha,
// whichever way the conversion runs for a pixel.
TEST_F(PictureTest, StraightAlphaReadBackIsExactForEveryPair) {
    std::vector<uint8_t> px;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c <= a; ++c) {
            const uint8_t v[4] = {(uint8_t)c, (uint8_t)(a - c), (uint8_t)(c / 2), (uint8_t)a};
            px.insert(px.end(), v, v + 4);
        }
    const int w = (int)(px.size() / 4);
    Image img;
    ASSERT_TRUE(img.initWithPremultipliedData(px.data(), w, 1));
    auto expect = [](int c, int a) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
    int i = 0;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c <= a; ++c, ++i) {
            const Color4B got = img.getPixel(i, 0);
            ASSERT_EQ(str(got), str(Color4B((uint8_t)expect(c, a), (uint8_t)expect(a - c, a),
                                            (uint8_t)expect(c / 2, a), (uint8_t)a)))
                << "c " << c << " a " << a;
        }
}

// Pixels with any alpha above 0 count as covered, however faint, at every length (the counter
// works in blocks of four, eight and thirty-two).
TEST_F(PictureTest, CoveredPixelsAreThoseWithAnyAlpha) {
    for (size_t n : {0u, 1u, 3u, 4u, 5u, 17u, 31u, 32u, 33u, 64u, 1031u}) {
        std::vector<uint8_t> px(n * 4, 0);
        size_t expected = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t a = (i % 3 == 0) ? 0 : (i % 3 == 1 ? 1 : 255);
            px[i * 4 + 3] = a;
            px[i * 4] = 200;  // colour never counts
            expected += a != 0;
        }
        EXPECT_EQ(countCoveredPixels(px.data(), n), expected) << n;
        std::vector<uint8_t> copy{9, 9};
        EXPECT_EQ(copyAndCountCovered(px.data(), n, copy), expected) << n;
        EXPECT_EQ(copy, px) << n;
    }
    EXPECT_EQ(countCoveredPixels(nullptr, 5), 0u);
}

class ScreenshotTest : public PictureTest {
protected:
    Scene* twoColourScene() {
        Scene* scene = startScene();
        scene->addChild(LayerColor::create(kRed));
        scene->addChild(LayerColor::create(kBlue, 100, 50));
        return scene;
    }
};

TEST_F(ScreenshotTest, RunningSceneToPngAtTheFrameSize) {
    struct Case {
        float frameW, frameH;
        int blueW, blueH;
    };
    for (const Case& c : {Case{640, 960, 100, 50}, Case{320, 480, 50, 25}}) {
        Director::getInstance().setFrameSize(c.frameW, c.frameH);
        twoColourScene();
        const std::string path = _tmp + "/shots/screen.png";
        ASSERT_TRUE(saveScreenshot(path));
        Image shot;
        ASSERT_TRUE(shot.initWithImageFile(path));
        ASSERT_EQ(shot.getWidth(), (int)c.frameW);
        ASSERT_EQ(shot.getHeight(), (int)c.frameH);
        const int bottom = (int)c.frameH - 1;
        EXPECT_EQ(str(shot.getPixel(0, bottom)), str(kBlue));
        EXPECT_EQ(str(shot.getPixel(c.blueW - 1, bottom - c.blueH + 1)), str(kBlue));
        EXPECT_EQ(str(shot.getPixel(c.blueW, bottom)), str(kRed));
        EXPECT_EQ(str(shot.getPixel(0, bottom - c.blueH)), str(kRed));
        EXPECT_EQ(str(shot.getPixel((int)c.frameW - 1, 0)), str(kRed));
    }
}

// With a renderer set on the director (as the hosts do), each frame's pixels are in it and a
// screenshot matches them.
TEST_F(ScreenshotTest, DirectorsRendererHoldsEachFrame) {
    Renderer screen;
    screen.matchDirector();
    Director::getInstance().setRenderer(&screen);
    Scene* scene = twoColourScene();
    frames(1);
    EXPECT_EQ(str(screenPixel(screen, 0, 959)), str(kBlue));
    LayerColor* cover = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    scene->addChild(cover);
    frames(1);
    EXPECT_EQ(str(screenPixel(screen, 0, 959)), str(Color4B(0, 255, 0, 255)));
    Image shot;
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(str(shot.getPixel(0, 959)), str(Color4B(0, 255, 0, 255)));
    EXPECT_EQ(str(shot.getPixel(50, 959)), str(kBlue));
}

TEST_F(ScreenshotTest, NoRunningSceneIsReported) {
    testing_support::LogCapture log;
    Image shot;
    EXPECT_FALSE(captureScreen(shot));
    EXPECT_FALSE(saveScreenshot(_tmp + "/none.png"));
    EXPECT_TRUE(log.contains("no running scene"));
    EXPECT_FALSE(FileUtils::exists(_tmp + "/none.png"));
}


// The bytes of a file written by one of the Image savers.
std::string savedBytes(const std::string& dir, const engine::Image& img, const char* name) {
    std::string path = dir + "/" + name;
    EXPECT_TRUE(img.saveToFile(path)) << path;
    std::string bytes;
    EXPECT_TRUE(FileUtils::readFile(path, bytes)) << path;
    return bytes;
}

// A JPEG's frame header (SOF0) turned into a progressive one (SOF2) declaring `w` x `h`.
std::string declareJpegSize(std::string jpeg, unsigned w, unsigned h) {
    size_t sof = jpeg.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    if (sof == std::string::npos) return jpeg;
    jpeg[sof + 1] = '\xC2';
    // FF C0, length (2), precision (1), height (2), width (2).
    jpeg[sof + 5] = char(h >> 8), jpeg[sof + 6] = char(h & 0xFF);
    jpeg[sof + 7] = char(w >> 8), jpeg[sof + 8] = char(w & 0xFF);
    return jpeg;
}

TEST_F(PictureTest, PicturesOverTheSizeLimitAreRefusedBeforeDecoding) {
    ASSERT_EQ(kMaxPictureSide, 4096);
    struct Case {
        const char* name;
        int w, h;
        bool accepted;
    };
    const Case cases[] = {
        {"edge.png", kMaxPictureSide, 2, true},     {"wide.png", kMaxPictureSide + 1, 2, false},
        {"tall.png", 2, 5000, false},               {"edge.jpg", 2, kMaxPictureSide, true},
        {"wide.jpg", kMaxPictureSide + 904, 2, false}, {"tall.jpg", 2, kMaxPictureSide + 1, false},
    };
    for (const Case& c : cases) {
        std::string bytes = savedBytes(_tmp, rendertest::solidPicture(c.w, c.h, kRed), c.name);
        testing_support::LogCapture log;
        Image img;
        bool ok = img.initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(ok, c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(img.getWidth(), c.w) << c.name;
            EXPECT_EQ(img.getHeight(), c.h) << c.name;
        } else {
            EXPECT_TRUE(img.isEmpty()) << c.name;
            EXPECT_TRUE(log.contains("over the limit of 4096x4096")) << c.name;
        }
    }

    // A few hundred bytes declaring 65044 x 31430 (some 4 GB of decoder buffers) are refused from the
    // header alone; so is the same file read through the file search path.
    std::string small = savedBytes(_tmp, rendertest::solidPicture(8, 8, kBlue), "small.jpg");
    std::string huge = declareJpegSize(small, 65044, 31430);
    testing_support::LogCapture log;
    Image img;
    EXPECT_FALSE(img.initWithImageData(reinterpret_cast<const uint8_t*>(huge.data()), huge.size()));
    EXPECT_TRUE(log.contains("declared size 65044x31430 is over the limit")) << (log.lines().empty() ? "" : log.lines()[0]);
    writeText("huge.jpg", huge);
    Sprite* s = Sprite::create("huge.jpg");
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_TRUE(log.contains("huge.jpg"));
}

}  // namespace
