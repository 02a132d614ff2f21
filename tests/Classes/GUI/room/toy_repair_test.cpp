// The toy repair opened from the study room: sewing, cleaning and chips to done, and cancelling.
#include <gtest/gtest.h>

#include "Entity/ItemList.h"
#include "GUI/AlertDialog.h"
#include "GUI/Item/ItemWidget.h"
#include "GUI/NavMenuForm.h"
#include "GUI/UIGuideForm.h"
#include "engine/particle.h"
#include "study_room_fixture.h"

using namespace engine;
using study_room_tests::StudyRoomTest;

namespace {
constexpr int kTeddy = 1;  // sewing
constexpr int kCar = 2;    // cleaning
constexpr int kRobot = 3;  // chips, four places

// Reads the flag stored under the toy's own key, with false for a key that was never written. The
// row is dereferenced at once, so the id has to be one the toy table knows.
bool repaired(int id) { return KeyValueStore::getInstance().getBoolForKey(ItemList::getInstance()->getToyByID(id)->Key, false); }

// Positions that went through world and node conversions carry rounding, so a distance under one
// unit counts as the same place: an offset of (0.6, 0.6) is 0.85 long and passes, (0.8, 0.8) is
// 1.13 and does not.
bool near(const Vec2& a, const Vec2& b) { return (a - b).length() < 1.0f; }

// Counts direct children only and wants the exact z order, so a burst placed deeper in the tree or
// on another layer does not add to the number.
int particlesOn(Node* node, int z) {
    int n = 0;
    for (Node* c : node->getChildren())
        if (dynamic_cast<ParticleSystem*>(c) && c->getLocalZOrder() == z) ++n;
    return n;
}

// A missing menu or a missing Img_Gold reads the same as a hidden board. The tests therefore also
// expect true once the repair has gone, which proves that the board exists.
bool coinBoardShown() {
    auto* menu = UIManager::getInstance()->findForm(WINDOW_ID_NAV_MENU);
    Node* gold = menu ? Form::getChildWidgetByName(menu, "Img_Gold") : nullptr;
    return gold && gold->isVisible();
}

// Index of the first recorded call at or after `from` with the op and a file containing `part`.
int callIndex(const std::string& op, const std::string& part, int from = 0) {
    // The result is an index into the whole recording, so the results of two searches can be
    // compared to see which sound came first. Nothing found gives -1, which is why callers check
    // for at least 0 before they compare.
    const auto& calls = AudioEngine::getInstance().recording()->calls();
    for (int i = from; i < static_cast<int>(calls.size()); ++i)
        if (calls[i].op == op && calls[i].file.find(part) != std::string::npos) return i;
    return -1;
}
}  // namespace

// Shared gestures for the repair tests. They work in world points and drive the real touch path:
// press, one frame, glide, release. Tests that look at the window after the room has dropped it
// must hold a RefPtr of their own, because the raw pointer from open() keeps nothing alive.
class ToyRepairTest : public StudyRoomTest {
protected:
    ToyRepairForm* open(int toyId) {
        // The parts are won before the room opens, so the room is built with the toy already
        // complete. A room that fails to open gives null, and the tests assert on that before they
        // use the pointer.
        winParts(toyId);
        if (!openStudyRoom()) return nullptr;
        return openRepair(toyId);
    }
    // Searches below the toy's own node and not the whole window, so a picture of the same name
    // outside that node is not taken by mistake.
    ui::Widget* part(ToyRepairForm* r, const std::string& name) { return child(r->getToyNode(), name); }
    bool trackHandShown() const {
        UIGuideForm* g = guide();
        return g && g->getTrackHand() && g->getTrackHand()->isVisible();
    }
    // Drags the needle from home onto the tear (its eye block then lies over the tear).
    void needleOntoTear(ToyRepairForm* r) {
        // The finger holds the needle at its centre, but it is the eye block that has to meet the
        // tear, so the target is shifted back by the block's offset. With the block 40 above the
        // centre and the tear at (300, 500), the finger goes to (300, 460). The touch is left
        // down; the caller releases it.
        const Vec2 home = centre(r->getNeedle());
        const Vec2 block = world(child(r->getNeedle(), "Img_Neelde_Block"));
        const Vec2 to = world(part(r, "Img_Repair_Damage1")) - (block - home);
        driver.press(home);
        driver.frames(1);
        glide(home, to, 10);
    }
    // Rubs the rag over the rows of the dirt layer between y0 and y1 and lets go.
    void rub(ToyRepairForm* r, float y0, float y1) {
        const Vec2 home = centre(r->getRag());
        driver.press(home);
        driver.frames(1);
        // The rag sweeps x from 190 to 450 in rows 25 apart, every other row backwards, so one row
        // ends on the side where the next begins. From 440 to 520 that is four rows (440, 465,
        // 490, 515); from 350 to 610 it is eleven, the last at 600.
        const Vec2 c(320, 480);
        glide(home, Vec2(c.x - 130, y0), 5);
        for (float y = y0; y <= y1; y += 25) {
            const bool right = static_cast<int>((y - y0) / 25) % 2 == 0;
            const float a = right ? c.x - 130 : c.x + 130, b = right ? c.x + 130 : c.x - 130;
            glide(Vec2(a, y), Vec2(b, y), 14);
        }
        driver.release(Vec2(c.x, y1));
        driver.frames(1);
    }
};

