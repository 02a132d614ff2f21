/*
 * Shows a picture of a room, and once that is closed plays a timed scene with an animated girl
 * before telling the caller to go on. create() builds the layout at once; closePicture, reached by
 * the close button or by itself when there is none, starts the girl's walk, startActions queues
 * her animations, and end() runs the callback and removes the window. If her skeleton cannot be
 * loaded, the same time passes without her, so end() is still reached.
 */
#include "GUI/reward/ScenePreviewForm.h"

#include "Entity/ItemList.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

ScenePreviewForm* ScenePreviewForm::create(int roomWindowId, Callback callback) {
    auto* f = new ScenePreviewForm();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->_roomWindowId = roomWindowId;
    f->_callback = std::move(callback);
    // createUI reads the room id for the picture and the intro sound, so it must come after the id
    // is set and not inside init().
    f->createUI();
    // The caller gets no reference of its own: the window must be added to a parent or retained
    // before the pool is drained.
    f->autorelease();
    return f;
}

ScenePreviewForm::ScenePreviewForm() : Form(WINDOW_ID_SCENE_PREVIEW) {}

ScenePreviewForm::~ScenePreviewForm() {
    log("ScenePreviewForm::~ScenePreviewForm()");
    _callback = nullptr;
}

// An empty result makes createUI keep whatever picture the layout already has.
const char* ScenePreviewForm::previewPicture(int roomWindowId) {
    switch (roomWindowId) {
        case 20: return "imgs/scenePreview/preview_parlour.png";
        case 30: return "imgs/scenePreview/preview_toilet.png";
        case 40: return "imgs/scenePreview/preview_kitchen.png";
        case 50: return "imgs/scenePreview/preview_bedroom.png";
        case 60: return "imgs/scenePreview/preview_balcony.png";
        case 70: return "imgs/scenePreview/preview_laundry.png";
        default: return "";
    }
}

// Added to the x of the layout's end point: with Img_Dot_2 at x = 600, room 50 ends at 550 and
// room 40 at 700, while rooms 30 and 60 stay at 600.
float ScenePreviewForm::endShift(int roomWindowId) {
    switch (roomWindowId) {
        case 20: return -100;
        case 40: return 100;
        case 50: return -50;
        case 70: return -100;
        default: return 0;
    }
}

void ScenePreviewForm::createUI() {
    _root = LayoutReader::createNode("ui/UI_ScenePreview.csb");
    addChild(_root);
    KivSDK::getInstance()->hideBannerAD();
    const std::string picture = previewPicture(_roomWindowId);
    if (auto* img = findWidgetAs<ui::ImageView>(_root, "Img_Preview"); img && !picture.empty())
        img->loadTexture(picture, ui::TextureResType::LOCAL);
    showFormAction(_root, "Panel_Game", "Img_Preview", 1.0f);
    if (ui::Widget* close = findWidget(_root, "Img_Close")) {
        // Scale 0 hides the button until delayShowNode brings it in after 3 seconds.
        close->setScale(0);
        delayShowNode(close, 3.0f, FORM_SHOW_SPEED_NORMAL, false);
        close->setTouchEnabled(true);
        close->addTouchEventListener([this, close](Ref*, TouchType t) { onClose(close, t); });
    } else {
        // Nothing to close the picture with: the room must still start.
        log("ScenePreviewForm: no close button; the picture closes at once");
        RefPtr<ScenePreviewForm> self(this);
        // Run as an action and not called directly, because the window has no parent yet and
        // closePicture needs it in the scene to convert positions.
        runAction(CallFunc::create([self] { self->closePicture(nullptr); }));
    }
    if (const Module* m = ItemList::getInstance()->getModuleByWindowID(_roomWindowId); m && m->Sound2 > 0)
        SoundManage::getInstance()->playSound(m->Sound2, false, false);
}

void ScenePreviewForm::onClose(ui::Widget* button, TouchType type) {
    if (type == TouchType::BEGAN) {
        ButtonAction(button);
        SoundManage::getInstance()->playSound(11);
        return;
    }
    if (type != TouchType::ENDED) return;
    closePicture(button);
}

