/*
 * Places nodes, turns design rectangles into screen pixels for advertisements, reads pixel
 * colours, splits text and makes random picks through one shared GTools object. Layout codes go
 * through autoLayoutNode, which checks the node and hands each code to applyLayoutCode. The
 * advertisement rectangles are multiplied by GAME_DESTINY_X and GAME_DESTINY_Y, so launch must
 * have set these first. The object itself keeps only the time and count of pop-up advertisements;
 * random picks draw from the engine's generator.
 */
#include "framework/GTools.h"

#include <algorithm>
#include <cmath>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "framework/GameDefine.h"
#include "framework/KivSDK.h"
#include "framework/SoundManage.h"

namespace {
engine::Size winSize() { return engine::Director::getInstance().getWinSize(); }

// The 0-based column and row of a 1-based point, or false when the point is off the picture.
bool pixelAt(const engine::Vec2& point, int width, int height, int& column, int& row) {
    const float x = point.x, y = point.y;
    if (!(x >= 0 && y >= 0)) return false;  // negative or not a number
    // Testing the range as float keeps huge values away from the int casts below, where they would
    // be undefined. For a width of 4, x may run from 0 to just under 5: 0 and 1.9 give column 0,
    // 4.9 gives column 3.
    if (x >= (float)width + 1 || y >= (float)height + 1) return false;
    column = std::max(0, (int)x - 1);
    row = std::max(0, (int)y - 1);
    // Still needed for an empty picture: with width 0, x = 0.5 passes the range tests and gives
    // column 0.
    return column < width && row < height;
}
}  // namespace

GTools* GTools::getInstance() {
    static GTools* s_instance = nullptr;
    if (!s_instance) s_instance = new GTools();
    return s_instance;
}

int GTools::random(int base, int count) {
    if (count < 1) return base;
    // The sum is taken in 64 bits, so a large base plus the offset cannot wrap; the next line caps
    // it at the largest int.
    const long long v = (long long)base + engine::randomInt() % count;
    return (int)std::min<long long>(v, 0x7fffffff);
}

engine::Rect GTools::toWorldRect(engine::Node* node) {
    if (!node) return engine::Rect();
    engine::Node* parent = node->getParent();
    const engine::Rect box = node->getBoundingBox();
    return parent ? parent->convertToWorldSpace(box) : box;
}

