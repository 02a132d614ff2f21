/*
 * Gives the mini games shared helpers for sound, sprite animations, ads, coordinates and leaving a
 * game. One instance holds the animation frames and the hooks that decide about sound and ads.
 * Sound calls take an index into musicDatas, and without an enabled sound hook nothing is played.
 * returnGameMainScene is the way out: it stops the sound, drops the games' cached resources,
 * reports the result once and then pops the scene.
 */
#include "minigame/MiniGTools.h"

#include <cstdio>

#include "GUI/GuiServices.h"

using namespace engine;

namespace {
MiniSoundEntry entry(const char* name, int music) {
    return {std::string("Minigames/Sound/") + name + ".mp3", std::string("Minigames/Sound/") + name + ".ogg", music};
}
}  // namespace

// Indexed directly by the effect constants, so the rows must keep their order. The number is the
// music flag, which preloadAllEffect uses to choose how a file is loaded.
const MiniSoundEntry musicDatas[EFFECT_MUSIC_COUNT] = {
    entry("catmiaomiao", 0), entry("coin1", 0),  entry("coin2", 0),    entry("decreasetime", 0),
    entry("increasetime", 0), entry("escape", 0), entry("hit1", 0),    entry("hit2", 0),
    entry("hit3", 0),         entry("hit4", 0),   entry("hitmouse", 0), entry("rope", 1),
    entry("button", 0),       entry("321", 0),    entry("go", 0),      entry("damage", 0),
    entry("junk", 0),         entry("catbg", 1),  entry("fishbg", 1),  entry("mousebg", 1),
    entry("gamewin", 1),      entry("gameover", 1)};

MiniGTools* MiniGTools::getInstance() {
    // Created on first use and not deleted, so scene destructors can still call it.
    static MiniGTools* inst = new MiniGTools();
    return inst;
}

void MiniGTools::returnGameMainScene(int result, const Node* from) {
    // A leave request from a scene that is no longer current is dropped, so it cannot pop another
    // scene. A null from skips this check.
    if (from && !Director::getInstance().isInNextRunningScene(from)) {
        log("mini games: leave asked by a scene that is no longer running; ignored");
        return;
    }
    AudioEngine::getInstance().stopAllEffects();
    AudioEngine::getInstance().stopBackgroundMusic(false);
    if (isShowAdLeaveGameHook && isShowAdLeaveGameHook())
        showBannerAd();
    else
        hideBannerAd();
    auto& frames = SpriteFrameCache::getInstance();
    frames.removeSpriteFramesFromFile("Minigames/FindCat/FindCatAni.plist");
    frames.removeSpriteFramesFromFile("Minigames/Fishing/Fishing.plist");
    frames.removeSpriteFramesFromFile("Minigames/HitMouse/hitmouse.plist");
    auto& armatures = ArmatureDataManager::getInstance();
    armatures.removeArmatureFileInfo("Minigames/FindCat/FindCatAni.json");
    armatures.removeArmatureFileInfo("Minigames/HitMouse/HitMouseAni.json");
    // The leaving scene still uses its textures at this point, so unused ones are cleared a moment
    // later. The timer belongs to this instance and outlives the scene.
    Scheduler::getInstance().scheduleOnce([](float) { TextureCache::getInstance().removeUnusedTextures(); }, this,
                                          0.02f, "schedule_clear");
    if (resultCallback) {
        // Moved out and cleared before the call, so the result is reported once and a callback
        // that installs a new one does not lose it.
        auto cb = std::move(resultCallback);
        resultCallback = nullptr;
        cb(result);
    }
    Director::getInstance().popScene(from);
}

