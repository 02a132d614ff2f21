/*
 * Shows a message box with buttons and reports the pressed one to a callback. The create functions
 * store the settings through make, show adds the dialog to the running scene, and onEnter then
 * builds the widgets from those settings. Mode 0 uses the dialog panel with Yes and No or a single
 * OK; mode 1 uses the video panel with a video or a rate button. Presses end in close, which plays
 * the closing animation before the callback runs.
 */
#include "GUI/AlertDialog.h"

#include "Entity/MessageList.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

AlertDialog* AlertDialog::make(int msgId, bool confirm, Callback cb, int mode, int type) {
    auto* d = new AlertDialog();
    if (!d->init()) {
        // Not yet autoreleased at this point, so the failed object has to be released by hand.
        d->release();
        return nullptr;
    }
    d->autorelease();
    // These must be set before the dialog enters a scene, because createUI reads them once and
    // does not run through again.
    d->setMsgID(msgId);
    d->setIsConfirmButton(confirm);
    d->setCallback(cb);
    d->setDialogMode(mode);
    d->setDialogType(type);
    return d;
}

AlertDialog* AlertDialog::createDialog(int msgId, bool confirm, Callback callback) {
    return make(msgId, confirm, std::move(callback), 0, 0);
}
// Message 9 in mode 1; type 1 makes the rate button the visible one.
AlertDialog* AlertDialog::createRateDialog(Callback callback) { return make(9, false, std::move(callback), 1, 1); }
// Message 8 in mode 1; type 0 makes the video button the visible one.
AlertDialog* AlertDialog::createWatchVideoDialog(Callback callback) { return make(8, false, std::move(callback), 1, 0); }

AlertDialog::AlertDialog() : Form(WINDOW_ID_ALERT_DIALOG) {}
AlertDialog::~AlertDialog() = default;

void AlertDialog::show() {
    // Without a running scene nothing is added, and the autoreleased dialog goes away unless the
    // caller retains it.
    if (Scene* s = Director::getInstance().getRunningScene()) s->addChild(this, 10);
}

void AlertDialog::onEnter() {
    Form::onEnter();
    createUI();
    // Takes down a native ad from before; the dialog's own one is shown half a second after
    // createUI.
    if (KivSDK::getInstance()->haveNativeAd()) KivSDK::getInstance()->hideNativeAd();
}

void AlertDialog::onExit() {
    Form::onExit();
    // Only a dialog that claimed the native ad hides it on leaving.
    if (_nativeAd) KivSDK::getInstance()->hideNativeAd();
}

