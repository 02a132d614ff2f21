// The game's host bridge against the recording test host.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/notification.h"
#include "engine/store.h"
#include "engine/test_host.h"
#include "framework/KivSDK.h"
#include "support/engine_fixture.h"

using engine::TestHost;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// Runs the game's bridge against a host that records each call as text and answers only what a
// test has scripted.
class HostCalls : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _host = &TestHost::install();
    }
    void TearDown() override {
        // The observers refer to local variables of the test that added them, so they must be gone
        // before another notification is posted.
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        engine::HostBridge::getInstance().reset();
        EngineTest::TearDown();
    }
    static KivSDK* sdk() { return KivSDK::getInstance(); }
    // The absent state needs a deleted key and not a stored false, so that the default used for a
    // missing flag is tested as well.
    static void setAds(int state) {  // -1 absent, 0 off, 1 on
        auto& store = engine::KeyValueStore::getInstance();
        store.deleteValueForKey("Enum_SaveID_IsShowAd");
        if (state >= 0) store.setBoolForKey("Enum_SaveID_IsShowAd", state == 1);
    }
    TestHost* _host = nullptr;
};

// One row of the table of calls without a result. The expected text also serves as the source of
// the host method's name, which often differs from the bridge's: playVideo() calls
// playRewardVideo.
struct Call {
    const char* name;
    std::function<void()> run;
    const char* expected;  // the host call it makes
    bool gated;            // only while ads are on
};

// Built once and shared by two tests. The rows also fix what is passed on: share() takes a text
// but calls the host without it, while shareToEmail() hands its text over.
const std::vector<Call>& voidCalls() {
    static const std::vector<Call> calls = {
        {"showBannerAD", [] { KivSDK::getInstance()->showBannerAD(); }, "showBannerAD()", true},
        {"showPopAD", [] { KivSDK::getInstance()->showPopAD(); }, "showPopAD()", true},
        {"showOptAD", [] { KivSDK::getInstance()->showOptAD(1, 2, 300, 40); }, "showOptAD(1,2,300,40)", true},
        {"showNativeAdForLoading", [] { KivSDK::getInstance()->showNativeAdForLoading(); }, "showNativeAdForLoading()",
         true},
        {"showNativeAdWithRect", [] { KivSDK::getInstance()->showNativeAdWithRect(-1, 480, -1, 480, 0); },
         "showNativeAdWithRect(-1,480,-1,480,0)", true},
        {"showNativeAd", [] { KivSDK::getInstance()->showNativeAd(); }, "showNativeAd()", true},
        {"hideBannerAD", [] { KivSDK::getInstance()->hideBannerAD(); }, "hideBannerAD()", false},
        {"hideNativeAd", [] { KivSDK::getInstance()->hideNativeAd(); }, "hideNativeAd()", false},
        {"hideOptAD", [] { KivSDK::getInstance()->hideOptAD(); }, "hideOptAD()", false},
        {"exitAD", [] { KivSDK::getInstance()->exitAD(); }, "ExitAD()", false},
        {"showOnLoadAd", [] { KivSDK::getInstance()->showOnLoadAd(); }, "showOnLoadAds()", false},
        {"share", [] { KivSDK::getInstance()->share("look at my room"); }, "share()", false},
        {"comment", [] { KivSDK::getInstance()->comment(); }, "comment()", false},
        {"shareToEmail", [] { KivSDK::getInstance()->shareToEmail("hi"); }, "sendEmail(\"hi\")", false},
        {"flushCapturePicture", [] { KivSDK::getInstance()->flushCapturePicture("/tmp/p.png"); },
         "flushCameraEnviroment(\"/tmp/p.png\")", false},
        {"showParentsMail", [] { KivSDK::getInstance()->showParentsMail(); }, "showParentsMail()", false},
        {"playVideo", [] { KivSDK::getInstance()->playVideo(); }, "playRewardVideo()", false},
        {"clickDevAd", [] { KivSDK::getInstance()->clickDevAd(); }, "devAdClick()", false},
        {"showUmEvent", [] { KivSDK::getInstance()->showUmEvent("enter_kitchen"); },
         "censusEventTimes(\"enter_kitchen\")", false},
    };
    return calls;
}

