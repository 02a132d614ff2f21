// Small operations that windows and items share: random numbers, world rectangles and points,
// placing against the window's edges, pixel colours, list search and advertisement rectangles.
#pragma once
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Node;
class Image;
class Texture;
}  // namespace engine

class GTools {
public:
    static GTools* getInstance();

    // One of `count` values from base: base + rand() % count. A count below 1 gives the base.
    int random(int base, int count);
    // The node's bounding box in world space; the zero rectangle for null. A node without a
    // parent has its box in world space already.
    engine::Rect toWorldRect(engine::Node* node);
    // The node's position in world space; a node without a parent keeps its position, null gives (0, 0).
    engine::Vec2 toWorldPoint(engine::Node* node);

    // y := h - (960 - y): the same distance to the top edge.
    void layoutTop(engine::Node* node);
    void layoutBottom(engine::Node* node) {}
    void layoutLeft(engine::Node* node) {}
    // x := w - (640 - x).
    void layoutRight(engine::Node* node);
    void layoutCenter(engine::Node* node);
    void layoutScale(engine::Node* node);
    void layoutScaleX(engine::Node* node);
    void layoutScaleY(engine::Node* node);
    void nodeReLayout(engine::Node* node);
    void adjustLayoutPostion(engine::Node* node) {}
    // Applies layout codes in order up to the first code below 1; codes above 16 are skipped.
    void autoLayoutNode(engine::Node* node, std::initializer_list<int> codes);
    void autoLayoutNode(engine::Node* node, const std::vector<int>& codes);
    // The same with the codes as arguments, ended by 0: autoLayoutNode(node, 4, 1, 0).
    template <class... Codes>
    void autoLayoutNode(engine::Node* node, int first, Codes... rest) {
        autoLayoutNode(node, std::vector<int>{first, static_cast<int>(rest)...});
    }

    // Scales the node (both axes) to `scale`, or down from it as far as needed for its box, where it
    // stands, to keep `margin` units from the left and right edges of its parent: a text of any length
    // fits its board. A node without a parent or without width gets `scale`.
    void fitWidthInParent(engine::Node* node, float margin, float scale = 1.0f);

    // Sets the local draw order of the first node of that name under the root (the root included).
    void setWidgetZOrder(engine::Node* root, const std::string& name, int z);

    // The colour of the pixel at the 1-based point: column max(0, int(x) - 1), row max(0, int(y) - 1)
    // from the top. A point outside the picture (or a negative or not-a-number coordinate, or no
    // picture) gives transparent.
    engine::Color4B getSpriteColor4BByPixel(const engine::Image* picture, const engine::Vec2& point);
    // The same over a texture's pixels (premultiplied, as the texture keeps them).
    engine::Color4B getSpriteColor4BByPixel(const engine::Texture* picture, const engine::Vec2& point);

    // Index of the first element equal to value, -1 when none.
    int findValueInList(const std::vector<int>& list, int value);

    // A native advertisement in one of four preset rectangles (types 0 to 3); other types do nothing.
    void showNativeAd(int type, bool flag = false);
    // A native advertisement in a design rectangle turned into screen pixels; with fullWidth the
    // host's own x (-1).
    void showNativeWithRect(const engine::Rect& rect, bool fullWidth);
    void showOptAdWithRect(const engine::Rect& rect);
    bool canShowRandomPopAd() { return true; }
    void endRandomPopAd();

    // One of the step-finished voices 1208 to 1213, neither remembered nor looped.
    void playRandomStepFinishNarrator();

    // Seconds since the epoch; it advances with the game's clock, so timed offers follow game time.
    int64_t currentMachineTime();
    // Local "%02d/%02d" of hour and minute.
    std::string currentTime();
    // Minutes within the hour, ":", seconds with a leading zero below 10.
    std::string intToTime(int seconds);

    // Frame animation of the sprite frames "<prefix>01.png" up to "<prefix>NN.png" with NN = count - 1,
    // stopping at the first frame the cache lacks, at 0.1 s a frame, kept in the animation cache under
    // `name`. False (and nothing kept) when not even the first frame is there.
    bool addAnimation(const std::string& prefix, const std::string& name, int count);
    // Drops the named animation from the animation cache, when it is there.
    void removeAnimation(const std::string& name);

    // List splitting over the whole text, without braces or a length limit; an empty text gives the
    // empty list.
    std::vector<std::string> split(const std::string& text, const std::string& separator);
    std::string getStrInPatternString(const std::string& text, const std::string& separator, int index);
    // Pieces between separators; a separator at the end gives no empty last piece.
    std::vector<std::string> splitString(const std::string& text, char separator);
    // `count` distinct indices of the list, when count is below the list's size; else empty.
    std::vector<int> randomIndexFromList(const std::vector<int>& list, int count);

    // A full-window white layer over the running scene that fades out in 0.5 s and goes.
    void screenSplash();

    int64_t getLastPopAdTime() const { return _lastPopAdTime; }

private:
    GTools() = default;
    void applyLayoutCode(engine::Node* node, int code);

    int64_t _lastPopAdTime = 0;
    int _popAdCount = 0;
};
