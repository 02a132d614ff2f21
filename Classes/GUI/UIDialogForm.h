// The story dialog before a room: one line per tap, each with its speaker's portrait.
#pragma once
#include <vector>

#include "Entity/ScneeDialog.h"
#include "GUI/Form.h"

class UIDialogForm : public Form {
public:
    UIDialogForm();
    ~UIDialogForm() override;
    void onEnter() override;

    virtual int getSceneID() const { return _sceneId; }
    // Only the id is stored; nothing shown is rebuilt by this call.
    virtual void setSceneID(int id) { _sceneId = id; }

    void show();
    void createUI();
    void showStepDialog();
    int getNextLine() const { return _nextLine; }
    size_t getLineCount() const { return _lines.size(); }

private:
    void onTap(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int _sceneId = 0;
    engine::Node* _root = nullptr;
    engine::ui::Widget* _role1 = nullptr;
    engine::ui::Widget* _role2 = nullptr;
    engine::ui::Text* _message = nullptr;
    engine::ui::Widget* _panel = nullptr;
    // The vector holds bare pointers, so clearing it frees no ScneeDialog, and an entry is usable
    // only while the object it points to lives.
    std::vector<const ScneeDialog*> _lines;
    // An int, whereas getLineCount returns size_t: comparing the two directly would turn a
    // negative value into a huge one.
    int _nextLine = 0;
};
