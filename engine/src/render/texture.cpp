/*
 * Keeps textures as premultiplied 32-bit pixels in memory and caches them by full path. A PNG is
 * not decoded on loading: the texture holds its encoded bytes and a pending flag until the first
 * reader calls decodePending(). Behind the cache, DecodedPictures stores pixels that worker
 * threads decoded ahead or that unused textures left behind, and later loads and first reads take
 * them from there. One mutex guards that store and another, shared by all textures, guards pending
 * decodes. The cache's own texture map has no lock, and the workers do not touch it.
 */
#include "engine/texture.h"

#include <condition_variable>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "pixel.h"

namespace engine {

namespace {
// A texture of 16384x16384 has 268,435,456 pixels, which is 1 GiB at four bytes each.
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

// Null when the image is empty or its size is refused; otherwise autoreleased, so a caller that
// keeps it must retain it.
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

// Needs no failure path, as initPlaceholder() forces the size into a range that initBlank()
// accepts.
Texture* Texture::createPlaceholder(int w, int h) {
    Texture* t = newPlaceholder(w, h);
    t->autorelease();
    return t;
}

void Texture::initPlaceholder(int w, int h) {
    dropPending();
    // The clamp also protects the loop below, which writes w * h pixels and relies on initBlank()
    // having made room for them.
    w = w < 1 ? 1 : (w > 4096 ? 4096 : w);
    h = h < 1 ? 1 : (h > 4096 ? 4096 : h);
    initBlank(w, h);
    const uint32_t magenta = pixel::pack(255, 0, 255, 255), black = pixel::pack(0, 0, 0, 255);
    // The shifts make cells of 8x8 pixels and the lowest bit of the xor alternates them: (0, 0)
    // gives 0, magenta; (8, 0) gives 1, black; (8, 8) gives 1 ^ 1 = 0, magenta again.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) _pixels[(size_t)y * w + x] = (((x >> 3) ^ (y >> 3)) & 1) ? black : magenta;
    _placeholder = true;
}

// Reads four bytes a pixel, red, green, blue and alpha, and multiplies the colours by alpha. An
// empty image is turned down before anything in the texture changes.
bool Texture::initWithImage(const Image& image) {
    if (image.isEmpty()) return false;
    dropPending();
    if (!initBlank(image.getWidth(), image.getHeight())) return false;
    const uint8_t* p = image.getData();
    for (size_t i = 0, n = _pixels.size(); i < n; ++i, p += 4) {
        // Alpha 255 needs no multiplying, and alpha 0 needs no write because initBlank() left
        // zeros. In between, red 200 at alpha 128 becomes about 200 * 128 / 255, or 100.
        uint32_t a = p[3];
        if (a == 255)
            _pixels[i] = pixel::pack(p[0], p[1], p[2], 255);
        else if (a != 0)
            _pixels[i] = pixel::pack(pixel::mul255(p[0], a), pixel::mul255(p[1], a), pixel::mul255(p[2], a), a);
    }
    _path = image.getFilePath();
    return true;
}

// The pixels must be premultiplied already and number exactly w * h. On refusal the vector has not
// been moved from, and the texture keeps its content.
bool Texture::initWithPremultiplied(std::vector<uint32_t>&& pixels, int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide || pixels.size() != (size_t)w * h) {
        systemLog("render", "texture size %dx%d refused", w, h);
        return false;
    }
    dropPending();
    _width = w;
    _height = h;
    _pixels = std::move(pixels);
    // -1 means not known yet; isOpaque() works it out on demand. Each change of content here has
    // to reset it.
    _opaque = -1;
    return true;
}

// Takes the encoded bytes without decoding them. w and h must be the picture's real size:
// decodePending() compares them with the decoded size and puts a placeholder in on a mismatch.
bool Texture::initWithEncodedPNG(std::string&& bytes, int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        systemLog("render", "texture size %dx%d refused", w, h);
        return false;
    }
    dropPending();
    _width = w;
    _height = h;
    _pixels.clear();
    _encoded = std::move(bytes);
    _opaque = -1;
    // Set last, with release order, so that a thread that sees the flag through an acquire load
    // also sees the size and the bytes.
    _pending.store(true, std::memory_order_release);
    return true;
}