void AlertDialog::createUI() {
    // Entering a scene again keeps the widgets already built instead of adding a second set.
    if (_root) return;
    _root = LayoutReader::createNode("ui/UI_MessageBox.csb");
    addChild(_root);
    KivSDK::getInstance()->hideBannerAD();
    const Size win = Director::getInstance().getWinSize();
    Node* img = findWidget(_root, "Img_Dialog");
    if (img) {
        GTools::getInstance()->layoutCenter(img);
        img->setPositionY(win.height / 2);
    }
    Node* dialogPanel = findWidget(_root, "Panel_Dialog");
    Node* videoPanel = findWidget(_root, "Panel_Video");
    const Message* msg = MessageList::getInstance()->getMessageByID(_msgId);
    const std::string text = msg ? msg->MessageName : std::string();
    // An unknown id still opens the dialog, with an empty text.
    if (!msg) log("AlertDialog: no message %d", _msgId);
    auto setLabel = [this](Node* panel, const std::string& label) {
        if (auto* t = findWidgetAs<ui::Text>(panel, "Label_Content")) t->setString(label);
    };
    auto listen = [this](ui::Widget* w) {
        // Accepts null, so a button absent from the layout is passed over.
        if (w) w->addTouchEventListener([this](Ref* s, TouchType t) { onTouchButtonCallback(s, t); });
    };
    if (_mode == 1) {
        if (dialogPanel) dialogPanel->setVisible(false);
        if (videoPanel) {
            videoPanel->setVisible(true);
            setLabel(videoPanel, text);
        }
        _btnVideo = findWidget(videoPanel, "Btn_Video");
        _btnRate = findWidget(videoPanel, "Btn_RATE");
        _btnClose = findWidget(videoPanel, "Btn_Close");
        if (_btnVideo) {
            // The tag is what onTouchButtonCallback reports as the result.
            _btnVideo->setTag(ALERT_BUTTON_VIDEO);
            listen(_btnVideo);
            _btnVideo->setVisible(_type == 0);
        }
        if (_btnRate) {
            _btnRate->setTag(ALERT_BUTTON_RATE);
            // Has its own listener because it must also pass the rate flag, which makes close call
            // comment() after the callback.
            _btnRate->addTouchEventListener([this](Ref*, TouchType t) {
                if (t != TouchType::ENDED || _closing) return;
                SoundManage::getInstance()->playSound(11);
                _result = ALERT_BUTTON_RATE;
                close(true, true);
            });
            _btnRate->setVisible(_type == 1);
        }
        if (_btnClose)
            _btnClose->addTouchEventListener([this](Ref*, TouchType t) {
                if (t != TouchType::ENDED || _closing) return;
                SoundManage::getInstance()->playSound(11);
                // Closes without reporting, so the callback does not run.
                close(false, false);
            });
        if (videoPanel) hideSubWidgetByName(videoPanel, "Panel_Rate_Start");
    } else {
        // Only Yes/No dialogs with message 1, 10 or 11 may carry a native ad. When
        // canShowRandomPopAd is true, isNativeWithNgs must hold as well as an ad being available.
        if (_isConfirm && msg && (_msgId == 1 || _msgId == 10 || _msgId == 11)) {
            if (!GTools::getInstance()->canShowRandomPopAd())
                _nativeAd = KivSDK::getInstance()->haveNativeAd();
            else
                _nativeAd = KivSDK::getInstance()->isNativeWithNgs() && KivSDK::getInstance()->haveNativeAd();
        }
        // Moves the box up from the middle when an ad will be shown: at a window height of 1000 it
        // goes from 500 to 740.
        if (_nativeAd && img) img->setPositionY(win.height * 0.73f + 10);
        if (dialogPanel) {
            dialogPanel->setVisible(true);
            setLabel(dialogPanel, text);
        }
        if (videoPanel) videoPanel->setVisible(false);
        // No tags are set for these three, so the reported result is the tag each button already
        // carries.
        _btnYes = findWidget(dialogPanel, "Btn_Yes");
        _btnNo = findWidget(dialogPanel, "Btn_No");
        _btnOK = findWidget(dialogPanel, "Btn_OK");
        for (ui::Widget* b : {_btnYes, _btnNo, _btnOK}) listen(b);
        if (_btnYes) _btnYes->setVisible(_isConfirm);
        if (_btnNo) _btnNo->setVisible(_isConfirm);
        if (_btnOK) _btnOK->setVisible(!_isConfirm);
    }
    showFormAction(_root, "Panel_Game", "Img_Dialog", _nativeAd ? 0.9f : 1.0f);
    if (_nativeAd) runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] { GTools::getInstance()->showNativeAd(1, false); })));
}

void AlertDialog::onTouchButtonCallback(Ref* sender, TouchType type) {
    // Reacts to the finished press only, and once closing has begun a second button cannot change
    // the result.
    if (type != TouchType::ENDED || _closing) return;
    SoundManage::getInstance()->playSound(11);
    if (auto* n = dynamic_cast<Node*>(sender)) _result = n->getTag();
    close(true, false);
}

// Reports whatever _result holds at that moment, since no button was pressed to set it.
void AlertDialog::closeForm(Ref*) {
    if (_closing) return;
    close(true, false);
}

void AlertDialog::close(bool report, bool rate) {
    // One press closes the dialog; later presses during the closing animation are ignored.
    _closing = true;
    // The lambda holds this reference, so the dialog stays alive until the callback has run, even
    // if it has been taken out of the scene by then.
    RefPtr<AlertDialog> self(this);
    closeFormAction(_root, true, "Panel_Game", "Img_Dialog", [self, report, rate](Ref*) {
        if (report && self->_callback) self->_callback(static_cast<AlertDialogButtonEnum>(self->_result));
        if (rate) KivSDK::getInstance()->comment();
    });
}
