/*
 * Cuts textures into reference-counted frames and keeps a cache of them by name, filled by hand or
 * from JSON sprite sheets. Loading a sheet resolves its path, parses it, finds the picture or
 * makes a placeholder, and then turns the valid entries into frames. Three maps must agree:
 * _frames holds one reference per name, _sheets lists the names each loaded sheet added, and
 * _frameSheet tells which sheet a name belongs to now. Removing a sheet reads the last two, so
 * that a frame since replaced from elsewhere survives.
 */
#include "engine/sprite_frame.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace engine {

// addImage() answers with a placeholder texture when the file cannot be loaded, so its size can be
// read here without a null check.
SpriteFrame* SpriteFrame::create(const std::string& file) {
    Texture* t = TextureCache::getInstance().addImage(file);
    return createWithTexture(t, Rect(0, 0, (float)t->getPixelsWide(), (float)t->getPixelsHigh()));
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance().addImage(file), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return createWithTexture(texture, rect, Vec2::ZERO, rect.size);
}

// The frame comes back autoreleased: a caller that keeps it must retain it, as addSpriteFrame()
// does.
SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, const Vec2& offset,
                                            const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->initWithTexture(texture, rect, offset, originalSize);
    f->autorelease();
    return f;
}

bool SpriteFrame::initWithTexture(Texture* texture, const Rect& rect, const Vec2& offset, const Size& originalSize) {
    setTexture(texture);
    _rect = rect;
    _offset = offset;
    _originalSize = originalSize;
    return texture != nullptr;
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

// The frame owns one reference to its texture, given back here on a change or in the destructor.
// Setting the same texture again leaves the count alone.
void SpriteFrame::setTexture(Texture* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

// The copy shares the texture and takes its own reference to it; no pixels are duplicated.
SpriteFrame* SpriteFrame::clone() const { return createWithTexture(_texture, _rect, _offset, _originalSize); }

// --- cache ---

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

// When the path cannot be resolved the name itself is the key. Sheets are stored under their full
// paths, so a sheet named by full path is still found after its file has gone.
std::string SpriteFrameCache::sheetKey(const std::string& sheet) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(sheet);
    return full.empty() ? sheet : full;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheet) const {
    return _sheets.count(sheetKey(sheet)) != 0;
}

namespace {

// Accepts exactly n numbers. On failure out may be partly written, so callers that have defaults
// in it must restore them.
bool readNumbers(const rapidjson::Value* v, int n, float* out) {
    if (!v || !v->IsArray() || (int)v->Size() != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!(*v)[i].IsNumber()) return false;
        out[i] = (float)(*v)[i].GetDouble();
        // Checked after the narrowing: 1e39 is a finite double but becomes infinite as a float.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// obj must be a JSON object, as FindMember() requires; callers check that first.
const rapidjson::Value* member(const rapidjson::Value& obj, const char* name) {
    auto it = obj.FindMember(name);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// A frame's rectangle: "x", "y", "w", "h", or one array "rect": [x, y, w, h].
bool readRect(const rapidjson::Value& frame, float* r) {
    if (!frame.IsObject()) return false;
    // A "rect" member decides alone: if it is malformed, "x", "y", "w" and "h" are not tried.
    if (const rapidjson::Value* rv = member(frame, "rect")) return readNumbers(rv, 4, r);
    const char* keys[4] = {"x", "y", "w", "h"};
    for (int i = 0; i < 4; ++i) {
        const rapidjson::Value* v = member(frame, keys[i]);
        if (!v || !v->IsNumber()) return false;
        r[i] = (float)v->GetDouble();
        if (!std::isfinite(r[i])) return false;
    }
    return true;
}

// Keeps the slash, so a file name can be appended directly: "ui/a.json" gives "ui/", and "a.json"
// gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// A sheet that fails before its _sheets entry is made can be tried again by a later call. Once the
// entry exists the sheet counts as loaded, even if some or all of its frames were skipped.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    std::string full = FileUtils::getInstance().fullPathForFilename(sheet);
    if (full.empty()) {
        systemLog("render", "sprite sheet not found: \"%s\"", sheet.c_str());
        return;
    }
    // Frames removed singly by name do not come back through this call; the sheet has to be
    // removed first.
    if (_sheets.count(full)) return;
    std::string text;
    FileUtils::readFile(full, text);
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        if (doc.HasParseError())
            systemLog("render", "sprite sheet \"%s\" is not valid JSON (offset %zu: %s)", sheet.c_str(),
                      doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
        else
            systemLog("render", "sprite sheet \"%s\" is not a JSON object", sheet.c_str());
        return;
    }
    const rapidjson::Value* frames = member(doc, "frames");
    if (!frames || !frames->IsObject()) {
        systemLog("render", "sprite sheet \"%s\" has no \"frames\" object", sheet.c_str());
        return;
    }

    // The picture lies beside the sheet; by default it has the sheet's name with ".png".
    std::string texName;
    const rapidjson::Value* tv = member(doc, "texture");
    if (tv && tv->IsString() && tv->GetStringLength() > 0) {
        texName = tv->GetString();
    } else {
        // The folder is cut off before the dot is sought, so a dot in a folder name does no harm:
        // "/res/v1.2/icons.json" becomes "icons.json", then "icons.png".
        texName = full.substr(folderOf(full).size());
        size_t dot = texName.rfind('.');
        texName = (dot == std::string::npos ? texName : texName.substr(0, dot)) + ".png";
    }
    std::string texPath = folderOf(full) + texName;

    // Every frame rectangle, to size a placeholder when the picture is missing.
    float needW = 1, needH = 1;
    // Frames (0, 0, 32, 32) and (32, 0, 32, 48) need 64x48. Unreadable rectangles are passed over
    // quietly here, as the second pass logs them.
    for (auto it = frames->MemberBegin(); it != frames->MemberEnd(); ++it) {
        float r[4];
        if (readRect(it->value, r)) {
            needW = std::max(needW, r[0] + r[2]);
            needH = std::max(needH, r[1] + r[3]);
        }
    }
    // Holds the texture while the frames are made. A placeholder is autoreleased and not in the
    // texture cache, so afterwards the frames' own references keep it alive.
    RefPtr<Texture> texture;
    if (FileUtils::exists(texPath)) {
        texture = TextureCache::getInstance().addImage(texPath);
    } else {
        systemLog("render", "sprite sheet \"%s\": picture \"%s\" not found, using a placeholder", sheet.c_str(),
                  texName.c_str());
        // "size" can enlarge the placeholder but not shrink it: frames needing 200x90 with a size
        // of [256, 64] give 256x90.
        float sz[2];
        if (readNumbers(member(doc, "size"), 2, sz)) {
            needW = std::max(needW, sz[0]);
            needH = std::max(needH, sz[1]);
        }
        texture = Texture::createPlaceholder(boundedInt(std::ceil(needW), 1), boundedInt(std::ceil(needH), 1));
    }
    const float texW = (float)texture->getPixelsWide(), texH = (float)texture->getPixelsHigh();

    std::vector<std::string>& names = _sheets[full];
    for (auto it = frames->MemberBegin(); it != frames->MemberEnd(); ++it) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        float r[4];
        if (!readRect(it->value, r) || r[2] <= 0 || r[3] <= 0) {
            systemLog("render", "sprite sheet \"%s\": frame \"%s\" has no valid rectangle (x, y, w, h)", sheet.c_str(),
                      name.c_str());
            continue;
        }
        Rect rect(r[0], r[1], r[2], r[3]);
        // This is reported, but the frame is still made. Touching the edge is fine: x 32 with w 32
        // fits a picture 64 wide.
        if (rect.getMinX() < 0 || rect.getMinY() < 0 || rect.getMaxX() > texW || rect.getMaxY() > texH) {
            systemLog("render", "sprite sheet \"%s\": frame \"%s\" reaches outside its %gx%g picture", sheet.c_str(),
                      name.c_str(), texW, texH);
        }
        float off[2] = {0, 0}, src[2] = {r[2], r[3]};
        const rapidjson::Value* ov = member(it->value, "offset");
        if (ov && !readNumbers(ov, 2, off)) {
            systemLog("render", "sprite sheet \"%s\": frame \"%s\" has a bad \"offset\"", sheet.c_str(), name.c_str());
            // Both are reset because readNumbers() may have stored the first before failing on the
            // second, as with [5, "a"].
            off[0] = off[1] = 0;
        }
        const rapidjson::Value* sv = member(it->value, "sourceSize");
        if (sv && (!readNumbers(sv, 2, src) || src[0] <= 0 || src[1] <= 0)) {
            systemLog("render", "sprite sheet \"%s\": frame \"%s\" has a bad \"sourceSize\"", sheet.c_str(),
                      name.c_str());
            // Back to the frame's own size, also when the numbers were readable but not positive,
            // as in [0, 40].
            src[0] = r[2];
            src[1] = r[3];
        }
        SpriteFrame* f = SpriteFrame::createWithTexture(texture.get(), rect, Vec2(off[0], off[1]), Size(src[0], src[1]));
        addSpriteFrame(f, name);
        // Must follow addSpriteFrame(), which erases the name's owner.
        _frameSheet[name] = full;
        names.push_back(name);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheet) {
    auto it = _sheets.find(sheetKey(sheet));
    if (it == _sheets.end()) return;
    // Copied, and the names swapped out, because erasing the entry destroys both while the loop
    // still needs them.
    const std::string key = it->first;
    std::vector<std::string> names;
    names.swap(it->second);
    _sheets.erase(it);
    for (const auto& n : names) {
        // A later sheet may have replaced a frame of the same name: that one stays.
        auto owner = _frameSheet.find(n);
        if (owner != _frameSheet.end() && owner->second == key) removeSpriteFrameByName(n);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A frame added by hand belongs to no sheet, so removing the sheet that once gave this name
    // leaves it in place.
    _frameSheet.erase(name);
    // Retained before the old frame is released: when the same frame is added again under its
    // name, the cache may hold its last reference.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(name, frame);
    }
}

// The name stays in its sheet's list in _sheets; removeSpriteFramesFromFile() later finds no owner
// for it and passes over it.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    SpriteFrame* f = it->second;
    _frames.erase(it);
    _frameSheet.erase(name);
    f->release();
}

// Forgetting the sheets as well lets them be loaded again.
void SpriteFrameCache::removeSpriteFrames() {
    for (auto& kv : _frames) kv.second->release();
    _frames.clear();
    _sheets.clear();
    _frameSheet.clear();
}

// The pointer is borrowed, without a reference for the caller. A miss is silent here, while
// getSpriteFrameByName() logs it.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) systemLog("render", "sprite frame not found: \"%s\"", name.c_str());
    return f;
}

}  // namespace engine