namespace {
// One lock for all textures, so pending pictures are decoded by their readers one at a time.
std::mutex& pendingLock() {
    static std::mutex m;
    return m;
}
}  // namespace

// Fills in the pixels of a pending texture at its first read. It is const because readers are;
// from outside, the texture merely gets its pixels late.
void Texture::decodePending() const {
    std::lock_guard<std::mutex> lock(pendingLock());
    // Another reader may have finished while this one waited for the lock. Relaxed order is enough
    // here, as the mutex already orders the two.
    if (!_pending.load(std::memory_order_relaxed)) return;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    // The prefetch threads may have decoded the file already (or be at it).
    const bool ahead = _decodedAhead && TextureCache::takeDecodedAhead(_path, px, w, h) && w == _width && h == _height;
    // Pixels decoded ahead come from a separate read of the file, which may have changed since
    // this texture took its size. If their size differs, the texture's own bytes are decoded
    // instead, under the same check.
    if (ahead || (decodePremultiplied(reinterpret_cast<const uint8_t*>(_encoded.data()), _encoded.size(), px, w, h) &&
                  w == _width && h == _height)) {
        _pixels = std::move(px);
    } else {
        systemLog("render", "picture cannot be decoded: \"%s\"; a %dx%d placeholder stands in", _path.c_str(), _width,
                  _height);
        // The placeholder keeps the promised size, so that code which has already used the width
        // and height still fits. Marking it as a placeholder keeps it out of the decoded store
        // later.
        _pixels.resize((size_t)_width * _height);
        const uint32_t magenta = pixel::pack(255, 0, 255, 255), black = pixel::pack(0, 0, 0, 255);
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x)
                _pixels[(size_t)y * _width + x] = (((x >> 3) ^ (y >> 3)) & 1) ? black : magenta;
        _placeholder = true;
    }
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(_encoded);
    _decodedAhead = false;
    // Cleared after the pixels are in place: a reader that sees false through an acquire load may
    // use them without the lock.
    _pending.store(false, std::memory_order_release);
}

// Discards encoded bytes that were never decoded. The init methods call it before setting new
// content, as the next read would otherwise decode the old picture over it.
void Texture::dropPending() {
    if (!_pending.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(pendingLock());
    std::string().swap(_encoded);
    _decodedAhead = false;
    _pending.store(false, std::memory_order_release);
}

// The answer is kept until the content is set anew. The first call on a pending texture decodes
// it, and a texture without pixels counts as not opaque.
bool Texture::isOpaque() const {
    if (_opaque < 0) {
        if (_pending.load(std::memory_order_acquire)) decodePending();
        bool all = !_pixels.empty();
        // Alpha is the top byte of a packed pixel, so one value below 255 settles the matter.
        for (uint32_t p : _pixels)
            if ((p >> 24) != 255) {
                all = false;
                break;
            }
        _opaque = all ? 1 : 0;
    }
    return _opaque == 1;
}

// All zero bits mean fully transparent, which is also what initWithImage() relies on for the
// pixels it skips.
bool Texture::initBlank(int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) {
        systemLog("render", "texture size %dx%d refused", w, h);
        return false;
    }
    dropPending();
    _width = w;
    _height = h;
    _pixels.assign((size_t)w * h, 0u);
    _opaque = -1;
    return true;
}

// --- decoded pictures ---

// Premultiplied pixels of picture files by full path: those of textures the cache let go, and those
// decoded ahead by the prefetch threads, also for textures in the cache that wait for their pixels.
// A texture made from an entry, or waiting for it, takes its pixels; the entry goes. Shared with the
// prefetch threads under one lock.
class DecodedPictures {
public:
    // The age is set from a running counter on insertion, so the smallest is the oldest.
    struct Picture {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        uint64_t age = 0;
    };

    // The flag is set under the lock so that a worker about to sleep cannot miss it. Joining comes
    // after unlocking, since the workers need the lock to leave; one in the middle of a picture
    // finishes it first.
    ~DecodedPictures() {
        {
            std::lock_guard<std::mutex> lock(_m);
            _stop = true;
            _queue.clear();
        }
        _wake.notify_all();
        for (std::thread& t : _workers) t.join();
    }

