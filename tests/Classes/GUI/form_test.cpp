// The base window: registry, banner rules, back-key listener, delayed calls, shared animations,
// home positions and reward videos.
#include "GUI/Item/ItemFactory.h"
#include "GUI/Item/ItemWidget.h"
#include "framework/KivUtils.h"
#include "window_fixture.h"

using namespace engine;

namespace {

// Writes down what it is paid instead of giving anything, so a test can tell which window was
// rewarded, with which key and how often it was refreshed.
class PayingForm : public Form {
public:
    explicit PayingForm(WINDOW_ID id) : Form(id) {}
    void finishVideoWatch(const std::string& key) override { paid.push_back(key); }
    void refresh(Ref*) override { ++refreshes; }
    std::vector<std::string> paid;
    int refreshes = 0;
};

class FormTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        scene = startScene();
    }
    StandInForm* add(int id) {
        StandInForm* f = StandInForm::create(id, -1);
        scene->addChild(f);
        return f;
    }
    Scene* scene = nullptr;
};

TEST_F(FormTest, WindowsRegisterUnderTheirIdAndFreeTheSlot) {
    RefPtr<StandInForm> a(StandInForm::create(WINDOW_ID_PHOTO, -1));
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_PHOTO), a.get());
    {
        // A second window with the same id takes over the slot while the first is still alive: the
        // latest one created is what findForm returns.
        RefPtr<StandInForm> b(StandInForm::create(WINDOW_ID_PHOTO, -1));
        EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_PHOTO), b.get());
    }
    driver.frames(1);
    // The first window goes last. Once both are released and a frame has run, the slot must be
    // empty and not point at a dead window.
    a = nullptr;
    driver.frames(1);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_PHOTO), nullptr);
}

TEST_F(FormTest, CreatingAnyWindowHidesTheBannerAndEnteringHidesItAgainForListedIds) {
    // The count includes the call made on creation, so 2 means creation plus entry and 1 means
    // creation alone.
    struct Case {
        int id;
        size_t hidesAfterEntry;
    } cases[] = {{WINDOW_ID_STUDY_ROOM, 2}, {WINDOW_ID_TOY_REPAIR, 2}, {WINDOW_ID_HOME, 2}, {7, 2},
                 {WINDOW_ID_PARLOUR, 1},    {WINDOW_ID_LAUNDRY_OUTSIDE, 1}, {WINDOW_ID_BUY_SUCCESS, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        host->clearCalls();
        StandInForm* f = StandInForm::create(c.id, -1);
        EXPECT_EQ(calls("hideBannerAD"), 1u) << "on creation";
        scene->addChild(f);
        EXPECT_EQ(calls("hideBannerAD"), c.hidesAfterEntry);
        f->removeFromParent();
    }
}

TEST_F(FormTest, LeavingAndEnteringAgainKeepsOneBackKeyListener) {
    countPosts("ENotify_Finish_GoBackMenu");
    // The reference keeps the window alive while it is off the scene.
    RefPtr<StandInForm> f(add(WINDOW_ID_KITCHEN));
    // Leaving without cleanup and entering again runs the entry code a second and third time. If
    // each entry added a listener, one key press would post more than one leave request.
    f->removeFromParentAndCleanup(false);
    scene->addChild(f.get());
    f->removeFromParentAndCleanup(false);
    scene->addChild(f.get());
    driver.frames(1);
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 1);
}