// Times here run from the release. The checks stand just before and just after each mark: 0.98 and
// 1.02 s around the end of the tray's wait, then 1.98 and 2.04 s around its arrival, which is also
// when the hint may first show.
TEST_F(ToyRepairTest, TheRepairGrowsOutOfTheShelfAndTheTrayBringsTheTool) {
    winParts(kTeddy);
    ASSERT_TRUE(openStudyRoom());
    clearSounds();
    const Vec2 shelfPoint = world(shelf(kTeddy));
    // The banner may have been hidden before this point, so the count is kept and the later check
    // asks only that it has grown.
    const size_t bannerHides = host->callCount("hideBannerAD");
    driver.press(centre(shelf(kTeddy)));
    driver.frames(1);
    driver.release(centre(shelf(kTeddy)));  // the repair is built at the release
    ToyRepairForm* r = room->getRepairForm();
    ASSERT_TRUE(r);
    EXPECT_EQ(countSound(15), 1);
    EXPECT_GT(host->callCount("hideBannerAD"), bannerHides);
    EXPECT_EQ(r->getLocalZOrder(), 100);
    EXPECT_EQ(game->getCurrentSubFormID(), WINDOW_ID_TOY_REPAIR);
    EXPECT_FALSE(coinBoardShown());
    EXPECT_TRUE(near(r->getOrginPos(), shelfPoint));
    EXPECT_TRUE(near(world(r->getRepairNode()), shelfPoint));
    EXPECT_FLOAT_EQ(r->getRepairNode()->getScale(), 0.3f);
    EXPECT_TRUE(r->getToyNode()->isVisible());
    // Among the direct children of the repair node, the chosen toy must be the one visible node; a
    // second toy left showing would fail here under its name.
    for (Node* c : r->getRepairNode()->getChildren()) EXPECT_EQ(c->isVisible(), c == r->getToyNode()) << c->getName();
    EXPECT_TRUE(r->getNeedle()->isVisible());
    EXPECT_FALSE(child(r->getTray(), "Img_Rag")->isVisible()) << "only the toy's tool";
    const Vec2 dot2 = world(child(r, "Img_Tray_Dot2")), dot1 = world(child(r, "Img_Tray_Dot1"));
    EXPECT_TRUE(near(world(r->getTray()), dot2));
    driver.advance(0.98);
    EXPECT_TRUE(near(world(r->getTray()), dot2)) << "the tray waits 1 s";
    EXPECT_FALSE(trackHandShown());
    driver.advance(0.04);  // an action takes its first step in the frame after it is run
    EXPECT_TRUE(near(world(r->getRepairNode()), Vec2(320, 480)));
    EXPECT_FLOAT_EQ(r->getRepairNode()->getScale(), 1.0f);
    driver.advance(0.96);
    EXPECT_FALSE(trackHandShown()) << "the tray is still on its way";
    driver.advance(0.06);
    EXPECT_TRUE(near(world(r->getTray()), dot1));
    EXPECT_TRUE(trackHandShown()) << "the slide hint once the tray is in";
}