    // Takes the entry for `key` (waiting when the prefetch thread is decoding it); false when none.
    bool take(const std::string& key, Picture& out) {
        std::unique_lock<std::mutex> lock(_m);
        _done.wait(lock, [&] { return !_decoding.count(key); });
        // Marked even when nothing is stored: the caller is about to make the texture itself, and
        // a queued prefetch of the same file would be wasted work.
        _live.insert(key);
        return moveOutLocked(key, out);
    }

    // The key's texture in the cache waits for its pixels until its first read (claim); decoding
    // ahead, a prefetch thread decodes them next.
    void expect(const std::string& key) {
        {
            std::lock_guard<std::mutex> lock(_m);
            _waiting.insert(key);
            if (!_ahead || _decoding.count(key) || _pictures.count(key)) return;
            // At the front, before any bulk prefetch, because a loaded texture is likely to be
            // read soon.
            _queue.push_front(key);
            startLocked();
        }
        _wake.notify_all();
    }

    // The first read of a waiting texture: takes its pixels when a prefetch thread has decoded them
    // (waiting for one at work on them); false when the reader is to decode them itself.
    bool claim(const std::string& key, Picture& out) {
        std::unique_lock<std::mutex> lock(_m);
        _done.wait(lock, [&] { return !_decoding.count(key); });
        // Erased after the wait, not before: a worker stores pixels for a key in the cache only
        // while it is still marked as waiting, so clearing the mark early would make it throw away
        // what this call waits for. Once cleared, a key still in the queue is skipped.
        _waiting.erase(key);
        return moveOutLocked(key, out);
    }

    // Moves the stored entry for `key` out of the store; false when there is none. Under the lock.
    bool moveOutLocked(const std::string& key, Picture& out) {
        auto it = _pictures.find(key);
        if (it == _pictures.end()) return false;
        out = std::move(it->second);
        // Counted from out, since the entry has just given its pixels away.
        _bytes -= out.pixels.size() * 4;
        _pictures.erase(it);
        return true;
    }

    // From now on every waiting texture's pixels are decoded ahead.
    void decodeAhead() {
        // The flag is read in expect(), so textures that were already waiting are not queued by
        // this.
        std::lock_guard<std::mutex> lock(_m);
        _ahead = true;
    }
    bool decodingAhead() const {
        std::lock_guard<std::mutex> lock(_m);
        return _ahead;
    }

    // The key's texture left the cache without leaving its pixels.
    void forget(const std::string& key) {
        std::lock_guard<std::mutex> lock(_m);
        _live.erase(key);
        _waiting.erase(key);
    }
    void forgetAll() {
        std::lock_guard<std::mutex> lock(_m);
        _live.clear();
        _waiting.clear();
    }

    // Unlike a prefetch, this may push older entries out. A picture larger than the whole budget
    // is dropped.
    void put(const std::string& key, Picture&& p) {
        std::lock_guard<std::mutex> lock(_m);
        _live.erase(key);
        insertLocked(key, std::move(p));
    }

    // Duplicates and keys already stored are harmless in the queue; run() drops them when it
    // reaches them.
    void prefetch(const std::vector<std::string>& fullPaths) {
        {
            std::lock_guard<std::mutex> lock(_m);
            for (const std::string& k : fullPaths) _queue.push_back(k);
            startLocked();
        }
        _wake.notify_all();
    }

    // Lists the PNG files below each folder (folder by folder, sorted within one) on a prefetch thread
    // and queues them.
    void prefetchFolders(std::vector<std::string> dirs) {
        {
            std::lock_guard<std::mutex> lock(_m);
            _folders.push_back(std::move(dirs));
            startLocked();
        }
        _wake.notify_all();
    }

