// Small helpers for the renderer tests: pictures from colour lists, pixel reads, file fixtures.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "support/engine_fixture.h"

namespace rendertest {

using engine::Color4B;

inline std::string str(const Color4B& c) {
    char b[48];
    std::snprintf(b, sizeof b, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return b;
}

// A w x h picture (straight alpha), rows top to bottom, every pixel from `at(x, y)`.
template <class F>
engine::Image picture(int w, int h, F&& at) {
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = at(x, y);
            uint8_t* p = &px[((size_t)y * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    engine::Image img;
    img.initWithRawData(px.data(), w, h);
    return img;
}

inline engine::Image solidPicture(int w, int h, const Color4B& c) {
    return picture(w, h, [&](int, int) { return c; });
}

// An autoreleased texture of a picture; `sharp` samples the nearest texel.
inline engine::Texture* texture(const engine::Image& img, bool sharp = false) {
    engine::Texture* t = engine::Texture::createWithImage(img);
    if (sharp) t->setAliasTexParameters();
    return t;
}

// A premultiplied pixel of the screen (row 0 at the top).
inline Color4B screenPixel(const engine::Renderer& r, int x, int y) {
    const uint8_t* p = r.getPixels() + (size_t)y * r.getPitch() + (size_t)x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// A premultiplied texel (row 0 at the top).
inline Color4B texel(const engine::Texture* t, int x, int y) {
    uint32_t p = t->getPixels()[(size_t)y * t->getPixelsWide() + x];
    return Color4B(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24);
}

// Draws a node (as the only thing in the frame) over a clear colour.
inline void drawAlone(engine::Renderer& r, engine::Node* n, const Color4B& clear = Color4B::BLACK) {
    r.beginFrame(clear);
    n->visit(&r, engine::AffineTransform::IDENTITY, true);
    r.endFrame();
}

// Engine fixture that also restores the search path and empties the picture caches.
class RenderTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _paths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().addSearchPath(_tmp, true);
    }
    void TearDown() override {
        engine::Director::getInstance().setRenderer(nullptr);
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::AutoreleasePool::instance().drain();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths(_paths);
        EngineTest::TearDown();
    }
    // Writes a picture as PNG into the temp folder (which heads the search path).
    std::string writePng(const std::string& name, const engine::Image& img) {
        std::string full = _tmp + "/" + name;
        size_t slash = full.rfind('/');
        engine::FileUtils::makeDirectories(full.substr(0, slash));
        EXPECT_TRUE(img.saveToPNG(full)) << full;
        return full;
    }
    void writeText(const std::string& name, const std::string& text) {
        std::string full = _tmp + "/" + name;
        engine::FileUtils::makeDirectories(full.substr(0, full.rfind('/')));
        FILE* f = std::fopen(full.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::vector<std::string> _paths;
};

}  // namespace rendertest
