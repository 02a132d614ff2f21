// The game's host bridge over JNI against a HostActivity that has none of the library's methods.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/host_contract.h"
#include "engine/notification.h"
#include "engine/store.h"
#include "framework/KivSDK.h"
#include "jvm_fixture.h"

using java_test::hostCalls;
using java_test::JavaHostTest;
using java_test::takePendingException;
using testing_support::LogCapture;

namespace {

// Calls the game's KivSDK in a JVM whose HostActivity lacks the methods it looks up, and checks
// that the game carries on: operations do nothing, queries answer false or an empty text, and no
// Java exception stays pending. The fixture first switches the ads flag on, so that calls gated by
// it get as far as the method lookup. The last test goes the other way, from a Java native method
// through a notification to an observer on the next frame.
KivSDK* sdk() { return KivSDK::getInstance(); }

class BareHost : public JavaHostTest {
protected:
    void SetUp() override {
        JavaHostTest::SetUp();
        // With the flag off, gated calls such as showPopAD would stop before the bridge, and the
        // tests would pass without a single lookup by them.
        engine::KeyValueStore::getInstance().setBoolForKey("Enum_SaveID_IsShowAd", true);
    }
};

TEST_F(BareHost, EveryOperationDoesNothingAndEveryQueryAnswersFalseOrEmpty) {
    const std::function<void()> calls[] = {
        [] { sdk()->showBannerAD(); },         [] { sdk()->hideBannerAD(); },
        [] { sdk()->share("text"); },          [] { sdk()->comment(); },
        [] { sdk()->shareToEmail("hi"); },     [] { sdk()->showPopAD(); },
        [] { sdk()->exitAD(); },               [] { sdk()->flushCapturePicture("/tmp/p.jpg"); },
        [] { sdk()->showOptAD(1, 2, 3, 4); },  [] { sdk()->hideOptAD(); },
        [] { sdk()->showParentsMail(); },      [] { sdk()->playVideo(); },
        [] { sdk()->showNativeAdForLoading(); }, [] { sdk()->hideNativeAd(); },
        [] { sdk()->showNativeAdWithRect(-1, -1, 640, 200, 0); }, [] { sdk()->clickDevAd(); },
        [] { sdk()->showUmEvent("enter_kitchen"); }, [] { sdk()->showOnLoadAd(); },
        [] { sdk()->showNativeAd(); },
    };
    const std::function<bool()> queries[] = {
        [] { return sdk()->canShowOptAD(); },  [] { return sdk()->canPlayVideo(); },
        [] { return sdk()->haveNativeAd(); },  [] { return sdk()->haveDevAd(); },
        [] { return sdk()->isNativeWithNgs(); }, [] { return sdk()->isNetworkAvailable(); },
        [] { return sdk()->isSubmitCheckEnviorment(); },
    };
    // The second round repeats the calls after their lookups have failed once, so a failure that
    // leaves bad state behind shows up too.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : calls) {
            c();
            // Checked after each call, so that an exception is pinned to the call that left it and
            // does not disturb the JNI calls after it.
            ASSERT_FALSE(takePendingException());
        }
        for (const auto& q : queries) {
            EXPECT_FALSE(q());
            ASSERT_FALSE(takePendingException());
        }
        // getCaptureImgPath(int) is there, but not under "()Ljava/lang/String;".
        EXPECT_EQ(sdk()->getCaptureImgPath(), "");
        ASSERT_FALSE(takePendingException());
    }
    EXPECT_EQ(hostCalls(), std::vector<std::string>{}) << "a method of that name but another signature ran";
}

TEST_F(BareHost, MissingMethodsAreLoggedAndTheVideoCallsSaySo) {
    LogCapture log;
    sdk()->playVideo();
    sdk()->canPlayVideo();
    sdk()->getCaptureImgPath();
    EXPECT_TRUE(log.contains("playRewardVideo isHaved = false"));
    EXPECT_TRUE(log.contains("canPlayVideo isHaved = false"));
    EXPECT_TRUE(log.contains("no static method org/dusterkin/app/HostActivity.getCaptureImgPath ()Ljava/lang/String;"));
    EXPECT_FALSE(takePendingException());
}

TEST_F(BareHost, TheNativeCallbacksStillReachTheGame) {
    startScene();
    std::vector<int> got;
    // A payload that is no Integer is recorded as -1, which cannot pass for the expected 25. The
    // lambda holds `got` by reference, so the observer has to be removed before the test returns.
    engine::NotificationCenter::getInstance().addObserver(this, kNotifyOfferWallReward, [&](engine::Ref* payload) {
        auto* amount = dynamic_cast<engine::Integer*>(payload);
        got.push_back(amount ? amount->getValue() : -1);
    });
    java_test::callHostVoid("finishgift", "(I)V", (jint)25);
    frames(1);
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    EXPECT_EQ(got, std::vector<int>{25});
}

}  // namespace