    void setBudget(size_t bytes) {
        std::lock_guard<std::mutex> lock(_m);
        _budget = bytes;
        trimLocked();
    }
    size_t budget() const {
        std::lock_guard<std::mutex> lock(_m);
        return _budget;
    }
    size_t bytes() const {
        std::lock_guard<std::mutex> lock(_m);
        return _bytes;
    }
    size_t count() const {
        std::lock_guard<std::mutex> lock(_m);
        return _pictures.size();
    }
    void clear() {
        std::unique_lock<std::mutex> lock(_m);
        _queue.clear();
        _folders.clear();
        // A worker listing folders has no lock and may return after the clear; the changed number
        // tells it to drop its names.
        ++_generation;
        // Pictures being decoded may still be stored, so the store is emptied after the last one
        // has ended.
        _done.wait(lock, [&] { return _decoding.empty(); });
        _pictures.clear();
        _live.clear();
        _waiting.clear();
        _ahead = false;
        _bytes = 0;
    }

private:
    void insertLocked(const std::string& key, Picture&& p) {
        const size_t n = p.pixels.size() * 4;
        // Without this, a picture that can never fit would first drive out everything else. At the
        // initial budget of 128 MiB, one of 4096x4096 takes 64 MiB and is kept, while one of
        // 8192x8192 takes 256 MiB and is not.
        if (n > _budget) return;
        auto it = _pictures.find(key);
        if (it != _pictures.end()) {
            // The replaced entry's bytes must come off the total, and the entry itself must go,
            // because emplace() does not overwrite.
            _bytes -= it->second.pixels.size() * 4;
            _pictures.erase(it);
        }
        p.age = ++_clock;
        _bytes += n;
        _pictures.emplace(key, std::move(p));
        trimLocked();
    }

    // The oldest entries go until the store fits its budget.
    void trimLocked() {
        // A new entry has the highest age and fits the budget alone, so trimming after an
        // insertion does not reach it.
        while (_bytes > _budget && !_pictures.empty()) {
            auto oldest = _pictures.begin();
            for (auto it = _pictures.begin(); it != _pictures.end(); ++it)
                if (it->second.age < oldest->second.age) oldest = it;
            _bytes -= oldest->second.pixels.size() * 4;
            _pictures.erase(oldest);
        }
    }

    // The threads start with the first work and stay until the destructor. Called under the lock,
    // so new workers wait at the start of run() until the caller lets go.
    void startLocked() {
        if (_workers.empty())
            for (int i = 0; i < kWorkers; ++i) _workers.emplace_back([this] { run(); });
    }

    // Runs without the lock, as walking folders can be slow. Errors go to ec instead of being
    // thrown, so a folder that cannot be opened adds nothing.
    static std::vector<std::string> listPictures(const std::vector<std::string>& dirs) {
        std::vector<std::string> names;
        for (const std::string& dir : dirs) {
            std::vector<std::string> found;
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec) && Image::formatForPath(it->path().string()) == Image::Format::PNG)
                    found.push_back(it->path().string());
            // Directory order is unspecified; sorting makes the decoding order repeatable.
            std::sort(found.begin(), found.end());
            names.insert(names.end(), found.begin(), found.end());
        }
        return names;
    }

    // The worker loop holds the lock except while listing folders or reading and decoding a file.
    // Folders come before queued pictures, so their names join the queue early.
    void run() {
        std::unique_lock<std::mutex> lock(_m);
        for (;;) {
            _wake.wait(lock, [&] { return _stop || !_queue.empty() || !_folders.empty(); });
            if (_stop) return;
            if (!_folders.empty()) {
                std::vector<std::string> dirs = std::move(_folders.front());
                _folders.pop_front();
                const uint64_t generation = _generation;
                lock.unlock();
                std::vector<std::string> names = listPictures(dirs);
                lock.lock();
                if (generation == _generation) {
                    for (std::string& n : names) _queue.push_back(std::move(n));
                    _wake.notify_all();
                }
                continue;
            }
            std::string key = std::move(_queue.front());
            _queue.pop_front();
            // A texture in the cache has its pixels, unless it waits for them.
            if ((_live.count(key) && !_waiting.count(key)) || _pictures.count(key) || _decoding.count(key)) continue;
            // Entered before unlocking, so that take() and claim() wait for this result and other
            // workers skip the key.
            _decoding.insert(key);
            lock.unlock();
            Picture p;
            std::string bytes;
            const bool ok = FileUtils::readFile(key, bytes) &&
                            decodePremultiplied(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                p.pixels, p.w, p.h);
            lock.lock();
            // Only into free room: a prefetch never pushes out what is there.
            if (ok && (!_live.count(key) || _waiting.count(key)) && _bytes + p.pixels.size() * 4 <= _budget)
                insertLocked(key, std::move(p));
            // Done on failure as well as success; otherwise take(), claim() and clear() would wait
            // forever for a file that cannot be decoded.
            _decoding.erase(key);
            _done.notify_all();
        }
    }

    mutable std::mutex _m;
    // _wake tells workers of new work or the stop, and _done tells waiting callers that a decode
    // has ended.
    std::condition_variable _wake, _done;
    std::unordered_map<std::string, Picture> _pictures;
    std::unordered_set<std::string> _live;  // keys with a texture in the cache
    std::unordered_set<std::string> _waiting;  // those of them that wait for their pixels
    bool _ahead = false;  // waiting textures are decoded ahead
    std::deque<std::string> _queue;
    std::deque<std::vector<std::string>> _folders;  // folders to list into the queue
    uint64_t _generation = 0;  // counts the clears, so that a listing under way is dropped
    static constexpr int kWorkers = 3;
    std::unordered_set<std::string> _decoding;  // keys a prefetch thread is working on
    std::vector<std::thread> _workers;
    bool _stop = false;
    // 128 << 20 is 134,217,728 bytes, and _bytes counts the stored pixels against it at four bytes
    // each.
    size_t _bytes = 0, _budget = (size_t)128 << 20;
    uint64_t _clock = 0;
};

