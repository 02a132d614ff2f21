/*
 * Draws another window and the game's logo into an off-screen picture, shows it scaled in a panel,
 * and on request writes it as a JPEG and hands the file to the host. The id of the window to draw
 * must be set before the first entry into a scene, because that entry builds the layout and draws
 * the picture. A button press only records what is wanted in _isShare or _isEmail and starts the
 * save; finishSave reads those flags when the file is reported written. A non-empty _savePath
 * means a save is running, and _saveSerial tells a current report from a stale one.
 */
#include "GUI/reward/PhotoForm.h"

#include <cctype>
#include <cstring>

#include "GUI/AlertDialog.h"
#include "GUI/reward/PayCheckForm.h"
#include "engine/render_texture.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

namespace {
// Whether the file name ends in the picture's extension (".jpg" or ".jpeg", any case).
bool hasJpegExtension(const std::string& path) {
    // Only the part after the last slash counts, so "a.jpg/photo" is judged as "photo" and fails
    // for want of a dot. A name that is nothing but an extension, such as ".jpg", fails too.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string ext = name.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "jpg" || ext == "jpeg";
}
}  // namespace

PhotoForm* PhotoForm::create() {
    return createInitialised<PhotoForm>();
}

PhotoForm::PhotoForm() : Form(WINDOW_ID_PHOTO) {}

PhotoForm::~PhotoForm() = default;

