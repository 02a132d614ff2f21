// Random input against the real game as the headless host runs it: taps on what a child can reach
// and on any touch-enabled widget, random points, drags, rubs, back keys, waits, background and
// foreground, and the host's callbacks, from a fresh save and from prepared ones; back keys and taps
// also arrive while the game is in the background and are handled in the one frame at its return.
// In a room most events play it on as a child who knows the room would (the aimed help), and each
// start heads for the windows it must reach and checks at its end that it reached them. After every
// event: coins >= 0, the day >= 1, a known window on top, a mini game has the scene it was launched
// from below it, and every pop-up is drawn only over the window it was opened for, above its room
// lock and above every pop-up shown before it; every 1,000 events the escape road (back keys, Yes,
// OK, Close and the lottery's taps) must reach the hall within 240 s of game time.
//
// Seeded and reproducible: DUSTERKIN_MONKEY_EVENTS=N and DUSTERKIN_MONKEY_SEED=S run longer or
// another seed by hand (the seed and the last 400 events are printed on a failure).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Entity/ItemList.h"
#include "GUI/AlertDialog.h"
#include "GUI/Form.h"
#include "GUI/GameScene.h"
#include "GUI/HallForm.h"
#include "GUI/HomeForm.h"
#include "GUI/NavMenuForm.h"
#include "GUI/UIGuideForm.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/reward/BuySuccessForm.h"
#include "GUI/reward/LotteryForm.h"
#include "GUI/reward/ScenePreviewForm.h"
#include "GUI/room/RoomForm.h"
#include "GUI/room/StudyRoomForm.h"
#include "engine/engine.h"
#include "engine/testing/driver.h"
#include "framework/Permission.h"
#include "framework/Player.h"
#include "framework/SaveManage.h"
#include "framework/WindowID.h"
#include "game_entry.h"
#include "host_setup.h"
#include "minigame/MiniBaseLayer.h"
#include "minigame/MiniGTools.h"
#include "minigame/MiniGame.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return (end && *end == '\0' && n >= 0) ? n : fallback;
}

// Events per start in the README's test command: 10,000 in the plain build (about a second a start),
// 6,000 under the sanitizers (several times slower), enough for each start to reach its windows.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kEventsPerStart = 6000;
#else
constexpr long kEventsPerStart = 10000;
#endif
constexpr int kEscapeEvery = 1000;
constexpr double kEscapeLimit = 240.0;

const std::set<int>& knownWindows() {
    static const std::set<int> ids = {
        WINDOW_ID_HALL,          WINDOW_ID_PARLOUR,         WINDOW_ID_TOILET,        WINDOW_ID_TOILET_SINK,
        WINDOW_ID_TOILET_TOILET, WINDOW_ID_TOILET_BATHTUB,  WINDOW_ID_KITCHEN,       WINDOW_ID_KITCHEN_SINK,
        WINDOW_ID_BEDROOM,       WINDOW_ID_BALCONY,         WINDOW_ID_BALCONY_FLOWER, WINDOW_ID_LAUNDRY,
        WINDOW_ID_LAUNDRY_OUTSIDE, WINDOW_ID_STUDY_ROOM,    WINDOW_ID_TOY_REPAIR,    WINDOW_ID_GAME_SCENE_LOADING,
        WINDOW_ID_CELEBRATE,
    };
    return ids;
}

// How far the rooms of a prepared save are open.
enum class Rooms {
    AsTheDaysOpenThem,  // only those the hall has opened by the day
    OpenedNotBought,    // every lockable room opened in the hall, none bought with coins
    Bought,             // every room opened in the hall and bought
};

struct Start {
    const char* name;
    int day;  // 0: a fresh save
    Rooms rooms;
    int coins;
    bool offerWallPays;
    bool dayDone;  // every room finished today: the night and the study room come first
    std::vector<int> mustReach;  // windows the run has to reach; the aimed help heads for them
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

class Monkey {
public:
    Monkey(uint32_t seed, long events) : _seed(seed), _events(events), _rng(seed) {}

    // Plays the run; "" when every check held, else what broke.
    std::string play(const Start& start) {
        _start = start;
        _saveDir = testing_support::makeTempDir("dk-monkey");
        hosts::EngineSetup setup;
        setup.saveDir = _saveDir;
        setup.seed = _seed;
        if (!hosts::setUpEngine(setup)) return "no save folder";
        TestHost::install();
        // Each start is a new process for the game: the hall's day or night is not carried over
        // from the start played before it.
        HallForm::_status = 0;
        HallForm::_taskCount = 0;
        hosts::gameEntry().launch();
        // After the launch, which finds the tables; before the first frame, which reads the save.
        if (start.day > 0) prepareSave(start);
        seedRandom(_seed);
        _driver.frames(1);
        std::string broken;
        for (long i = 0; i < _events && broken.empty(); ++i) {
            event();
            broken = check();
            if (broken.empty() && (i + 1) % kEscapeEvery == 0) broken = escape();
        }
        // The run ends in the hall, so that nothing waits on a mini game's result when the engine goes.
        if (broken.empty()) broken = escape();
        if (broken.empty() && MiniGTools::getInstance()->resultCallback) broken = "a mini-game result is still awaited in the hall";
        hosts::tearDownEngine();
        return broken;
    }

