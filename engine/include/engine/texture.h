// Textures (premultiplied RGBA8888 pixels in memory) and the texture cache.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Image;

class Texture : public Ref {
public:
    enum class PixelFormat { RGBA8888 };

    // From a picture (premultiplies its colours).
    static Texture* createWithImage(const Image& image);
    // A fully transparent texture of w x h pixels.
    static Texture* createBlank(int w, int h);
    // A magenta and black checker that stands in for a missing picture.
    static Texture* createPlaceholder(int w, int h);

    bool initWithImage(const Image& image);
    // Takes premultiplied pixels (w x h, rows top to bottom) without copying them.
    bool initWithPremultiplied(std::vector<uint32_t>&& pixels, int w, int h);
    bool initBlank(int w, int h);
    void initPlaceholder(int w, int h);
    // Takes the bytes of a PNG file that inspectPNG accepted at w x h; its pixels are decoded on first
    // use. Should they not decode after all, a log line tells so and a checker of that size stands in.
    bool initWithEncodedPNG(std::string&& bytes, int w, int h);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Size in design units (one unit per pixel).
    Size getContentSize() const { return Size((float)_width, (float)_height); }
    PixelFormat getPixelFormat() const { return PixelFormat::RGBA8888; }

    // Premultiplied pixels, rows top to bottom, bytes R, G, B, A (as uint32_t on a little-endian
    // machine: R in the low byte).
    const uint32_t* getPixels() const {
        if (_pending.load(std::memory_order_acquire)) decodePending();
        return _pixels.data();
    }
    // Writable pixels (the texture forgets whether it is opaque).
    uint32_t* getPixels() {
        if (_pending.load(std::memory_order_acquire)) decodePending();
        _opaque = -1;
        _modified = true;
        return _pixels.data();
    }
    // False while the pixels of a picture file wait to be decoded on first use.
    bool hasPixels() const { return !_pending.load(std::memory_order_acquire); }
    // True once the pixels were handed out for writing.
    bool isModified() const { return _modified; }
    // True when every texel has alpha 255 (worked out on first use after a change).
    bool isOpaque() const;

    // Bilinear sampling (default) or nearest texel ("without smoothing").
    void setAntiAliasTexParameters() { _antiAlias = true; }
    void setAliasTexParameters() { _antiAlias = false; }
    bool isAntiAlias() const { return _antiAlias; }

    // True for the stand-in of a picture that could not be loaded.
    // A picture file whose pixels turn out not to decode becomes one on first use.
    bool isPlaceholder() const { return _placeholder; }
    // Full path of the file it came from ("" when made in memory).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& p) { _path = p; }

    Texture() = default;

private:
    void decodePending() const;
    void dropPending();

    int _width = 0, _height = 0;
    mutable std::vector<uint32_t> _pixels;
    // The PNG bytes while the pixels wait (decoded by the first reader, under a lock).
    mutable std::string _encoded;
    mutable std::atomic<bool> _pending{false};
    // Waiting in the cache: the prefetch threads may decode the pixels ahead of the first reader.
    mutable bool _decodedAhead = false;
    bool _antiAlias = true;
    mutable bool _placeholder = false;
    bool _modified = false;
    mutable int8_t _opaque = -1;  // -1 unknown, 0 no, 1 yes
    std::string _path;
    friend class TextureCache;
};

class DecodedPictures;

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of a picture file, loaded once and cached by full path. A missing or broken
    // picture gives a log line and a checker placeholder (cached under the name asked for).
    Texture* addImage(const std::string& name);
    // Caches a texture made from a picture in memory under `key`.
    Texture* addImage(const Image& image, const std::string& key);
    // The cached texture for a file name (or key), or null.
    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeTexture(Texture* texture);
    // Drops every texture that nothing but the cache holds. The pixels of a dropped picture file stay
    // in the store of decoded pictures (within its budget), so loading it again decodes nothing.
    void removeUnusedTextures();
    void removeAllTextures();

    // Decodes these picture files into the store in the background (in the order given, within the
    // budget); a later addImage of one of them takes its pixels from the store.
    void prefetchImages(const std::vector<std::string>& names);
    // The same for every PNG below each folder (found through the search path), folder by folder.
    void prefetchFolders(const std::vector<std::string>& folders);
    // Bytes of decoded pixels the store keeps for textures not in the cache (and, decoded ahead, for
    // those in it that wait for their pixels); the oldest go first.
    void setDecodedBudget(size_t bytes);
    size_t getDecodedBudget() const;
    size_t getDecodedBytes() const;
    size_t getDecodedCount() const;
    // From now on the pixels of each picture file the cache loads are decoded at once on the prefetch
    // threads, ahead of their first read (which takes them, waiting for them when they are under way).
    // Without it they are decoded by their first reader.
    void decodeAhead();
    bool isDecodingAhead() const;
    // Empties the store (and forgets pending prefetches and decoding ahead).
    void removeDecodedPictures();
    size_t getTextureCount() const { return _textures.size(); }
    // Total bytes of the cached pixels.
    size_t getCachedBytes() const;

    // Lets go of every cached texture when the process ends.
    ~TextureCache();

private:
    TextureCache();
    std::string keyFor(const std::string& name) const;
    Texture* loadFile(const std::string& name, const std::string& full);
    void keepPixels(const std::string& key, Texture* texture);
    // The pixels of a waiting texture decoded ahead (false when its reader is to decode them).
    static bool takeDecodedAhead(const std::string& key, std::vector<uint32_t>& pixels, int& w, int& h);
    friend class Texture;
    std::unordered_map<std::string, Texture*> _textures;
    std::unique_ptr<DecodedPictures> _decoded;
};

}  // namespace engine
