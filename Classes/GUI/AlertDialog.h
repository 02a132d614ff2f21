// The message dialog: a text of the message table with Yes and No or OK, or the watch-video and
// rate panel; after its closing animation it reports the pressed button's tag.
#pragma once
#include <functional>

#include "GUI/Form.h"

enum AlertDialogButtonEnum : int {
    ALERT_BUTTON_YES = 0,
    ALERT_BUTTON_NO = 1,
    ALERT_BUTTON_OK = 2,
    ALERT_BUTTON_VIDEO = 10,
    ALERT_BUTTON_RATE = 11,
};

class AlertDialog : public Form {
public:
    using Callback = std::function<void(AlertDialogButtonEnum)>;

    static AlertDialog* createDialog(int msgId, bool confirm, Callback callback);
    static AlertDialog* createRateDialog(Callback callback);
    static AlertDialog* createWatchVideoDialog(Callback callback);

    AlertDialog();
    ~AlertDialog() override;
    void onEnter() override;
    void onExit() override;
    void closeForm(engine::Ref* sender) override;

    void show();
    void onTouchButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    virtual int getMsgID() const { return _msgId; }
    virtual void setMsgID(int id) { _msgId = id; }
    virtual bool getIsConfirmButton() const { return _isConfirm; }
    virtual void setIsConfirmButton(bool v) { _isConfirm = v; }
    virtual Callback getCallback() const { return _callback; }
    virtual void setCallback(const Callback& cb) { _callback = cb; }
    virtual int getDialogMode() const { return _mode; }
    virtual void setDialogMode(int m) { _mode = m; }
    virtual int getDialogType() const { return _type; }
    virtual void setDialogType(int t) { _type = t; }

    int getResult() const { return _result; }
    bool hasNativeAd() const { return _nativeAd; }

private:
    static AlertDialog* make(int msgId, bool confirm, Callback cb, int mode, int type);
    void createUI();
    // Starts the closing animation once; `report` then calls the callback with the result.
    void close(bool report, bool rate);

    int _msgId = 0;
    bool _isConfirm = false;
    Callback _callback;
    int _mode = 0;
    int _type = 0;
    engine::Node* _root = nullptr;
    engine::ui::Widget* _btnYes = nullptr;
    engine::ui::Widget* _btnNo = nullptr;
    engine::ui::Widget* _btnOK = nullptr;
    engine::ui::Widget* _btnVideo = nullptr;
    engine::ui::Widget* _btnRate = nullptr;
    engine::ui::Widget* _btnClose = nullptr;
    int _result = ALERT_BUTTON_NO;
    bool _nativeAd = false;
    bool _closing = false;
};