TEST_F(ToyRepairTest, SewingThreeStitchesRepairsTheToy) {
    ToyRepairForm* r = open(kTeddy);
    ASSERT_TRUE(r);
    RefPtr<ToyRepairForm> keep(r);  // looked at after the room removes it
    ui::Widget* needle = r->getNeedle();
    // This is the position inside the needle's parent, for comparing with getPosition() later. The
    // drags start from the world centre instead; the two must not be mixed.
    const Vec2 home = needle->getPosition();

    // Let go away from the tear: no stitch, home in 0.2 s, the hint again.
    const Vec2 from = centre(needle);
    driver.press(from);
    driver.frames(1);
    // While held, the needle's own picture is at opacity 0 and the animation child shows in its
    // place. The release swaps them back, which is checked below.
    EXPECT_EQ(needle->getOpacity(), 0);
    EXPECT_TRUE(child(needle, "Img_Neelde_Animation")->isVisible());
    glide(from, from + Vec2(60, 40), 4);
    // The hint is hidden by hand just before the release, so a hand seen afterwards can only have
    // been brought back by the release itself.
    guide()->hideGuide();
    driver.release(from + Vec2(60, 40));
    driver.frames(1);
    EXPECT_EQ(r->getStitchCount(), 0);
    EXPECT_FALSE(r->getStitchSkeleton());
    EXPECT_EQ(needle->getOpacity(), 255);
    EXPECT_FALSE(child(needle, "Img_Neelde_Animation")->isVisible());
    EXPECT_TRUE(trackHandShown());
    driver.advance(0.22);
    EXPECT_TRUE(near(needle->getPosition(), home));

    // After each release the advances add up to 0.35, 0.5, 1.2 and 3.0 s: still hidden, stitch
    // shown with its sound, stitch counted, needle home again. Sounds are cleared per round, so
    // each count of 1 belongs to that stitch alone.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        clearSounds();
        needleOntoTear(r);
        EXPECT_FALSE(needle->isVisible());
        EXPECT_FALSE(needle->isTouchEnabled());
        SkeletonAnimation* skel = r->getStitchSkeleton();
        ASSERT_TRUE(skel);
        EXPECT_EQ(skel->getTag(), ToyRepairForm::kSkeletonTag);
        EXPECT_TRUE(near(world(skel), world(part(r, "Img_Repair_Dot" + std::to_string(k)))));
        EXPECT_FLOAT_EQ(skel->getRotation(), -10.0f);
        EXPECT_FALSE(skel->isVisible());
        // Dragging on makes no second stitch.
        glide(world(part(r, "Img_Repair_Damage1")), world(part(r, "Img_Repair_Damage1")) + Vec2(40, 0), 4);
        driver.release(world(part(r, "Img_Repair_Damage1")) + Vec2(40, 0));
        driver.advance(0.35);
        EXPECT_FALSE(skel->isVisible()) << "shown 0.5 s after the stitch starts";
        EXPECT_EQ(countSound(1101), 0);
        driver.advance(0.15);
        EXPECT_TRUE(skel->isVisible());
        EXPECT_EQ(countSound(1101), 1);
        driver.advance(0.7);
        EXPECT_EQ(r->getStitchCount(), k);
        EXPECT_FALSE(skel->isVisible());
        EXPECT_EQ(countSound(29), 1);
        // Exactly one of the four damage pictures may show: after stitch 1 it is Damage2, after
        // stitch 2 Damage3, after stitch 3 Damage4, the seam that then fades.
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(part(r, "Img_Repair_Damage" + std::to_string(n))->isVisible(), n == (k < 3 ? k + 1 : 4)) << n;
        // The last stitch leads into the fade and not back to the needle, so the checks on its
        // return apply to the first two rounds only.
        if (k == 3) break;
        EXPECT_FALSE(needle->isTouchEnabled());
        driver.advance(1.8);  // 3.0 s after the stitch began
        EXPECT_TRUE(needle->isTouchEnabled());
        EXPECT_TRUE(needle->isVisible());
        EXPECT_TRUE(near(needle->getPosition(), home));
    }
    // The seam fades for 1.0 s, then the picture shrinks for 1.0 s before the room hears true.
    driver.advance(0.85);
    EXPECT_FALSE(repaired(kTeddy));
    EXPECT_GT(part(r, "Img_Repair_Damage4")->getOpacity(), 0) << "fading";
    driver.advance(0.15);
    EXPECT_EQ(part(r, "Img_Repair_Damage4")->getOpacity(), 0) << "faded out";
    EXPECT_LT(r->getRepairNode()->getScale(), 1.0f);
    EXPECT_FALSE(r->getTray()->isVisible());
    clearSounds();
    driver.advance(1.0);
    EXPECT_TRUE(repaired(kTeddy));
    EXPECT_FALSE(room->getRepairForm());
    EXPECT_FALSE(attached(r));
    // The sub-form id is given up when the window itself is destroyed, so the test's own reference
    // has to go before the id can be expected to be 0.
    keep.reset();
    driver.frames(1);
    EXPECT_EQ(game->getCurrentSubFormID(), 0);
    EXPECT_EQ(countSound(14), 1);
    EXPECT_EQ(particlesOn(room, 100), 1);
    EXPECT_TRUE(coinBoardShown());
    EXPECT_FALSE(child(shelf(kTeddy), "Img_Icon_New")->isVisible());
    EXPECT_TRUE(room->getExclamationToys().empty()) << "the repaired toy's mark goes";
    EXPECT_TRUE(shelf(kTeddy)->isTouchEnabled()) << "a repaired toy can be opened again";
}

