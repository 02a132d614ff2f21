// Every screen a child reaches, walked with the real windows: no two visible, touchable widgets
// overlap (unless the layout's "overlaps" mark says they are meant to), every text fits its box,
// and a contact sheet of all screens is written to the build folder for a person to look at.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "GUI/UIDialogForm.h"
#include "GUI/UIGuideForm.h"
#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"
#include "Entity/ItemList.h"
#include "GUI/room/KitchenForm.h"
#include "GUI/room/RoomForm.h"
#include "GUI/room/StudyRoomForm.h"
#include "GUI/room/ToiletForm.h"
#include "GUI/room/ToyRepairForm.h"
#include "GUI/HomeForm.h"
#include "GUI/reward/BuySuccessForm.h"
#include "GUI/reward/DailyTaskForm.h"
#include "GUI/reward/LotteryForm.h"
#include "GUI/reward/PayCheckForm.h"
#include "GUI/reward/PhotoForm.h"
#include "GUI/reward/RewardForm.h"
#include "GUI/reward/ScenePreviewForm.h"
#include "GUI/reward/VideoGetGiftForm.h"
#include "GUI/reward/VideoRewardForm.h"
#include "GUI/Item/ItemWidget.h"
#include "minigame/MiniBaseLayer.h"
#include "minigame/MiniGameEntries.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/renderer.h"
#include "window_fixture.h"

using namespace engine;

