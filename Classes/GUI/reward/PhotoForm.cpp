#include "GUI/reward/PhotoForm.h"

#include <cstring>

#include "GUI/AlertDialog.h"
#include "GUI/reward/GrownUpsGate.h"
#include "engine/render_texture.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

PhotoForm* PhotoForm::create() {
    return createInitialised<PhotoForm>();
}

PhotoForm::PhotoForm() : Form(WINDOW_ID_PHOTO) {}

PhotoForm::~PhotoForm() = default;

bool PhotoForm::init() { return Form::init(); }

void PhotoForm::show() {
    if (Scene* s = Director::getInstance().getRunningScene())
        s->addChild(this, 10);
    else
        log("PhotoForm: no running scene");
}

void PhotoForm::onEnter() {
    Form::onEnter();
    // A later entry keeps the layout and the picture of the first.
    if (_isUICreated) return;
    _isUICreated = true;
    createUI();
}

void PhotoForm::onExit() { Form::onExit(); }

void PhotoForm::createUI() {
    _root = LayoutReader::createNode("ui/UI_Capture.csb");
    addChild(_root);
    KivSDK::getInstance()->hideBannerAD();
    if (Node* frame = findWidget(_root, "Img_Frame")) frame->setLocalZOrder(2);
    for (const char* name : {"Btn_Close", "Btn_Share", "Btn_Email", "Btn_Photos"})
        if (ui::Widget* b = findWidget(_root, name))
            b->addTouchEventListener([this, b](Ref*, TouchType t) { onButton(b, t); });

    const Size win = Director::getInstance().getWinSize();
    _capture = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    ui::Widget* panel = findWidget(_root, "Panel_Capture");
    if (!_capture) {
        log("PhotoForm: no capture picture");
    } else {
        if (panel) _capture->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
        Sprite* logo = Sprite::create("imgs/common/ui_game_logo.png");
        if (logo) {
            const Size ls = logo->getContentSize();
            logo->setPosition(win.width - 0.6f * ls.width, win.height - 0.7f * ls.height);
        }
        Form* captured = _capturedWindowID >= 0 && _capturedWindowID < kWindowSlotCount
                             ? UIManager::getInstance()->findForm(static_cast<WINDOW_ID>(_capturedWindowID))
                             : nullptr;
        if (captured) {
            _capture->begin();
            _capture->drawNode(captured);
            if (logo) _capture->drawNode(logo);
            _capture->end();
        } else {
            log("PhotoForm: no window %d to capture", _capturedWindowID);
        }
        if (panel) {
            panel->addChild(_capture);
            const Size pic = _capture->getSprite() ? _capture->getSprite()->getContentSize() : win;
            const Size custom = panel->getCustomSize();
            if (pic.width > 0 && pic.height > 0) {
                _capture->setScaleX(custom.width / pic.width);
                _capture->setScaleY(custom.height / pic.height);
            }
        } else {
            // Kept alive (and saveable) without a place to show it.
            _capture->setVisible(false);
            addChild(_capture);
        }
    }
    showFormAction(_root, "Panel_Game", "Img_Capture", 1.0f);
}

void PhotoForm::onButton(ui::Widget* button, TouchType type) {
    if (type != TouchType::ENDED) return;
    const std::string& name = button->getName();
    if (name == "Btn_Close") {
        SoundManage::getInstance()->playSound(11);
        closeFormAction(_root, true, "Panel_Game", "Img_Capture", nullptr);
    } else if (name == "Btn_Share") {
        guarded(true);
    } else if (name == "Btn_Email") {
        guarded(false);
    } else if (name == "Btn_Photos") {
        _isShare = false;
        _isEmail = false;
        if (_isSaved) {
            if (AlertDialog* d = AlertDialog::createDialog(22, false, nullptr)) d->show();
        } else {
            saveCapturePicture();
        }
    }
}

void PhotoForm::guarded(bool share) {
    if (!KivSDK::getInstance()->isPhone()) {
        (share ? _isShare : _isEmail) = true;
        saveCapturePicture();
        return;
    }
    RefPtr<PhotoForm> self(this);
    PayCheckForm* gate = PayCheckForm::create([self, share](Ref*) {
        // The photo window may have gone while the gate was open.
        if (!self->getParent()) return;
        (share ? self->_isShare : self->_isEmail) = true;
        self->saveCapturePicture();
    });
    if (gate) gate->show();
}

void PhotoForm::saveCapturePicture() {
    if (!_savePath.empty()) return;
    SoundManage::getInstance()->playSound(11);
    const std::string path = KivSDK::getInstance()->getCaptureImgPath();
    if (path.empty()) {
        log("PhotoForm: the host gave no picture path; nothing saved");
        return;
    }
    const std::string full =
        path[0] == '/' ? path : FileUtils::join(FileUtils::getInstance().getWritablePath(), path);
    if (full.size() > kMaxPathLength) {
        // A cut path would name another file: nothing is written or handed on.
        log("PhotoForm: picture path of %d characters is too long; nothing saved", (int)full.size());
        return;
    }
    if (!_capture) {
        log("PhotoForm: no picture to save");
        return;
    }
    _savePath = path;
    const int serial = ++_saveSerial;
    RefPtr<PhotoForm> self(this);
    const bool written = _capture->saveToFile(path, Image::Format::JPEG,
                                              [self, serial](RenderTexture*, const std::string& fullPath) {
                                                  self->finishSave(serial, fullPath);
                                              });
    if (!written) {
        log("PhotoForm: the picture could not be written to %s", full.c_str());
        _savePath.clear();
        ++_saveSerial;  // its late report is not a finished save
    }
}

void PhotoForm::finishSave(int serial, const std::string& fullPath) {
    if (serial != _saveSerial || _savePath.empty()) return;
    char text[kMaxPathLength + 1];
    std::strncpy(text, fullPath.c_str(), kMaxPathLength);
    text[kMaxPathLength] = '\0';
    KivSDK* sdk = KivSDK::getInstance();
    sdk->flushCapturePicture(text);
    if (_isShare) {
        sdk->share("");
        _isShare = false;
    } else if (_isEmail) {
        sdk->shareToEmail(text);
        _isEmail = false;
    } else {
        _isSaved = true;
    }
    _savePath.clear();
}

void PhotoForm::closeForm(Ref* sender) {
    Form::closeForm(sender);
    closeFormAction(_root, true, "Panel_Game", "Img_Capture", nullptr);
}
