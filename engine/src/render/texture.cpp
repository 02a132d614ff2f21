#include "engine/texture.h"

#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "pixel.h"

namespace engine {

namespace {
constexpr int kMaxTextureSide = 16384;
}

namespace {
// Owned (not autoreleased) constructors for the cache.
Texture* newTextureWithImage(const Image& image) {
    auto* t = new Texture();
    if (!t->initWithImage(image)) {
        delete t;
        return nullptr;
    }
    return t;
}

Texture* newPlaceholder(int w, int h) {
    auto* t = new Texture();
    t->initPlaceholder(w, h);
    return t;
}
}  // namespace

Texture* Texture::createWithImage(const Image& image) {
    Texture* t = newTextureWithImage(image);
    if (t) t->autorelease();
    return t;
}

Texture* Texture::createBlank(int w, int h) {
    auto* t = new Texture();
    if (!t->initBlank(w, h)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture* Texture::createPlaceholder(int w, int h) {
    Texture* t = newPlaceholder(w, h);
    t->autorelease();
    return t;
}

void Texture::initPlaceholder(int w, int h) {
    w = w < 1 ? 1 : (w > 4096 ? 4096 : w);
    h = h < 1 ? 1 : (h > 4096 ? 4096 : h);
    initBlank(w, h);
    const uint32_t magenta = pixel::pack(255, 0, 255, 255), black = pixel::pack(0, 0, 0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) _pixels[(size_t)y * w + x] = (((x >> 3) ^ (y >> 3)) & 1) ? black : magenta;
    _placeholder = true;
}

bool Texture::initWithImage(const Image& image) {
    if (image.isEmpty()) return false;
    if (!initBlank(image.getWidth(), image.getHeight())) return false;
    const uint8_t* p = image.getData();
    for (size_t i = 0, n = _pixels.size(); i < n; ++i, p += 4) {
        uint32_t a = p[3];
        if (a == 255)
            _pixels[i] = pixel::pack(p[0], p[1], p[2], 255);
        else if (a != 0)
            _pixels[i] = pixel::pack(pixel::mul255(p[0], a), pixel::mul255(p[1], a), pixel::mul255(p[2], a), a);
    }
    _path = image.getFilePath();
    return true;
}

bool Texture::isOpaque() const {
    if (_opaque < 0) {
        bool all = !_pixels.empty();
        for (uint32_t p : _pixels)
            if ((p >> 24) != 255) {
                all = false;
                break;
            }
        _opaque = all ? 1 : 0;
    }
    return _opaque == 1;
}

bool Texture::initBlank(int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) {
        systemLog("render", "texture size %dx%d refused", w, h);
        return false;
    }
    _width = w;
    _height = h;
    _pixels.assign((size_t)w * h, 0u);
    _opaque = -1;
    return true;
}

// --- cache ---

TextureCache::~TextureCache() { removeAllTextures(); }

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    return full.empty() ? name : full;
}

Texture* TextureCache::addImage(const std::string& name) {
    std::string key = keyFor(name);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Texture* tex = nullptr;
    Image img;
    if (!name.empty() && img.initWithImageFile(name)) tex = newTextureWithImage(img);
    if (!tex) {
        systemLog("render", "using a placeholder for the missing picture \"%s\"", name.c_str());
        tex = newPlaceholder(32, 32);
        tex->setPath(name);
    }
    _textures[key] = tex;
    return tex;
}

Texture* TextureCache::addImage(const Image& image, const std::string& key) {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Texture* tex = newTextureWithImage(image);
    if (!tex) {
        systemLog("render", "using a placeholder for the empty picture \"%s\"", key.c_str());
        tex = newPlaceholder(32, 32);
    }
    tex->setPath(key);
    _textures[key] = tex;
    return tex;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = _textures.find(name);
    if (it == _textures.end()) it = _textures.find(keyFor(name));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = _textures.find(name);
    if (it == _textures.end()) it = _textures.find(keyFor(name));
    if (it == _textures.end()) return;
    Texture* t = it->second;
    _textures.erase(it);
    t->release();
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& kv : _textures) kv.second->release();
    _textures.clear();
}

size_t TextureCache::getCachedBytes() const {
    size_t n = 0;
    for (auto& kv : _textures) n += (size_t)kv.second->getPixelsWide() * kv.second->getPixelsHigh() * 4;
    return n;
}

}  // namespace engine