// The share of dirt is judged when the rag is let go. The first rub covers four rows and must
// leave at least 0.1; the second covers eleven and must leave less, which starts the finish.
TEST_F(ToyRepairTest, CleaningEndsOnTheReleaseThatLeavesLessThanATenth) {
    ToyRepairForm* r = open(kCar);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->getDirtLayer().isBuilt());
    EXPECT_FALSE(part(r, "Img_Repair_Mask")->isVisible());
    const float before = r->getDirtLayer().remainingShare();
    EXPECT_GT(before, 0.3f);

    // A partial rub: the hint comes back, nothing finishes.
    clearSounds();
    rub(r, 440, 520);
    const float after = r->getDirtLayer().remainingShare();
    EXPECT_LT(after, before);
    EXPECT_GE(after, 0.1f);
    EXPECT_GE(callIndex("playEffect", "rag_rub"), 0);
    EXPECT_EQ(countSound(29), 0);
    EXPECT_TRUE(trackHandShown());
    driver.advance(1.0);
    EXPECT_TRUE(attached(r));
    EXPECT_FALSE(repaired(kCar));

    // The whole layer: star, sound 29 after the rub stopped, the shrink 0.5 s later.
    clearSounds();
    rub(r, 350, 610);
    EXPECT_LT(r->getDirtLayer().remainingShare(), 0.1f);
    const int rubbing = callIndex("playEffect", "rag_rub");
    const int done = callIndex("playEffect", "tool_job_done");
    ASSERT_GE(rubbing, 0);
    ASSERT_GT(done, rubbing);
    const auto& calls = AudioEngine::getInstance().recording()->calls();
    // Looks only at calls between the start of the rubbing and the finishing sound. The rfind at
    // position 0 is a prefix test, so a recorded call of any kind whose name begins with "stop"
    // will do.
    bool stoppedBetween = false;
    for (int i = rubbing + 1; i < done; ++i) stoppedBetween |= calls[i].op.rfind("stop", 0) == 0;
    EXPECT_TRUE(stoppedBetween) << "the rub's loop stops before the finishing sound";
    EXPECT_EQ(particlesOn(r, 100), 1);
    // Checks at 0.45, 0.55, 1.45 and 1.55 s after the rub enclose the two marks: the shrink starts
    // at 0.5 s, and it lasts 1.0 s, so the toy counts as repaired at about 1.5 s.
    driver.advance(0.45);
    EXPECT_FLOAT_EQ(r->getRepairNode()->getScale(), 1.0f);
    driver.advance(0.1);
    EXPECT_LT(r->getRepairNode()->getScale(), 1.0f);
    driver.advance(0.9);
    EXPECT_FALSE(repaired(kCar));
    driver.advance(0.1);
    EXPECT_TRUE(repaired(kCar));
    EXPECT_FALSE(room->getRepairForm());
}