// Nothing is built here: the layout waits for onEnter, which leaves room for setCapturedWindowID
// between create() and show().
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
    // onButton tells the buttons apart by these names, so a name changed here must change there as
    // well. A button absent from the layout is skipped.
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
            // For a 200 x 100 logo in a 1280 x 720 window this gives (1160, 650), near the top
            // right corner.
            logo->setPosition(win.width - 0.6f * ls.width, win.height - 0.7f * ls.height);
        }
        // The range is checked before the cast so that an id outside the window slots is never
        // looked up; it counts as no window, as does an id whose form is not found.
        Form* captured = _capturedWindowID >= 0 && _capturedWindowID < kWindowSlotCount
                             ? UIManager::getInstance()->findForm(static_cast<WINDOW_ID>(_capturedWindowID))
                             : nullptr;
        if (captured) {
            _capture->begin();
            _capture->drawNode(captured);
            // Drawn after the window and before end(), so the logo lies on top of it in the same
            // picture.
            if (logo) _capture->drawNode(logo);
            _capture->end();
        } else {
            log("PhotoForm: no window %d to capture", _capturedWindowID);
        }
        // _capture is a plain pointer, so the picture needs a parent to hold it until a later
        // save; both branches give it one.
        if (panel) {
            panel->addChild(_capture);
            const Size pic = _capture->getSprite() ? _capture->getSprite()->getContentSize() : win;
            const Size custom = panel->getCustomSize();
            // Width and height are scaled separately to fill the panel: a 1280 x 720 picture in a
            // 640 x 400 panel gets 0.5 and about 0.56. The test keeps a picture of zero size from
            // causing a division by zero.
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
    // A closing window takes no further press.
    if (type != TouchType::ENDED || _isClosing) return;
    const std::string& name = button->getName();
    if (name == "Btn_Close") {
        SoundManage::getInstance()->playSound(11);
        beginClose();
    } else if (name == "Btn_Share") {
        guarded(true);
    } else if (name == "Btn_Email") {
        guarded(false);
    } else if (name == "Btn_Photos") {
        // With both flags off, finishSave takes the branch of a plain save, the only one that sets
        // _isSaved. Once that is set, a further press shows a dialog instead of saving again.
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
    // Sharing and e-mail leave the game: a grown-up opens the way on every platform.
    RefPtr<PhotoForm> self(this);
    // The callback holds a reference to the window, so its members can still be read after it has
    // left the scene.
    PayCheckForm* gate = PayCheckForm::create([self, share](Ref*) {
        // The photo window may have gone, or be going, while the gate was open.
        if (!self->getParent() || self->_isClosing) return;
        (share ? self->_isShare : self->_isEmail) = true;
        // The flag must be set before this call, since finishSave decides by it what to do with
        // the file.
        self->saveCapturePicture();
    });
    if (gate) gate->show();
    if (!gate || !gate->getParent()) log("PhotoForm: no grown-ups gate can be shown; nothing is %s", share ? "shared" : "mailed");
}

void PhotoForm::saveCapturePicture() {
    // One save at a time: the path stays set until finishSave or a failed write clears it. The
    // checks below come before it is set, so a refused save leaves the window ready for another
    // try.
    if (!_savePath.empty()) return;
    SoundManage::getInstance()->playSound(11);
    const std::string path = KivSDK::getInstance()->getCaptureImgPath();
    if (path.empty()) {
        log("PhotoForm: the host gave no picture path; nothing saved");
        dropRequest();
        return;
    }
    // The host's path must name a picture file in the host's writable folder.
    std::string why;
    const std::string full = FileUtils::getInstance().resolveWritableFile(path, &why);
    if (full.empty() || !hasJpegExtension(full)) {
        log("PhotoForm: picture path \"%s\" refused (%s); nothing saved", path.c_str(),
            full.empty() ? why.c_str() : "not a .jpg file name");
        dropRequest();
        return;
    }
    // finishSave copies the path into a buffer of kMaxPathLength + 1 characters: 255 characters
    // still fit with the closing zero, 256 are refused.
    if (full.size() > kMaxPathLength) {
        // A cut path would name another file: nothing is written or handed on.
        log("PhotoForm: picture path of %d characters is too long; nothing saved", (int)full.size());
        dropRequest();
        return;
    }
    if (!_capture) {
        log("PhotoForm: no picture to save");
        dropRequest();
        return;
    }
    // Set before the write starts, because finishSave ignores a report that arrives while the path
    // is empty.
    _savePath = full;
    const int serial = ++_saveSerial;
    RefPtr<PhotoForm> self(this);
    const bool written = _capture->saveToFile(full, Image::Format::JPEG,
                                              [self, serial](RenderTexture*, const std::string& fullPath) {
                                                  self->finishSave(serial, fullPath);
                                              });
    if (!written) {
        log("PhotoForm: the picture could not be written to %s", full.c_str());
        dropRequest();
        _savePath.clear();
        // If the failed save had serial 1, the counter now stands at 2 and the next save gets 3,
        // so a report carrying 1 no longer matches.
        ++_saveSerial;  // its late report is not a finished save
    }
}

void PhotoForm::dropRequest() {
    // A save that failed shares or mails nothing, now or with a later save.
    _isShare = false;
    _isEmail = false;
}

void PhotoForm::finishSave(int serial, const std::string& fullPath) {
    if (serial != _saveSerial || _savePath.empty()) return;
    char text[kMaxPathLength + 1];
    std::strncpy(text, fullPath.c_str(), kMaxPathLength);
    // strncpy writes no closing zero when the source fills the whole count, so it is set by hand.
    text[kMaxPathLength] = '\0';
    KivSDK* sdk = KivSDK::getInstance();
    // The host is given the picture in all three cases, before any share or e-mail.
    sdk->flushCapturePicture(text);
    // One save serves one request, and share wins if both flags are set. The flag is cleared after
    // use so that the next save does not repeat the request.
    if (_isShare) {
        sdk->share("");
        _isShare = false;
    } else if (_isEmail) {
        sdk->shareToEmail(text);
        _isEmail = false;
    } else {
        _isSaved = true;
    }
    // Cleared last: from here on a new save may start, and a second report for this one is
    // ignored.
    _savePath.clear();
}

void PhotoForm::closeForm(Ref* sender) {
    if (_isClosing) return;
    Form::closeForm(sender);
    beginClose();
}

void PhotoForm::beginClose() {
    // Set before the animation starts, so that presses, a second close and a gate passed late all
    // find the window closing.
    _isClosing = true;
    closeFormAction(_root, true, "Panel_Game", "Img_Capture", nullptr);
}
