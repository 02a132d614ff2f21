/*
 * Plays a list of dialogue lines one tap at a time. show() adds the form to the running scene,
 * which leads through onEnter to createUI, where the lines for _sceneId are fetched; that id must
 * therefore be set before show(). A tap after the last line reports to the callback and removes
 * the form.
 */
#include "GUI/UIDialogForm.h"

#include "Entity/ItemList.h"

using namespace engine;
using TouchType = ui::Widget::TouchEventType;

UIDialogForm::UIDialogForm() : Form(WINDOW_ID_DIALOG) {}
UIDialogForm::~UIDialogForm() = default;

void UIDialogForm::show() {
    if (Scene* s = Director::getInstance().getRunningScene()) s->addChild(this, 10);
}

void UIDialogForm::onEnter() {
    Form::onEnter();
    createUI();
}

void UIDialogForm::createUI() {
    if (_root) {
        _root->removeFromParent();
        _root = nullptr;
    }
    _root = LayoutReader::createNode("ui/UI_Dialog.csb");
    addChild(_root);
    _role1 = findWidget(_root, "Img_Role_1");
    _role2 = findWidget(_root, "Img_Role_2");
    if (_role1) _role1->setVisible(false);
    if (_role2) _role2->setVisible(false);
    _message = findWidgetAs<ui::Text>(_root, "Txt_Message");
    if (_message) _message->setString("");
    _panel = findWidget(_root, "Panel_Dialog");
    if (_panel) _panel->addTouchEventListener([this](Ref* s, TouchType t) { onTap(s, t); });
    _lines = ItemList::getInstance()->getDialogListBySceneID(_sceneId);
    delayExecute(this, 0.1f, [this] { showStepDialog(); });
}

void UIDialogForm::showStepDialog() {
    if (_nextLine >= static_cast<int>(_lines.size())) return;
    // A null entry changes nothing on screen but still counts as a step.
    const ScneeDialog* line = _lines[static_cast<size_t>(_nextLine)];
    if (line) {
        if (_panel) _panel->setTouchEnabled(true);
        if (_role1) _role1->setVisible(line->Actor == 0);
        if (_role2) _role2->setVisible(line->Actor != 0);
        if (_message) _message->setString(line->Message);
    }
    ++_nextLine;
}

void UIDialogForm::onTap(Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    delayEnableWidget(_panel, 0.5f);
    // _nextLine is already one past the line on show. With two lines, the first tap shows the
    // second and the next tap closes.
    if (_nextLine < static_cast<int>(_lines.size())) {
        showStepDialog();
        return;
    }
    // Keeps the form alive through the callback and its own removal.
    RefPtr<UIDialogForm> self(this);
    if (_subWindowCallback) {
        auto cb = _subWindowCallback;
        cb(true);
    }
    removeFromParent();
}
