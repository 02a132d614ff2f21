/*
 * Builds a two-page scene entirely in code and drives it from touch and key listeners. build()
 * creates the panels, buttons and foods; afterwards control arrives only through the listeners,
 * which call showGame() to switch pages and drop() when a drag ends. Those two methods share the
 * placed flags and the visibility of foods and slots, so a change to what one sets needs a
 * matching change in the other. The node members are plain pointers into the scene graph, while
 * the state object itself lives as long as some listener holds a shared pointer to it.
 */
#include "demo_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/app_probe.h"
#include "engine/engine.h"
#include "engine/events.h"
#include "framework/KivSDK.h"

namespace hosts {
namespace {

using namespace engine;

const Color4F kInk(0.15f, 0.18f, 0.25f, 1);
const Color4F kFoodColors[2] = {Color4F(0.85f, 0.15f, 0.15f, 1), Color4F(0.95f, 0.8f, 0.15f, 1)};

// Walks from the node up to the root, because hiding a panel leaves the visible flag of its
// children untouched. Without the walk, buttons on the hidden page would still take taps.
bool visibleChain(Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The touch is converted into the node's own space, so the test against an unscaled rectangle at
// the origin follows the node's position, anchor and scale.
bool hits(Node* n, Touch* t) {
    if (!visibleChain(n)) return false;
    const Size& s = n->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(n->convertToNodeSpace(t->getLocation()));
}

Label* makeLabel(const std::string& text, float size, const Color4B& color) {
    Label* l = Label::createWithSystemFont(text, "", size);
    l->setTextColor(color);
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    return l;
}

// A box drawn with its label; taps that start and end on it call `onTap`.
Node* makeButton(const std::string& name, const std::string& text, const Size& size, const Color4F& fill,
                 std::function<void()> onTap) {
    DrawNode* b = DrawNode::create();
    b->setName(name);
    b->setContentSize(size);
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Drawn first so that the fill covers it; being shifted down by 6 units, it stays visible only
    // as a shadow strip below the button.
    b->drawSolidRect(Vec2(0, -6), Vec2(size.width, size.height - 6), Color4F(0, 0, 0, 0.25f));
    // The temporary vector lives until the end of this statement, so the pointer from data() is
    // valid only for the call itself.
    b->drawPolygon(std::vector<Vec2>{{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}}.data(), 4,
                   fill, 3, kInk);
    Label* l = makeLabel(text, size.height * 0.42f, Color4B::WHITE);
    l->setPosition(size.width / 2, size.height / 2);
    b->addChild(l);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning false declines the touch, so the later callbacks concern only a touch that began
    // on this button while its whole parent chain was visible.
    listener->onTouchBegan = [b](Touch* t, Event*) {
        if (!hits(b, t)) return false;
        b->setScale(0.95f);
        return true;
    };
    listener->onTouchEnded = [b, onTap](Touch* t, Event*) {
        // The scale is restored before the hit test, so the release is measured against the full
        // button. At 0.95 a 300 x 100 button would cover only 285 x 95, and a tap near its edge
        // could begin but not end on it.
        b->setScale(1.0f);
        if (hits(b, t)) onTap();
    };
    // A cancelled touch must undo the pressed look too, but it does not run onTap.
    listener->onTouchCancelled = [b](Touch*, Event*) { b->setScale(1.0f); };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, b);
    return b;
}

Node* makeFood(const std::string& name, const Color4F& color, bool outline) {
    DrawNode* f = DrawNode::create(4);
    f->setName(name);
    f->setContentSize(Size(110, 110));
    f->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (outline) {
        f->drawCircle(Vec2(55, 55), 54, 0, 40, false, Color4F(color.r, color.g, color.b, 0.8f));
    } else {
        f->drawDot(Vec2(55, 55), 50, color);
        f->drawSegment(Vec2(55, 100), Vec2(62, 112), 4, Color4F(0.35f, 0.22f, 0.1f, 1));
    }
    return f;
}

// The page state, shared by the listeners (freed with the last of them).
class DemoScene : public std::enable_shared_from_this<DemoScene> {
public:
    Scene* build() {
        // Works only when a shared_ptr already owns the object, as createDemoScene() arranges.
        // Listeners capture this copy, which is what keeps the state alive after build() returns.
        auto self = shared_from_this();
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(232, 240, 248, 255), 640, 960));

        title = Node::create();
        title->setName("Panel_Title");
        scene->addChild(title);
        Label* name = makeLabel("Dusterkin", 72, Color4B(40, 50, 70, 255));
        name->setPosition(320, 800);
        title->addChild(name);
        Label* sub = makeLabel("engine demo", 32, Color4B(90, 100, 120, 255));
        sub->setPosition(320, 730);
        title->addChild(sub);
        DrawNode* spinner = DrawNode::create();
        spinner->setName("Img_Spinner");
        spinner->setContentSize(Size(160, 160));
        spinner->setAnchorPoint(Vec2(0.5f, 0.5f));
        spinner->setPosition(320, 580);
        spinner->drawSegment(Vec2(20, 80), Vec2(140, 80), 10, Color4F(0.55f, 0.35f, 0.15f, 1));
        spinner->drawSolidRect(Vec2(120, 50), Vec2(160, 110), Color4F(0.95f, 0.75f, 0.2f, 1));
        spinner->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        title->addChild(spinner);
        Node* start = makeButton("Btn_StartGame", "Start", Size(300, 100), Color4F(0.2f, 0.6f, 0.3f, 1),
                                 [self] { self->showGame(true); });
        start->setPosition(320, 380);
        title->addChild(start);
        // Asks the host for a reward video through the game's bridge, as the reward windows do.
        Node* video = makeButton("Btn_Video", "Video", Size(200, 70), Color4F(0.3f, 0.4f, 0.75f, 1), [] {
            KivSDK* sdk = KivSDK::getInstance();
            if (sdk->canPlayVideo())
                sdk->playVideo();
            else
                log("demo: no reward video ready");
        });
        video->setPosition(320, 230);
        title->addChild(video);

