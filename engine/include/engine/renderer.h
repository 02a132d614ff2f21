// Software renderer: scanline rasteriser into premultiplied RGBA8888 pixels.
//
// World coordinates are design units, y up, origin at the lower left. On the screen, design units
// map to pixels by the scale of each axis (the director's exact fit); inside a render texture one
// unit is one texel. Pixels are stored rows top to bottom, bytes R, G, B, A in memory order
// (SDL_PIXELFORMAT_RGBA32), alpha premultiplied.
//
// Coverage: a pixel is drawn when its centre lies inside the shape (non-zero winding; a centre on a
// left or top edge is inside, on a right or bottom edge outside), so shapes that share an edge never
// both draw a pixel. Vertices are snapped to 1/256 pixel and all edge and colour arithmetic is
// integer, so a scene gives the same bytes on every machine.
//
// Sampling: bilinear between the four nearest texels (clamped to the frame's rectangle, so sheet
// neighbours never bleed in) for anti-aliased textures, the nearest texel for aliased ones.
//
// Showing frames: make one Renderer, call matchDirector() (again after a frame size change) and
// Director::setRenderer(&renderer); after every tick (Director::setAfterFrameHook) getPixels() and
// getPitch() hold the frame (SDL_PIXELFORMAT_RGBA32, opaque). saveScreenshot() writes the running
// scene to a file with or without a renderer on the director.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class Image;
class Scene;
class Texture;

// Blend factors, numbered as in OpenGL (layout and particle files carry these numbers).
namespace blend {
constexpr uint32_t ZERO = 0;
constexpr uint32_t ONE = 1;
constexpr uint32_t SRC_COLOR = 0x0300;
constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
constexpr uint32_t SRC_ALPHA = 0x0302;
constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr uint32_t DST_ALPHA = 0x0304;
constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
constexpr uint32_t DST_COLOR = 0x0306;
constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace blend

// result = source x src + destination x dst, on premultiplied colours (saturated at 255; a colour
// channel never exceeds the alpha it is premultiplied with).
struct BlendFunc {
    uint32_t src = blend::ONE;
    uint32_t dst = blend::ONE_MINUS_SRC_ALPHA;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    // ONE, ZERO: writes the source exactly (a transparent shape clears what it covers).
    static const BlendFunc DISABLE;
    // ONE, ONE_MINUS_SRC_ALPHA: normal drawing of premultiplied colours (the default).
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // SRC_ALPHA, ONE_MINUS_SRC_ALPHA.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // ONE, ONE: adds the (premultiplied) source.
    static const BlendFunc ADDITIVE;
};
inline const BlendFunc BlendFunc::DISABLE{blend::ONE, blend::ZERO};
inline const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
inline const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
inline const BlendFunc BlendFunc::ADDITIVE{blend::ONE, blend::ONE};

// A vertex of a textured triangle: position in node space, texture coordinates in texels (x to
// the right, y down from the top row of the texture).
struct TexturedVertex {
    Vec2 pos;
    Vec2 uv;
};

class Renderer {
public:
    // A framebuffer of width x height pixels; scaleX/scaleY are pixels per design unit.
    explicit Renderer(int width = 0, int height = 0, float scaleX = 1, float scaleY = 1);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void setFrame(int width, int height, float scaleX, float scaleY);
    // Takes the director's frame size and scales.
    void matchDirector();
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // The screen's pixels: getHeight() rows of getWidth() * 4 bytes, top row first.
    const uint8_t* getPixels() const;
    size_t getPitch() const { return (size_t)_width * 4; }

    // --- frames ---
    // Clears the screen (opaque black by default) and drops any leftover target or clip.
    void beginFrame(const Color4B& clear = Color4B::BLACK);
    void endFrame();
    // beginFrame, a visit of the scene, endFrame.
    void renderScene(Scene* scene);
    // The screen as a picture (straight alpha) and as a PNG (or JPEG) file.
    bool readScreen(Image& out) const;
    bool saveScreenshot(const std::string& path) const;

