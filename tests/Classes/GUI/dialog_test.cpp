// The message dialog's results by button tag, the rate dialog, and the story dialog line by line.
#include "Entity/ItemList.h"
#include "Entity/MessageList.h"
#include "GUI/UIDialogForm.h"
#include "window_fixture.h"

using namespace engine;

namespace {

// Every test starts on a plain running scene. Dialogs are opened through open(), tapped through
// the driver, and their callbacks write into a Result that the test reads after the closing
// animation.
class DialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        startScene();
    }
    // The -1 means that no button was reported; at holds the clock time of the last report.
    struct Result {
        int calls = 0;
        int value = -1;
        double at = 0;
    };
    AlertDialog* open(AlertDialog* d) {
        d->show();
        // The opening animation is given time to finish, so the dialog is ready for taps when this
        // returns.
        driver.advance(0.25);
        return d;
    }
    // The callback keeps a reference to the Result, which must therefore outlive the dialog's
    // closing.
    AlertDialog::Callback recorder(Result& r) {
        return [&r](AlertDialogButtonEnum b) {
            ++r.calls;
            r.value = b;
            r.at = Clock::now();
        };
    }
    std::string label(AlertDialog* d, const char* panel) {
        // The lookup goes through the named panel first, so a Label_Content elsewhere in the
        // dialog is not taken by mistake. A missing panel gives null, which the second lookup
        // accepts, and the cast turns a missing or different widget into null as well.
        auto* t = dynamic_cast<ui::Text*>(Form::getChildWidgetByName(Form::getChildWidgetByName(d, panel), "Label_Content"));
        return t ? t->getString() : "<none>";
    }
};

// Covers both layouts of the message dialog: the Yes and No pair when confirm is true, the single
// OK button when it is false.
TEST_F(DialogTest, MessageDialogReportsTheTagOfThePressedButtonAfterItsClosingAnimation) {
    struct Case {
        int msg;
        bool confirm;
        const char* button;
        int result;
    } cases[] = {{10, true, "Btn_Yes", ALERT_BUTTON_YES},
                 {1, true, "Btn_No", ALERT_BUTTON_NO},
                 {3, false, "Btn_OK", ALERT_BUTTON_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Result r;
        AlertDialog* d = open(AlertDialog::createDialog(c.msg, c.confirm, recorder(r)));
        // The dialog takes itself off the scene when it closes; this reference keeps it alive so
        // that its parent can still be read.
        RefPtr<AlertDialog> keep(d);
        EXPECT_EQ(visible("Btn_Yes"), c.confirm);
        EXPECT_EQ(visible("Btn_No"), c.confirm);
        EXPECT_EQ(visible("Btn_OK"), !c.confirm);
        EXPECT_EQ(label(d, "Panel_Dialog"), MessageList::getInstance()->getMessageByID(c.msg)->MessageName);
        ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(d, c.button))) << driver.lastError();
        const double tapped = Clock::now();
        // A second press while the dialog closes changes nothing.
        EXPECT_TRUE(driver.tap(Form::getChildWidgetByName(d, c.button)));
        // The report is due about 0.3 s after the tap. At 0.2 s there must be none, and at 0.35 s
        // exactly one.
        driver.advance(0.2);
        EXPECT_EQ(r.calls, 0);
        driver.advance(0.15);
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.value, c.result);
        EXPECT_NEAR(r.at - tapped, 0.3, 0.05);
        EXPECT_EQ(d->getParent(), nullptr) << "the dialog removes itself";
        // The extra half second would reveal a late second report from the repeated press.
        driver.advance(0.5);
        EXPECT_EQ(r.calls, 1);
    }
}

TEST_F(DialogTest, DialogWithoutCallbackOrMessageStillWorks) {
    // No message has the id 999, and there is no callback to run at the end, yet the dialog must
    // still open and close.
    AlertDialog* d = open(AlertDialog::createDialog(999, false, nullptr));
    RefPtr<AlertDialog> keep(d);
    EXPECT_EQ(label(d, "Panel_Dialog"), "");
    EXPECT_FALSE(d->hasNativeAd());
    ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(d, "Btn_OK")));
    driver.advance(0.35);
    EXPECT_EQ(d->getParent(), nullptr);
}

