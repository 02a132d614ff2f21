/*
 * Builds and runs the pop-up that shows a picture of something gained, over a darkened screen. The
 * factory stores its arguments first and then builds the whole screen, so the window is complete
 * before show() hangs it on the running scene. From then on the touch listener on the dark layer
 * drives it: the first finished tap calls back and takes the window down.
 */
#include "GUI/reward/BuySuccessForm.h"

#include <cstdio>

using namespace engine;

namespace {
const char* const kLight = "imgs/common/ani_common_light.png";
const char* const kBurst = "animation/effect_jiesuo.plist";
const char* const kStars = "animation/effect_huodedaoju_star2.plist";
const char* const kFont = "fonts/ARLRDBD.TTF";
constexpr int kGotItemSound = 30;
}  // namespace

// The fields must be set before createUI(), which reads the picture, scale and number once; a
// later setNumber() changes the stored value but not the text on screen. The result is
// autoreleased, so show it or retain it promptly.
BuySuccessForm* BuySuccessForm::create(const std::string& picture, ui::TextureResType source, float scale,
                                       Callback callback, int number) {
    auto* f = new BuySuccessForm();
    if (!f->init()) {
        f->release();
        return nullptr;
    }
    f->_picture = picture;
    f->_source = source;
    f->_scale = scale;
    f->_callback = std::move(callback);
    f->_number = number;
    f->createUI();
    f->autorelease();
    return f;
}

BuySuccessForm::BuySuccessForm() : Form(WINDOW_ID_BUY_SUCCESS) {}

BuySuccessForm::~BuySuccessForm() = default;

void BuySuccessForm::show() {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) {
        log("BuySuccessForm::show: no running scene");
        return;
    }
    scene->addChild(this, 10);
}

void BuySuccessForm::createUI() {
    const Size win = Director::getInstance().getWinSize();
    const Vec2 centre(win.width * 0.5f, win.height * 0.5f);

    _layer = ui::Layout::create();
    _layer->ignoreContentAdaptWithSize(false);
    _layer->setContentSize(win);
    _layer->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    _layer->setBackGroundColor(Color3B::BLACK);
    _layer->setBackGroundColorOpacity(150);
    _layer->setTouchEnabled(true);
    _layer->setSwallowTouches(true);
    _layer->setMeantOverlaps({"*"});  // covers the screen
    _layer->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { onLayerTouch(s, t); });
    addChild(_layer);

    auto* light = ui::ImageView::create(kLight);
    light->setName("Img_Light");
    light->setPosition(centre);
    light->runAction(RepeatForever::create(RotateBy::create(2.0f, 360.0f)));
    _layer->addChild(light, 0);

    addParticleOnWidget(kBurst, _layer);
    addParticleOnWidget(kStars, _layer);

    auto* picture = ui::ImageView::create(_picture, _source);
    picture->setName("Img_Picture");
    picture->setPosition(centre);
    picture->setScale(_scale);
    _layer->addChild(picture, 1);

    if (_number > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "+%d", _number);
        auto* text = ui::Text::create(buf, kFont, 50);
        text->setName("Txt_Number");
        text->enableOutline(Color4B::BLACK, 1);
        text->setTextColor(Color4B(255, 255, 0, 255));
        // The text starts at the lower edge of the picture, measured unscaled: a 200 high picture
        // puts it 100 below the centre, and the 200 rise ends 100 above it, where the text removes
        // itself.
        text->setPosition(Vec2(centre.x, centre.y - picture->getContentSize().height * 0.5f));
        addChild(text, 99);
        text->runAction(Sequence::create(MoveBy::create(1.5f, Vec2(0, 200)), RemoveSelf::create()));
    }

    SoundManage::getInstance()->playSound(kGotItemSound);
}

void BuySuccessForm::onLayerTouch(Ref*, ui::Widget::TouchEventType type) {
    if (type != ui::Widget::TouchEventType::ENDED || _tapped) return;
    // One tap is one answer: the callback may post notifications that must not come twice.
    _tapped = true;
    // The callback may drop the last outside reference to this window, so one is held here until
    // removeFromParent() has returned.
    RefPtr<BuySuccessForm> self(this);
    if (_callback) _callback(this);
    removeFromParent();
}
