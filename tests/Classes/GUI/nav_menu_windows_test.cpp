// The navigation menu opens the earn-coins, photo and got-item windows through the game's window makers.
#include "GUI/WindowMakers.h"
#include "GUI/WindowTable.h"
#include "GUI/NavMenuForm.h"
#include "GUI/reward/BuySuccessForm.h"
#include "GUI/reward/RewardForm.h"
#include "minigame/MiniGTools.h"
#include "GUI/reward/PhotoForm.h"
#include "engine/render_texture.h"
#include "support/game_fixture.h"

using namespace engine;

namespace {

// The reward windows from the window table, a recorded got-item pop-up.
class MenuEntryTest : public GameTest {
protected:
    // The base fixture is set up before windows are provided. Recording the got-item pop-ups
    // replaces the real one, so a test that needs the real pop-up calls
    // WindowTable::restoreDefaults() first.
    void SetUp() override {
        GameTest::SetUp();
        provideTableWindows({WINDOW_ID_REWARD, WINDOW_ID_PHOTO, WINDOW_ID_PAY_CHECK, WINDOW_ID_VIDEO_REWARD,
                             WINDOW_ID_VIDEO_GET_GIFT});
        recordGotItemPopups();
    }
    // Null means either that no form is registered under the id or that the registered form is of
    // another class, so one null check in a test covers both.
    template <class T>
    T* registered(WINDOW_ID id) const {
        return dynamic_cast<T*>(UIManager::getInstance()->findForm(id));
    }
};

TEST_F(MenuEntryTest, TheWindowTableMakesTheseWindows) {
    WindowTable::restoreDefaults();
    for (int id : {WINDOW_ID_REWARD, WINDOW_ID_PHOTO, WINDOW_ID_PAY_CHECK, WINDOW_ID_VIDEO_REWARD,
                   WINDOW_ID_VIDEO_GET_GIFT}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(WindowMakers::has(id));
        // The RefPtr holds the new form until the end of the loop pass, as nothing here adds it to
        // a scene.
        RefPtr<Form> f(WindowMakers::make(id));
        ASSERT_NE(f.get(), nullptr);
        EXPECT_EQ(f->getWindowID(), id);
    }
    EXPECT_FALSE(WindowMakers::has(WINDOW_ID_TOY_REPAIR)) << "sub-rooms are made by their rooms";
    EXPECT_FALSE(WindowMakers::has(WINDOW_ID_GUIDE)) << "ids without a row";
}

TEST_F(MenuEntryTest, AskingForMoreCoinsOpensTheEarnCoinsWindowOverTheGame) {
    startGame();
    ASSERT_NE(menu(), nullptr);
    // The window is asked for by notification, with no call on the menu itself, so the menu has to
    // exist before the post.
    NotificationCenter::getInstance().postNotification("ENotify_ShowShopForm");
    driver.frames(1);
    auto* earn = registered<RewardForm>(WINDOW_ID_REWARD);
    ASSERT_NE(earn, nullptr);
    EXPECT_EQ(earn->getParent(), GameScene::running());
    EXPECT_EQ(earn->getLocalZOrder(), 10);
}

TEST_F(MenuEntryTest, TheCaptureButtonPhotographsTheCurrentWindow) {
    GameScene* gs = startGame();
    menu()->showCaptureForm(nullptr);
    driver.frames(1);
    auto* photo = registered<PhotoForm>(WINDOW_ID_PHOTO);
    ASSERT_NE(photo, nullptr);
    // The first check ties the picture to the scene's current window, the second fixes that window
    // as the hall, so two equal but wrong ids can't pass.
    EXPECT_EQ(photo->getCapturedWindowID(), gs->getCurrentForm());
    EXPECT_EQ(photo->getCapturedWindowID(), WINDOW_ID_HALL);
    std::vector<uint8_t> px;
    photo->getCapture()->readPixels(px);
    size_t opaque = 0;
    // Each pixel takes four bytes with alpha last, hence the start at 3 and the step of 4. With
    // 400 bytes there are 100 pixels, and more than 50 must be fully opaque.
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] == 255;
    EXPECT_GT(opaque, px.size() / 4 / 2) << "the hall fills most of the picture";
}