TEST_F(HostCalls, AdvertisementsAreShownOnlyWhileTheAdsFlagIsSet) {
    // A missing flag counts as off, so gated calls are expected only for the last of the three
    // states; hiding, sharing and the other ungated calls are expected for all of them.
    for (int ads : {-1, 0, 1}) {
        setAds(ads);
        for (const Call& c : voidCalls()) {
            SCOPED_TRACE(std::string(c.name) + " ads " + std::to_string(ads));
            // Each row starts from an empty record, so exactly one call can be demanded of it.
            _host->clearCalls();
            c.run();
            const bool expectCall = !c.gated || ads == 1;
            if (expectCall) {
                ASSERT_EQ(_host->callStrings().size(), 1u);
                EXPECT_EQ(_host->callStrings()[0], c.expected);
                EXPECT_EQ(_host->calls()[0].className, "org/dusterkin/app/HostActivity");
            } else {
                EXPECT_TRUE(_host->calls().empty());
            }
        }
    }
}

TEST_F(HostCalls, QueriesAnswerTheHostOrFalse) {
    // The method is the name the host knows, under which the answer is scripted; several differ
    // from the name of the bridge function that asks.
    const struct {
        const char* method;
        std::function<bool()> ask;
        bool gated;
    } queries[] = {
        {"isNativeLoaded", [] { return KivSDK::getInstance()->haveNativeAd(); }, true},
        {"canPlayVideo", [] { return KivSDK::getInstance()->canPlayVideo(); }, false},
        {"canShowOptAD", [] { return KivSDK::getInstance()->canShowOptAD(); }, false},
        {"isDevAdSwitch", [] { return KivSDK::getInstance()->haveDevAd(); }, false},
        {"isNativeWithPop", [] { return KivSDK::getInstance()->isNativeWithNgs(); }, false},
        {"isNetworkAvailable", [] { return KivSDK::getInstance()->isNetworkAvailable(); }, false},
        {"canGoolge", [] { return KivSDK::getInstance()->isSubmitCheckEnviorment(); }, false},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.method);
        // Ads are on for the first part, so that a gated query gets through to the host and its
        // answer can be seen.
        setAds(1);
        EXPECT_FALSE(q.ask()) << "unscripted";
        _host->setAnswer(q.method, true);
        EXPECT_TRUE(q.ask());
        _host->setAnswer(q.method, 7);
        EXPECT_TRUE(q.ask()) << "a non-zero int is true";
        // The host still has its answer of 7 when the ads go off. A gated query that now gives
        // false therefore does so because of the flag and not because of the host.
        setAds(0);
        _host->clearCalls();
        EXPECT_EQ(q.ask(), !q.gated);
        EXPECT_EQ(_host->callCount(q.method), q.gated ? 0u : 1u) << "a gated query does not ask";
        _host->removeMethod(q.method);
        EXPECT_FALSE(q.ask()) << "missing method";
    }
}

TEST_F(HostCalls, AMissingMethodDoesNothingAndTheVideoCallsSayWhetherItWasFound) {
    setAds(1);
    // The host method's name is cut out of the expected text up to its bracket: sendEmail("hi")
    // gives sendEmail.
    for (const Call& c : voidCalls()) _host->removeMethod(std::string(c.expected).substr(0, std::string(c.expected).find('(')));
    // The ads are on, so the gated calls are not held back by the flag and also come to the point
    // where their method is missing.
    for (const Call& c : voidCalls()) c.run();
    EXPECT_TRUE(_host->calls().empty());

    LogCapture log;
    // playRewardVideo was removed above but canPlayVideo was not, since it is a query and has no
    // row in that table. The two log lines therefore differ.
    sdk()->playVideo();
    sdk()->canPlayVideo();
    EXPECT_TRUE(log.contains("playRewardVideo isHaved = false"));
    EXPECT_TRUE(log.contains("canPlayVideo isHaved = true"));
}