    std::string history() const {
        std::ostringstream o;
        o << "seed " << _seed << ", last " << _last.size() << " events:\n";
        for (const std::string& e : _last) o << "  " << e << "\n";
        return o.str();
    }
    const std::map<std::string, int>& reached() const { return _reached; }
    long played() const { return _played; }
    const std::string& saveDir() const { return _saveDir; }

private:
    // Days and rooms as a player who got there has them.
    void prepareSave(const Start& start) {
        SaveManage* save = SaveManage::getInstance();
        save->setBoolSave(SAVE_ID_BOOL_IS_FIRST_INSTALL, true);
        save->setIntSave(SAVE_ID_INT_GAME_DAYS, start.day);
        for (int step = SAVE_ID_GUIDE_STEP1; step <= SAVE_ID_GUIDE_STEP5; ++step)
            save->setIntSave(static_cast<SAVE_ID>(step), 1);
        for (const Module* m : ItemList::getInstance()->getModuleList()) {
            if (start.rooms == Rooms::Bought) Permission::getInstance()->unlockModule(m->ID);
            if (start.rooms != Rooms::AsTheDaysOpenThem && m->IsUnlock)
                KeyValueStore::getInstance().setBoolForKey(m->UnlockKey, true);
        }
        // From day 6 the lotteries have won every part of the first toy; it waits for its repair.
        const std::vector<const Toy*> toys = ItemList::getInstance()->getToyList();
        if (start.day >= 6 && !toys.empty())
            for (int part = 0; part < toys.front()->Chips; ++part)
                KeyValueStore::getInstance().setBoolForKey(toys.front()->Key + "_" + std::to_string(part), true);
        if (start.dayDone) {
            save->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
            for (const Module* m : ItemList::getInstance()->getModuleList())
                save->setIntSave(static_cast<SAVE_ID>(SAVE_ID_MODULE_SALOON_FINISH + m->ID - 1), 1);
        }
        Player::getInstance()->addCoins(start.coins);
        KeyValueStore::getInstance().flush();
    }

    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(_rng); }
    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(_rng); }
    Vec2 randomPoint() { return Vec2((float)uniform(0, 640), (float)uniform(0, 960)); }

    void note(const std::string& e) {
        ++_played;
        _last.push_back(e);
        if (_last.size() > 400) _last.pop_front();
    }

    // The widgets on screen in the order they are drawn, and those of them that take touches.
    static void collect(Node* n, std::vector<Node*>& touchable, std::vector<Node*>& shown) {
        if (!n->isVisible()) return;
        std::vector<Node*> kids = n->getChildren();
        std::stable_sort(kids.begin(), kids.end(), [](const Node* a, const Node* b) { return drawnBefore(a, b); });
        auto self = [&] {
            auto* w = dynamic_cast<ui::Widget*>(n);
            if (!w || !engine::testing::Driver::whyNotOnScreen(w).empty()) return;
            shown.push_back(w);
            if (w->isTouchEnabled()) touchable.push_back(w);
        };
        auto it = kids.begin();
        for (; it != kids.end() && (*it)->getLocalZOrder() < 0; ++it) collect(*it, touchable, shown);
        self();
        for (; it != kids.end(); ++it) collect(*it, touchable, shown);
    }

    // The touchable widgets that a tap on their centre reaches: no widget drawn in front of one
    // takes and swallows a touch there.
    static std::vector<Node*> reachable(const std::vector<Node*>& touchable) {
        std::vector<Node*> out;
        for (size_t i = 0; i < touchable.size(); ++i) {
            const Vec2 c = engine::testing::Driver::centreOf(touchable[i]);
            bool covered = false;
            for (size_t k = i + 1; k < touchable.size() && !covered; ++k) {
                auto* front = static_cast<ui::Widget*>(touchable[k]);
                covered = front->isSwallowTouches() && front->hitTest(c);
            }
            if (!covered) out.push_back(touchable[i]);
        }
        return out;
    }

    // The windows on screen, by their ids and by the mini games' layers.
    void noteWindows(Node* n) {
        if (auto* f = dynamic_cast<Form*>(n)) ++_reached["window " + std::to_string(f->getWindowID())];
        if (dynamic_cast<MiniGame*>(n)) ++_reached["mini-game list"];
        if (dynamic_cast<MiniGamePreview*>(n)) ++_reached["mini-game panel"];
        if (dynamic_cast<MiniLoadingLayer*>(n)) ++_reached["mini-game loading"];
        for (Node* c : n->getChildren()) noteWindows(c);
    }

    static std::string nameOf(Node* n) { return n->getName().empty() ? std::string("(unnamed)") : n->getName(); }
    static std::string at(const Vec2& p) {
        std::ostringstream o;
        o << "(" << (int)p.x << ", " << (int)p.y << ")";
        return o.str();
    }

    // The room or sub-room drawn on top of the game scene's current window (a sub-room is a child
    // of its opener), or null.
    static RoomForm* roomOnTop(Node* n) {
        if (!n || !n->isVisible()) return nullptr;
        std::vector<Node*> kids = n->getChildren();
        std::stable_sort(kids.begin(), kids.end(), [](const Node* a, const Node* b) { return drawnBefore(a, b); });
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (RoomForm* r = roomOnTop(*it)) return r;
        return dynamic_cast<RoomForm*>(n);
    }

    static bool onScreen(const Node* n) { return n && engine::testing::Driver::whyNotOnScreen(n).empty(); }

    // The erasable dirt pictures of the room that are on screen.
    static void dirtLayersOf(Node* n, std::vector<Node*>& out) {
        if (!n->isVisible()) return;
        if (dynamic_cast<RenderTexture*>(n) && onScreen(n)) out.push_back(n);
        for (Node* c : n->getChildren())
            if (!dynamic_cast<RoomForm*>(c)) dirtLayersOf(c, out);
    }

    // The room on top when nothing stands over it (a pop-up, a question, the task board, its lock).
    static RoomForm* playableRoom() {
        GameScene* gs = GameScene::running();
        if (!gs || gs->isSwitchPending() || gs->getLockForm() || !popUpsOf(gs).empty()) return nullptr;
        return roomOnTop(gs->getCurrentWindow());
    }

    // The windows a room's end or its steps open, by the room; the study room opens the toy repair.
    static const std::map<int, std::vector<int>>& windowsBehindRooms() {
        static const std::map<int, std::vector<int>> m = {
            {WINDOW_ID_PARLOUR, {WINDOW_ID_LOTTERY, WINDOW_ID_CELEBRATE}},
            {WINDOW_ID_KITCHEN, {WINDOW_ID_KITCHEN_SINK}},
            {WINDOW_ID_TOILET, {WINDOW_ID_TOILET_SINK, WINDOW_ID_TOILET_TOILET, WINDOW_ID_TOILET_BATHTUB}},
            {WINDOW_ID_BALCONY, {WINDOW_ID_BALCONY_FLOWER}},
            {WINDOW_ID_LAUNDRY, {WINDOW_ID_LAUNDRY_OUTSIDE}},
            {WINDOW_ID_BEDROOM, {WINDOW_ID_LOTTERY}},
            {WINDOW_ID_STUDY_ROOM, {WINDOW_ID_TOY_REPAIR}},
        };
        return m;
    }

    bool wasReached(int windowId) const { return _reached.count("window " + std::to_string(windowId)) > 0; }
    bool aimsAt(int windowId) const {
        return std::find(_start.mustReach.begin(), _start.mustReach.end(), windowId) != _start.mustReach.end();
    }

    // On the way to a window the run must reach and has not: on the title, its start button; in the
    // hall, the card of a room that leads to one, or for the study room today's unfinished rooms, then
    // the calendar's board, the board closed and the night awaited; in the study room, a toy whose
    // parts are all won.
    bool headForUnreachedWindow(const std::vector<Node*>& touchable) {
        bool done = true;
        for (int w : _start.mustReach) done = done && wasReached(w);
        if (done) return false;
        std::vector<Node*> wanted;
        const std::vector<Node*> front = reachable(touchable);
        GameScene* gs = GameScene::running();
        const bool nightWanted = aimsAt(WINDOW_ID_STUDY_ROOM) && !wasReached(WINDOW_ID_STUDY_ROOM);
        auto named = [&](const std::string& name) {
            for (Node* n : front)
                if (n->getName() == name) wanted.push_back(n);
        };
        if (!gs) {
            named("Btn_StartGame");
        } else if (nightWanted && dynamic_cast<HallForm*>(gs->getCurrentWindow()) && !popUpsOf(gs).empty()) {
            // The study room comes at night, once the day's board is closed; the hall is not left.
            named("Btn_Ok");
            named("Btn_No");
        } else if (nightWanted && dynamic_cast<HallForm*>(gs->getCurrentWindow()) && HallForm::_status == 2) {
            note("head for an unreached window: wait for the night");
            _driver.advance(1.0);
            return true;
        } else if (gs->isSwitchPending() || gs->hasQuestion() || !popUpsOf(gs).empty()) {
            return false;
        } else if (dynamic_cast<HallForm*>(gs->getCurrentWindow())) {
            for (const Module* m : ItemList::getInstance()->getModuleList()) {
                auto behind = windowsBehindRooms().find(m->WindowID);
                if (behind == windowsBehindRooms().end()) continue;
                bool open = false;
                for (int w : behind->second) open = open || (aimsAt(w) && !wasReached(w));
                if (open) named("Panel_Module_" + std::to_string(m->ID));
            }
            // The night follows a day whose rooms are all done: today's rooms first, then the board,
            // which the calendar opens and whose OK brings the night.
            if (nightWanted && wanted.empty() && HallForm::_status == 1) {
                SaveManage* save = SaveManage::getInstance();
                bool dayDone = true;
                for (int m : HallForm::todayTasks())
                    if (save->getIntSave(static_cast<SAVE_ID>(SAVE_ID_MODULE_SALOON_FINISH + m - 1), 0) == 0) {
                        dayDone = false;
                        named("Panel_Module_" + std::to_string(m));
                    }
                if (dayDone) named("Img_Calendar");
            }
        } else if (dynamic_cast<StudyRoomForm*>(gs->getCurrentWindow()) && aimsAt(WINDOW_ID_TOY_REPAIR) &&
                   !wasReached(WINDOW_ID_TOY_REPAIR)) {
            for (const Toy* toy : ItemList::getInstance()->getToyList()) named(toy->UI_Name);
        }
        if (wanted.empty()) return false;
        Node* n = wanted[pick((int)wanted.size())];
        note("head for an unreached window: tap " + nameOf(n));
        (void)_driver.tap(n);
        return true;
    }

    // Holds the tool and rubs it over the points, one move a frame, then lets it fly home.
    void rubWithTool(ItemWidget* tool, const std::vector<Vec2>& points) {
        _driver.press(engine::testing::Driver::centreOf(tool->_itemImage));
        _driver.frames(1);
        for (const Vec2& p : points) {
            _driver.move(p);
            _driver.frames(1);
        }
        _driver.release(points.empty() ? engine::testing::Driver::centreOf(tool->_itemImage) : points.back());
        _driver.frames(1);
        _driver.advance(0.8);
    }

    // Does what the room on top asks for next, as a child who knows the room would: closes its
    // preview, taps where the guide's hand points, else through the room's step list taps an item
    // that waits on its target for its gesture, plays a tool with a target of its own (onto the
    // target, then a tap or a circle there), rubs a live target with the current tool as many times
    // as it still wants or sweeps a dirt picture, taps a tap item or drags an item onto its target,
    // taps a target when there is no tool, or waits for the guide.
    bool assist() {
        RoomForm* room = playableRoom();
        if (!room) return false;
        // The room's story picture comes first; its close button ends it.
        if (ScenePreviewForm* preview = firstOf<ScenePreviewForm>(room); preview && preview->isVisible())
            if (Node* close = frontMostTappable(preview, "Img_Close")) {
                note("assist: close the room's preview");
                (void)_driver.tap(close);
                _driver.advance(0.6);
                return true;
            }
        // The guide's hand points at what the room wants tapped next.
        UIGuideForm* guide = GameScene::running()->getGuideForm();
        Node* hand = guide ? guide->getClickHand() : nullptr;
        if (hand && onScreen(hand) && hand->getParent()) {
            note("assist: tap where the guide's hand points");
            (void)_driver.tap(hand->getParent()->convertToWorldSpace(hand->getPosition()));
            _driver.advance(0.4);
            return true;
        }
        std::vector<ItemWidget*> items;
        for (ItemWidget* it : room->getStepItems())
            if (!it->_isDone && it->_itemImage && it->isEnabled() && onScreen(it->_itemImage)) items.push_back(it);
        std::vector<ui::Widget*> targets;
        for (ui::Widget* t : room->getStepTargets())
            if (t->getTag() > 0 && onScreen(t)) targets.push_back(t);
        ItemWidget* tool = room->getCurrentTool();
        const bool toolReady =
            tool && !tool->_isDone && tool->_itemImage && tool->isEnabled() && onScreen(tool->_itemImage);
        std::vector<Node*> dirt;
        dirtLayersOf(room, dirt);
        // An item that has flown onto its target for its gesture wants taps there.
        for (ItemWidget* it : room->getStepItems())
            if (!it->_isDone && onScreen(it->_gestureTips)) {
                note("assist: tap step item " + nameOf(it->_itemImage ? static_cast<Node*>(it->_itemImage) : it) +
                     " on its target");
                (void)_driver.tap(engine::testing::Driver::centreOf(it));
                _driver.advance(0.8);
                return true;
            }
        // A tool with a target of its own (the flower pot's): onto the target, then a tap or a
        // circle there for its gesture.
        ui::Widget* ownTarget = tool && !tool->_isDone ? tool->getTargetWidget() : nullptr;
        if (ownTarget && onScreen(tool->_gestureTips)) {
            const Vec2 c = engine::testing::Driver::centreOf(tool);
            if (pick(2) == 0) {
                note("assist: tap " + nameOf(tool->_itemImage) + " on its target");
                (void)_driver.tap(c);
            } else {
                std::vector<Vec2> circle;
                for (int k = 0; k <= 40; ++k) {
                    const double a = 2.0 * M_PI * k / 40.0;
                    circle.emplace_back(c.x - 90.0f * (float)std::sin(a), c.y + 90.0f * (float)std::cos(a));
                }
                note("assist: circle " + nameOf(tool->_itemImage) + " on its target");
                _driver.stroke(circle, 0.4);
            }
            _driver.advance(0.8);
            return true;
        }
        if (toolReady && ownTarget && targets.empty() && dirt.empty()) {
            note("assist: drag " + nameOf(tool->_itemImage) + " to " + nameOf(ownTarget));
            _driver.drag(engine::testing::Driver::centreOf(tool->_itemImage),
                         engine::testing::Driver::centreOf(ownTarget), 12);
            _driver.advance(0.6);
            return true;
        }
        if (toolReady && (!targets.empty() || !dirt.empty())) {
            std::vector<Vec2> path;
            if (!targets.empty() && (dirt.empty() || pick(2) == 0)) {
                ui::Widget* t = targets[pick((int)targets.size())];
                const Vec2 c = engine::testing::Driver::centreOf(t);
                const int moves = std::min(t->getTag() + 6, 160);
                for (int k = 0; k < moves; ++k)
                    path.push_back(c + Vec2(k % 2 ? 10.0f : -10.0f, (float)(k % 3 - 1) * 6));
                note("assist: rub " + nameOf(t) + " with " + nameOf(tool->_itemImage) + " " + std::to_string(moves) +
                     " times");
            } else {
                Node* d = dirt[pick((int)dirt.size())];
                const Rect box = d->getWorldBoundingBox();
                for (float y = box.getMinY() + 15; y < box.getMaxY(); y += 30)
                    for (int k = 0; k <= 12; ++k) {
                        const float f = (float)k / 12;
                        const float x = ((int)(y / 30) % 2) ? box.getMinX() + f * box.size.width
                                                            : box.getMaxX() - f * box.size.width;
                        path.push_back(Vec2(x, y));
                    }
                note("assist: sweep the dirt picture at " + at(engine::testing::Driver::centreOf(d)) + " with " +
                     nameOf(tool->_itemImage));
            }
            rubWithTool(tool, path);
            return true;
        }
        if (!items.empty()) {
            ItemWidget* item = items[pick((int)items.size())];
            const Vec2 from = engine::testing::Driver::centreOf(item->_itemImage);
            if (ui::Widget* target = item->getTargetWidget()) {
                note("assist: drag step item " + nameOf(item->_itemImage) + " to " + nameOf(target));
                _driver.drag(from, engine::testing::Driver::centreOf(target), 12);
            } else {
                note("assist: tap step item " + nameOf(item->_itemImage));
                (void)_driver.tap(from);
            }
            _driver.advance(0.6);
            return true;
        }
        if (!targets.empty() && !tool) {
            ui::Widget* t = targets[pick((int)targets.size())];
            note("assist: tap step target " + nameOf(t));
            (void)_driver.tap(engine::testing::Driver::centreOf(t));
            _driver.advance(0.4);
            return true;
        }
        note("assist: wait for the guide");
        _driver.advance(1.0);
        return true;
    }

    void event() {
        Scene* s = Director::getInstance().getRunningScene();
        std::vector<Node*> touchable, shown;
        if (s) {
            collect(s, touchable, shown);
            noteWindows(s);
        }
        // Most taps go to what a child can reach; some to any widget that takes touches, covered or not.
        const std::vector<Node*> front = reachable(touchable);
        const std::vector<Node*>& tappable = !front.empty() && pick(4) != 0 ? front : touchable;
        // In a room most events play it on; elsewhere many head for the windows still to reach.
        if (playableRoom() && pick(100) < 70 && assist()) return;
        GameScene* gs = GameScene::running();
        const bool inStudyRoom = gs && dynamic_cast<StudyRoomForm*>(gs->getCurrentWindow());
        if (pick(100) < (inStudyRoom ? 80 : 40) && headForUnreachedWindow(touchable)) return;
        const int roll = pick(100);
        if (roll < 40 && !tappable.empty()) {
            Node* w = tappable[pick((int)tappable.size())];
            note("tap " + nameOf(w) + " at " + at(engine::testing::Driver::centreOf(w)));
            (void)_driver.tap(w);
        } else if (roll < 50) {
            if (!assist()) {
                Vec2 p = randomPoint();
                note("tap " + at(p));
                (void)_driver.tap(p);
            }
        } else if (roll < 58) {
            Vec2 a = !shown.empty() && pick(2) ? engine::testing::Driver::centreOf(shown[pick((int)shown.size())]) : randomPoint();
            Vec2 b = !shown.empty() && pick(2) ? engine::testing::Driver::centreOf(shown[pick((int)shown.size())]) : randomPoint();
            int steps = 3 + pick(20);
            note("drag " + at(a) + " to " + at(b) + " in " + std::to_string(steps));
            _driver.drag(a, b, steps);
        } else if (roll < 64) {
            Vec2 c = !shown.empty() ? engine::testing::Driver::centreOf(shown[pick((int)shown.size())]) : randomPoint();
            std::vector<Vec2> path;
            for (int k = 0; k < 10; ++k) path.push_back(c + Vec2((float)uniform(-60, 60), (float)uniform(-60, 60)));
            double d = uniform(0.2, 1.5);
            note("rub around " + at(c) + " for " + std::to_string(d) + " s");
            _driver.stroke(path, d);
        } else if (roll < 70) {
            note("back");
            _driver.back();
        } else if (roll < 86) {
            double d = pick(4) == 0 ? uniform(1.0, 4.0) : uniform(0.02, 0.8);
            note("wait " + std::to_string(d));
            _driver.advance(d);
        } else if (roll < 90) {
            inTheBackground();
        } else if (roll < 93) {
            if (pick(2)) {
                note("host: reward video watched");
                hosts::gameEntry().finishWatchView();
            } else {
                // A start that keeps its rooms unbought gets no coins from the offer wall.
                int amount = pick(3) == 0 || !_start.offerWallPays ? -pick(50) : pick(200);
                note("host: offer-wall gift of " + std::to_string(amount));
                hosts::gameEntry().finishGift(amount);
            }
            _driver.frames(1);
        } else {
            Vec2 p = randomPoint();
            note("tap " + at(p));
            (void)_driver.tap(p);
        }
    }

    // Back keys and taps that come while the game is in the background: no frame runs until it comes
    // back, so the requests they make are all handled in the one frame at its return.
    void inTheBackground() {
        note("background");
        hosts::gameEntry().enterBackground();
        _driver.advance(0.5);
        const int inputs = pick(4);
        for (int k = 0; k < inputs; ++k) {
            const int kind = pick(5);
            std::vector<Node*> touchable, shown;
            if (Scene* s = Director::getInstance().getRunningScene()) collect(s, touchable, shown);
            if (kind < 2) {
                note("  back");
                _driver.back();
            } else if (kind < 4 && !touchable.empty()) {
                const std::vector<Node*> front = reachable(touchable);
                Node* w = front.empty() ? touchable[pick((int)touchable.size())] : front[pick((int)front.size())];
                note("  tap " + nameOf(w) + " at " + at(engine::testing::Driver::centreOf(w)));
                (void)_driver.tap(w);
            } else {
                Vec2 p = randomPoint();
                note("  tap " + at(p));
                (void)_driver.tap(p);
            }
        }
        note("foreground");
        hosts::gameEntry().enterForeground();
        _driver.frames(1);
    }

    static bool isMiniGameScene(const Scene* s) {
        for (Node* c : s->getChildren())
            if (dynamic_cast<MiniGame*>(c) || dynamic_cast<MiniGamePreview*>(c) || dynamic_cast<MiniLoadingLayer*>(c) ||
                dynamic_cast<MiniBaseLayer*>(c))
                return true;
        return false;
    }

    // While the mini games run, the scene they were pushed over (the game scene, or the title) waits
    // below them for their result.
    std::string miniGameOverItsLauncher() {
        Director& d = Director::getInstance();
        Scene* running = d.getRunningScene();
        if (!isMiniGameScene(running)) {
            _launcher = running;
            return {};
        }
        Scene* below = d.getSceneBelowRunning();
        if (!below) return "a mini game runs with no scene below it";
        if (below != _launcher) {
            std::string what = dynamic_cast<GameScene*>(below) ? "another game scene" : typeid(*below).name();
            return "a mini game runs over " + what + ", not over the scene that launched it";
        }
        return {};
    }

    // The pop-ups of the game scene: its children besides the current window, the guide, the menu and
    // the room lock, and the task board in the menu's pop layer (a child of the menu or of the scene);
    // each with the child of the scene it is drawn in.
    struct PopUp {
        Node* node;
        Node* drawnIn;
    };
    static std::vector<PopUp> popUpsOf(GameScene* gs) {
        std::vector<PopUp> out;
        Node* boardLayer = gs->getNavForm() ? gs->getNavForm()->getPopLayer() : nullptr;
        if (boardLayer && boardLayer->isVisible()) {
            Node* drawnIn = boardLayer;
            while (drawnIn->getParent() && drawnIn->getParent() != gs) drawnIn = drawnIn->getParent();
            if (drawnIn->getParent() == gs && drawnIn->isVisible())
                for (Node* p : boardLayer->getChildren())
                    if (p->isVisible()) out.push_back({p, drawnIn});
        }
        for (Node* c : gs->getChildren()) {
            if (!c->isVisible() || c == boardLayer) continue;
            const bool ownLayer = c == gs->getCurrentWindow() || c == gs->getGuideForm() || c == gs->getLockForm() ||
                                  c == gs->getNavForm();
            if (ownLayer) continue;
            out.push_back({c, c});
        }
        return out;
    }

    static bool drawnBefore(const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    }

    // The window's id and class, read while it is alive.
    static std::string windowText(const Form* f, int id) {
        return "window " + std::to_string(id) + (f ? std::string(" (") + typeid(*f).name() + ")" : std::string());
    }

    // A pop-up belongs to the window that was current when it first showed: it is drawn only while
    // that window is current, above its room lock and above every pop-up that was there before it.
    std::string popUpsOverTheirWindows() {
        GameScene* gs = GameScene::running();
        if (!gs) return {};
        Form* current = gs->getCurrentWindow();
        const int id = gs->getCurrentForm();
        std::map<PopUpKey, Owner> seen;
        std::vector<std::pair<PopUp, const Owner*>> shown;
        for (const PopUp& p : popUpsOf(gs)) {
            const PopUpKey key{p.node, p.node->getOrderOfArrival()};
            auto it = _popUpOwners.find(key);
            const Owner owner =
                it != _popUpOwners.end() ? it->second : Owner{current, id, windowText(current, id), _played};
            shown.emplace_back(p, &(seen[key] = owner));
        }
        // In the order they opened (pop-ups first seen after the same event: in the order they were added).
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
            if (a.second->since != b.second->since) return a.second->since < b.second->since;
            return a.first.node->getOrderOfArrival() < b.first.node->getOrderOfArrival();
        });
        std::string broken;
        Form* lock = gs->getLockForm();
        for (size_t i = 0; i < shown.size() && broken.empty(); ++i) {
            const PopUp& p = shown[i].first;
            const Owner& owner = *shown[i].second;
            const std::string what = std::string("pop-up ") + typeid(*p.node).name() + " opened over " + owner.text;
            if (owner.window != current || owner.id != id) {
                broken = what + " is drawn over " + windowText(current, id);
            } else if (lock && lock->isVisible() && drawnBefore(p.drawnIn, lock)) {
                broken = what + " is drawn under its room lock";
            } else {
                for (size_t k = 0; k < i && broken.empty(); ++k)
                    if (shown[k].first.drawnIn != p.drawnIn && drawnBefore(p.drawnIn, shown[k].first.drawnIn))
                        broken = what + " is drawn under " + typeid(*shown[k].first.node).name() +
                                 ", which was there before it";
            }
        }
        _popUpOwners.swap(seen);
        return broken;
    }

    std::string check() {
        if (Player::getInstance()->getCoins() < 0) return "coins below 0";
        if (SaveManage::getInstance()->getIntSave(SAVE_ID_INT_GAME_DAYS, 0) < 1) return "the day is below 1";
        if (!Director::getInstance().getRunningScene()) return "no running scene";
        if (GameScene* gs = GameScene::running()) {
            const int id = gs->getCurrentForm();
            if (!knownWindows().count(id)) return "window " + std::to_string(id) + " on top of the game scene";
            if (!gs->getCurrentWindow()) return "no current window in the game scene";
        }
        if (std::string b = miniGameOverItsLauncher(); !b.empty()) return b;
        return popUpsOverTheirWindows();
    }

    // The running scene's windows and layers, for failure messages.
    static std::string onScreen() {
        std::string out;
        Scene* s = Director::getInstance().getRunningScene();
        if (!s) return "no scene";
        for (Node* c : s->getChildren()) {
            out += typeid(*c).name();
            if (auto* f = dynamic_cast<Form*>(c)) out += "(" + std::to_string(f->getWindowID()) + ")";
            out += " ";
        }
        if (GameScene* gs = GameScene::running()) {
            out += "; current window " + std::to_string(gs->getCurrentForm());
            if (gs->isSwitchPending()) out += ", a switch pending";
            if (auto* room = dynamic_cast<RoomForm*>(gs->getCurrentWindow()); room && room->getResultLayer()) {
                out += "; result layer:";
                for (Node* p : room->getResultLayer()->getChildren()) out += std::string(" ") + typeid(*p).name();
            }
        }
        for (Node* c : s->getChildren())
            if (auto* m = dynamic_cast<NavMenuForm*>(c); m && m->getPopLayer()) {
                out += "; menu pop layer:";
                for (Node* p : m->getPopLayer()->getChildren()) out += std::string(" ") + typeid(*p).name();
            }
        return out;
    }

    template <class T>
    static T* firstOf(Node* n) {
        if (auto* t = dynamic_cast<T*>(n)) return t;
        for (Node* c : n->getChildren())
            if (T* t = firstOf<T>(c)) return t;
        return nullptr;
    }

    static bool inHall() {
        GameScene* gs = GameScene::running();
        return gs && gs->getCurrentForm() == WINDOW_ID_HALL && Director::getInstance().getRunningScene() == gs;
    }

    // The front-most widget of that name below the root that is on screen and takes touches (windows
    // under a pop-up may hold hidden widgets of the same name), or null.
    static Node* frontMostTappable(Node* root, const std::string& name) {
        const auto& kids = root->getChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (Node* n = frontMostTappable(*it, name)) return n;
        auto* w = dynamic_cast<ui::Widget*>(root);
        if (w && root->getName() == name && w->isTouchEnabled() && engine::testing::Driver::whyNotOnScreen(root).empty())
            return root;
        return nullptr;
    }

    // Back keys, Yes, OK, a mini game's Quit, Close, START on the title, the lottery's tap surfaces and
    // a tap on the got-item pop-up, until the hall is on top.
    // (The task board over a room takes no back key: its OK is part of the road.)
    std::string escape() {
        note("escape road");
        const double t0 = Clock::now();
        while (Clock::now() - t0 < kEscapeLimit) {
            if (inHall()) return {};
            bool tapped = false;
            // The front-most pop-up answers first: a button of a window under it takes no tap.
            Scene* running = Director::getInstance().getRunningScene();
            Node* top = nullptr;
            for (Node* c : running ? running->getChildren() : std::vector<Node*>{})
                if (c->isVisible() && c->getLocalZOrder() >= 10 && (!top || drawnBefore(top, c))) top = c;
            for (Node* scope : {top, static_cast<Node*>(running)}) {
                for (const char* b : {"Btn_Yes", "Btn_OK", "Btn_Ok", "Button_Quit", "Btn_Close", "Btn_StartGame"}) {
                    Node* n = scope ? frontMostTappable(scope, b) : nullptr;
                    if (n) {
                        note(std::string("escape: tap ") + b);
                        (void)_driver.tap(n);
                        tapped = true;
                        break;
                    }
                }
                if (tapped) break;
            }
            // The lottery wants its two tap surfaces, the girl and then the box.
            if (Node* lottery = !tapped && running ? firstOf<LotteryForm>(running) : nullptr)
                for (const char* b : {"Panel_Click", "Panel_Game"})
                    if (Node* n = frontMostTappable(lottery, b)) {
                        note(std::string("escape: tap the lottery's ") + b);
                        (void)_driver.tap(n);
                        tapped = true;
                        break;
                    }
            // The got-item pop-up takes a tap anywhere and no back key.
            if (BuySuccessForm* gotItem = !tapped && running ? firstOf<BuySuccessForm>(running) : nullptr;
                gotItem && gotItem->isVisible()) {
                note("escape: tap the got-item pop-up");
                (void)_driver.tap(Vec2(320, 480));
                tapped = true;
            }
            if (!tapped) {
                note("escape: back (" + onScreen() + ")");
                _driver.back();
            }
            _driver.advance(1.0);
        }
        return "the escape road did not reach the hall within 240 s; on screen: " + onScreen();
    }

    // The window a pop-up was opened over (it may be gone: only its text is read).
    struct Owner {
        const Form* window;
        int id;
        std::string text;
        long since;  // events played when it first showed
    };
    // A node and its order of arrival, so that a new pop-up at a freed one's address is not taken for it.
    using PopUpKey = std::pair<const Node*, unsigned>;
    std::map<PopUpKey, Owner> _popUpOwners;
    const Scene* _launcher = nullptr;
    Start _start{};

    uint32_t _seed;
    long _events;
    long _played = 0;
    std::mt19937 _rng;
    engine::testing::Driver _driver;
    std::deque<std::string> _last;
    std::map<std::string, int> _reached;
    std::string _saveDir;
};