// The same dialog class is used with its message panel hidden. The rate button reports and makes
// the host call, while the close button only takes the dialog away.
TEST_F(DialogTest, RateDialogReportsRateAndOpensTheStoreButCloseReportsNothing) {
    Result r;
    AlertDialog* d = open(AlertDialog::createRateDialog(recorder(r)));
    EXPECT_FALSE(visible("Panel_Dialog"));
    EXPECT_TRUE(visible("Btn_RATE"));
    EXPECT_FALSE(visible("Btn_Video"));
    EXPECT_FALSE(visible("Panel_Rate_Start"));
    ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(d, "Btn_RATE")));
    driver.advance(0.35);
    EXPECT_EQ(r.value, ALERT_BUTTON_RATE);
    EXPECT_EQ(calls("comment"), 1u);

    Result closed;
    d = open(AlertDialog::createRateDialog(recorder(closed)));
    ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(d, "Btn_Close")));
    driver.advance(0.35);
    EXPECT_EQ(closed.calls, 0);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(DialogTest, ExitQuestionCarriesANativeAdvertisementWhenTheHostHasOne) {
    adsOn(true);
    host->setAnswer("isNativeLoaded", true);
    host->setAnswer("isNativeWithPop", true);
    AlertDialog* d = open(AlertDialog::createDialog(10, true, nullptr));
    EXPECT_TRUE(d->hasNativeAd());
    Node* img = Form::getChildWidgetByName(d, "Img_Dialog");
    // The picture sits at 700.8 + 10 = 710.8 on the 960 high screen and shrinks to nine tenths.
    EXPECT_FLOAT_EQ(img->getPositionY(), 960 * 0.73f + 10);
    EXPECT_FLOAT_EQ(img->getScale(), 0.9f);
    // The advertisement is not requested with the dialog but a moment later: 0.25 s after showing
    // there is no call, at 0.55 s there is one.
    EXPECT_EQ(calls("showNativeAdWithRect"), 0u);
    driver.advance(0.3);
    EXPECT_EQ(calls("showNativeAdWithRect"), 1u);
    // An OK message never asks for one.
    AlertDialog* ok = open(AlertDialog::createDialog(3, false, nullptr));
    EXPECT_FALSE(ok->hasNativeAd());
}

// The window first asks with message 8. Pressing the video button then either starts the video or,
// when the host has none ready, puts up message 5 in place of the question.
TEST_F(DialogTest, WatchVideoAskPlaysAVideoWhenTheHostHasOneAndElseSaysThereIsNone) {
    StandInForm* f = StandInForm::create(WINDOW_ID_REWARD, -1);
    Director::getInstance().getRunningScene()->addChild(f);
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        // Calls are counted per round, so the zero or one expected below belongs to this answer of
        // the host alone.
        host->clearCalls();
        host->setAnswer("canPlayVideo", ready);
        f->playVideo("Video_Reward", nullptr);
        driver.advance(0.25);
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs()[0]->getMsgID(), 8);
        EXPECT_TRUE(visible("Btn_Video"));
        EXPECT_FALSE(visible("Btn_RATE"));
        ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(dialogs()[0], "Btn_Video")));
        driver.advance(0.35);
        EXPECT_EQ(calls("playRewardVideo"), ready ? 1u : 0u);
        const auto ds = dialogs();
        ASSERT_EQ(ds.size(), ready ? 0u : 1u);
        if (!ready) {
            EXPECT_EQ(ds[0]->getMsgID(), 5);
            // The tip would otherwise stay on the scene, and the next round expects to find just
            // its own question.
            ds[0]->removeFromParent();
        }
    }
    EXPECT_EQ(f->getVideoKey(), "Video_Reward");
}