namespace {

// A rectangle along the axes in world units. Width and height may be negative: that is how
// intersect() reports two boxes that lie apart, so callers compare with a minimum size and never
// take the area without that check.
struct Box {
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

Box worldBox(const Node* n) {
    const Size& s = n->getContentSize();
    // Starts inside out, so the first corner sets all four edges. All four corners are converted
    // because rotation or a negative scale can change which is lowest: a 100x50 node turned by 90
    // degrees gives a 50x100 box. A tilted node is judged by the box around it.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 c : {Vec2(0, 0), Vec2(s.width, 0), Vec2(0, s.height), Vec2(s.width, s.height)}) {
        const Vec2 p = n->convertToWorldSpace(c);
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

Box intersect(const Box& a, const Box& b) {
    // The result is not clamped. For x ranges 0 to 100 and 150 to 250 it runs from 150 to 100, a
    // width of -50, which fails every "wider than kSlack" test.
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool shown(const Node* n) {
    // One hidden or zero-scaled ancestor is enough to take a node off the screen, so the walk goes
    // up to the root. Opacity is not part of this; layoutFaults() tests it separately.
    for (const Node* p = n; p; p = p->getParent())
        if (!p->isVisible() || p->getScaleX() == 0 || p->getScaleY() == 0) return false;
    return true;
}

bool isAncestor(const Node* a, const Node* b) {
    // The walk starts at the parent, so a node is not its own ancestor; callers that pair lists
    // have to exclude the same widget themselves.
    for (const Node* p = b->getParent(); p; p = p->getParent())
        if (p == a) return true;
    return false;
}

bool names(const Node* marked, const Node* other) {
    // Looks in one direction only, at what this node's own list says about the other. "*" stands
    // for every name.
    for (const std::string& n : marked->getMeantOverlaps())
        if (n == "*" || n == other->getName()) return true;
    return false;
}

// The mark counts on the widget or on any of its ancestors (a marked panel covers its contents).
bool meant(const Node* a, const Node* b) {
    // Both directions are tried, so it is enough for one side to carry the mark. The marks of all
    // ancestors count, but they are compared with the other widget's own name, not with the names
    // of its parents.
    for (const Node* p = a; p; p = p->getParent())
        if (names(p, b)) return true;
    for (const Node* p = b; p; p = p->getParent())
        if (names(p, a)) return true;
    return false;
}

// Nodes in drawing order (children below 0 first, then the node, then the others).
void inDrawOrder(Node* n, std::vector<Node*>& out) {
    // Sorts a copy, so the scene's own child list is left alone. The sort is stable because
    // children of equal z are drawn in the order they were added. With z orders -1, 0, 0, 2 the
    // output is the first child, the node itself, then the other three.
    std::vector<Node*> kids(n->getChildren().begin(), n->getChildren().end());
    std::stable_sort(kids.begin(), kids.end(), [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) inDrawOrder(kids[i], out);
    out.push_back(n);
    for (; i < kids.size(); ++i) inDrawOrder(kids[i], out);
}

std::string label(const Node* n) {
    // A nameless node is given by its type, and a named parent is put in front, so a child B of A
    // reads "A/B" in the failure message.
    std::string s = n->getName().empty() ? std::string(n->typeName()) : n->getName();
    if (const Node* p = n->getParent(); p && !p->getName().empty()) s = p->getName() + "/" + s;
    return s;
}

constexpr float kSlack = 2.0f;  // edges that touch are not an overlap

const Node* windowOf(const Node* n) {
    // The nearest enclosing form, the node itself included. Nodes outside every form give null and
    // so count as belonging to the same window when two results are compared.
    for (const Node* p = n; p; p = p->getParent())
        if (dynamic_cast<const Form*>(p)) return p;
    return nullptr;
}

// What a text of a fixed box needs: its height wrapped at the box's width, and the widest word.
Size neededSize(const ui::Text* t, float width) {
    // Height 0 leaves the label free to grow, so its content height is what the wrapped text takes
    // up. A label that can't be made leaves its part of the result at 0, and nothing is reported
    // for it.
    Label* wrapped = Label::createWithTTF(t->getString(), t->getFontName(), t->getFontSize(), Size(width, 0));
    Size need(0, wrapped ? wrapped->getContentSize().height : 0);
    // Wrapping breaks between words, so a single word wider than the box can't be helped by more
    // lines. Each word is measured alone for that reason, and the widest one decides.
    std::istringstream words(t->getString());
    for (std::string word; words >> word;)
        if (Label* one = Label::createWithTTF(word, t->getFontName(), t->getFontSize()))
            need.width = std::max(need.width, one->getContentSize().width);
    return need;
}

// A widget with its whole world box, not cut at the screen's edge, kept so that the pair loops
// need not convert the corners again.
struct Drawn {
    ui::Widget* w;
    Box box;
};

bool covers(const Box& outer, const Box& inner) {
    // The inner box may stick out by up to kSlack in width and in height. A box 100 wide counts as
    // covered when at least 98 of it lies inside.
    const Box i = intersect(outer, inner);
    return i.w() >= inner.w() - kSlack && i.h() >= inner.h() - kSlack;
}

std::string overlapText(const Node* a, const Node* b, const Box& c, const char* how) {
    // Names of any length are cut to fit the buffer, and the text is still ended properly.
    char buf[240];
    std::snprintf(buf, sizeof buf, "%s and %s %s by %.0fx%.0f at (%.0f, %.0f)", label(a).c_str(), label(b).c_str(), how,
                  c.w(), c.h(), c.x0, c.y0);
    return buf;
}

// The faults of the running scene: touchable widgets that overlap each other or a picture of
// another window, and texts outside their boxes.
std::vector<std::string> layoutFaults() {
    // One pass in drawing order collects the touchable widgets and the smaller pictures and checks
    // the texts; two loops afterwards compare the pairs. The order matters: a cover may remove
    // only what was drawn before it, and that is exactly what the lists hold when the pass reaches
    // it.
    std::vector<std::string> faults;
    Scene* scene = Director::getInstance().getRunningScene();
    // A missing scene is itself reported, so a screen that never came up can't pass as one without
    // faults.
    if (!scene) return {"no running scene"};
    std::vector<Node*> order;
    inDrawOrder(scene, order);
    const Size win = Director::getInstance().getWinSize();
    const Box screen{0, 0, win.width, win.height};
    std::vector<Drawn> live, pictures;
    for (Node* n : order) {
        auto* w = dynamic_cast<ui::Widget*>(n);
        // Fully transparent widgets are skipped along with hidden ones. The next test drops
        // whatever lies outside the screen or shows no more than a 2 unit strip of itself.
        if (!w || !shown(w) || w->getDisplayedOpacity() == 0) continue;
        const Box b = worldBox(w);
        const Box on = intersect(b, screen);
        if (on.w() <= kSlack || on.h() <= kSlack) continue;
        // A meant cover ("*") of half the screen or more hides what lies wholly under it: what is under
        // a dialog's blocker or a sub-room's background is not on this screen.
        const auto& marks = w->getMeantOverlaps();
        if (std::find(marks.begin(), marks.end(), "*") != marks.end() && on.w() * on.h() >= win.width * win.height / 2) {
            // On a 640x960 screen a cover needs 307200 square units. The cover's ancestors are
            // kept, since they contain it and are not hidden behind it. The cover itself is added
            // after the removal, and its "*" mark then keeps it out of every pair.
            auto hidden = [&](const Drawn& e) { return !isAncestor(w, e.w) && covers(b, e.box); };
            live.erase(std::remove_if(live.begin(), live.end(), hidden), live.end());
            pictures.erase(std::remove_if(pictures.begin(), pictures.end(), hidden), pictures.end());
        }
        // A widget can enter both lists, as a touchable button does, so the loop over windows has
        // to skip a widget that meets itself.
        if (w->isTouchEnabled()) live.push_back({w, b});
        // Pictures and texts smaller than half the screen (backgrounds are larger).
        const bool picture = dynamic_cast<ui::ImageView*>(w) || dynamic_cast<ui::Button*>(w) ||
                             dynamic_cast<ui::Text*>(w) || dynamic_cast<ui::TextBMFont*>(w);
        if (picture && on.w() * on.h() < win.width * win.height / 2) pictures.push_back({w, b});
        // Texts: a text whose middle is on its picture or button (a label, not a caption beside it)
        // stays on it; a fixed box holds its text.
        if (auto* t = dynamic_cast<ui::Text*>(w)) {
            if (t->getString().empty()) continue;
            const Node* holder = t->getParent();
            // A text that sizes itself has no box of its own, so the picture or button holding it
            // serves as the limit. On a button from 0 to 100, a text from 30 to 140 has its middle
            // at 85 and is a label running off; one from 60 to 200 has it at 130 and is a caption
            // beside it.
            if (t->isIgnoreContentAdaptWithSize() && (dynamic_cast<const ui::ImageView*>(holder) || dynamic_cast<const ui::Button*>(holder))) {
                const Box on = worldBox(holder);
                const float mx = (b.x0 + b.x1) / 2, my = (b.y0 + b.y1) / 2;
                const bool onIt = mx > on.x0 && mx < on.x1 && my > on.y0 && my < on.y1;
                if (onIt && !covers(on, b)) {
                    char buf[200];
                    std::snprintf(buf, sizeof buf, "text %s (\"%s\") runs off its %s", label(t).c_str(), t->getString().c_str(),
                                  holder->getName().c_str());
                    faults.push_back(buf);
                }
                continue;
            }
            // A self-sizing text on any other parent has nothing to be measured against. From here
            // on the text has a fixed box.
            if (t->isIgnoreContentAdaptWithSize()) continue;
            // Box and text are both measured in the text's own units, before any scaling, so a
            // text inside a scaled panel is judged the same way as an unscaled one.
            const Size& box = t->getContentSize();
            const Size text = neededSize(t, box.width);
            if (text.width > box.width + kSlack || text.height > box.height + kSlack) {
                char buf[200];
                std::snprintf(buf, sizeof buf, "text %s (\"%s\") needs %.0fx%.0f in a %.0fx%.0f box", label(t).c_str(),
                              t->getString().c_str(), text.width, text.height, box.width, box.height);
                faults.push_back(buf);
            }
        }
    }
    // Overlaps among what the finger can reach.
    for (size_t i = 0; i < live.size(); ++i) {
        // Starting at i + 1 visits each pair once. Parents and children overlap by nature and are
        // passed over, as are marked pairs.
        for (size_t j = i + 1; j < live.size(); ++j) {
            ui::Widget* a = live[i].w;
            ui::Widget* b = live[j].w;
            if (isAncestor(a, b) || isAncestor(b, a) || meant(a, b)) continue;
            const Box c = intersect(live[i].box, live[j].box);
            if (c.w() > kSlack && c.h() > kSlack) faults.push_back(overlapText(a, b, c, "overlap"));
        }
    }
    // A touchable widget of one window over or under a picture of another (the menu's buttons over a
    // room's things).
    for (const Drawn& l : live) {
        for (const Drawn& p : pictures) {
            // Pairs inside one window are left out, because a button there often lies on a picture
            // by design. Two touchable pictures of different windows can be reported by the loop
            // above and by this one, so the number of messages is not the number of pairs.
            if (l.w == p.w || windowOf(l.w) == windowOf(p.w) || isAncestor(l.w, p.w) || isAncestor(p.w, l.w) ||
                meant(l.w, p.w))
                continue;
            const Box c = intersect(l.box, p.box);
            if (c.w() > kSlack && c.h() > kSlack) faults.push_back(overlapText(l.w, p.w, c, "(another window's picture) overlap"));
        }
    }
    return faults;
}

// Reaches the step functions of a room: one step ends as a child would leave it, the next begins.
struct StepWalker : RoomForm {
    // Deriving from RoomForm is only a way to its protected members: a member pointer formed
    // through StepWalker has RoomForm's type and can be applied to any room. No StepWalker is ever
    // created. Items, tool and targets are put out of use and the hint hidden before nextStep()
    // runs, so nothing of the old step can still be touched in the new one.
    static void finishAndGoOn(RoomForm* room) {
        for (ItemWidget* item : room->getStepItems()) {
            item->_isDone = true;
            item->setEnabled(false);
            if (item->_itemImage) item->_itemImage->setVisible(false);
        }
        // A step may have no current tool, and an item may have no picture, so both are tested
        // before use.
        if (ItemWidget* tool = room->getCurrentTool()) {
            tool->setEnabled(false);
            if (tool->_itemImage) tool->_itemImage->setVisible(false);
        }
        for (ui::Widget* t : room->getStepTargets()) {
            t->setTag(0);
            t->setTouchEnabled(false);
        }
        // The child's last job takes the hint away.
        if (UIGuideForm* guide = (room->*(&StepWalker::guideForm))()) guide->hideGuide();
        (room->*(&StepWalker::nextStep))();
    }
};

// Sets a mini game's score, as a game that ended with it.
struct MiniGameScore : MiniBaseLayer {
    // Reaches the score through a member pointer, as StepWalker does. The value is written
    // directly, so none of the game's own scoring runs.
    static void set(MiniBaseLayer* game, int score) { game->*(&MiniGameScore::_score) = score; }
};

// Each test drives the game to a screen and calls look(), which reports the layout faults and
// stores a thumbnail. TearDown() joins the thumbnails into one sheet, so every test that looks
// sets its own sheetName; two tests sharing a name would overwrite each other's files.
class ScreenLayoutTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        useWindowTable();
        RoomHooks::makePreview = nullptr;  // step 1 at once
        // Day 2 with the board already shown gives a hall without the first day's hint and without
        // the task board on top. Tests that want either of them change these two values before
        // startGame().
        SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 2);
        SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
        for (int m = 1; m <= 6; ++m) Permission::getInstance()->unlockModule(m);
    }
    void TearDown() override {
        // The sheet is written first, while the fixture is still up. This also happens after a
        // failed test, so the screens seen until then can be looked at. An ASSERT inside the
        // writer leaves only the writer, and the base TearDown() still runs.
        writeContactSheet();
        WindowTest::TearDown();
    }
    // Checks the screen as it is now and keeps a small picture of it.
    void look(const std::string& name) {
        // One frame lets changes made just before the call take effect. Faults are added as
        // failures that do not stop the test, so one walk can report the faults of all its
        // screens.
        driver.frames(1);
        for (const std::string& f : layoutFaults()) ADD_FAILURE() << name << ": " << f;
        Scene* scene = Director::getInstance().getRunningScene();
        if (!scene) return;
        // Full-size pictures are written only when this variable is set. Blanks in the name become
        // underscores in the file name.
        if (std::getenv("DUSTERKIN_SCREENS_FULL")) {
            std::string file = name;
            std::replace(file.begin(), file.end(), ' ', '_');
            FileUtils::makeDirectories(outputPath("screens"));
            driver.screenshot(outputPath("screens/" + file + ".png"));
        }
        // Both scales come to 0.25, so the whole 640x960 scene fits the thumbnail undistorted. The
        // sheet later reads rows of kThumbW * 4 bytes, so the copied pixels must have that pitch.
        Renderer r(kThumbW, kThumbH, kThumbW / 640.0f, kThumbH / 960.0f);
        r.renderScene(scene);
        thumbs.push_back({name, std::vector<uint8_t>(r.getPixels(), r.getPixels() + r.getPitch() * kThumbH)});
    }
    void writeContactSheet() {
        // A test that never calls look(), such as the check on plain widgets, writes no files.
        if (thumbs.empty()) return;
        // The row count is rounded up: 17 thumbnails give (17 + 7) / 8 = 3 rows of eight. Each
        // cell is 164x244 with its gap, so a sheet is 1312 wide.
        const int cols = 8, rows = (static_cast<int>(thumbs.size()) + cols - 1) / cols, gap = 4;
        const int w = cols * (kThumbW + gap), h = rows * (kThumbH + gap);
        std::vector<uint8_t> sheet(static_cast<size_t>(w) * h * 4, 40);
        std::ofstream index(outputPath(sheetName + ".txt"));
        for (size_t k = 0; k < thumbs.size(); ++k) {
            // Thumbnail 9 goes to column 1, row 1, with its corner at (164, 244). The index file
            // counts from 1 and puts the row first, so the same picture is listed as "2,2".
            const int cx = static_cast<int>(k) % cols * (kThumbW + gap), cy = static_cast<int>(k) / cols * (kThumbH + gap);
            for (int y = 0; y < kThumbH; ++y)
                std::copy_n(&thumbs[k].second[static_cast<size_t>(y) * kThumbW * 4], kThumbW * 4,
                            &sheet[(static_cast<size_t>(cy + y) * w + cx) * 4]);
            index << k / cols + 1 << "," << k % cols + 1 << " " << thumbs[k].first << "\n";
        }
        Image img;
        ASSERT_TRUE(img.initWithRawData(sheet.data(), w, h));
        EXPECT_TRUE(img.saveToPNG(outputPath(sheetName + ".png")));
    }
    // Opens a window of play and waits for its loading screen.
    void open(int id) {
        gameScene()->showWinForm(id);
        driver.advance(3.1);
        ASSERT_EQ(gameScene()->getCurrentForm(), id);
    }
    // Null when the current window is not a room; EveryRoomStepByStep then takes a single look and
    // does not walk any steps.
    RoomForm* room() const { return dynamic_cast<RoomForm*>(gameScene()->getCurrentWindow()); }
    // Looks at every step of the room, each as it stands once its tools are in, up to its end.
    void walkSteps(RoomForm* r, const std::string& name) {
        ASSERT_NE(r, nullptr);
        // Finishing the last step can make a sub-room leave its parent, and the step index is
        // still read after that, so the walk holds its own reference.
        RefPtr<RoomForm> keep(r);
        // The loop ends when finishing a step no longer moves the index or when the result layer
        // is up. The limit of 20 keeps a room that never ends from hanging the test.
        for (int guard = 0; guard < 20; ++guard) {
            driver.advance(1.2);
            const int step = r->getStepIndex();
            look(name + " step " + std::to_string(step + 1));
            StepWalker::finishAndGoOn(r);
            if (r->getStepIndex() == step || r->getResultLayer()) return;
        }
    }

    // The room window a room laid over itself (a sub-room), or null.
    static RoomForm* subRoomOf(Node* room) {
        // Looks at direct children only and returns the first room found. walkRoom() relies on
        // null here to see that a sub-room has closed.
        for (Node* c : room->getChildren())
            if (auto* r = dynamic_cast<RoomForm*>(c)) return r;
        return nullptr;
    }
    void stepTo(RoomForm* r, int step) {
        while (r->getStepIndex() + 1 < step && !r->getResultLayer()) StepWalker::finishAndGoOn(r);
        // Steps are given counting from 1 while getStepIndex() counts from 0: stepTo(r, 4) stops
        // at index 3. The steps before it are finished without any frame in between, and only the
        // one reached gets the 1.2 s for its tools to come in.
        driver.advance(1.2);
    }

    // The title screen once it has settled.
    void lookAtTheTitle() {
        Director::getInstance().runWithScene(HomeForm::scene());
        driver.advance(2.5);
        look("title");
    }
    // The living room's story, from the hall.
    void lookAtTheStory() {
        ASSERT_TRUE(driver.tap("Panel_Module_1"));
        driver.advance(0.7);
        look("story");
    }
    void lookAtTheHallAtNight() {
        // The status belongs to the class and not to one hall, so it stays set for halls built
        // later. The night is therefore left until no further look at the hall by day is wanted.
        HallForm::_status = 1;
        hall()->playSceneAnimation(2);
        driver.advance(1.05);
        look("hall at night");
    }
    // Every part of the toys won, so that each can be repaired.
    static void winEveryPart(std::initializer_list<int> toys) {
        for (int id : toys) {
            const Toy* toy = ItemList::getInstance()->getToyByID(id);
            // An unknown id ends the call here, before the row is read. The flags count parts from
            // 0 up to Chips - 1.
            ASSERT_NE(toy, nullptr);
            for (int j = 0; j < toy->Chips; ++j)
                KeyValueStore::getInstance().setBoolForKey(StudyRoomForm::partFlagKey(toy, j), true);
        }
    }
    // The study room, then the repair of the toy from its shelf, then back to the hall.
    void lookAtTheStudyRoomAndRepair(int toyId, const std::string& repair) {
        open(WINDOW_ID_STUDY_ROOM);
        driver.advance(2.0);
        look("study room");
        auto* study = dynamic_cast<StudyRoomForm*>(gameScene()->getCurrentWindow());
        ASSERT_NE(study, nullptr);
        // Shelves carry their toy's id as the tag. Going back to the hall at the end closes the
        // study room together with the repair, so the next toy starts from the same place.
        ui::Widget* shelf = nullptr;
        for (ui::Widget* w : study->getToyWidgets())
            if (w->getTag() == toyId) shelf = w;
        ASSERT_NE(shelf, nullptr);
        ASSERT_TRUE(driver.tap(shelf));
        driver.advance(2.5);
        look(repair);
        gameScene()->showWinForm(WINDOW_ID_HALL);
        driver.advance(0.5);
    }
    // A room of the walk: every step, its sub-rooms where the child opens them (the opener's name at
    // the step), a room that goes on in another window, then its lottery and celebration.
    struct SubRoomOpener {
        // Counted from 1, as in the screen names; walkRoom() compares it with the step index plus
        // one.
        int step;
        const char* name;
        const char* subRoom;
    };
    void walkRoom(int id, const std::string& name, const std::vector<SubRoomOpener>& openers = {}) {
        open(id);
        RoomForm* r = room();
        ASSERT_NE(r, nullptr);
        // The room may be replaced by its next window while the loop still compares against it, so
        // the pointer must stay valid.
        RefPtr<RoomForm> keep(r);
        for (int guard = 0; guard < 20 && !r->getResultLayer(); ++guard) {
            driver.advance(1.2);
            const int step = r->getStepIndex();
            look(name + " step " + std::to_string(step + 1));
            // Several openers can share a step and are taken in the order given, as with the
            // toilet's three places at step 1. Each sub-room has to be gone before the next one is
            // tapped.
            for (const SubRoomOpener& o : openers) {
                if (o.step != step + 1) continue;
                ASSERT_TRUE(driver.tap(o.name)) << driver.lastError();
                driver.advance(1.0);
                RoomForm* sub = subRoomOf(r);
                ASSERT_NE(sub, nullptr) << o.name;
                RefPtr<RoomForm> keepSub(sub);
                walkSteps(sub, o.subRoom);
                ASSERT_TRUE(advanceUntil([&] { return subRoomOf(r) == nullptr; }, 5.0)) << o.name << " reports";
                driver.advance(1.5);
            }
            if (r->getResultLayer()) break;
            // The last sub-room may already have moved the room on. Finishing a step now would end
            // the new one before it was looked at, so the loop goes round again instead.
            if (r->getStepIndex() != step) continue;
            StepWalker::finishAndGoOn(r);
            if (gameScene()->getCurrentWindow() != r) {
                // The room went on in its next window (the laundry outside).
                driver.advance(1.0);
                // The call for the next window also walks its lottery, so this one returns at once
                // and does not look for a result layer on the old room.
                walkRoom(gameScene()->getCurrentForm(), name + " outside");
                return;
            }
        }
        ASSERT_NE(r->getResultLayer(), nullptr) << name << " ends";
        walkLottery(name);
    }
    // The lottery from the girl to the prize, and the celebration after it.
    void walkLottery(const std::string& name) {
        RoomForm* r = room();
        ASSERT_NE(r, nullptr);
        LotteryForm* lottery = nullptr;
        for (Node* c : r->getResultLayer()->getChildren())
            if (auto* l = dynamic_cast<LotteryForm*>(c)) lottery = l;
        ASSERT_NE(lottery, nullptr);
        // The lottery is still read after taps that can close it, so the walk keeps it alive.
        RefPtr<LotteryForm> keep(lottery);
        driver.advance(1.0);
        look(name + " lottery girl cheering");
        ui::Widget* click = Form::getChildWidgetByName(lottery, "Panel_Click");
        ASSERT_TRUE(advanceUntil([&] { return click->isTouchEnabled(); }, 10.0));
        ASSERT_TRUE(driver.tap(Vec2(320, 480)));
        driver.advance(1.5);
        look(name + " lottery box");
        // The prize reads -1 until it is drawn. Waiting for the change ties the next look to the
        // draw itself and not to a guessed time.
        ASSERT_TRUE(advanceUntil([&] { return lottery->getPrize() != -1; }, 3.0));
        driver.advance(0.6);
        look(name + " lottery prizes flying out");
        driver.advance(2.5);
        const Toy* toy = ItemList::getInstance()->getToyByID(lottery->getModuleID());
        // The prize is either a part of a toy or coins. A negative part number, or a module
        // without a toy, means coins.
        if (toy && lottery->getWonPart() >= 0) {
            Node* toyWidget = Form::getChildWidgetByName(lottery, toy->UI_Name);
            // Won parts count from 0 and the widgets from 1, so part 0 is Img_Part_1.
            Node* part = toyWidget ? toyWidget->getChildByName("Img_Part_" + std::to_string(lottery->getWonPart() + 1)) : nullptr;
            ASSERT_NE(part, nullptr);
            // The part blinks on its toy, so both states are waited for and looked at: once while
            // it shows and once while it is off.
            ASSERT_TRUE(advanceUntil([&] { return part->isVisible(); }, 1.0));
            look(name + " lottery won part on its toy");
            ASSERT_TRUE(advanceUntil([&] { return !part->isVisible(); }, 1.0));
            look(name + " lottery toy with the part blinked off");
        } else {
            look(name + " lottery coins");
        }
        driver.advance(0.5);
        ASSERT_TRUE(driver.tap(Vec2(320, 480)));
        driver.advance(1.5);
        ASSERT_EQ(gameScene()->getCurrentForm(), WINDOW_ID_CELEBRATE) << name;
        look(name + " celebration");
        gameScene()->showWinForm(WINDOW_ID_HALL);
        driver.advance(0.5);
    }
    // A mini game from the title screen, played a while and ended won or lost.
    void walkMiniGame(int game, bool won) {
        // Every walk starts from a new title screen, so nothing of the game played before is left
        // in the scene.
        Director::getInstance().reset();
        Director::getInstance().runWithScene(HomeForm::scene());
        driver.advance(2.5);
        ASSERT_TRUE(driver.tap("Img_MiniGame"));
        driver.advance(3.5);
        ASSERT_TRUE(driver.tap("Item_" + std::to_string(game))) << driver.lastError();
        driver.advance(0.5);
        const std::string name = "mini game " + std::to_string(game);
        // Preview and play look the same whether the game is then won or lost, so only the winning
        // walk keeps pictures of them.
        if (won) look(name + " preview");
        ASSERT_TRUE(driver.tap("Button_Start")) << driver.lastError();
        driver.advance(6.0);
        if (won) look(name + " played");
        MiniBaseLayer* layer = nullptr;
        for (Node* c : Director::getInstance().getRunningScene()->getChildren())
            if (auto* l = dynamic_cast<MiniBaseLayer*>(c)) layer = l;
        ASSERT_NE(layer, nullptr);
        // A win is set to exactly the target and a loss to 0, before the panel opens, since the
        // panel is what shows the result.
        MiniGameScore::set(layer, won ? miniGameTarget(layer->getGameIndex()) : 0);
        layer->showGameOverPanel();
        driver.advance(1.5);
        look(name + (won ? " won" : " lost"));
    }

    static constexpr int kThumbW = 160, kThumbH = 240;
    std::string sheetName = "screens";
    std::vector<std::pair<std::string, std::vector<uint8_t>>> thumbs;
};

}  // namespace

TEST_F(ScreenLayoutTest, TitleHallMenuAndQuestions) {
    sheetName = "screens_hall";
    lookAtTheTitle();

    // The fixture has marked the board as shown, so day 1 brings the hint alone. The board on top
    // of the hall is looked at in TheWholeWalk, which clears that mark.
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
    startGame();
    driver.advance(7.0);
    look("hall on day 1 with its hint");
    Director::getInstance().reset();
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 2);
    startGame();
    driver.advance(1.0);
    look("hall by day");
    // The menu's offers take turns: the gift box comes after the mini game.
    ui::Widget* block = menu()->getAdBlock();
    // The offers change in turn, so the wait is long and ends as soon as the gift is both the
    // current offer and touchable.
    ASSERT_TRUE(advanceUntil([&] { return block->getTag() == 0 && block->isTouchEnabled(); }, 60.0));
    driver.advance(1.0);
    look("hall with the menu's gift offer");
    ASSERT_TRUE(driver.tap("Btn_Open"));
    driver.advance(1.1);
    look("hall menu unfolded");
    ASSERT_TRUE(driver.tap("Btn_Close"));
    driver.advance(1.1);

