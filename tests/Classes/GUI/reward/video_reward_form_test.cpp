// The video gift offer: the watched flag reported to the opener, the gift boxes it opens, the
// back key.
#include "GUI/reward/VideoGetGiftForm.h"
#include "GUI/reward/VideoRewardForm.h"
#include "GUI/WindowMakers.h"
#include "engine/skeleton.h"
#include "reward_window_fixture.h"

using namespace engine;

namespace reward_window_tests {
namespace {

// Drives the video gift offer by simulated taps and stepped time, and compares what reaches its
// opener, the host and the player's coins. open() starts the game, makes the window, installs a
// callback that collects its reports and waits until the buttons can be tapped; the tests then set
// the host's canPlayVideo answer before tapping, because the tap's delayed action depends on it.
// One tap leads to a report after 0.2 s and, if a video was asked, to the gift window 0.1 s later.
// Waits are chosen to land just before or just after those moments.
class VideoOfferTest : public RewardWindowTest {
protected:
    VideoRewardForm* open() {
        startGame();
        offer = dynamic_cast<VideoRewardForm*>(WindowMakers::make(WINDOW_ID_VIDEO_REWARD));
        EXPECT_NE(offer, nullptr);
        offer->show();
        offer->setSubWindowCallback([this](bool watched) { reports.push_back(watched); });
        // The reference keeps the window object alive after it has left the scene, so
        // attached(offer) and isWatched() can still be asked. The next open() replaces it.
        keep = offer;
        driver.advance(1.0);  // the buttons pop in after 0.6 s
        return offer;
    }
    VideoGetGiftForm* giftWindow() const {
        return dynamic_cast<VideoGetGiftForm*>(UIManager::getInstance()->findForm(WINDOW_ID_VIDEO_GET_GIFT));
    }
    bool tapButton(const char* name) { return driver.tap(Form::getChildWidgetByName(offer, name)); }