TEST_F(DialogTest, StoryDialogShowsOneLinePerTapThenReportsAndGoes) {
    auto* d = new UIDialogForm();
    ASSERT_TRUE(d->init());
    // The pool takes over the reference from new; the RefPtr below then keeps the dialog readable
    // after it has left the scene.
    d->autorelease();
    EXPECT_EQ(d->getSceneID(), 0);
    d->setSceneID(2);
    int reports = 0;
    // A false report would add 100, so a total of 1 proves exactly one report and that it was
    // true.
    d->setSubWindowCallback([&reports](bool done) { reports += done ? 1 : 100; });
    RefPtr<UIDialogForm> keep(d);
    d->show();
    // After a single frame the window is up but its first line is not, because that line comes by
    // a delayed call within the next 0.1 s.
    driver.frames(1);
    const auto lines = ItemList::getInstance()->getDialogListBySceneID(2);
    ASSERT_GE(lines.size(), 2u);
    auto* text = driver.find<ui::Text>("Txt_Message");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "");
    EXPECT_FALSE(visible("Img_Role_1"));
    driver.advance(0.1);
    EXPECT_EQ(text->getString(), lines[0]->Message);
    // Actor 0 shows the first picture, any other value the second; the two are not shown together.
    EXPECT_EQ(visible("Img_Role_1"), lines[0]->Actor == 0);
    EXPECT_EQ(visible("Img_Role_2"), lines[0]->Actor != 0);
    for (size_t k = 1; k < lines.size(); ++k) {
        ASSERT_TRUE(driver.tap("Panel_Dialog"));
        EXPECT_EQ(text->getString(), lines[k]->Message) << k;
        EXPECT_EQ(visible("Img_Role_2"), lines[k]->Actor != 0);
        driver.advance(0.1);
    }
    // The back key is taken by the dialog and does nothing.
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(reports, 0);
    ASSERT_TRUE(driver.tap("Panel_Dialog"));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(DialogTest, TapBeforeTheFirstLineShowsItAtOnceAndTheDelayedCallShowsTheSecond) {
    auto* d = new UIDialogForm();
    ASSERT_TRUE(d->init());
    d->autorelease();
    RefPtr<UIDialogForm> keep(d);
    d->setSceneID(1);
    d->show();
    driver.frames(1);
    const auto lines = ItemList::getInstance()->getDialogListBySceneID(1);
    ASSERT_GE(lines.size(), 3u);
    ASSERT_TRUE(driver.tap("Panel_Dialog"));
    auto* text = driver.find<ui::Text>("Txt_Message");
    EXPECT_EQ(text->getString(), lines[0]->Message);
    driver.advance(0.1);
    EXPECT_EQ(text->getString(), lines[1]->Message);
    EXPECT_EQ(d->getNextLine(), 2);
}

TEST_F(DialogTest, DialogsKeepTouchesFromTheWindowsBelow) {
    // The scene from SetUp is dropped because this test needs the real game scene, with the hall
    // under the dialog.
    Director::getInstance().reset();
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_SHOW_BOARD_TODAY, true);
    startGame();
    driver.advance(0.6);
    open(AlertDialog::createDialog(1, true, nullptr));
    // The tap goes to a point, not to a named widget, so whatever lies on top there receives it.
    const Vec2 room = engine::testing::Driver::centreOf(find("Panel_Module_1"));
    EXPECT_TRUE(driver.tap(room));
    // Choosing a room opens its story dialog after a short delay. Waiting 0.6 s makes its absence
    // mean that the room was never touched.
    driver.advance(0.6);
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_DIALOG), nullptr) << "the room took the tap";
}

TEST_F(DialogTest, StoryDialogWithNoLinesEndsAtTheFirstTap) {
    auto* d = new UIDialogForm();
    ASSERT_TRUE(d->init());
    d->autorelease();
    RefPtr<UIDialogForm> keep(d);
    // No lines exist for scene 77. Neither speaker appears, and the first tap already counts as
    // the one after the last line.
    d->setSceneID(77);
    bool done = false;
    d->setSubWindowCallback([&done](bool v) { done = v; });
    d->show();
    driver.advance(0.2);
    EXPECT_FALSE(visible("Img_Role_1"));
    EXPECT_FALSE(visible("Img_Role_2"));
    ASSERT_TRUE(driver.tap("Panel_Dialog"));
    EXPECT_TRUE(done);
    EXPECT_EQ(d->getParent(), nullptr);
}

}  // namespace