TEST_F(MenuEntryTest, AWonMiniGameEndsInTheRealPopupWhoseTapRefreshesTheCoinsAndClosesTheWindow) {
    WindowTable::restoreDefaults();
    startGame();
    countPosts("ENotify_Refresh");
    NotificationCenter::getInstance().postNotification("ENotify_ShowShopForm");
    driver.frames(1);
    // This reference keeps the window object alive after it closes, so that attached() can still
    // be asked about it at the end.
    RefPtr<RewardForm> earn(registered<RewardForm>(WINDOW_ID_REWARD));
    ASSERT_NE(earn.get(), nullptr);
    earn->onMiniGameResult(MINI_GAME_RESULT_SUCCESS);
    // The coins are saved as soon as the result arrives, before the pop-up shows. The same 30 is
    // expected at the end, so neither the tap nor the closing pays again.
    EXPECT_EQ(coins(), 30);
    driver.advance(1.05);
    auto* popup = registered<BuySuccessForm>(WINDOW_ID_BUY_SUCCESS);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), earn.get());
    // Showing the pop-up must not refresh the coins; the one refresh comes from the tap below.
    EXPECT_EQ(posts("ENotify_Refresh"), 0);
    driver.advance(1.0);
    ASSERT_TRUE(driver.tap(popup->getLayer()));
    driver.advance(0.1);
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    driver.advance(0.5);
    EXPECT_FALSE(attached(earn.get()));
    EXPECT_EQ(coins(), 30);
}

// Each case starts from 10 coins, takes one payment and closes the window with the back key. A
// video ends at 20 and a mini game at 40, and the menu's text must agree with the save in both.
TEST_F(MenuEntryTest, TheMenusCoinTextEndsEqualToTheSavedCoinsWhateverPathAPaymentTakes) {
    struct Case {
        const char* what;
        bool miniGame;      // else a reward video
        bool watchedLate;   // the video is reported after the window has gone
        double closeAfter;  // seconds from the payment to the back key
    };
    const Case cases[] = {
        {"video, closed 0.5 s after the payment", false, false, 0.5},
        {"video, closed at once", false, false, 0.0},
        {"mini game, closed 0.6 s after the payment", true, false, 0.6},
        {"video watched after the window has gone", false, true, 0.0},
    };
    WindowTable::restoreDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The coins are set before the game starts because the new menu's text is expected to read
        // 10 straight away.
        setCoins(10);
        startGame();
        host->setAnswer("canPlayVideo", true);
        auto* gold = dynamic_cast<ui::TextBMFont*>(Form::getChildWidgetByName(menu(), "Fnt_Gold"));
        ASSERT_NE(gold, nullptr);
        EXPECT_EQ(gold->getString(), "10");
        NotificationCenter::getInstance().postNotification("ENotify_ShowShopForm");
        driver.advance(1.0);
        RefPtr<RewardForm> earn(registered<RewardForm>(WINDOW_ID_REWARD));
        ASSERT_NE(earn.get(), nullptr);
        if (c.miniGame) {
            earn->onMiniGameResult(MINI_GAME_RESULT_SUCCESS);
        } else {
            ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(earn.get(), "Btn_Video")));
            driver.advance(0.25);
            // In the late case the video's report is held back here and fired only after the
            // window has been detached.
            if (!c.watchedLate) {
                host->fireCallback([] { nativeFinishWatchView(nullptr, nullptr); });
                driver.frames(1);
            }
        }
        // With 0.0 the back key follows the payment without further delay, the tightest order of
        // payment and closing in the table.
        driver.advance(c.closeAfter);
        EXPECT_TRUE(driver.back());
        driver.advance(1.5);
        EXPECT_FALSE(attached(earn.get()));
        if (c.watchedLate) {
            // The window has left the scene by now, though earn still holds the object. The
            // payment must still reach both the save and the menu's text.
            host->fireCallback([] { nativeFinishWatchView(nullptr, nullptr); });
            driver.frames(1);
        }
        EXPECT_EQ(coins(), c.miniGame ? 40 : 20);
        EXPECT_EQ(gold->getString(), std::to_string(coins())) << "the menu shows the saved coins";
    }
}

}  // namespace
