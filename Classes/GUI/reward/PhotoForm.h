// The photo window: a picture of the window under it with the game's logo, which can be saved to the
// device's photo library, shared or sent by e-mail through the host.
#pragma once
#include <string>

#include "GUI/Form.h"

namespace engine {
class RenderTexture;
}

class PhotoForm : public Form {
public:
    // The longest picture path handed to the host.
    static constexpr size_t kMaxPathLength = 255;

    static PhotoForm* create();
    PhotoForm();
    ~PhotoForm() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;
    void closeForm(engine::Ref* sender) override;

    // Adds the window to the running scene at draw order 10.
    void show();
    // Starts saving the picture (one save at a time).
    void saveCapturePicture();

    int getCapturedWindowID() const { return _capturedWindowID; }
    void setCapturedWindowID(int id) { _capturedWindowID = id; }
    engine::RenderTexture* getCapture() const { return _capture; }
    const std::string& getSavePath() const { return _savePath; }
    bool isShareFlag() const { return _isShare; }
    bool isEmailFlag() const { return _isEmail; }
    bool isSavedFlag() const { return _isSaved; }
    bool isClosing() const { return _isClosing; }

private:
    void createUI();
    void onButton(engine::ui::Widget* button, engine::ui::Widget::TouchEventType type);
    // Opens the grown-ups gate; the share or e-mail follows when a grown-up passes it.
    void guarded(bool share);
    // The closing animation, once.
    void beginClose();
    void finishSave(int serial, const std::string& fullPath);
    // Forgets the share or e-mail of a save that could not be made.
    void dropRequest();

    int _capturedWindowID = WINDOW_ID_NONE;
    engine::Node* _root = nullptr;
    engine::RenderTexture* _capture = nullptr;
    std::string _savePath;
    bool _isShare = false;
    bool _isEmail = false;
    bool _isSaved = false;
    bool _isClosing = false;
    int _saveSerial = 0;
};