    driver.back();
    driver.advance(0.3);
    look("leave question");
    ASSERT_EQ(dialogs().size(), 1u);
    // Answering no keeps the game running; the story after it is opened from the same hall.
    EXPECT_TRUE(driver.tap(Form::getChildWidgetByName(dialogs()[0], "Btn_No")));
    driver.advance(0.5);
    lookAtTheStory();
}

TEST_F(ScreenLayoutTest, EveryRoomStepByStep) {
    sheetName = "screens_rooms";
    startGame();
    driver.advance(1.0);
    const std::pair<int, const char*> rooms[] = {
        {WINDOW_ID_PARLOUR, "living room"}, {WINDOW_ID_KITCHEN, "kitchen"},  {WINDOW_ID_TOILET, "toilet"},
        {WINDOW_ID_LAUNDRY, "laundry"},     {WINDOW_ID_BALCONY, "balcony"}, {WINDOW_ID_BEDROOM, "bedroom"},
        {WINDOW_ID_LAUNDRY_OUTSIDE, "laundry outside"}, {WINDOW_ID_STUDY_ROOM, "study room"},
    };
    // Rooms are opened directly, one after another, without lotteries or sub-rooms.
    // SubRoomsStepByStep and TheWholeWalk cover those.
    for (const auto& [id, name] : rooms) {
        SCOPED_TRACE(name);
        open(id);
        if (RoomForm* r = room())
            walkSteps(r, name);
        else
            look(name);
    }
}

