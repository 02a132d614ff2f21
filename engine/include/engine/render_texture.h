// An off-screen picture that nodes can be drawn into, shown by its own sprite and read back.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

class Renderer;
class Sprite;

class RenderTexture : public Node {
public:
    // A fully transparent w x h texture (one texel per design unit). The node's anchor is its
    // centre: the picture shows centred on the node's position, and the sprite's node space (and
    // the render texture's own) has its origin at the picture's lower-left corner.
    static RenderTexture* create(int w, int h);
    static RenderTexture* create(int w, int h, Texture::PixelFormat format);
    bool initWithWidthAndHeight(int w, int h);
    ~RenderTexture() override;

    Sprite* getSprite() const { return _sprite; }
    Texture* getTexture() const { return _texture; }

    // Drawing: begin (keeps what is there) or beginWithClear, any number of drawNode, end.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws the node and its subtree into the texture at the node's own position, scale and
    // rotation, as if the texture were its parent (whatever its real parent). Outside a
    // begin/end pair it begins and ends by itself.
    void drawNode(Node* node);
    void end();
    bool isDrawing() const { return _drawing; }
    // Fills the whole texture with a colour (0..1 straight alpha).
    void clear(float r, float g, float b, float a);

    // The pixels, premultiplied RGBA bytes, rows top to bottom (width * 4 bytes a row). Returns
    // how many of them have an alpha above 0, counted in the same pass.
    size_t readPixels(std::vector<uint8_t>& out) const;
    // How many pixels have an alpha above 0, counted where they are (nothing is copied).
    size_t countCoveredPixels() const;
    // The pixels as a new picture with straight alpha (the caller releases it).
    Image* newImage() const;

    // Writes the picture to a file (a relative path is taken inside the writable folder) as PNG
    // with alpha or JPEG without. The file is written before this returns; the callback (when
    // given) then runs on the game thread at the start of the next frame with the full path,
    // whether or not the write succeeded, and not at all when this render texture is gone by then.
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;
    bool saveToFile(const std::string& fileName, Image::Format format, SaveCallback callback = nullptr);
    // The format from the extension (".png", ".jpg" or ".jpeg").
    bool saveToFile(const std::string& fileName, SaveCallback callback = nullptr);

    const char* typeName() const override { return "RenderTexture"; }

    // The renderer that draws into render textures (shared by all of them).
    static Renderer& offscreenRenderer();

private:
    Texture* _texture = nullptr;
    Sprite* _sprite = nullptr;
    bool _drawing = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace engine
