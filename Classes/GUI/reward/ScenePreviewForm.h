// The room preview: a picture of the room pops up with its intro sound; once the child closes it the
// girl walks in, acts and talks, and 7.5 s after the close the room is told to start.
#pragma once
#include <functional>

#include "GUI/Form.h"

namespace engine {
class SkeletonAnimation;
}

class ScenePreviewForm : public Form {
public:
    using Callback = std::function<void(engine::Ref*)>;
    static constexpr float kWalkTime = 0.5f;
    static constexpr float kActTime = 7.0f;

    // A new preview built at once for the room window, or null when the window cannot initialise.
    static ScenePreviewForm* create(int roomWindowId, Callback callback);
    ScenePreviewForm();
    ~ScenePreviewForm() override;

    int getRoomWindowID() const { return _roomWindowId; }
    // The girl once the picture is closed, else null.
    engine::SkeletonAnimation* getGirl() const { return _girl; }
    // The picture of a room window, "" for a room without one.
    static const char* previewPicture(int roomWindowId);
    // Horizontal shift of the girl's end point for a room window.
    static float endShift(int roomWindowId);

private:
    void createUI();
    void onClose(engine::ui::Widget* button, engine::ui::Widget::TouchEventType type);
    // Closes the picture and lets the girl walk in; `button` may be null.
    void closePicture(engine::ui::Widget* button);
    void startActions();
    void onGirlEvent(const std::string& name);
    void end();

    engine::Node* _root = nullptr;
    Callback _callback;
    int _roomWindowId = 0;
    engine::SkeletonAnimation* _girl = nullptr;
};