TEST_F(FormTest, DelayExecuteBlocksAWidgetUntilJustBeforeTheCallback) {
    StandInForm* f = add(WINDOW_ID_HALL);
    auto* button = ui::Button::create("imgs/menu/btn_back.png");
    // Touch is off from the start, which shows that the delayed call switches it on and does not
    // restore the earlier state.
    button->setTouchEnabled(false);
    f->addChild(button);
    bool touchAtCall = false;
    int runs = 0;
    f->delayExecute(button, 0.5f, [&] {
        // Touch is read inside the callback because the order is what counts: the widget must be
        // usable before the callback runs, so that the callback can still change it.
        touchAtCall = button->isTouchEnabled();
        ++runs;
    });
    EXPECT_FALSE(button->isTouchEnabled());
    driver.advance(0.45);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(button->isTouchEnabled());
    driver.advance(0.1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(touchAtCall) << "touch is on again even though it was off before the call";

    // A plain node keeps its state; the call waits while its scene does not run.
    Node* plain = Node::create();
    f->addChild(plain);
    int plainRuns = 0;
    f->delayExecute(plain, 0.3f, [&] { ++plainRuns; });
    // The covered scene stands still, so none of the 0.3 s passes during this second. After the
    // pop the full delay has to run before the callback comes.
    Director::getInstance().pushScene(Scene::create());
    driver.advance(1.0);
    EXPECT_EQ(plainRuns, 0);
    Director::getInstance().popScene();
    driver.advance(0.35);
    EXPECT_EQ(plainRuns, 1);
}

// The pending call goes with the window. A callback that uses the window therefore cannot run
// after its removal.
TEST_F(FormTest, WindowRemovedBeforeTheDelayNeverRunsTheCallback) {
    StandInForm* f = add(WINDOW_ID_HALL);
    int runs = 0;
    f->delayExecute(f, 0.5f, [&runs] { ++runs; });
    driver.advance(0.2);
    f->removeFromParent();
    driver.advance(1.0);
    EXPECT_EQ(runs, 0);
}

TEST_F(FormTest, DelayShowNodeStepTimeBySpeed) {
    // The total is the length of the appearing animation without the delay before it. Speeds
    // outside the three named ones take the normal length.
    struct Case {
        int speed;
        float total;
    } cases[] = {{FORM_SHOW_SPEED_FAST, 0.15f}, {FORM_SHOW_SPEED_NORMAL, 0.3f}, {FORM_SHOW_SPEED_SLOW, 0.45f},
                 {7, 0.3f}, {-1, 0.3f}};
    StandInForm* f = add(WINDOW_ID_HALL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Node* n = Node::create();
        f->addChild(n);
        f->delayShowNode(n, 0.2f, c.speed, false);
        EXPECT_FLOAT_EQ(n->getScale(), 0.0f);
        // Checks 0.03 s before the end and 0.02 s after it. For the fast speed the end is 0.2 +
        // 0.15 = 0.35 s, so the node is still busy at 0.32 s and at rest at 0.37 s.
        driver.advance(0.2 + c.total - 0.03);
        EXPECT_NE(n->getNumberOfRunningActions(), 0u);
        driver.advance(0.05);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(n->getScale(), 1.0f);
    }
}

TEST_F(FormTest, CloseFormActionRemovesThePanelOrTheWindow) {
    StandInForm* f = add(WINDOW_ID_REWARD);
    // Held so that its parent can be checked once it has been removed.
    RefPtr<ui::Layout> panel(ui::Layout::create());
    auto* img = ui::ImageView::create("imgs/msgbox/dialog_bg.png");
    img->setName("Img_Dialog");
    panel->addChild(img);
    f->addChild(panel.get());
    Ref* reported = nullptr;
    // With false the window itself is spared. No node here is named Panel_Game: what gets removed
    // is found from the picture, as its parent. The callback receives the picture, and only after
    // the animation.
    f->closeFormAction(f, false, "Panel_Game", "Img_Dialog", [&](Ref* r) { reported = r; });
    driver.advance(0.25);
    EXPECT_EQ(reported, nullptr);
    driver.advance(0.1);
    EXPECT_EQ(reported, img);
    EXPECT_EQ(panel->getParent(), nullptr) << "the image's parent goes";
    EXPECT_EQ(f->getParent(), scene) << "the window stays";
}

TEST_F(FormTest, CloseFormActionWithoutItsPictureStillReportsAndRemovesTheWindow) {
    RefPtr<StandInForm> f(add(WINDOW_ID_REWARD));
    int reports = 0;
    testing_support::LogCapture log;
    f->closeFormAction(f.get(), true, "Panel_Game", "Img_Missing", [&](Ref*) { ++reports; });
    // No time has passed since the call. Without a picture there is nothing to animate, so the
    // report and the removal happen inside the call itself.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(f->getParent(), nullptr);
    EXPECT_TRUE(log.contains("Img_Missing"));
}

TEST_F(FormTest, MissingWidgetIsLoggedWithTheWindowAndName) {
    StandInForm* f = add(WINDOW_ID_HALL);
    testing_support::LogCapture log;
    EXPECT_EQ(f->findWidget(f, "Btn_Nowhere"), nullptr);
    EXPECT_TRUE(log.contains("window 6: widget Btn_Nowhere not found"));
    // Lookups can be chained without a check in between, since a null parent gives null.
    EXPECT_EQ(Form::getChildWidgetByName(nullptr, "x"), nullptr);
}

TEST_F(FormTest, RestoreWidgetPositionFromItsTagData) {
    StandInForm* f = add(WINDOW_ID_HALL);
    auto* w = ui::ImageView::create("imgs/hall/lock.png");
    f->addChild(w);
    // The home position travels as text in the widget's tag data, so moving the widget does not
    // change where it belongs.
    w->setTagData(kiv::KivUtils::pointToString(Vec2(100, 200)));
    w->setPosition(0, 0);
    // A duration of 0 places the widget at once, with no frame needed. A positive one moves it
    // there: with 0.2 s it is still on its way at 0.1 s and home at 0.22 s.
    f->restoreWidgetPosition(w, 0);
    EXPECT_EQ(w->getPosition(), Vec2(100, 200));
    w->setPosition(300, 200);
    f->restoreWidgetPosition(w, 0.2f);
    driver.advance(0.1);
    EXPECT_GT(w->getPositionX(), 100);
    driver.advance(0.12);
    EXPECT_EQ(w->getPosition(), Vec2(100, 200));
    w->setTagData("");
    f->restoreWidgetPosition(w, 0);
    EXPECT_EQ(w->getPosition(), Vec2(0, 0));

    // Back home with touch off, then shown, opaque, touchable and without its tag-1000 decoration.
    w->setTagData(kiv::KivUtils::pointToString(Vec2(50, 60)));
    w->setVisible(false);
    w->setOpacity(0);
    w->addChild(Node::create(), 0, 1000);
    // Touch goes off at once and comes back only when the move is over, so the widget cannot be
    // grabbed on its way.
    f->restoreAndDisableWidget(w, 0.2f, 0);
    EXPECT_FALSE(w->isTouchEnabled());
    driver.advance(0.25);
    EXPECT_EQ(w->getPosition(), Vec2(50, 60));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getOpacity(), 255);
    EXPECT_TRUE(w->isTouchEnabled());
    EXPECT_EQ(w->getChildByTag(1000), nullptr);
}