TEST_F(ScreenLayoutTest, SubRoomsStepByStep) {
    sheetName = "screens_sub_rooms";
    startGame();
    driver.advance(1.0);
    // The toilet's three.
    for (const char* place : {"Img_Sink", "Img_Toilet", "Img_Bathtub"}) {
        SCOPED_TRACE(place);
        open(WINDOW_ID_TOILET);
        driver.advance(1.0);
        ASSERT_TRUE(driver.tap(place)) << driver.lastError();
        driver.advance(1.0);
        RoomForm* sub = subRoomOf(room());
        ASSERT_NE(sub, nullptr);
        walkSteps(sub, std::string("toilet ") + place);
        // The toilet is left for the hall after each place, so the next place is opened from a
        // toilet where none has been done.
        gameScene()->showWinForm(WINDOW_ID_HALL);
        driver.advance(0.5);
    }
    // The kitchen's sink from its dishes.
    open(WINDOW_ID_KITCHEN);
    stepTo(room(), 4);
    ASSERT_TRUE(driver.tap("Img_Disk_Dirty")) << driver.lastError();
    driver.advance(1.0);
    walkSteps(subRoomOf(room()), "kitchen sink");
    gameScene()->showWinForm(WINDOW_ID_HALL);
    driver.advance(0.5);
    // A balcony flower pot.
    open(WINDOW_ID_BALCONY);
    stepTo(room(), 2);
    ASSERT_TRUE(driver.tap("Panel_Pot_1")) << driver.lastError();
    driver.advance(1.0);
    walkSteps(subRoomOf(room()), "flower pot");
}