class MonkeyTest : public ::testing::TestWithParam<Start> {};

TEST_P(MonkeyTest, RandomInputBreaksNoRuleAndTheHallIsAlwaysWithinReach) {
    const Start start = GetParam();
    const long events = envNumber("DUSTERKIN_MONKEY_EVENTS", kEventsPerStart);
    const uint32_t seed = (uint32_t)envNumber("DUSTERKIN_MONKEY_SEED", 1) + (uint32_t)start.day * 7919u;
    Monkey monkey(seed, events);
    testing_support::LogCapture quiet;
    const std::string broken = monkey.play(start);
    EXPECT_EQ(broken, "") << start.name << ", " << monkey.history();
    // A run cut short by a broken rule has not had its budget to get there.
    for (int id : broken.empty() ? start.mustReach : std::vector<int>{})
        EXPECT_TRUE(monkey.reached().count("window " + std::to_string(id)))
            << start.name << ": window " << id << " never reached";
    std::ostringstream reached;
    for (const auto& [what, n] : monkey.reached()) reached << " [" << what << ": " << n << "]";
    std::printf("monkey %s: %ld events, seed %u, reached:%s\n", start.name, monkey.played(), seed,
                reached.str().c_str());
    hosts::removeTree(monkey.saveDir());
}

INSTANTIATE_TEST_SUITE_P(Starts, MonkeyTest,
                         ::testing::Values(Start{"fresh", 0, Rooms::AsTheDaysOpenThem, 0, true, false,
                                                 {WINDOW_ID_PARLOUR, WINDOW_ID_LOTTERY, WINDOW_ID_CELEBRATE}},
                                           Start{"day3", 3, Rooms::Bought, 200, true, false,
                                                 {WINDOW_ID_TOILET_SINK, WINDOW_ID_TOILET_TOILET, WINDOW_ID_TOILET_BATHTUB,
                                                  WINDOW_ID_KITCHEN_SINK}},
                                           Start{"day3_opened_not_bought", 3, Rooms::OpenedNotBought, 10, false, false,
                                                 {WINDOW_ID_LOCK_MODULE, WINDOW_ID_UNLOCK_ITEM}},
                                           Start{"day6", 6, Rooms::Bought, 200, true, false,
                                                 {WINDOW_ID_BALCONY_FLOWER, WINDOW_ID_LAUNDRY_OUTSIDE}},
                                           Start{"day9", 9, Rooms::Bought, 200, true, false, {}},
                                           Start{"day9_rooms_done", 9, Rooms::Bought, 200, true, true,
                                                 {WINDOW_ID_STUDY_ROOM, WINDOW_ID_TOY_REPAIR}}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