// Returns 0 when nothing was played: sound is off, no hook is set or the index is out of range.
unsigned MiniGTools::playEffect(int effect, bool loop) {
    if (!isSoundEnabledHook || !isSoundEnabledHook()) return 0;
    if (effect < 0 || effect >= EFFECT_MUSIC_COUNT) return 0;
    const unsigned id = AudioEngine::getInstance().playEffect(musicDatas[effect].ogg, loop, 1.0f, 0.0f, 1.0f);
    log("mini game effect %u of %d", id, effect);
    return id;
}

void MiniGTools::stopEffect(int effectId) { AudioEngine::getInstance().stopEffect(static_cast<unsigned>(effectId)); }

void MiniGTools::playBgMusic(int effect, bool loop) {
    if (!isSoundEnabledHook || !isSoundEnabledHook()) return;
    if (effect < 0 || effect >= EFFECT_MUSIC_COUNT) return;
    AudioEngine::getInstance().stopBackgroundMusic(false);
    AudioEngine::getInstance().playBackgroundMusic(musicDatas[effect].ogg, loop);
}

void MiniGTools::stopAllSound() {
    AudioEngine::getInstance().stopAllEffects();
    AudioEngine::getInstance().stopBackgroundMusic(false);
}

void MiniGTools::preloadAllEffect() {
    for (const auto& row : musicDatas) {
        if (row.isMusic)
            AudioEngine::getInstance().preloadBackgroundMusic(row.ogg);
        else
            AudioEngine::getInstance().preloadEffect(row.ogg);
    }
}

void MiniGTools::showNativeAd(Node* node) {
    if (!showNativeAdHook || !node) return;
    Rect box = node->getBoundingBox();
    // A bounding box is in the parent's space, so its origin is converted to world space; the size
    // is passed on unchanged.
    if (Node* p = node->getParent()) box.origin = p->convertToWorldSpace(box.origin);
    showNativeAdHook(box);
}

// Collects frames numbered from 01 and stops at the first gap. count itself is excluded, so 99
// looks up to 98; number 7 becomes "07.png". With no frame found nothing is registered and the
// result is false.
bool MiniGTools::addAnimation(const std::string& prefix, const std::string& name, int count) {
    std::vector<SpriteFrame*> found;
    for (int i = 1; i < count; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d.png", i);
        SpriteFrame* f = SpriteFrameCache::getInstance().findSpriteFrame(prefix + buf);
        if (!f) break;
        found.push_back(f);
    }
    if (found.empty()) return false;
    AnimationCache::getInstance().addAnimation(Animation::createWithSpriteFrames(found, 0.1f, 1), name);
    auto& slot = _animations[name];
    for (SpriteFrame* f : slot) f->release();
    // The instance holds its own references, so these frames stay valid after returnGameMainScene
    // removes the sheets from the cache.
    for (SpriteFrame* f : found) f->retain();
    slot = found;
    return true;
}

// Returns a pointer into the stored map, or null for an unknown name. The caller does not own the
// frames, and adding the same name again changes the list behind the pointer.
const std::vector<SpriteFrame*>* MiniGTools::getAnimationFrames(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : &it->second;
}

std::string MiniGTools::intToTime(int seconds) {
    const int s = seconds % 60;
    // Minutes wrap at an hour: 125 gives "2:05", while 3600 gives "0:00".
    const int m = (seconds / 60) % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%s%d", m, s <= 9 ? "0" : "", s);
    return buf;
}

Vec2 MiniGTools::toWorldPoint(Node* node) {
    if (!node) return Vec2::ZERO;
    // A position is in the parent's space, so the parent converts it; without a parent it is
    // returned as it stands.
    Node* p = node->getParent();
    return p ? p->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

int MiniGTools::getBannerHeight() { return KivSDK::getInstance()->getBannerHeight(); }

void MiniGTools::delayEnableWidget(ui::Widget* widget) {
    if (!widget) return;
    widget->setEnabled(false);
    // The callback holds a reference, so the widget still exists when it is enabled again after
    // half a second.
    RefPtr<ui::Widget> keep(widget);
    widget->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([keep] { keep->setEnabled(true); })));
}