TEST_F(ToyRepairTest, ChipsPutBackRepairTheToyAndAMissFliesHome) {
    ToyRepairForm* r = open(kRobot);
    ASSERT_TRUE(r);
    RefPtr<ToyRepairForm> keep(r);  // its chips are looked at up to the end
    const auto& items = r->getChipItems();
    ASSERT_EQ(items.size(), 3u);
    std::vector<int> numbers;
    for (size_t l = 0; l < items.size(); ++l) {
        ItemWidget* it = items[l];
        // The tag number is the chip's place on the toy and indexes both the pictures and the
        // masks, while l is only its slot on the tray. Slots count from 0 and the dots from 1, so
        // item 0 lies on Img_Chips_Dot1.
        const int i = it->getTagNumber();
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), i), 0) << "three different chips";
        numbers.push_back(i);
        EXPECT_FALSE(r->getChipPictures()[i]->isVisible());
        EXPECT_FALSE(r->getChipMasks()[i]->isVisible());
        EXPECT_EQ(it->getTargetWidget(), r->getChipPictures()[i]);
        EXPECT_TRUE(near(world(it->_itemImage), world(child(r->getTray(), "Img_Chips_Dot" + std::to_string(l + 1)))));
    }
    // The chip not taken out stays in its place.
    int inPlace = 0;
    // A visible picture adds 1 and a hidden one 0. Of the robot's four places three are emptied,
    // so one must remain.
    for (ui::Widget* p : r->getChipPictures()) inPlace += p->isVisible();
    EXPECT_EQ(inPlace, 1);

    // A miss: the outline shows while held, then the chip flies back and the outline goes.
    ItemWidget* first = items[0];
    const Vec2 start = centre(first->_itemImage);
    const Vec2 home = first->_itemImage->getPosition();
    driver.press(start);
    driver.frames(1);
    glide(start, Vec2(320, 250), 6);
    EXPECT_TRUE(r->getChipMasks()[first->getTagNumber()]->isVisible());
    driver.release(Vec2(320, 250));
    driver.frames(1);
    EXPECT_FALSE(r->getChipMasks()[first->getTagNumber()]->isVisible());
    driver.advance(1.0);
    EXPECT_TRUE(near(first->_itemImage->getPosition(), home));
    EXPECT_FALSE(first->_isDone);

    // All three chips are placed, beginning with the one that missed, which shows that a miss
    // leaves a chip usable. Once placed, the loose chip is hidden and the picture on the toy shows
    // instead.
    for (size_t l = 0; l < items.size(); ++l) {
        SCOPED_TRACE(l);
        ItemWidget* it = items[l];
        ui::Widget* place = r->getChipPictures()[it->getTagNumber()];
        const Vec2 from = centre(it->_itemImage);
        driver.press(from);
        driver.frames(1);
        glide(from, world(place), 8);
        driver.release(world(place));
        driver.advance(1.0);
        EXPECT_TRUE(it->_isDone);
        EXPECT_TRUE(place->isVisible());
        EXPECT_FALSE(it->_itemImage->isVisible());
        if (l < 2) {
            EXPECT_TRUE(r->getTray()->isVisible());
        }
    }
    EXPECT_FALSE(r->getTray()->isVisible()) << "the third chip finishes the repair";
    driver.advance(1.05);
    EXPECT_TRUE(repaired(kRobot));
    EXPECT_FALSE(room->getRepairForm());
}

