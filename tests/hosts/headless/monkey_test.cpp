// Random input against the real game as the headless host runs it: taps aimed at on-screen
// touch-enabled widgets, random points, drags, rubs, back keys, waits, background and foreground,
// and the host's callbacks, from a fresh save and from prepared ones; back keys and taps also arrive
// while the game is in the background and are handled in the one frame at its return. After every
// event: coins >= 0, the day >= 1, a known window on top, a mini game has the scene it was launched
// from below it, and every pop-up is drawn over the window it was opened for and under no other
// window; every 1,000 events the escape road (back keys, Yes, OK and Close) must reach the hall
// within 240 s of game time.
//
// Seeded and reproducible: DUSTERKIN_MONKEY_EVENTS=N and DUSTERKIN_MONKEY_SEED=S run longer or
// another seed by hand (the seed and the last 50 events are printed on a failure).
#include <gtest/gtest.h>

#include <algorithm>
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
#include "GUI/HomeForm.h"
#include "GUI/NavMenuForm.h"
#include "GUI/UIGuideForm.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/room/RoomForm.h"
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

// Events per start in the README's test command: 10,000 in the plain build (about 10 s a start),
// 3,000 under the sanitizers (several times slower).
#if defined(__SANITIZE_ADDRESS__)
constexpr long kEventsPerStart = 3000;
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
    };
    return ids;
}

// How far the rooms of a prepared save are open.
enum class Rooms {
    AsTheDaysOpenThem,  // only those the hall has opened by the day
    OpenedNotBought,    // every lockable room opened in the hall, none bought with coins
    Bought,             // every room bought
};

struct Start {
    const char* name;
    int day;  // 0: a fresh save
    Rooms rooms;
    int coins;
    bool offerWallPays;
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
            if (start.rooms == Rooms::OpenedNotBought && m->IsUnlock)
                KeyValueStore::getInstance().setBoolForKey(m->UnlockKey, true);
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

    // Finishes a step of the room on top through its own step list: drags its items onto their
    // targets and rubs its targets with the current tool.
    bool assist() {
        GameScene* gs = GameScene::running();
        auto* room = gs ? dynamic_cast<RoomForm*>(gs->getCurrentWindow()) : nullptr;
        if (!room) return false;
        const auto& items = room->getStepItems();
        const auto& targets = room->getStepTargets();
        if (!items.empty() && (targets.empty() || pick(2) == 0)) {
            ItemWidget* item = items[pick((int)items.size())];
            if (!item->isVisible()) return false;
            const Vec2 from = engine::testing::Driver::centreOf(item);
            ui::Widget* target = item->getTargetWidget();
            const Vec2 to = target ? engine::testing::Driver::centreOf(target) : from;
            note("assist: drag step item " + nameOf(item) + " to " + (target ? nameOf(target) : "itself"));
            _driver.drag(from, to, 20);
            _driver.advance(0.6);
            return true;
        }
        if (targets.empty()) return false;
        ui::Widget* target = targets[pick((int)targets.size())];
        const Vec2 c = engine::testing::Driver::centreOf(target);
        std::vector<Vec2> path;
        if (ItemWidget* tool = room->getCurrentTool()) path.push_back(engine::testing::Driver::centreOf(tool));
        for (int k = 0; k < 16; ++k) path.push_back(c + Vec2((k % 2 ? 50.0f : -50.0f), (float)((k % 4) - 2) * 20));
        note("assist: rub step target " + nameOf(target));
        _driver.stroke(path, 1.5);
        _driver.advance(0.4);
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
    // the room lock, and the task board in the menu's pop layer; each with the child of the scene it
    // is drawn in.
    struct PopUp {
        Node* node;
        Node* drawnIn;
    };
    static std::vector<PopUp> popUpsOf(GameScene* gs) {
        std::vector<PopUp> out;
        for (Node* c : gs->getChildren()) {
            if (!c->isVisible()) continue;
            if (c == gs->getCurrentWindow() || c == gs->getGuideForm() || c == gs->getLockForm()) continue;
            if (c == gs->getNavForm()) {
                if (Node* layer = gs->getNavForm()->getPopLayer(); layer && layer->isVisible())
                    for (Node* p : layer->getChildren())
                        if (p->isVisible()) out.push_back({p, c});
                continue;
            }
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
            const Owner owner = it != _popUpOwners.end() ? it->second : Owner{current, id, windowText(current, id), _played};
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
                        broken = what + " is drawn under " + typeid(*shown[k].first.node).name() + ", which was there before it";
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
        if (GameScene* gs = GameScene::running()) out += "; current window " + std::to_string(gs->getCurrentForm());
        for (Node* c : s->getChildren())
            if (auto* m = dynamic_cast<NavMenuForm*>(c); m && m->getPopLayer()) {
                out += "; menu pop layer:";
                for (Node* p : m->getPopLayer()->getChildren()) out += std::string(" ") + typeid(*p).name();
            }
        return out;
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

    // Back keys, Yes, OK, a mini game's Quit and Close (and START on the title) until the hall is on top.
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
    std::ostringstream reached;
    for (const auto& [what, n] : monkey.reached()) reached << " [" << what << "]";
    std::printf("monkey %s: %ld events, seed %u, reached:%s\n", start.name, monkey.played(), seed,
                reached.str().c_str());
    hosts::removeTree(monkey.saveDir());
}

INSTANTIATE_TEST_SUITE_P(Starts, MonkeyTest,
                         ::testing::Values(Start{"fresh", 0, Rooms::AsTheDaysOpenThem, 0, true},
                                           Start{"day3", 3, Rooms::Bought, 200, true},
                                           Start{"day3_opened_not_bought", 3, Rooms::OpenedNotBought, 10, false},
                                           Start{"day6", 6, Rooms::Bought, 200, true},
                                           Start{"day9", 9, Rooms::Bought, 200, true}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