TEST_F(ScreenLayoutTest, StudyRoomAndTheToyRepair) {
    sheetName = "screens_study_room";
    // The parts are stored before the game starts, so every shelf can be opened for repair. Each
    // toy has a different kind of repair, hence one look per toy.
    winEveryPart({1, 2, 3});
    startGame();
    driver.advance(1.0);
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        lookAtTheStudyRoomAndRepair(id, "toy repair " + std::to_string(id));
    }
}

TEST_F(ScreenLayoutTest, MiniGames) {
    sheetName = "screens_mini_games";
    for (int game = 1; game <= 3; ++game) {
        SCOPED_TRACE(game);
        Director::getInstance().reset();
        Director::getInstance().runWithScene(HomeForm::scene());
        driver.advance(2.5);
        ASSERT_TRUE(driver.tap("Img_MiniGame"));
        driver.advance(3.5);
        if (game == 1) look("mini-game list");
        ASSERT_TRUE(driver.tap("Item_" + std::to_string(game))) << driver.lastError();
        driver.advance(0.5);
        look("mini game " + std::to_string(game) + " preview");
        ASSERT_TRUE(driver.tap("Button_Start")) << driver.lastError();
        driver.advance(6.0);
        look("mini game " + std::to_string(game));
        driver.back();
        driver.advance(1.0);
        look("mini game " + std::to_string(game) + " paused");
    }
}

