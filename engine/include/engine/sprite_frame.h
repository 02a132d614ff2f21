// Sprite frames (a rectangle of a texture) and the cache of sprite sheets.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Texture;

class SpriteFrame : public Ref {
public:
    // The whole picture, or a rectangle of it (texels, y from the top of the picture).
    static SpriteFrame* create(const std::string& file);
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
    // A trimmed frame: `offset` moves the rectangle's centre from the centre of the untrimmed
    // picture (design units, y up); `originalSize` is the untrimmed size.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect, const Vec2& offset,
                                          const Size& originalSize);

    bool initWithTexture(Texture* texture, const Rect& rect, const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture* getTexture() const { return _texture; }
    void setTexture(Texture* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& r) { _rect = r; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& o) { _offset = o; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& s) { _originalSize = s; }
    SpriteFrame* clone() const;

    SpriteFrame() = default;

private:
    Texture* _texture = nullptr;
    Rect _rect;
    Vec2 _offset;
    Size _originalSize;
};

// Frames by name, loaded from sprite sheets: a JSON description (the game names these "*.plist")
// beside the PNG it cuts up. The format is in docs/formats.md ("Sprite sheets").
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Adds every frame of a sheet; a sheet already loaded adds nothing. A missing or broken sheet
    // gives a log line; a missing PNG gives a checker placeholder under the sheet's frames.
    void addSpriteFramesWithFile(const std::string& sheet);
    bool isSpriteFramesWithFileLoaded(const std::string& sheet) const;
    // Removes the frames that a sheet added (their texture goes with the next unused-texture clear).
    void removeSpriteFramesFromFile(const std::string& sheet);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // The frame of that name, or null with a log line.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The same without the log line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    size_t getSpriteFrameCount() const { return _frames.size(); }

    // Lets go of every frame when the process ends.
    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;
    std::string sheetKey(const std::string& sheet) const;
    std::unordered_map<std::string, SpriteFrame*> _frames;
    // Sheet key -> names of the frames it added, in file order.
    std::unordered_map<std::string, std::vector<std::string>> _sheets;
    // Frame name -> the sheet that added it.
    std::unordered_map<std::string, std::string> _frameSheet;
};

}  // namespace engine