// Both windows hear the same notification. The one that started the video knows its key and is
// paid; that is used up by the first post, so the second pays nobody. The refresh is not tied to
// the payment and happens in both windows for both posts.
TEST_F(FormTest, OneWatchedVideoPaysOnceAndOnlyTheWindowThatAskedForIt) {
    auto* asker = new PayingForm(WINDOW_ID_REWARD);
    auto* other = new PayingForm(WINDOW_ID_STUDY_ROOM);
    asker->init();
    other->init();
    asker->addVideoListener();
    other->addVideoListener();
    asker->showRewardVideo("Video_Reward");
    EXPECT_EQ(calls("playRewardVideo"), 1u);
    NotificationCenter::getInstance().postNotification("ENotify_Finish_WatchVideo");
    NotificationCenter::getInstance().postNotification("ENotify_Finish_WatchVideo");
    EXPECT_EQ(asker->paid, std::vector<std::string>{"Video_Reward"});
    EXPECT_TRUE(other->paid.empty());
    EXPECT_EQ(asker->refreshes, 2);
    EXPECT_EQ(other->refreshes, 2);
    // The windows came from new and were never put on a scene, so the test owns them. They stop
    // listening before they are released, so that no later post finds them.
    asker->removeVideoListener();
    other->removeVideoListener();
    asker->release();
    other->release();
}

TEST_F(FormTest, ItemEntryMovesItsImageOntoTheTargetAndMakesThatItsHome) {
    StandInForm* f = add(WINDOW_ID_KITCHEN);
    auto* image = ui::ImageView::create("imgs/hall/lock.png");
    image->setPosition(80, 120);
    image->setTouchEnabled(true);
    f->addChild(image);
    auto* target = ui::ImageView::create("imgs/hall/lock.png");
    target->setPosition(400, 500);
    f->addChild(target);
    ItemWidget* item = ItemFactory::getInstance()->create(image, GAME_ITEM_NORMAL, 0, "", "");
    ASSERT_NE(item, nullptr);
    driver.frames(1);
    bool done = false;
    f->playItemEnterAnimation(nullptr, target, item, [&done] { done = true; });
    // The item is disabled for the whole entry, the initial wait included, and enabled again once
    // it has arrived.
    EXPECT_FALSE(item->isEnabled());
    driver.advance(0.5);
    EXPECT_EQ(image->getPosition(), Vec2(80, 120)) << "it waits 0.5 s";
    // No drag during the entry.
    int touches = 0;
    item->_touchCallback = [&touches](ItemWidget*) { ++touches; };
    driver.drag(Vec2(80, 120), Vec2(300, 300), 5);
    EXPECT_EQ(touches, 0);
    driver.advance(0.3);
    EXPECT_FALSE(done);
    driver.advance(0.15);
    EXPECT_TRUE(done);
    EXPECT_EQ(image->getPosition(), Vec2(400, 500));
    // Arrival also rewrites the item's default position. Otherwise a later missed drag would carry
    // it back to (80, 120).
    EXPECT_EQ(item->getDefaultPosition(), Vec2(400, 500));
    EXPECT_TRUE(item->isEnabled());
    // A drag that misses flies back to the new home.
    driver.drag(Vec2(400, 500), Vec2(200, 200), 5);
    driver.advance(1.0);
    EXPECT_EQ(image->getPosition(), Vec2(400, 500));
}

TEST_F(FormTest, NullNodesAreIgnoredByTheAnimationsThatAllowThem) {
    StandInForm* f = add(WINDOW_ID_HALL);
    f->ButtonAction(nullptr);
    f->PulseNode(nullptr, 1.1f, 0.9f, 1, true, true);
    // Null is accepted for the callback as well as for the node.
    f->NodeElasticAppear(nullptr, nullptr, 0);
    Node* n = Node::create();
    f->addChild(n);
    bool done = false;
    f->NodeElasticAppear(n, [&done] { done = true; }, 0.1f);
    // The callback follows the delay and the animation together: with a delay of 0.1 s it is not
    // there at 0.75 s and has come by 0.85 s.
    driver.advance(0.75);
    EXPECT_FALSE(done);
    driver.advance(0.1);
    EXPECT_TRUE(done);
    EXPECT_NEAR(n->getScale(), 1.0f, 1e-3);
}

}  // namespace