void ScenePreviewForm::closePicture(ui::Widget* button) {
    if (button) {
        // A reveal or press animation still running would go on changing the scale. Touch goes off
        // below because a second tap would start a second girl and a second end().
        button->stopAllActions();
        button->setScale(1);
        button->setTouchEnabled(false);
    }
    // Silences the room's intro sound before the girl's own voices begin.
    SoundManage::getInstance()->stopSound();
    closeFormAction(_root, false, "Panel_Game", "Img_Preview", nullptr);
    showSubWidgetByName(_root, "Panel_Mask");

    Vec2 start, finish;
    // The dot's position is in its parent's space while the girl becomes a child of this window,
    // so it is converted through world space. Without the dot the point stays at the origin.
    if (ui::Widget* dot = findWidget(_root, "Img_Dot_1"))
        start = convertToNodeSpace(dot->getParent()->convertToWorldSpace(dot->getPosition()));
    if (ui::Widget* dot = findWidget(_root, "Img_Dot_2"))
        finish = convertToNodeSpace(dot->getParent()->convertToWorldSpace(dot->getPosition()));
    finish.x += endShift(_roomWindowId);

    _girl = SkeletonAnimation::createWithJsonFile("skeleton/girl/nvhai.json", "skeleton/girl/nvhai.atlas", 1.0f);
    if (!_girl) {
        log("ScenePreviewForm: no girl; the preview ends after its time");
        RefPtr<ScenePreviewForm> self(this);
        // 0.5 + 7.0 = 7.5 seconds, the same wait as with the girl.
        runAction(Sequence::create(DelayTime::create(kWalkTime + kActTime), CallFunc::create([self] { self->end(); })));
        return;
    }
    _girl->setAnimation(0, "stand", false);
    _girl->setPosition(start);
    _girl->setScale(1.2f);
    RefPtr<ScenePreviewForm> self(this);
    // She walks for 0.5 s, acts for 7 s, then end() runs. The captured references keep the window
    // alive until the sequence is over.
    _girl->runAction(Sequence::create(MoveTo::create(kWalkTime, finish), CallFunc::create([self] { self->startActions(); }),
                                      DelayTime::create(kActTime), CallFunc::create([self] { self->end(); })));
    addChild(_girl, 10);
    // Captures a plain pointer: the window holds the girl and she holds this listener, so a
    // counted reference would form a lasting circle.
    _girl->setEventListener([this](int, const std::string& name) { onGirlEvent(name); });
    if (ui::Widget* shadow = findWidget(_root, "Img_Shaddow")) {
        // Taking the shadow off its parent may drop its last reference; this one carries it over
        // to the girl. As her child it moves with her, and order -1 draws it behind her.
        RefPtr<ui::Widget> keep(shadow);
        shadow->removeFromParent();
        // The skeleton's origin (her feet) in her node's space.
        shadow->setPosition(_girl->getAnchorPointInPoints());
        _girl->addChild(shadow, -1);
    }
}

void ScenePreviewForm::startActions() {
    const Module* m = ItemList::getInstance()->getModuleByWindowID(_roomWindowId);
    if (m && !m->GirlAction.empty()) {
        // setAnimation replaces what plays on the track and addAnimation queues behind it. Two
        // actions A and B therefore give A, B, then "stand" in a loop until the window goes.
        _girl->setAnimation(0, m->GirlAction[0], false);
        for (size_t i = 1; i < m->GirlAction.size(); ++i) _girl->addAnimation(0, m->GirlAction[i], false, 0);
        _girl->addAnimation(0, "stand", true, 0);
    } else {
        _girl->setAnimation(0, "jingqi", false);
        _girl->addAnimation(0, "dialogue", false, 0);
        _girl->addAnimation(0, "saodi", true, 0);
    }
}

void ScenePreviewForm::onGirlEvent(const std::string& name) {
    static const std::pair<const char*, int> kVoices[] = {
        {"huanhu", 1204}, {"zhaoshou", 1203}, {"jiayou", 1206}, {"jingqi", 1205}, {"weixiao", 1202}};
    SoundManage* sm = SoundManage::getInstance();
    // Event names in the table have one fixed voice. "shuohua" takes a random line of the room's
    // module instead, and other names are silent.
    for (const auto& [event, sound] : kVoices)
        if (name == event) {
            sm->playSound(sound, false, false);
            return;
        }
    if (name != "shuohua") return;
    const Module* m = ItemList::getInstance()->getModuleByWindowID(_roomWindowId);
    if (!m || m->Sound1.empty()) return;
    // The cast to unsigned keeps the index in range even for a negative random number; with 3
    // sounds, 5 picks index 2. The list was checked for being empty above, as a remainder by zero
    // is undefined.
    sm->playSound(m->Sound1[static_cast<size_t>(randomInt()) % m->Sound1.size()], false, false);
}

void ScenePreviewForm::end() {
    RefPtr<ScenePreviewForm> self(this);
    // The callback runs while the window is still held by self, so it may release its own hold on
    // the window. Removal follows 0.1 s later.
    if (_callback) _callback(this);
    delayExecute(this, 0.1f, [self] { self->removeFromParent(); });
}