TEST_F(HostCalls, CapturePathIsEmptyUnlessTheHostGivesOne) {
    EXPECT_EQ(sdk()->getCaptureImgPath(), "") << "unscripted";
    // The space and the two-byte UTF-8 letter must come through unchanged.
    _host->setAnswer("getCaptureImgPath", std::string("/photos/room 1 \xC3\xA9.png"));
    EXPECT_EQ(sdk()->getCaptureImgPath(), "/photos/room 1 \xC3\xA9.png");
    _host->setAnswer("getCaptureImgPath", std::string());
    EXPECT_EQ(sdk()->getCaptureImgPath(), "");
    // A null string from the host is a separate case from an empty one, and it too must end as an
    // empty text.
    _host->setNullAnswer("getCaptureImgPath");
    EXPECT_EQ(sdk()->getCaptureImgPath(), "");
    _host->removeMethod("getCaptureImgPath");
    EXPECT_EQ(sdk()->getCaptureImgPath(), "");
}

TEST_F(HostCalls, PlatformAnswersNeedNoHost) {
    EXPECT_EQ(sdk()->getBannerHeight(), 0);
    EXPECT_FALSE(sdk()->isPhone());
    EXPECT_FALSE(sdk()->isPhoneX());
    EXPECT_FALSE(sdk()->isIOS());
    EXPECT_EQ(sdk()->getCurrTime().size(), 14u);
    // None of the answers above may be asked of the host, so the record stays empty.
    EXPECT_TRUE(_host->calls().empty());
}

// The host may call back from inside one of the game's own calls or from another thread. In both
// cases the notification has to wait for the next frame and arrive on the game thread; only a
// callback made directly on the game thread is delivered at once.
TEST_F(HostCalls, NativeCallbacksPostTheirNotificationsOnTheGameThread) {
    startScene();
    std::vector<std::string> got;
    const std::thread::id gameThread = std::this_thread::get_id();
    auto& nc = engine::NotificationCenter::getInstance();
    nc.addObserver(this, "ENotify_OfferWall_Reward", [&](engine::Ref* payload) {
        EXPECT_EQ(std::this_thread::get_id(), gameThread);
        auto* amount = dynamic_cast<engine::Integer*>(payload);
        // An ASSERT in a lambda leaves only the lambda, which is enough to keep the null pointer
        // from being read on the next line.
        ASSERT_NE(amount, nullptr);
        got.push_back("gift " + std::to_string(amount->getValue()));
    });
    nc.addObserver(this, "ENotify_Finish_WatchVideo", [&](engine::Ref* payload) {
        EXPECT_EQ(std::this_thread::get_id(), gameThread);
        // The video notification carries no payload, unlike the reward, which carries its amount.
        EXPECT_EQ(payload, nullptr);
        got.push_back("video");
    });

    // A host that answers a reward video as soon as it starts, as a phone's would later.
    _host->onCall("playRewardVideo", [this](const TestHost::Call&) {
        // The callback is fired while playVideo() is still running, which is the case where a
        // direct delivery would reach observers in the middle of the game's call.
        _host->fireCallback([] { nativeFinishWatchView(nullptr, nullptr); });
    });
    sdk()->playVideo();
    // This one comes from a second thread, so the thread checks in the observers have something to
    // catch.
    _host->fireCallbackFromThread([] { nativeFinishGift(nullptr, nullptr, 25); });
    EXPECT_TRUE(got.empty()) << "nothing arrives inside the host's call";
    frames(1);
    // One frame delivers both, in the order they were fired: the video came first, from inside
    // playVideo().
    EXPECT_EQ(got, (std::vector<std::string>{"video", "gift 25"}));

    // Posted directly on the game thread they arrive at once.
    LogCapture log;
    // No frame is run before the next check, so the observer must have been called within this
    // call. The negative amount is passed on as it is.
    nativeFinishGift(nullptr, nullptr, -3);
    EXPECT_EQ(got.back(), "gift -3");
    EXPECT_TRUE(log.contains("*******finishgift******"));
}

}  // namespace