    // --- render targets ---
    // Until the matching popTarget, everything is drawn into the texture, in its own space
    // (origin at its lower-left corner, one unit per texel).
    void pushTarget(Texture* texture);
    void popTarget();
    // Ends drawing into that texture (its topmost target), even when other targets were pushed
    // after it; false when it is not a target.
    bool popTarget(Texture* texture);
    bool isDrawingToTexture() const { return _targets.size() > 1; }
    // Fills the whole current target with one colour (straight alpha), ignoring clips.
    void clear(const Color4B& color);

    // --- primitives ---
    // `transform` maps the primitive's coordinates (node space) to world space. Colours are
    // straight alpha; a texture's texels are multiplied by `color` (tint and opacity).
    // Draws the texture rectangle `texRect` (texels, y down) onto the rectangle `quad` (node space,
    // y up), mirrored on request.
    void drawTexture(const AffineTransform& transform, Texture* texture, const Rect& texRect, const Rect& quad,
                     const Color4B& color, const BlendFunc& blend, bool flipX = false, bool flipY = false);
    // Textured triangles, three vertices each.
    void drawTriangles(const AffineTransform& transform, Texture* texture, const TexturedVertex* vertices,
                       size_t count, const Color4B& color, const BlendFunc& blend);
    // A filled polygon (convex or not, non-zero winding).
    void drawPolygon(const AffineTransform& transform, const Vec2* points, size_t count, const Color4B& color,
                     const BlendFunc& blend);
    void drawRect(const AffineTransform& transform, const Rect& rect, const Color4B& color, const BlendFunc& blend);
    // A disc as a polygon of `segments` corners (at least 3), the first at angle 0 (the +x axis).
    void drawDisc(const AffineTransform& transform, const Vec2& centre, float radius, int segments,
                  const Color4B& color, const BlendFunc& blend);
    // A line `width` units thick with square ends.
    void drawLine(const AffineTransform& transform, const Vec2& from, const Vec2& to, float width,
                  const Color4B& color, const BlendFunc& blend);

    // --- clipping ---
    // Between beginStencil and endStencil nothing is drawn: every pixel that a primitive covers
    // with an alpha above the threshold (0..1; at 1 or more every covered pixel) is marked. From
    // endStencil to endClip, drawing is limited to the marked pixels (the unmarked ones when
    // inverted), within any clip already active. Clips nest.
    void beginStencil(float alphaThreshold);
    void endStencil(bool inverted);
    void endClip();

    // Pixels drawn since the last beginFrame (for diagnostics and benchmarks).
    uint64_t getPixelsTouched() const { return _pixelsTouched; }

    // The fast paths (copies without sampling, skipped transparent and opaque runs, the clear left
    // to the first draw that covers what it covers, AVX2 where the processor has it) are on by
    // default; off, every draw takes the general path. Both give the same bytes; tests compare them.
    static void setFastPaths(bool on);
    static bool getFastPaths();

    struct Target;

private:
    struct Capture;
    Target& top() { return *_targets.back(); }
    void fillSpans(const struct SpanJob& job);
    AffineTransform viewTransform() const;
    // Fills the screen with the colour beginFrame left for later, if it still waits.
    void settleClear() const;

    int _width = 0, _height = 0;
    float _scaleX = 1, _scaleY = 1;
    mutable std::vector<uint32_t> _frame;
    mutable bool _clearPending = false;  // the screen still has to be filled with _clearPixel
    uint32_t _clearPixel = 0;
    std::vector<Target*> _targets;  // [0] is the screen
    std::vector<uint32_t> _rowBuffer;
    uint64_t _pixelsTouched = 0;
};

// The running scene as it looks now: drawn through the director's renderer when it has one (its
// frame then holds the picture), otherwise through a renderer the size of the director's frame.
// False, with a log line, when no scene is running.
bool captureScreen(Image& out);
// captureScreen written to a PNG (or, by extension, a JPEG without alpha); parent folders are made.
bool saveScreenshot(const std::string& path);

}  // namespace engine
