/*
 * Lets nodes be drawn into a texture that a child sprite then shows. Drawing between begin and end
 * goes through one offscreen renderer shared by all instances, on whose target stack begin pushes
 * this texture and from which end removes it; drawNode opens and closes that bracket itself when
 * none is open. Clearing, reading back and saving work straight on the texture's premultiplied
 * pixels and so need no begin.
 */
#include "engine/render_texture.h"

#include <algorithm>
#include <cstring>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "pixel.h"

namespace engine {

Renderer& RenderTexture::offscreenRenderer() {
    static Renderer r(0, 0);
    return r;
}

RenderTexture* RenderTexture::create(int w, int h) {
    auto* rt = new RenderTexture();
    rt->initWithWidthAndHeight(w, h);
    rt->autorelease();
    return rt;
}

RenderTexture* RenderTexture::create(int w, int h, Texture::PixelFormat) { return create(w, h); }

bool RenderTexture::initWithWidthAndHeight(int w, int h) {
    auto* tex = new Texture();
    if (!tex->initBlank(w, h)) {
        systemLog("render", "render texture of %dx%d refused; using 1x1", w, h);
        // The 1x1 fallback gives the rest of the class pixels to work on after a refused size.
        tex->initBlank(1, 1);
    }
    _texture = tex;
    const float tw = (float)tex->getPixelsWide(), th = (float)tex->getPixelsHigh();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(tw, th));
    _sprite = Sprite::createWithTexture(tex);
    // Own reference, dropped in the destructor, so _sprite stays valid even if the child is
    // removed.
    _sprite->retain();
    _sprite->setPosition(tw * 0.5f, th * 0.5f);
    addChild(_sprite);
    return true;
}

RenderTexture::~RenderTexture() {
    // A target still open has to leave the shared renderer's stack, or later drawing there could
    // go on into this texture.
    if (_drawing) offscreenRenderer().popTarget(_texture);
    if (_sprite) _sprite->release();
    if (_texture) _texture->release();
}

void RenderTexture::begin() {
    if (_drawing) return;
    offscreenRenderer().pushTarget(_texture);
    _drawing = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (!_drawing) return;
    offscreenRenderer().popTarget(_texture);
    _drawing = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    const uint32_t v = pixel::premultiply(Color4F(r, g, b, a).toColor4B());
    std::fill(_texture->getPixels(), _texture->getPixels() + (size_t)_texture->getPixelsWide() * _texture->getPixelsHigh(), v);
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    // Inside an open begin the node joins that session; otherwise this call brackets itself.
    const bool own = !_drawing;
    if (own) begin();
    // The identity parent places the node by its own transform from the texture's lower-left
    // corner, whatever its real parent's placement.
    node->visit(&offscreenRenderer(), AffineTransform::IDENTITY, true);
    if (own) end();
    // The visit left the subtree's cached world transforms in texture space; put them back.
    if (Node* p = node->getParent()) node->visit(nullptr, p->getNodeToWorldTransform(), true);
}

size_t RenderTexture::readPixels(std::vector<uint8_t>& out) const {
    // The cast selects the const getPixels, so reading doesn't make the texture work out its
    // opacity again.
    return copyAndCountCovered(reinterpret_cast<const uint8_t*>(static_cast<const Texture*>(_texture)->getPixels()),
                               (size_t)_texture->getPixelsWide() * _texture->getPixelsHigh(), out);
}

size_t RenderTexture::countCoveredPixels() const {
    return engine::countCoveredPixels(reinterpret_cast<const uint8_t*>(static_cast<const Texture*>(_texture)->getPixels()),
                                      (size_t)_texture->getPixelsWide() * _texture->getPixelsHigh());
}

Image* RenderTexture::newImage() const {
    // Not autoreleased: the caller owns the image.
    auto* img = new Image();
    img->initWithPremultipliedData(reinterpret_cast<const uint8_t*>(_texture->getPixels()),
                                   _texture->getPixelsWide(), _texture->getPixelsHigh());
    return img;
}

bool RenderTexture::saveToFile(const std::string& fileName, SaveCallback callback) {
    Image::Format f = Image::formatForPath(fileName);
    if (f == Image::Format::UNKNOWN) {
        systemLog("render", "cannot save \"%s\": unknown picture format (use .png or .jpg)", fileName.c_str());
        f = Image::Format::PNG;
    }
    return saveToFile(fileName, f, std::move(callback));
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format format, SaveCallback callback) {
    std::string full = (!fileName.empty() && fileName[0] == '/')
                           ? fileName
                           : FileUtils::join(FileUtils::getInstance().getWritablePath(), fileName);
    size_t slash = full.rfind('/');
    // A slash at index 0 means the root, which needs no creating.
    if (slash != std::string::npos && slash > 0) FileUtils::makeDirectories(full.substr(0, slash));
    const uint8_t* px = reinterpret_cast<const uint8_t*>(_texture->getPixels());
    const int w = _texture->getPixelsWide(), h = _texture->getPixelsHigh();
    Image img;
    bool ok;
    if (format == Image::Format::JPEG) {
        // Premultiplied colour is the colour over black: exactly what a picture without alpha shows.
        img.initWithRawData(px, w, h);
        uint8_t* d = img.getData();
        for (size_t i = 3, n = img.getDataLen(); i < n; i += 4) d[i] = 255;
        ok = img.saveToJPEG(full, 90);
    } else {
        img.initWithPremultipliedData(px, w, h);
        ok = img.saveToPNG(full);
    }
    if (callback) {
        // The callback runs later on the game thread, when this object may be gone; the weak
        // pointer tells, since _alive goes with it. It is queued even if the save failed, so
        // success is told by the return value alone.
        std::weak_ptr<int> alive = _alive;
        Scheduler::getInstance().performInGameThread([this, alive, full, cb = std::move(callback)]() {
            if (alive.expired()) return;
            cb(this, full);
        });
    }
    return ok;
}

}  // namespace engine