engine::Vec2 GTools::toWorldPoint(engine::Node* node) {
    if (!node) return engine::Vec2();
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

void GTools::layoutTop(engine::Node* node) {
    // In a window 1136 high, y = 900 becomes 1136 - (960 - 900) = 1076, still 60 below the top.
    if (node) node->setPositionY(winSize().height - (960 - node->getPosition().y));
}

void GTools::layoutRight(engine::Node* node) {
    if (node) node->setPositionX(winSize().width - (640 - node->getPosition().x));
}

void GTools::layoutCenter(engine::Node* node) {
    if (node) node->setPosition(engine::Vec2(winSize().width / 2, winSize().height / 2));
}

void GTools::layoutScale(engine::Node* node) {
    if (!node) return;
    node->setScaleX(node->getScaleX() * GAME_SCALE_X);
    node->setScaleY(node->getScaleY() * GAME_SCALE_Y);
}

void GTools::layoutScaleX(engine::Node* node) {
    if (node) node->setScaleX(node->getScaleX() * GAME_SCALE_X);
}

void GTools::layoutScaleY(engine::Node* node) {
    if (node) node->setScaleY(node->getScaleY() * GAME_SCALE_Y);
}

void GTools::nodeReLayout(engine::Node* node) {
    if (!node) return;
    const engine::Vec2 p = node->getPosition();
    const engine::Size s = node->getContentSize();
    node->setPosition(engine::Vec2(p.x * GAME_SCALE_X, p.y * GAME_SCALE_Y));
    node->setContentSize(engine::Size(s.width * GAME_SCALE_X, s.height * GAME_SCALE_Y));
}

// Expects a non-null node, which autoLayoutNode ensures: the cases that set a position directly do
// not check it.
void GTools::applyLayoutCode(engine::Node* node, int code) {
    const engine::Size w = winSize();
    switch (code) {
        case 1: layoutTop(node); break;
        case 2:
        case 3: break;
        case 4: layoutRight(node); break;
        case 5: layoutCenter(node); break;
        case 6: node->setPositionX(w.width / 2); break;
        case 7: node->setPositionY(w.height / 2); break;
        case 8: node->setPositionX(w.width / 2); layoutTop(node); break;
        case 9: node->setPositionX(w.width / 2); break;
        case 10: node->setPositionY(w.height / 2); break;
        case 11: node->setPositionY(w.height / 2); layoutRight(node); break;
        case 12: layoutScaleX(node); layoutScaleY(node); break;
        case 13: layoutScaleX(node); break;
        case 14: layoutScaleY(node); break;
        case 15: {
            const engine::Vec2 p = node->getPosition();
            node->setPosition(engine::Vec2(p.x * GAME_SCALE_X, p.y * GAME_SCALE_Y));
            break;
        }
        case 16: {
            const engine::Size s = node->getContentSize();
            node->setContentSize(engine::Size(s.width * GAME_SCALE_X, s.height * GAME_SCALE_Y));
            break;
        }
        default: break;  // above 16: skipped
    }
}

void GTools::autoLayoutNode(engine::Node* node, const std::vector<int>& codes) {
    if (!node) return;
    for (int code : codes) {
        // A code below 1 ends the list, which lets the argument form finish with 0: for 4, 1, 0
        // the node is placed against the right edge, then against the top.
        if (code < 1) break;
        applyLayoutCode(node, code);
    }
}

void GTools::autoLayoutNode(engine::Node* node, std::initializer_list<int> codes) {
    autoLayoutNode(node, std::vector<int>(codes));
}

void GTools::fitWidthInParent(engine::Node* node, float margin, float scale) {
    if (!node) return;
    engine::Node* parent = node->getParent();
    const float w = node->getContentSize().width;
    float s = scale;
    if (parent && w > 0) {
        const float ax = node->getAnchorPoint().x, x = node->getPositionX();
        const float room = parent->getContentSize().width;
        // The part left of the anchor is ax * w wide and must fit between the margin and x. With w
        // 300, anchor 0.5, x 100, room 200 and margin 10 this gives 90 / 150 = 0.6, and the right
        // side gives the same. The anchor tests avoid a division by zero.
        if (ax > 0) s = std::min(s, (x - margin) / (ax * w));
        if (ax < 1) s = std::min(s, (room - margin - x) / ((1 - ax) * w));
        // When the anchor point stands inside the margin the quotient is negative, which would
        // mirror the node; 0 collapses it instead.
        s = std::max(s, 0.0f);
    }
    node->setScale(s);
}

void GTools::setWidgetZOrder(engine::Node* root, const std::string& name, int z) {
    if (!root) return;
    if (engine::Node* n = root->findByName(name)) n->setLocalZOrder(z);
}

engine::Color4B GTools::getSpriteColor4BByPixel(const engine::Image* picture, const engine::Vec2& point) {
    int column = 0, row = 0;
    if (!picture || picture->isEmpty() || !pixelAt(point, picture->getWidth(), picture->getHeight(), column, row))
        return engine::Color4B(0, 0, 0, 0);
    // Rows follow each other without padding, four bytes a pixel; the cast to size_t comes first
    // so the product is formed in the wider type.
    const uint8_t* p = picture->getData() + ((size_t)row * picture->getWidth() + column) * 4;
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

engine::Color4B GTools::getSpriteColor4BByPixel(const engine::Texture* picture, const engine::Vec2& point) {
    int column = 0, row = 0;
    if (!picture || !pixelAt(point, picture->getPixelsWide(), picture->getPixelsHigh(), column, row))
        return engine::Color4B(0, 0, 0, 0);
    // Here the pointer steps by whole pixels, so the index is not multiplied by 4 as it is for an
    // image.
    const uint8_t* p =
        reinterpret_cast<const uint8_t*>(picture->getPixels() + (size_t)row * picture->getPixelsWide() + column);
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

int GTools::findValueInList(const std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : (int)(it - list.begin());
}

void GTools::showNativeAd(int type, bool) {
    const engine::Size w = winSize();
    // Half the window in screen pixels: 640 units at a factor of 1.6875 give 540. Types 0 and 1
    // take half the height, types 2 and 3 half the width; -1 leaves the other axis to the host.
    const int W = (int)((double)w.width * GAME_DESTINY_X / 2);
    const int H = (int)((double)w.height * GAME_DESTINY_Y / 2);
    KivSDK* sdk = KivSDK::getInstance();
    switch (type) {
        case 0: sdk->showNativeAdWithRect(-1, H, -1, H, 0); break;
        case 1: sdk->showNativeAdWithRect(-1, 0, -1, H, 0); break;
        case 2: sdk->showNativeAdWithRect(0, 0, W, -1, 0); break;
        case 3: sdk->showNativeAdWithRect(W, 0, W, -1, 0); break;
        default: break;
    }
}

namespace {
int px(float v, float scale) { return engine::boundedInt(v * scale); }
}  // namespace

void GTools::showNativeWithRect(const engine::Rect& r, bool fullWidth) {
    KivSDK::getInstance()->showNativeAdWithRect(fullWidth ? -1 : px(r.origin.x, GAME_DESTINY_X),
                                                px(r.origin.y, GAME_DESTINY_Y), px(r.size.width, GAME_DESTINY_X),
                                                px(r.size.height, GAME_DESTINY_Y), 0);
}

void GTools::showOptAdWithRect(const engine::Rect& r) {
    KivSDK::getInstance()->showOptAD(px(r.origin.x, GAME_DESTINY_X), px(r.origin.y, GAME_DESTINY_Y),
                                     px(r.size.width, GAME_DESTINY_X), px(r.size.height, GAME_DESTINY_Y));
}

void GTools::endRandomPopAd() {
    _lastPopAdTime = currentMachineTime();
    _popAdCount = 0;
}

void GTools::playRandomStepFinishNarrator() {
    static const int kVoices[6] = {1208, 1209, 1210, 1211, 1212, 1213};
    SoundManage::getInstance()->playSound(kVoices[engine::randomInt() % 6], false, false);
}

int64_t GTools::currentMachineTime() {
    // Both anchors are taken on the first call and the system time is not read here again, so a
    // later change of the device's clock does not move the result. When the game clock has
    // advanced 7.9 s since, 7 is added.
    static const int64_t s_startEpoch = (int64_t)time(nullptr);
    static const double s_startClock = engine::Clock::now();
    return s_startEpoch + (int64_t)std::floor(engine::Clock::now() - s_startClock);
}

std::string GTools::currentTime() {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    return engine::formatString("%02d/%02d", t.tm_hour, t.tm_min);
}

std::string GTools::intToTime(int seconds) {
    // Whole hours are dropped: 3725 gives 125 / 60 = 2 minutes and 5 seconds, so "2:05".
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    return engine::formatString(secs < 10 ? "%d:0%d" : "%d:%d", minutes, secs);
}

bool GTools::addAnimation(const std::string& prefix, const std::string& name, int count) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    auto* animation = engine::Animation::create();
    animation->setDelayPerUnit(0.1f);
    // The count is exclusive: 5 asks for frames 01 to 04, and a count below 2 asks for none, so
    // the method returns false.
    for (int i = 1; i < count; ++i) {
        engine::SpriteFrame* frame = frames.findSpriteFrame(engine::formatString("%s%02d.png", prefix.c_str(), i));
        if (!frame) break;
        animation->addSpriteFrame(frame);
    }
    if (animation->getFrameCount() == 0) {
        engine::log("GTools::addAnimation: no frame \"%s01.png\" for \"%s\"", prefix.c_str(), name.c_str());
        return false;
    }
    engine::AnimationCache::getInstance().addAnimation(animation, name);
    return true;
}

void GTools::removeAnimation(const std::string& name) {
    auto& cache = engine::AnimationCache::getInstance();
    if (cache.getAnimation(name)) cache.removeAnimation(name);
}

std::vector<std::string> GTools::split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    // An empty separator would be found at each position without moving pos on, and the loop below
    // would never end.
    if (separator.empty()) return {text};
    // The added separator closes the last piece, so "a,b," split at a comma gives "a", "b" and an
    // empty piece, where splitString gives just two.
    const std::string s = text + separator;
    size_t pos = 0;
    for (size_t at = s.find(separator); at != std::string::npos; at = s.find(separator, pos)) {
        pieces.push_back(s.substr(pos, at - pos));
        pos = at + separator.size();
    }
    return pieces;
}

std::string GTools::getStrInPatternString(const std::string& text, const std::string& separator, int index) {
    std::vector<std::string> pieces = split(text, separator);
    if (index < 0 || index >= (int)pieces.size()) return {};
    return pieces[index];
}

std::vector<std::string> GTools::splitString(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t at = text.find(separator, pos);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(pos));
            break;
        }
        pieces.push_back(text.substr(pos, at - pos));
        pos = at + 1;
    }
    return pieces;
}

std::vector<int> GTools::randomIndexFromList(const std::vector<int>& list, int count) {
    std::vector<int> out;
    // A count equal to the size is turned away too. The loop below thus has a spare index left to
    // draw and can end, and an empty list never reaches the modulo by its size.
    if (count < 0 || count >= (int)list.size()) return out;
    while ((int)out.size() < count) {
        const int i = engine::randomInt() % (int)list.size();
        if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
    }
    return out;
}

void GTools::screenSplash() {
    engine::Node* scene = (engine::Node*)engine::Director::getInstance().getRunningScene();
    if (!scene) return;
    const engine::Size w = winSize();
    auto* layer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), w.width, w.height);
    scene->addChild(layer, 100);
    // The sequence removes the layer only after the fade has ended; without that step it would
    // stay on the scene as an invisible child.
    layer->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), engine::RemoveSelf::create()));
}
