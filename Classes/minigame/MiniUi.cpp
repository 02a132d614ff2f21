/*
 * Gives the mini-game screens null-tolerant widget lookup, touch and back-key hooks, label writing
 * and the common top layout. Screens find widgets by name and pass the result straight on, so a
 * name missing from a layout mostly means a skipped step. onButton builds on onEnded, setNumber on
 * setText, and addTopScreenLayout combines the lookup, strip and fill helpers.
 */
#include "minigame/MiniUi.h"

#include <cstdio>

#include "GUI/GuiServices.h"
#include "minigame/MiniGTools.h"

using namespace engine;

namespace miniui {

ui::Widget* widget(Node* root, const std::string& name) {
    if (!root) return nullptr;
    // A node of that name that is not a widget also gives null.
    return dynamic_cast<ui::Widget*>(root->findByName(name));
}

void onEnded(ui::Widget* w, std::function<void()> fn) {
    if (!w) return;
    w->setTouchEnabled(true);
    // The listener keeps its own copy of fn, so whatever fn captures must outlive the widget's
    // touches.
    w->addTouchEventListener([fn](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) fn();
    });
}

void onButton(ui::Widget* w, std::function<void()> fn) {
    onEnded(w, [fn] {
        MiniGTools::getInstance()->playEffect(EFFECT_MUSIC_BUTTON, false);
        fn();
    });
}

void popIn(Node* node, float delay) {
    if (!node) return;
    // Stops every action on the node, not just an earlier pop, so call this before starting
    // others.
    node->stopAllActions();
    node->setScale(0);
    node->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0.1f, 1.3f),
                                     ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)));
}

EventListenerKeyboard* addBackKeyListener(Node* node, std::function<void()> fn) {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [fn](EventKeyboard::KeyCode key, Event* e) {
        // Other keys return before stopPropagation and so still reach further listeners.
        if (key != EventKeyboard::KeyCode::KEY_BACK) return;
        e->stopPropagation();
        fn();
    };
    // The caller has to enable the returned listener before it reacts.
    listener->setEnabled(false);
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

void addBannerStrip(Node* node) {
    const Size win = Director::getInstance().getWinSize();
    auto* strip = LayerColor::create(Color4B(255, 255, 255, 255), win.width, (float)MiniGTools::getBannerHeight());
    strip->setAnchorPoint(Vec2::ZERO);
    strip->setPosition(Vec2::ZERO);
    // On iOS the strip is still added, but hidden.
    strip->setVisible(!KivSDK::getInstance()->isIOS());
    node->addChild(strip, 10);
}

void fillWindow(Node* node) {
    if (!node) return;
    const Size win = Director::getInstance().getWinSize();
    const Size s = node->getContentSize();
    node->setAnchorPoint(Vec2::ZERO);
    node->setPosition(Vec2::ZERO);
    // Width and height scale separately, so the proportions may change; an empty node keeps its
    // scale to avoid dividing by zero.
    if (s.width > 0 && s.height > 0) node->setScale(win.width / s.width, win.height / s.height);
}

void setText(ui::Widget* label, const std::string& text) {
    // Tries the three label types in turn; null or another widget type is left alone.
    if (auto* atlas = dynamic_cast<ui::TextAtlas*>(label)) atlas->setString(text);
    else if (auto* t = dynamic_cast<ui::Text*>(label)) t->setString(text);
    else if (auto* b = dynamic_cast<ui::TextBMFont*>(label)) b->setString(text);
}

void setNumber(ui::Widget* label, int value) {
    // The longest int, -2147483648, needs 12 bytes with its terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    setText(label, buf);
}

// The check also prevents a modulo by zero.
int randomMod(int n) { return n > 0 ? randomInt() % n : 0; }

float addTopScreenLayout(Node* node, Node* root, const std::string& button, ui::Widget::ccWidgetTouchCallback onTouch) {
    node->addChild(root);
    const Size win = Director::getInstance().getWinSize();
    addBannerStrip(node);
    fillWindow(widget(root, "Image_Bg"));
    float topHeight = 0;
    if (ui::Widget* top = widget(root, "Panel_Top")) {
        topHeight = top->getContentSize().height;
        top->setPositionY(win.height - topHeight);
    }
    if (ui::Widget* b = widget(root, button)) {
        // Window 640 and button 80 give x 590, which leaves a margin of 10 when the button is
        // anchored at its centre.
        b->setPositionX(win.width - b->getContentSize().width / 2 - 10);
        b->setTouchEnabled(true);
        b->addTouchEventListener(onTouch);
    }
    if (ui::Widget* bar = widget(root, "Image_Bar")) {
        bar->setPosition(Vec2(0, win.height - bar->getContentSize().height));
        if (bar->getContentSize().width > 0) bar->setScaleX(win.width / bar->getContentSize().width);
    }
    return topHeight;
}

}  // namespace miniui