// --- cache ---

TextureCache::TextureCache() : _decoded(std::make_unique<DecodedPictures>()) {}

// The textures go while _decoded still exists, as removeAllTextures() calls into it; its own
// destructor then joins the workers.
TextureCache::~TextureCache() { removeAllTextures(); }

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

// Using the full path lets different names for one file share a texture. A name that resolves to
// nothing is its own key.
std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    return full.empty() ? name : full;
}

// Does not return null. The cache holds the reference and the caller borrows the pointer.
// Placeholders are cached too, so a missing picture is not looked for on disk again while its
// entry stays.
Texture* TextureCache::addImage(const std::string& name) {
    const std::string full = FileUtils::getInstance().fullPathForFilename(name);
    const std::string key = full.empty() ? name : full;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Texture* tex = loadFile(name, full);
    if (!tex) {
        systemLog("render", "using a placeholder for the missing picture \"%s\"", name.c_str());
        tex = newPlaceholder(32, 32);
        tex->setPath(name);
    }
    _textures[key] = tex;
    return tex;
}

// Tries the cheapest source first: pixels in the store, then a PNG left undecoded, then a direct
// decode, and last the Image class. Null makes addImage() use a placeholder.
Texture* TextureCache::loadFile(const std::string& name, const std::string& full) {
    if (name.empty()) return nullptr;
    DecodedPictures::Picture p;
    if (full.empty() || !_decoded->take(full, p)) {
        std::string bytes;
        if (!full.empty() && FileUtils::readFile(full, bytes)) {
            // A sound PNG waits in the texture for its first reader; its pixels are decoded then.
            if (inspectPNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p.w, p.h)) {
                auto* t = new Texture();
                if (!t->initWithEncodedPNG(std::move(bytes), p.w, p.h)) {
                    delete t;
                    return nullptr;
                }
                // The path has to be set before the first read, because decodePending() uses it as
                // the key to claim pixels decoded ahead.
                t->setPath(full);
                t->_decodedAhead = true;
                _decoded->expect(full);
                return t;
            }
        }
        // Straight from the file's bytes into the texture's pixels; anything odd takes the logged path.
        if (bytes.empty() ||
            !decodePremultiplied(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p.pixels, p.w, p.h)) {
            Image img;
            return img.initWithImageFile(name) ? newTextureWithImage(img) : nullptr;
        }
    }
    auto* t = new Texture();
    if (!t->initWithPremultiplied(std::move(p.pixels), p.w, p.h)) {
        delete t;
        return nullptr;
    }
    // Equal to the cache key, which keepPixels() demands before it saves the pixels.
    t->setPath(full);
    return t;
}

// Moves the pixels out and leaves the texture hollow, so the caller must release it straight
// after. That is allowed when the cache holds the sole reference. Placeholders and modified
// textures are passed over, since their pixels are not those of the file.
void TextureCache::keepPixels(const std::string& key, Texture* texture) {
    // A texture never drawn has no pixels to leave.
    if (texture->getReferenceCount() != 1 || !texture->hasPixels() || texture->isPlaceholder() ||
        texture->isModified() || texture->getPath() != key) {
        _decoded->forget(key);
        return;
    }
    DecodedPictures::Picture p;
    p.w = texture->_width;
    p.h = texture->_height;
    p.pixels = std::move(texture->_pixels);
    _decoded->put(key, std::move(p));
}