        // The item bar comes before the game panel, so an unqualified name finds the food to drag.
        items = LayerColor::create(Color4B(150, 110, 70, 255), 640, 180);
        items->setName("Panel_Item");
        items->setVisible(false);
        scene->addChild(items);
        game = Node::create();
        game->setName("Panel_Game");
        game->setVisible(false);
        scene->addChild(game);
        status = makeLabel("Put the food on the plates", 34, Color4B(40, 50, 70, 255));
        status->setName("Lbl_Status");
        status->setPosition(320, 800);
        game->addChild(status);
        Node* back = makeButton("Btn_Back", "Back", Size(140, 70), Color4F(0.45f, 0.5f, 0.6f, 1),
                                [self] { self->showGame(false); });
        back->setPosition(90, 930 - 35);
        game->addChild(back);

        for (int i = 0; i < 2; ++i) {
            std::string name = "Img_Food_" + std::to_string(i + 1);
            DrawNode* plate = DrawNode::create();
            plate->setContentSize(Size(170, 170));
            plate->setAnchorPoint(Vec2(0.5f, 0.5f));
            // The plates land at x = 200 and x = 440, evenly placed around the middle of the
            // 640-wide page.
            plate->setPosition(200 + 240 * i, 560);
            plate->drawDot(Vec2(85, 85), 84, Color4F(1, 1, 1, 1));
            game->addChild(plate);
            // The slot and the food get the same name on purpose and differ only by their parent
            // panel, so code that looks one up by name has to mind the search order.
            slots[i] = makeFood(name, kFoodColors[i], true);
            slots[i]->setPosition(200 + 240 * i, 560);
            game->addChild(slots[i]);
            foods[i] = makeFood(name, kFoodColors[i], false);
            // Given in the item bar's space: x = 160 and x = 480, at half the bar's height of 180.
            // Both a missed drop and leaving the page return the food here.
            home[i] = Vec2(160 + 320 * i, 90);
            foods[i]->setPosition(home[i]);
            items->addChild(foods[i]);
            // Must follow the assignment of foods[i], which makeDraggable() reads at once and
            // captures.
            makeDraggable(i);
        }

        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [self](EventKeyboard::KeyCode k, Event* e) {
            if (k != EventKeyboard::KeyCode::KEY_BACK) return;
            if (self->game->isVisible()) {
                self->showGame(false);
                // Stops the event only when the key was used here; on the title page it is left to
                // go on to other listeners.
                e->stopPropagation();
            } else {
                log("demo: back on the title page");
            }
        };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(keys, scene);
        return scene;
    }

private:
    void drop(int i, Node* food, Touch* t) {
        // What counts is where the finger is released, not where the food's centre is, so a food
        // held by its edge may overlap the plate and still slide back.
        if (!slots[i]->getWorldBoundingBox().containsPoint(t->getLocation())) {
            food->runAction(MoveTo::create(0.25f, home[i]));
            return;
        }
        placed[i] = true;
        food->setVisible(false);
        slots[i]->setVisible(false);
        // The dragged node stays a hidden child of the item bar, and a copy goes on the plate
        // under the game panel. Its separate name is how showGame() finds it for removal.
        Node* filled = makeFood("Img_Placed_" + std::to_string(i + 1), kFoodColors[i], false);
        filled->setPosition(slots[i]->getPosition());
        game->addChild(filled);
        // The flag for this food is already set, so the first successful drop gives "One more" and
        // the second "All tidy!", in either order.
        status->setString(placed[0] && placed[1] ? "All tidy!" : "One more");
    }

    // Leaving the game page puts the foods back, so the page can be played again.
    void showGame(bool on) {
        title->setVisible(!on);
        game->setVisible(on);
        items->setVisible(on);
        if (on) return;
        for (int i = 0; i < 2; ++i) {
            placed[i] = false;
            // A food may still be sliding home after a missed drop; the action has to stop before
            // the position is set, or it would go on moving the food.
            foods[i]->stopAllActions();
            foods[i]->setPosition(home[i]);
            foods[i]->setVisible(true);
            slots[i]->setVisible(true);
            game->removeChildByName("Img_Placed_" + std::to_string(i + 1));
        }
        status->setString("Put the food on the plates");
    }

    void makeDraggable(int i) {
        auto self = shared_from_this();
        Node* food = foods[i];
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [self, i, food](Touch* t, Event*) {
            // Catching a food that is sliding home is allowed, and stopping its actions then keeps
            // the slide from pulling against the finger.
            if (self->placed[i] || !hits(food, t)) return false;
            food->stopAllActions();
            return true;
        };
        // Moving by the touch's delta keeps the point where the food was grabbed under the finger,
        // instead of making its centre jump there.
        listener->onTouchMoved = [food](Touch* t, Event*) { food->setPosition(food->getPosition() + t->getDelta()); };
        listener->onTouchEnded = [self, i, food](Touch* t, Event*) { self->drop(i, food, t); };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, food);
    }

    Node* title = nullptr;
    Node* game = nullptr;
    Node* items = nullptr;
    Label* status = nullptr;
    Node* slots[2] = {};
    Node* foods[2] = {};
    Vec2 home[2];
    bool placed[2] = {false, false};
};

}  // namespace

// The temporary shared pointer ends with this statement; the listeners registered in build() hold
// the remaining references.
Scene* createDemoScene() { return std::make_shared<DemoScene>()->build(); }

}  // namespace hosts