    VideoRewardForm* offer = nullptr;
    RefPtr<VideoRewardForm> keep;
    std::vector<bool> reports;
};

TEST_F(VideoOfferTest, AVideoRequestClosesTheOfferAndOpensTheGiftBoxesBeforeTheOfferHasGone) {
    open();
    EXPECT_GE(calls("hideOptAD"), 1u);
    host->setAnswer("canPlayVideo", true);
    ASSERT_TRUE(tapButton("Btn_Video"));
    driver.advance(0.15);
    EXPECT_EQ(calls("playRewardVideo"), 0u) << "the action runs 0.2 s after the release";
    driver.advance(0.05);
    EXPECT_EQ(calls("playRewardVideo"), 1u);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_TRUE(offer->isWatched());
    EXPECT_EQ(giftWindow(), nullptr);
    // The clock now stands 0.32 s after the tap: past the 0.3 s at which the boxes come, yet early
    // enough that both windows are present together.
    driver.advance(0.12);
    VideoGetGiftForm* gift = giftWindow();
    ASSERT_NE(gift, nullptr) << "0.1 s after the request";
    EXPECT_TRUE(attached(offer)) << "the offer is still shrinking away";
    EXPECT_EQ(gift->getParent(), GameScene::running());
    EXPECT_EQ(gift->getLocalZOrder(), 10);
    driver.advance(0.3);
    EXPECT_FALSE(attached(offer));
    EXPECT_TRUE(attached(gift));
    // The host's later report pays nothing and opens nothing more.
    host->fireCallback([] { nativeFinishWatchView(nullptr, nullptr); });
    driver.advance(0.5);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(coins(), 0);
}

TEST_F(VideoOfferTest, WithoutAVideoOrOnCloseTheOfferReportsFalseAndNoGiftOpens) {
    for (const char* button : {"Btn_Video", "Btn_Close"}) {
        SCOPED_TRACE(button);
        // One fixture object serves both rounds, so the reports of the first button have to go
        // before the second is tried.
        reports.clear();
        open();
        host->setAnswer("canPlayVideo", false);
        ASSERT_TRUE(tapButton(button));
        driver.advance(0.25);
        EXPECT_EQ(reports, std::vector<bool>{false});
        EXPECT_EQ(calls("playRewardVideo"), 0u);
        // Only the refused video explains itself with a dialog (number 5); a plain close shows
        // none, though both report false.
        EXPECT_EQ(dialogs(), std::string(button) == "Btn_Video" ? std::vector<int>{5} : std::vector<int>{});
        driver.advance(0.4);
        EXPECT_FALSE(attached(offer));
        EXPECT_EQ(giftWindow(), nullptr);
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST_F(VideoOfferTest, TheBackKeyIsTakenAndDoesNothing) {
    open();
    EXPECT_TRUE(driver.back());
    driver.advance(1.0);
    EXPECT_TRUE(attached(offer));
    EXPECT_TRUE(reports.empty());
}

TEST_F(VideoOfferTest, OnePressActsAndAVideoThatPlaysAlwaysBringsTheGift) {
    struct Case {
        const char* first;
        const char* second;
        // The gaps lie on either side of the 0.2 s action delay: at 0.05 s the first button's
        // action is still waiting, at 0.25 s it has already run.
        double gap;  // seconds from the first release to the second press
        bool video;  // the video plays (and the gift comes)
    };
    const Case cases[] = {
        {"Btn_Close", "Btn_Video", 0.25, false},  // the offer is shrinking: the video press is too late
        {"Btn_Close", "Btn_Video", 0.05, false},  // the close is still pending
        {"Btn_Video", "Btn_Close", 0.05, true},
        {"Btn_Video", "Btn_Close", 0.25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second + " after " + std::to_string(c.gap));
        reports.clear();
        host->clearCalls();
        open();
        host->setAnswer("canPlayVideo", true);
        // The point is taken before the first tap, while the offer still has its full size. Once
        // it shrinks, the button's own centre may no longer be where a finger would land.
        const Vec2 second = centre(Form::getChildWidgetByName(offer, c.second));
        ASSERT_TRUE(tapButton(c.first));
        driver.advance(c.gap);
        EXPECT_TRUE(driver.tap(second));
        driver.advance(1.0);
        EXPECT_EQ(calls("playRewardVideo"), c.video ? 1u : 0u);
        EXPECT_EQ(reports, std::vector<bool>{c.video}) << "one report, true exactly when a video was asked";
        EXPECT_EQ(giftWindow() != nullptr, c.video) << "a video that plays always brings the gift";
        EXPECT_FALSE(attached(offer));
        // A gift window left standing would make giftWindow() non-null in the next case, so it is
        // taken away and two frames pass before the next offer opens.
        if (VideoGetGiftForm* gift = giftWindow()) gift->removeFromParent();
        driver.frames(2);
    }
}

// The gift boxes come 0.1 s after the request: a switch in between closes the offer and pays the
// gift without boxes over the window that comes.
TEST_F(VideoOfferTest, AVideoAskedJustBeforeASwitchPaysItsGiftOnceWithNoBoxesOverTheNextWindow) {
    open();
    countPosts("ENotify_Refresh");
    host->setAnswer("canPlayVideo", true);
    ASSERT_TRUE(tapButton("Btn_Video"));
    // 0.21 s falls between the request at 0.2 s and the boxes at 0.3 s, the only stretch in which
    // a switch can separate the two. The two ASSERTs confirm that it was hit.
    driver.advance(0.21);
    ASSERT_EQ(calls("playRewardVideo"), 1u);
    ASSERT_EQ(giftWindow(), nullptr);
    gameScene()->showWinForm(WINDOW_ID_HALL);
    EXPECT_FALSE(attached(offer));
    driver.advance(1.0);
    EXPECT_TRUE(giftWindow() == nullptr || !attached(giftWindow())) << "no boxes over the new hall";
    // The amount is not fixed, so a range is accepted here, and the exact sum is kept in paid to
    // show that neither the host's late report nor six more seconds add to it.
    EXPECT_GE(coins(), 20);
    EXPECT_LE(coins(), 70);
    EXPECT_EQ(posts("ENotify_Refresh"), 1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    const int paid = coins();
    host->fireCallback([] { nativeFinishWatchView(nullptr, nullptr); });
    driver.advance(6.0);
    EXPECT_EQ(coins(), paid);
}

}  // namespace
}  // namespace reward_window_tests