// The key is used as given, without path lookup. If it is taken, the cached texture is returned
// and the image is ignored.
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

// The exact key is tried before the path lookup. It also finds placeholders, which are stored
// under the plain name when the file does not resolve.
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
    // Before the erase, which ends the life of it->first. The texture's pixels are not saved here,
    // unlike in removeUnusedTextures().
    _decoded->forget(it->first);
    _textures.erase(it);
    t->release();
}

// Found by pointer, so the whole map may be walked. The release comes last, as it may destroy the
// texture.
void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _decoded->forget(it->first);
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

// A count of 1 is the cache's own reference. keepPixels() must run before the release, while the
// texture still exists.
void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            keepPixels(it->first, it->second);
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Textures retained elsewhere live on outside the cache. The store's decoded pictures stay too;
// forgetAll() clears only the marks on their keys.
void TextureCache::removeAllTextures() {
    for (auto& kv : _textures) kv.second->release();
    _textures.clear();
    _decoded->forgetAll();
}

// Names are resolved here on the calling thread. Unresolved names, other formats and textures
// already cached are left out.
void TextureCache::prefetchImages(const std::vector<std::string>& names) {
    std::vector<std::string> keys;
    for (const std::string& n : names) {
        std::string full = FileUtils::getInstance().fullPathForFilename(n);
        if (!full.empty() && Image::formatForPath(full) == Image::Format::PNG && !_textures.count(full))
            keys.push_back(full);
    }
    if (!keys.empty()) _decoded->prefetch(keys);
}

void TextureCache::prefetchFolders(const std::vector<std::string>& folders) {
    std::vector<std::string> dirs;
    const FileUtils& files = FileUtils::getInstance();
    for (const std::string& folder : folders) {
        // The first search entry that has the folder.
        std::string full;
        std::error_code ec;
        for (const std::string& sp : files.getSearchPaths()) {
            // With the resource root "/app", the search path "assets" and the folder "ui", this
            // tries "/app/assets/ui". An absolute search path replaces the root, and an absolute
            // folder replaces both.
            const std::string base = (!sp.empty() && sp[0] == '/') ? sp : FileUtils::join(files.getResourceRoot(), sp);
            const std::string dir = folder.empty() || folder[0] != '/' ? FileUtils::join(base, folder) : folder;
            if (std::filesystem::is_directory(dir, ec)) {
                full = dir;
                break;
            }
        }
        if (full.empty()) {
            systemLog("render", "no picture folder \"%s\" to prefetch", folder.c_str());
            continue;
        }
        dirs.push_back(full);
    }
    // The files are listed on a prefetch thread; those with a texture in the cache are left out there.
    if (!dirs.empty()) _decoded->prefetchFolders(std::move(dirs));
}

void TextureCache::decodeAhead() { _decoded->decodeAhead(); }
bool TextureCache::isDecodingAhead() const { return _decoded->decodingAhead(); }

// Static, so that a texture can ask without knowing its cache. The size is handed back for the
// caller to compare with its own.
bool TextureCache::takeDecodedAhead(const std::string& key, std::vector<uint32_t>& pixels, int& w, int& h) {
    DecodedPictures::Picture p;
    if (!getInstance()._decoded->claim(key, p)) return false;
    pixels = std::move(p.pixels);
    w = p.w;
    h = p.h;
    return true;
}

void TextureCache::setDecodedBudget(size_t bytes) { _decoded->setBudget(bytes); }
size_t TextureCache::getDecodedBudget() const { return _decoded->budget(); }
size_t TextureCache::getDecodedBytes() const { return _decoded->bytes(); }
size_t TextureCache::getDecodedCount() const { return _decoded->count(); }
void TextureCache::removeDecodedPictures() { _decoded->clear(); }

// Computed from width and height, not from the pixels held, so a 256x128 PNG still waiting to be
// decoded counts 131,072 bytes.
size_t TextureCache::getCachedBytes() const {
    size_t n = 0;
    for (auto& kv : _textures) n += (size_t)kv.second->getPixelsWide() * kv.second->getPixelsHigh() * 4;
    return n;
}

}  // namespace engine