TEST_F(ScreenLayoutTest, RewardWindowsTheNightAndTheCelebration) {
    sheetName = "screens_rewards";
    startGame();
    driver.advance(1.0);
    // The lottery over a finished room.
    open(WINDOW_ID_PARLOUR);
    RoomForm* parlour = room();
    ASSERT_NE(parlour, nullptr);
    RefPtr<RoomForm> keep(parlour);
    while (!parlour->getResultLayer()) StepWalker::finishAndGoOn(parlour);
    driver.advance(2.0);
    look("lottery");
    EXPECT_TRUE(driver.tap(Vec2(320, 480)));
    driver.advance(4.5);
    look("lottery prizes");

    // The celebration is opened here without a room having been played to its end, so the module
    // it is for has to be set by hand first.
    gameScene()->setPlayingModuleID(1);
    gameScene()->showWinForm(WINDOW_ID_CELEBRATE);
    driver.advance(1.0);
    look("celebration");

    gameScene()->showWinForm(WINDOW_ID_HALL);
    driver.advance(0.5);
    DailyTaskForm* board = DailyTaskForm::create(nullptr, Vec2(560, 880));
    gameScene()->addPopLayer(board, 10);
    driver.advance(1.5);
    look("task board");
    board->removeFromParent();
    BuySuccessForm* popup = BuySuccessForm::create("imgs/common/ui_reward_1.png", ui::TextureResType::LOCAL, 1.0f, nullptr, 10);
    popup->show();
    driver.advance(0.5);
    look("got-item pop-up");
    popup->removeFromParent();

    // The table holds functions and not windows, so each window is built only on its turn. It is
    // removed and a frame is run before the next, or two windows would be checked on top of each
    // other.
    const std::pair<const char*, std::function<Node*()>> windows[] = {
        {"earn coins", [] { return RewardForm::create(); }},
        {"video gift offer", [] { return VideoRewardForm::create(); }},
        {"gift boxes", [] { return VideoGetGiftForm::create(); }},
        {"grown-ups gate", [] { return PayCheckForm::create(nullptr); }},
        {"photo",
         [] {
             PhotoForm* p = PhotoForm::create();
             p->setCapturedWindowID(WINDOW_ID_HALL);
             return p;
         }},
        {"room preview", [] { return ScenePreviewForm::create(40, nullptr); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        Node* w = make();
        ASSERT_NE(w, nullptr);
        gameScene()->addPopLayer(w, 10);
        driver.advance(3.5);
        look(name);
        w->removeFromParent();
        driver.frames(1);
    }

    // A locked room and its unlock window.
    const Module* bedroom = ItemList::getInstance()->getModuleByWindowID(WINDOW_ID_BEDROOM);
    ASSERT_NE(bedroom, nullptr);
    // The fixture has unlocked all six modules, so this one is locked again before its window
    // opens; otherwise no lock form would appear.
    KeyValueStore::getInstance().setBoolForKey(bedroom->Key, false);
    open(WINDOW_ID_BEDROOM);
    driver.advance(1.0);
    Form* lock = gameScene()->getLockForm();
    ASSERT_NE(lock, nullptr);
    look("room lock");
    ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(lock, "Img_Lock"))) << driver.lastError();
    driver.advance(1.0);
    look("unlock window");

    // The hall by night, in a game of its own.
    Director::getInstance().reset();
    startGame();
    driver.advance(0.5);
    lookAtTheHallAtNight();
}

