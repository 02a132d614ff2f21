// Small helpers the mini-game screens share.
#pragma once
#include <functional>
#include <string>

#include "engine/ui.h"

namespace engine {
class Node;
class EventListenerKeyboard;
}  // namespace engine

namespace miniui {

// The widget of that name anywhere under root (root included), or null.
engine::ui::Widget* widget(engine::Node* root, const std::string& name);
// Calls fn when a touch on the widget ends (nothing when the widget is null).
void onEnded(engine::ui::Widget* w, std::function<void()> fn);
// The same with the button sound first.
void onButton(engine::ui::Widget* w, std::function<void()> fn);
// Scale 0, then after `delay` to 1.3, 0.9 and 1.0 in 0.1 s each.
void popIn(engine::Node* node, float delay);
// A back-key listener on the node (off until enabled); `fn` runs on the back key's release.
engine::EventListenerKeyboard* addBackKeyListener(engine::Node* node, std::function<void()> fn);
// The white strip under the banner, at draw order 10 of the node.
void addBannerStrip(engine::Node* node);
// Scales a node to fill the window (anchor and position at the origin).
void fillWindow(engine::Node* node);
// The frame of the list and preview screens: root added to node with the banner strip, "Image_Bg"
// filling the window, "Panel_Top" at the top with the top button `button` at its right edge (touches go
// to onTouch) and "Image_Bar" under the top edge across the width. The top panel's height, 0 without one.
float addTopScreenLayout(engine::Node* node, engine::Node* root, const std::string& button,
                         engine::ui::Widget::ccWidgetTouchCallback onTouch);
// Writes a number with "%d" into a text-atlas label.
void setNumber(engine::ui::Widget* label, int value);
void setText(engine::ui::Widget* label, const std::string& text);
// rand() % n from the engine's seeded generator (0 when n is 0 or less).
int randomMod(int n);

}  // namespace miniui