TEST_F(ToyRepairTest, CancellingReportsFalseAndKeepsTheChildInTheStudyRoom) {
    enum class Way { CloseButton, BackKey, Notification };
    for (Way way : {Way::CloseButton, Way::BackKey, Way::Notification}) {
        SCOPED_TRACE(static_cast<int>(way));
        // The framework sets up once per test, so the fixture is taken down and built again for
        // each way of cancelling. Otherwise the second way would start from the state the first
        // one left.
        TearDown();
        SetUp();
        ToyRepairForm* r = open(kTeddy);
        ASSERT_TRUE(r);
        RefPtr<ToyRepairForm> keep(r);
        clearSounds();
        EXPECT_EQ(game->getCurrentSubFormID(), WINDOW_ID_TOY_REPAIR);
        if (way == Way::CloseButton) {
            ui::Widget* close = child(r, "Btn_Close");
            EXPECT_TRUE(driver.tap(centre(close)));
            EXPECT_EQ(countSound(202), 1);
            driver.advance(0.45);
            EXPECT_TRUE(attached(r)) << "the close acts 0.5 s after the release";
            driver.advance(0.1);
        } else if (way == Way::BackKey) {
            driver.back();
            driver.frames(1);
        } else {
            // No frame is run after this, unlike in the other two branches, so the checks that
            // follow also prove that the notification closes the repair within the call.
            NotificationCenter::getInstance().postNotification("ENotify_Pop_CancelForm");
        }
        EXPECT_TRUE(r->hasReported());
        EXPECT_FALSE(attached(r));
        EXPECT_FALSE(room->getRepairForm());
        EXPECT_FALSE(repaired(kTeddy));
        EXPECT_EQ(countSound(14), 0);
        EXPECT_EQ(particlesOn(room, 100), 0);
        EXPECT_TRUE(coinBoardShown());
        EXPECT_EQ(game->getCurrentForm(), WINDOW_ID_STUDY_ROOM);
        keep.reset();
        driver.frames(1);
        EXPECT_EQ(game->getCurrentSubFormID(), 0) << "unregistered when the window goes";
        // An exit dialog could come up some frames later, so half a second passes before the
        // scene's children are searched for one.
        driver.advance(0.5);
        for (Node* c : Director::getInstance().getRunningScene()->getChildren())
            EXPECT_FALSE(dynamic_cast<AlertDialog*>(c)) << "no exit dialog";
        EXPECT_TRUE(attached(room));
    }
}

TEST_F(ToyRepairTest, TheFirstOfDoneAndCancelIsTheOnlyReport) {
    // Close pressed as the picture starts to shrink: the cancel lands first.
    // Close pressed late in the shrink: the done lands first and the cancel is dropped with the window.
    struct Case {
        float closeAfterFinish;  // seconds after the clean release
        bool repairedAtEnd;
    };
    // The done lands about 1.5 s after the release (0.5 s wait, 1.0 s shrink) and a close acts 0.5
    // s after its tap. Tapped at 0.6 it acts near 1.1, before the done; tapped at 1.2 it would act
    // near 1.7, after it.
    for (const Case c : {Case{0.6f, false}, Case{1.2f, true}}) {
        SCOPED_TRACE(c.closeAfterFinish);
        TearDown();
        SetUp();
        ToyRepairForm* r = open(kCar);
        ASSERT_TRUE(r);
        rub(r, 350, 610);
        driver.advance(c.closeAfterFinish);
        clearSounds();
        EXPECT_TRUE(driver.tap(centre(child(r, "Btn_Close"))));
        driver.advance(2.0);
        EXPECT_EQ(repaired(kCar), c.repairedAtEnd);
        EXPECT_EQ(countSound(14), c.repairedAtEnd ? 1 : 0);
        EXPECT_FALSE(room->getRepairForm());
        EXPECT_TRUE(attached(room));
    }
}

TEST_F(ToyRepairTest, ARepairedToyOpensAgainAndItsMarkAloneGoesOnARepeatRepair) {
    // The robot is marked as repaired before the room is built, while the car is complete but not
    // yet repaired. That gives the room one toy of each kind to tell apart.
    KeyValueStore::getInstance().setBoolForKey("TOY_ROBOT", true);
    winParts(kCar);
    ToyRepairForm* r = open(kRobot);
    ASSERT_TRUE(r);
    RefPtr<ToyRepairForm> keep(r);
    EXPECT_FALSE(child(shelf(kRobot), "Img_Icon_New")->isVisible());
    EXPECT_TRUE(child(shelf(kCar), "Img_Icon_New")->isVisible());
    // Both complete toys carry a mark; repairing the robot again takes only its own.
    ASSERT_EQ(room->getExclamationToys().size(), 2u);
    for (ItemWidget* it : r->getChipItems()) {
        ui::Widget* place = r->getChipPictures()[it->getTagNumber()];
        const Vec2 from = centre(it->_itemImage);
        driver.press(from);
        driver.frames(1);
        glide(from, world(place), 8);
        driver.release(world(place));
        driver.advance(1.0);
    }
    driver.advance(1.05);
    EXPECT_FALSE(room->getRepairForm());
    EXPECT_TRUE(repaired(kRobot));
    EXPECT_FALSE(repaired(kCar));
    EXPECT_EQ(room->getExclamationToys(), std::vector<int>{kCar});
    EXPECT_TRUE(shelf(kCar)->getChildByName("Node_Exclamation")->isVisible());
    EXPECT_FALSE(shelf(kRobot)->getChildByName("Node_Exclamation")->isVisible());
    EXPECT_TRUE(shelf(kRobot)->isTouchEnabled());
    EXPECT_TRUE(child(shelf(kRobot), "Img_Preview")->isVisible());
}