TEST_F(ScreenLayoutTest, TheWholeWalk) {
    sheetName = "screens_whole_walk";
    lookAtTheTitle();
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
    // Cleared so that the hall comes up with its task board, which has to be closed with Btn_Ok
    // before the hall and its story can be reached.
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, false);
    startGame();
    driver.advance(2.5);
    look("hall on day 1 with its task board");
    ASSERT_TRUE(driver.tap("Btn_Ok"));
    driver.advance(1.0);
    look("hall by day");
    lookAtTheStory();

    // Every room, in the hall's order, with its sub-rooms, to its lottery and celebration.
    walkRoom(WINDOW_ID_PARLOUR, "living room");
    walkRoom(WINDOW_ID_KITCHEN, "kitchen", {{4, "Img_Disk_Dirty", "kitchen sink"}});
    // All three places open at the toilet's first step and are walked in this order before the
    // room goes on.
    walkRoom(WINDOW_ID_TOILET, "toilet", {{1, "Img_Sink", "wash-basin"}, {1, "Img_Toilet", "toilet bowl"}, {1, "Img_Bathtub", "bathtub"}});
    walkRoom(WINDOW_ID_LAUNDRY, "laundry");
    walkRoom(WINDOW_ID_BALCONY, "balcony", {{2, "Panel_Pot_1", "flower pot"}});
    walkRoom(WINDOW_ID_BEDROOM, "bedroom");

    // The day done: the board, the night, the study room and a toy repair.
    driver.advance(1.0);
    look("hall with every room done");
    DailyTaskForm* board = DailyTaskForm::create(nullptr, Vec2(560, 880));
    gameScene()->addPopLayer(board, 10);
    driver.advance(1.5);
    look("task board with the day done");
    board->removeFromParent();
    lookAtTheHallAtNight();
    winEveryPart({1});
    lookAtTheStudyRoomAndRepair(1, "toy repair");

    // The reward windows: earn coins, the video gift and its boxes picked and opened, the got-item
    // pop-up, the photo and its grown-ups gate with a wrong answer.
    RewardForm* earn = RewardForm::create();
    gameScene()->addPopLayer(earn, 10);
    driver.advance(1.0);
    look("earn coins");
    earn->removeFromParent();
    VideoRewardForm* offer = VideoRewardForm::create();
    gameScene()->addPopLayer(offer, 10);
    driver.advance(1.0);
    look("video gift offer");
    offer->removeFromParent();
    VideoGetGiftForm* gifts = VideoGetGiftForm::create();
    gameScene()->addPopLayer(gifts, 10);
    driver.advance(1.5);
    look("gift boxes");
    {
        // The window is not removed by hand here, so a reference is held over the looks in case it
        // closes during them.
        RefPtr<VideoGetGiftForm> keepGifts(gifts);
        ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(gifts, "Block_2")));
        driver.advance(0.3);
        look("gift boxes picked box opening");
        driver.advance(1.2);
        look("gift boxes picked box coins");
        driver.advance(2.0);
        look("gift boxes all open");
        driver.advance(2.0);
    }
    BuySuccessForm* popup = BuySuccessForm::create("imgs/common/ui_reward_0.png", ui::TextureResType::LOCAL, 1.0f, nullptr, 10);
    popup->show();
    driver.advance(0.5);
    look("got-item pop-up");
    popup->removeFromParent();
    PhotoForm* photo = PhotoForm::create();
    photo->setCapturedWindowID(WINDOW_ID_HALL);
    gameScene()->addPopLayer(photo, 10);
    driver.advance(0.5);
    look("photo");
    PayCheckForm* gate = PayCheckForm::create(nullptr);
    gate->show();
    driver.advance(0.5);
    look("grown-ups gate");
    // Drags the first tile whose number is not the answer, then stops. The looks at 0.25 and 0.75
    // s catch the wrong answer while it is shown and the question that replaces it.
    for (ui::Widget* t : gate->getTiles())
        if (t->getTagNumber() != gate->getAnswer()) {
            driver.drag(centre(t), centre(Form::getChildWidgetByName(gate, "Panel_Num")), 10);
            break;
        }
    driver.advance(0.25);
    look("grown-ups gate wrong answer");
    driver.advance(0.5);
    look("grown-ups gate next question");
    gate->removeFromParent();
    photo->removeFromParent();
    driver.frames(1);

    // The mini games, each won and lost.
    for (int game = 1; game <= 3; ++game) {
        SCOPED_TRACE(game);
        for (bool won : {true, false}) walkMiniGame(game, won);
    }
}