TEST_F(ToyRepairTest, ARepairReportRunsTheDaysHintAgain) {
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_GAME_DAYS, 1);
    winParts(kTeddy);
    ASSERT_TRUE(openStudyRoom());
    driver.advance(0.5);
    ASSERT_TRUE(clickHandOn("Img_MiniGame"));
    ToyRepairForm* r = openRepair(kTeddy);
    ASSERT_TRUE(r);
    EXPECT_FALSE(clickHandShown()) << "the shelf touch cancels the hint";
    // Cancelling is also a report to the room. The hint is expected straight after the call, with
    // no frame in between.
    NotificationCenter::getInstance().postNotification("ENotify_Pop_CancelForm");
    EXPECT_TRUE(clickHandOn("Img_MiniGame"));
}

TEST_F(ToyRepairTest, TheRagIsDoneAtTheFirstCleanReleaseAndTheRepairFinishesOnce) {
    ToyRepairForm* r = open(kCar);
    ASSERT_TRUE(r);
    RefPtr<ToyRepairForm> keep(r);  // rubbed at after it has gone
    clearSounds();
    rub(r, 350, 610);
    ASSERT_EQ(countSound(29), 1);
    EXPECT_FALSE(r->getRag()->isTouchEnabled()) << "the rag's work is over";
    // The child keeps rubbing and letting go before and during the zoom back: nothing more happens.
    driver.advance(0.25);
    (void)driver.tap(centre(r->getRag()));  // whatever takes it, nothing more may happen
    EXPECT_EQ(particlesOn(r, 100), 1) << "one star burst";
    for (int i = 0; i < 2; ++i) {
        driver.advance(0.25);
        rub(r, 350, 450);
    }
    EXPECT_EQ(countSound(29), 1) << "one finishing sound";
    driver.advance(2.5);
    EXPECT_TRUE(repaired(kCar));
    EXPECT_EQ(countSound(14), 1) << "the study room heard one report";
    EXPECT_FALSE(room->getRepairForm());
    EXPECT_TRUE(attached(room));
}

TEST_F(ToyRepairTest, AChipsToyOfFewerThanThreeChipsUsesTheChipsItHas) {
    // The table row is changed for this test only (the shipped rows all have three or more).
    Toy* robot = const_cast<Toy*>(toy(kRobot));
    // The destructor puts the row back even when an ASSERT leaves the test early. Without it the
    // changed count would reach every later test that uses this toy.
    struct Restore {
        Toy* t;
        int count;
        ~Restore() { t->PartCount = count; }
    } restore{robot, robot->PartCount};
    for (int count : {2, 0}) {
        SCOPED_TRACE(count);
        TearDown();
        SetUp();
        robot->PartCount = count;
        ToyRepairForm* r = open(kRobot);
        ASSERT_TRUE(r) << "the repair opens instead of drawing chips for ever";
        RefPtr<ToyRepairForm> keep(r);
        ASSERT_EQ(r->getChipItems().size(), static_cast<size_t>(count));
        for (ItemWidget* it : r->getChipItems()) {
            ui::Widget* place = r->getChipPictures()[it->getTagNumber()];
            const Vec2 from = centre(it->_itemImage);
            driver.press(from);
            driver.frames(1);
            glide(from, world(place), 8);
            driver.release(world(place));
            driver.advance(1.0);
        }
        driver.advance(1.1);
        // Two chips put back repair the toy; with none only the close button ends the repair.
        EXPECT_EQ(repaired(kRobot), count > 0);
        EXPECT_EQ(room->getRepairForm() == nullptr, count > 0);
        // The round with two chips leaves the toy repaired. The flag is cleared so that the round
        // with no chips, which expects false, does not read the earlier result.
        KeyValueStore::getInstance().setBoolForKey("TOY_ROBOT", false);
    }
}