// The check itself, on a scene of plain widgets.
TEST_F(ScreenLayoutTest, TheCheckFindsUnmarkedOverlapsAndTextsTooBigForTheirBox) {
    // The size is fixed by hand, because a button would otherwise take the size of its picture.
    // Placed by its middle, a button at x 100 covers 50 to 150, so a second one at 199 overlaps it
    // by 1, within kSlack, and one at 150 overlaps it by 50.
    auto button = [](const char* name, Vec2 pos) {
        auto* b = ui::Button::create();
        b->setName(name);
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(100, 100));
        b->setPosition(pos);
        return b;
    };
    struct Case {
        const char* what;
        std::function<void(Scene*)> build;
        // The exact number of messages expected, so a fault reported twice fails just like one
        // that is missed.
        size_t faults;
    } cases[] = {
        {"apart", [&](Scene* s) { s->addChild(button("A", Vec2(100, 100))); s->addChild(button("B", Vec2(300, 100))); }, 0},
        {"edges touching", [&](Scene* s) { s->addChild(button("A", Vec2(100, 100))); s->addChild(button("B", Vec2(199, 100))); }, 0},
        {"overlapping", [&](Scene* s) { s->addChild(button("A", Vec2(100, 100))); s->addChild(button("B", Vec2(150, 100))); }, 1},
        {"marked by name",
         [&](Scene* s) {
             auto* a = button("A", Vec2(100, 100));
             a->setMeantOverlaps({"B"});
             s->addChild(a);
             s->addChild(button("B", Vec2(150, 100)));
         },
         0},
        {"one hidden", [&](Scene* s) { s->addChild(button("A", Vec2(100, 100))); auto* b = button("B", Vec2(150, 100)); b->setVisible(false); s->addChild(b); }, 0},
        {"parent and child", [&](Scene* s) { auto* a = button("A", Vec2(100, 100)); a->addChild(button("B", Vec2(50, 50))); s->addChild(a); }, 0},
        {"under a cover",
         [&](Scene* s) {
             s->addChild(button("A", Vec2(100, 100)));
             s->addChild(button("B", Vec2(150, 100)));
             // Added after A and B, the cover hides both and their overlap with them. The button
             // added after the cover stays live, and the "*" mark allows it to lie on top.
             auto* cover = ui::Layout::create();
             cover->setContentSize(Size(640, 960));
             cover->setTouchEnabled(true);
             cover->setMeantOverlaps({"*"});
             s->addChild(cover);
             s->addChild(button("Yes", Vec2(320, 480)));
         },
         0},
        {"a long text in a small box",
         [&](Scene* s) {
             auto* t = ui::Text::create("a text far too long for its box", "fonts/ARLRDBD.TTF", 30);
             // The text is too wide and too high for 80x40, but both are tested in one condition,
             // so a single fault is expected.
             t->setTextAreaSize(Size(80, 40));
             t->setPosition(Vec2(320, 480));
             s->addChild(t);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an empty scene of its own, so widgets from the case before can't add
        // faults. The check is called directly and not through look(), because here faults are a
        // result to be counted and not failures.
        Director::getInstance().reset();
        Scene* scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        driver.frames(1);
        c.build(scene);
        EXPECT_EQ(layoutFaults().size(), c.faults) << ::testing::PrintToString(layoutFaults());
    }
}
