// The game's host bridge over JNI, against HostActivity and the JDK's own static methods in a real JVM.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/host_bridge.h"
#include "engine/host_contract.h"
#include "engine/jni_host.h"
#include "engine/notification.h"
#include "engine/store.h"
#include "framework/KivSDK.h"
#include "jvm_fixture.h"

using java_test::hostCalls;
using java_test::JavaHostTest;
using java_test::setHostAnswer;
using java_test::takePendingException;
using testing_support::LogCapture;

namespace {

KivSDK* sdk() { return KivSDK::getInstance(); }

// The key is deleted before anything is set, so -1 leaves no entry at all instead of the value an
// earlier pass stored. The ads test expects an absent flag to act like a false one.
void setAds(int state) {  // -1 absent, 0 off, 1 on
    auto& store = engine::KeyValueStore::getInstance();
    store.deleteValueForKey("Enum_SaveID_IsShowAd");
    if (state >= 0) store.setBoolForKey("Enum_SaveID_IsShowAd", state == 1);
}

using Strings = std::vector<std::string>;

// Base of the tests that reach the host through KivSDK or HostBridge. Its teardown makes a
// leftover Java exception fail the test that caused it, so the exception doesn't show up in a
// later one.
class JniBridge : public JavaHostTest {
protected:
    // Observers go first, because the lambdas registered under this fixture capture it and must
    // not outlive it. The exception check comes before the base teardown and also clears what it
    // finds.
    void TearDown() override {
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        EXPECT_FALSE(takePendingException()) << "a Java exception was left pending";
        JavaHostTest::TearDown();
    }
    // Besides the call log, a reset drops the scripted answers, so setHostAnswer has to come after
    // this call, not before it.
    void clearCalls() { java_test::callHostVoid("reset", "()V"); }
};

// One KivSDK call paired with the single line it must leave in the host's log.
struct Operation {
    const char* name;
    std::function<void()> run;
    // Spelled as the host logs it, which can differ from the KivSDK name: exitAD arrives as
    // ExitAD() and clickDevAd as devAdClick(). Arguments show only where the host logs them;
    // share() looks the same with and without text.
    const char* hostCall;  // what HostActivity's call log shows
    bool gated;            // only while ads are on
};

// The table covers the calls that return nothing. The hide calls are not gated, so an ad already
// on screen can still be taken down after the flag goes off. A null text for shareToEmail must
// arrive as an empty string. The lambdas look the SDK up when they run and capture nothing, so the
// static list can serve any test.
const std::vector<Operation>& voidOperations() {
    static const std::vector<Operation> ops = {
        {"showBannerAD", [] { sdk()->showBannerAD(); }, "showBannerAD()", true},
        {"showPopAD", [] { sdk()->showPopAD(); }, "showPopAD()", true},
        {"showOptAD", [] { sdk()->showOptAD(1, -2, 300, 40); }, "showOptAD(1,-2,300,40)", true},
        {"showNativeAdForLoading", [] { sdk()->showNativeAdForLoading(); }, "showNativeAdForLoading()", true},
        {"showNativeAdWithRect", [] { sdk()->showNativeAdWithRect(-1, 480, -1, 480, 0); },
         "showNativeAdWithRect(-1,480,-1,480,0)", true},
        {"showNativeAd", [] { sdk()->showNativeAd(); }, "showNativeAd()", true},
        {"hideBannerAD", [] { sdk()->hideBannerAD(); }, "hideBannerAD()", false},
        {"hideNativeAd", [] { sdk()->hideNativeAd(); }, "hideNativeAd()", false},
        {"hideOptAD", [] { sdk()->hideOptAD(); }, "hideOptAD()", false},
        {"exitAD", [] { sdk()->exitAD(); }, "ExitAD()", false},
        {"showOnLoadAd", [] { sdk()->showOnLoadAd(); }, "showOnLoadAds()", false},
        {"share", [] { sdk()->share("look at my room \xF0\x9F\x8F\xA0"); }, "share()", false},
        {"share (empty)", [] { sdk()->share(""); }, "share()", false},
        {"comment", [] { sdk()->comment(); }, "comment()", false},
        {"shareToEmail", [] { sdk()->shareToEmail("hi \"mum\""); }, "sendEmail(\"hi \"mum\"\")", false},
        {"shareToEmail (null)", [] { sdk()->shareToEmail(nullptr); }, "sendEmail(\"\")", false},
        {"flushCapturePicture", [] { sdk()->flushCapturePicture("/tmp/p.jpg"); },
         "flushCameraEnviroment(\"/tmp/p.jpg\")", false},
        {"showParentsMail", [] { sdk()->showParentsMail(); }, "showParentsMail()", false},
        {"clickDevAd", [] { sdk()->clickDevAd(); }, "devAdClick()", false},
        {"showUmEvent", [] { sdk()->showUmEvent("enter_kitchen"); }, "censusEventTimes(\"enter_kitchen\")", false},
    };
    return ops;
}

// Runs each operation under each of the three flag states. The whole log is compared, so a gated
// call that slips through, a call made twice and an extra call all fail.
TEST_F(JniBridge, AdvertisementsReachTheHostOnlyWhileTheAdsFlagIsSet) {
    for (int ads : {-1, 0, 1}) {
        setAds(ads);
        for (const Operation& op : voidOperations()) {
            SCOPED_TRACE(std::string(op.name) + ", ads " + std::to_string(ads));
            clearCalls();
            op.run();
            if (!op.gated || ads == 1)
                EXPECT_EQ(hostCalls(), Strings{op.hostCall});
            else
                EXPECT_EQ(hostCalls(), Strings{});
            // Fatal, unlike the checks above it: most JNI functions may not be called while an
            // exception is pending, so going on would blur the results of the operations that
            // follow.
            ASSERT_FALSE(takePendingException());
        }
        // The gated query does not even ask while ads are off.
        clearCalls();
        // Scripted to true so that a false result can come only from the ads gate, not from the
        // host's own default, which is false.
        setHostAnswer("isNativeLoaded", java_test::javaBoolean(true));
        EXPECT_EQ(sdk()->haveNativeAd(), ads == 1) << "ads " << ads;
        EXPECT_EQ(hostCalls(), ads == 1 ? Strings{"isNativeLoaded()"} : Strings{}) << "ads " << ads;
    }
}

// Ads are switched on first because haveNativeAd would otherwise answer false without asking the
// host. Each query is checked once unscripted and then with both answers, so a constant or
// inverted result cannot pass.
TEST_F(JniBridge, QueriesGiveTheHostsBooleans) {
    setAds(1);
    const struct {
        const char* method;
        std::function<bool()> ask;
        // Only canPlayVideo is true by default, since a freshly reset host has no video running.
        bool unscripted;  // what HostActivity answers by itself
    } queries[] = {
        {"isNativeLoaded", [] { return sdk()->haveNativeAd(); }, false},
        {"canPlayVideo", [] { return sdk()->canPlayVideo(); }, true},
        {"canShowOptAD", [] { return sdk()->canShowOptAD(); }, false},
        {"isDevAdSwitch", [] { return sdk()->haveDevAd(); }, false},
        {"isNativeWithPop", [] { return sdk()->isNativeWithNgs(); }, false},
        {"isNetworkAvailable", [] { return sdk()->isNetworkAvailable(); }, false},
        {"canGoolge", [] { return sdk()->isSubmitCheckEnviorment(); }, false},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.method);
        clearCalls();
        EXPECT_EQ(q.ask(), q.unscripted);
        for (bool answer : {true, false}) {
            setHostAnswer(q.method, java_test::javaBoolean(answer));
            EXPECT_EQ(q.ask(), answer);
        }
        // Three entries: the unscripted question, then the ones answered true and false. Nothing
        // is cached between them, and scripting an answer leaves no entry of its own.
        EXPECT_EQ(hostCalls(), Strings(3, std::string(q.method) + "()"));
    }
}

TEST_F(JniBridge, CapturePathIsTheHostsUtf8TextOrEmpty) {
    // By itself the host answers a path inside its save folder.
    const std::string own = sdk()->getCaptureImgPath();
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(own.rfind(_tmp + "/", 0), 0u) << own;
    EXPECT_EQ(own.substr(own.size() - std::string("/capture.jpg").size()), "/capture.jpg");

    const struct {
        const char* name;
        // Separates a null Java reference from an empty Java string; both must come out as empty
        // text.
        bool null;
        std::string answer;
        std::string expected;
    } cases[] = {
        {"null", true, "", ""},
        {"empty", false, "", ""},
        {"ascii", false, "/photos/room 1.jpg", "/photos/room 1.jpg"},
        {"two-byte", false, "/photos/\xC3\xA9t\xC3\xA9.jpg", "/photos/\xC3\xA9t\xC3\xA9.jpg"},
        {"three-byte", false, "/\xE5\x86\x99\xE7\x9C\x9F/\xE9\x83\xA8\xE5\xB1\x8B.jpg",
         "/\xE5\x86\x99\xE7\x9C\x9F/\xE9\x83\xA8\xE5\xB1\x8B.jpg"},
        {"beyond the BMP", false, "/photos/\xF0\x9F\x8F\xA0.jpg", "/photos/\xF0\x9F\x8F\xA0.jpg"},
    };
    // The last case guards the decoding. Java holds that character as two surrogates, and JNI's
    // modified UTF-8 would give six bytes for it where standard UTF-8 has the four expected here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // setHostAnswer deletes the reference it is given, so a new Java string is made for each
        // case.
        setHostAnswer("getCaptureImgPath", c.null ? nullptr : java_test::javaString(c.answer));
        EXPECT_EQ(sdk()->getCaptureImgPath(), c.expected);
    }
}

TEST_F(JniBridge, TextsReachTheHostAsTheSameCharacters) {
    const std::string texts[] = {
        "plain",
        "caf\xC3\xA9 \xE5\x86\x99\xE7\x9C\x9F",  // two and three bytes
        "house \xF0\x9F\x8F\xA0 and \xF0\x9F\xA7\xB9",  // beyond the BMP: a surrogate pair in Java
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        clearCalls();
        sdk()->shareToEmail(t.c_str());
        sdk()->showUmEvent(t.c_str());
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma in the list would split the macro's arguments.
        EXPECT_EQ(hostCalls(), (Strings{"sendEmail(\"" + t + "\")", "censusEventTimes(\"" + t + "\")"}));
    }
    // A byte that is no UTF-8 arrives as the replacement character, not as a broken string.
    clearCalls();
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape. The expected bytes EF BF BD are U+FFFD, with the letters on both sides kept.
    sdk()->shareToEmail("a\xFF" "b");
    EXPECT_EQ(hostCalls(), Strings{"sendEmail(\"a\xEF\xBF\xBD" "b\")"});
}

// Every kind of argument and answer the bridge passes (int, boolean, float and text; boolean, int,
// float and text answers) crosses JNI unchanged, in its place. The JDK's own static methods answer
// with what they were given: each value would show a swap of places, an inverted boolean, a float
// taken as an int or a cut int.
TEST_F(JniBridge, EveryKindOfArgumentAndAnswerCrossesInItsPlaceUnchanged) {
    // Used in the subtractExact case: (intMin + 1) - 1 gives exactly intMin, while swapped
    // arguments would overflow and throw. Likewise Boolean.compare(true, false) is 1 but -1 when
    // swapped, and scalb(-1.5, 3) is -1.5 * 8 = -12.
    const int intMin = std::numeric_limits<int>::min();
    const struct {
        const char* cls;
        const char* name;
        const char* sig;
        std::vector<engine::HostArg> args;
        // The variant's type counts as well as its value: an int, float, boolean or text answer is
        // compared with an expectation of the same kind.
        engine::HostArg answer;
    } cases[] = {
        {"java/lang/String", "valueOf", "(Z)Ljava/lang/String;", {true}, "true"},
        {"java/lang/String", "valueOf", "(Z)Ljava/lang/String;", {false}, "false"},
        {"java/lang/Boolean", "compare", "(ZZ)I", {true, false}, 1},
        {"java/lang/Boolean", "parseBoolean", "(Ljava/lang/String;)Z", {"true"}, true},
        {"java/lang/Boolean", "parseBoolean", "(Ljava/lang/String;)Z", {"yes"}, false},
        {"java/lang/Integer", "toString", "(II)Ljava/lang/String;", {2147483647, 16}, "7fffffff"},
        {"java/lang/Math", "subtractExact", "(II)I", {intMin + 1, 1}, intMin},
        {"java/lang/Float", "floatToRawIntBits", "(F)I", {0.1f}, 0x3dcccccd},
        {"java/lang/Float", "compare", "(FF)I", {1.5f, -2.5f}, 1},
        {"java/lang/Math", "scalb", "(FI)F", {-1.5f, 3}, -12.0f},
        {"java/lang/Float", "parseFloat", "(Ljava/lang/String;)F", {"-0.1"}, -0.1f},
        {"java/lang/Integer", "parseInt", "(Ljava/lang/String;I)I", {"-ff", 16}, -255},
        {"java/lang/System", "getProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
         {"dusterkin.no.such.property", "fallback \xF0\x9F\x8F\xA0"}, "fallback \xF0\x9F\x8F\xA0"},
    };
    auto& bridge = engine::HostBridge::getInstance();
    // Fatal because the loop calls through this pointer directly.
    ASSERT_NE(bridge.getBackend(), nullptr);
    for (const auto& c : cases) {
        std::string call = std::string(c.cls) + "." + c.name + "(";
        // A comma is added unless the text still ends in the opening bracket, that is, before
        // every argument but the first.
        for (const engine::HostArg& a : c.args) call += (call.back() == '(' ? "" : ",") + a.toString();
        SCOPED_TRACE(call + ")");
        engine::MethodInfo info;
        ASSERT_TRUE(bridge.getStaticMethodInfo(info, c.cls, c.name, c.sig));
        // Goes to the backend itself, because its one call takes any signature and returns a value
        // that may be missing, which keeps "no answer" apart from false, 0 or empty text.
        const engine::HostValue got = bridge.getBackend()->callStaticMethod(info, c.args);
        EXPECT_FALSE(takePendingException());
        // A missing value must not be dereferenced below. The failure is recorded and the loop
        // goes on, so one bad case does not hide the rest.
        if (!got) {
            ADD_FAILURE() << "no answer";
            continue;
        }
        EXPECT_TRUE(*got == c.answer) << "answered " << got->toString() << ", not " << c.answer.toString();
    }
}

// JNI raises a Java error when a class or method lookup fails. The bridge has to clear it and
// report the failure through its return value and the log, or the next JNI call would run with an
// exception pending.
TEST_F(JniBridge, MissingClassesAndMethodsAreNotFoundAndLeaveNoException) {
    auto& bridge = engine::HostBridge::getInstance();
    const struct {
        const char* cls;
        const char* name;
        const char* sig;
    } missing[] = {
        {engine::kHostActivityClass, "noSuchMethod", "()V"},
        {engine::kHostActivityClass, "getCaptureImgPath", "()I"},    // the name under another signature
        {engine::kHostActivityClass, "showOptAD", "(III)V"},
        {engine::kHostActivityClass, "finishgift", "()V"},
        {"org/dusterkin/app/NoSuchHost", "showBannerAD", "()V"},
        {"org.dusterkin.app.HostActivity", "showBannerAD", "()V"},   // dots are no class path
    };
    for (const auto& m : missing) {
        SCOPED_TRACE(std::string(m.cls) + "." + m.name + m.sig);
        // A new capture for each case, so the message from an earlier lookup cannot satisfy the
        // check for this one.
        LogCapture log;
        engine::MethodInfo info;
        EXPECT_FALSE(bridge.getStaticMethodInfo(info, m.cls, m.name, m.sig));
        EXPECT_FALSE(takePendingException());
        EXPECT_TRUE(log.contains("no static method")) << "reported";
        // The info left by the failed lookup is used on purpose: a void call must do nothing and a
        // text call must give an empty string, again without an exception.
        bridge.callStaticVoidMethod(info);
        EXPECT_EQ(bridge.callStaticStringMethod(info), "");
        EXPECT_FALSE(takePendingException());
    }
    // Covers the whole loop: no failed lookup fell through to a host method of a similar name or
    // signature.
    EXPECT_EQ(hostCalls(), Strings{});
    // The bridge still works afterwards.
    sdk()->comment();
    EXPECT_EQ(hostCalls(), Strings{"comment()"});
}

// Covers a boolean, a text and a void call. Each must return normally with the exception already
// cleared, falling back to false or empty text.
TEST_F(JniBridge, AnExceptionOfTheHostIsClearedAndLogged) {
    setAds(1);
    setHostAnswer("canPlayVideo", java_test::javaException("no video service"));
    setHostAnswer("getCaptureImgPath", java_test::javaException("no camera"));
    setHostAnswer("showOptAD", java_test::javaException("no ads"));
    LogCapture log;
    // The host answers true here when unscripted, so false shows that the exception path was
    // taken.
    EXPECT_FALSE(sdk()->canPlayVideo());
    EXPECT_FALSE(takePendingException());
    EXPECT_EQ(sdk()->getCaptureImgPath(), "");
    EXPECT_FALSE(takePendingException());
    sdk()->showOptAD(1, 2, 3, 4);
    EXPECT_FALSE(takePendingException());
    EXPECT_TRUE(log.contains("java.lang.RuntimeException: no video service"));
    EXPECT_TRUE(log.contains("java.lang.RuntimeException: no camera"));
    EXPECT_TRUE(log.contains("canPlayVideo ()Z threw"));
    // The calls are in the log although they threw, so each one did reach the host, and the
    // exception from one did not stop the next.
    EXPECT_EQ(hostCalls(), (Strings{"canPlayVideo()", "getCaptureImgPath()", "showOptAD(1,2,3,4)"}));
    // Later calls go through as usual.
    java_test::callHostVoid("reset", "()V");
    // The reset has dropped the scripted exceptions, so the host's own answer, true, comes back.
    EXPECT_TRUE(sdk()->canPlayVideo());
}

// Adds a running scene and two observers that write down what the host's callbacks deliver, in
// order, and on which thread.
class JniCallbacks : public JniBridge {
protected:
    void SetUp() override {
        JniBridge::SetUp();
        // A skip in the base set-up only returns from that function, so without this check the
        // rest would run with no VM.
        if (IsSkipped()) return;
        startScene();
        auto& nc = engine::NotificationCenter::getInstance();
        // Registered under this fixture, which is how the teardown finds and removes it. A null
        // payload or one of another type makes the cast null and is recorded as such, so it shows
        // up in the comparison and does not crash.
        nc.addObserver(this, kNotifyOfferWallReward, [this](engine::Ref* payload) {
            auto* amount = dynamic_cast<engine::Integer*>(payload);
            _got.push_back(amount ? "gift " + std::to_string(amount->getValue()) : "gift without an amount");
            _threads.push_back(std::this_thread::get_id());
        });
        // This notification should carry no object; one that does is recorded under a different
        // text and fails the comparison.
        nc.addObserver(this, kNotifyFinishWatchVideo, [this](engine::Ref* payload) {
            _got.push_back(payload ? "video with an object" : "video");
            _threads.push_back(std::this_thread::get_id());
        });
    }
    Strings _got;
    // Grows in step with _got, one thread id for each delivery.
    std::vector<std::thread::id> _threads;
};

TEST_F(JniCallbacks, TheHostsNativeMethodsPostOnTheGameThreadsNextFrame) {
    LogCapture log;
    // As the host calls them: HostActivity.finishgift(25), bound by the JNI naming rule.
    java_test::callHostVoid("finishgift", "(I)V", (jint)25);
    java_test::callHostVoid("finishWatchView", "()V");
    // The native methods only queue the notification. Posting at once would run game code inside
    // the host's call, on whichever thread the host used.
    EXPECT_TRUE(_got.empty()) << "nothing arrives inside the host's call";
    // A single frame delivers both, in the order they were posted.
    frames(1);
    EXPECT_EQ(_got, (Strings{"gift 25", "video"}));
    EXPECT_TRUE(log.contains("*******finishgift******"));

    // From a thread of the host's own: still delivered on the game thread.
    std::thread other([] {
        // A JNIEnv belongs to one thread, so this thread has to get its own and cannot borrow the
        // fixture's.
        JNIEnv* env = engine::JniHost::getEnv();
        ASSERT_NE(env, nullptr);
        jclass cls = env->FindClass(engine::kHostActivityClass);
        ASSERT_NE(cls, nullptr);
        // The negative amount shows that the sign survives the trip into the notification.
        env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "finishgift", "(I)V"), (jint)-3);
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(cls);
    });
    // Joined before the frame runs, so the post is certain to be queued by then and the next frame
    // must deliver it.
    other.join();
    frames(1);
    EXPECT_EQ(_got, (Strings{"gift 25", "video", "gift -3"}));
    for (const auto& id : _threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Plays one reward video from start to finish and checks that the host refuses a second while the
// first is running.
TEST_F(JniCallbacks, AWatchedRewardVideoEndsInFinishWatchView) {
    ASSERT_TRUE(sdk()->canPlayVideo());
    sdk()->playVideo();
    EXPECT_FALSE(sdk()->canPlayVideo()) << "one video at a time";
    // The refused start still reaches the host and its log; it must not add a second finish
    // notification or restart the first video.
    sdk()->playVideo();
    frames(170);  // 2.83 s
    EXPECT_TRUE(_got.empty());
    // 190 frames in all, about 3.17 s at 60 a second, so the video must end between 2.83 s and
    // that point.
    frames(20);
    EXPECT_EQ(_got, Strings{"video"}) << "the second start was refused";
    EXPECT_TRUE(sdk()->canPlayVideo());
    EXPECT_EQ(hostCalls(), (Strings{"canPlayVideo()", "playRewardVideo()", "canPlayVideo()", "playRewardVideo()",
                                    "canPlayVideo()"}));
}

// Needs no VM, since the conversion works on plain strings. Modified UTF-8 differs from the
// standard form in two ways tested here: a zero byte becomes C0 80, because the text handed to JNI
// ends at the first zero, and characters above U+FFFF become two surrogates of three bytes each.
TEST(ModifiedUtf8, IsWhatNewStringUtfTakes) {
    const struct {
        // For U+1F3E0, subtracting 0x10000 leaves 0xF3E0. Its upper bits, 0x3C, give D83C, written
        // ED A0 BC, and its low ten bits, 0x3E0, give DFE0, written ED BF A0. In the malformed
        // cases each bad byte is replaced on its own, so the three bytes ED A0 80 give three
        // replacement characters.
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {std::string("a\0b", 3), "a\xC0\x80" "b"},
        {"\xC3\xA9\xE5\x86\x99", "\xC3\xA9\xE5\x86\x99"},
        {"\xF0\x9F\x8F\xA0", "\xED\xA0\xBC\xED\xBF\xA0"},   // U+1F3E0 as two surrogates
        {"\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},   // U+10FFFF
        {"\xFF", "\xEF\xBF\xBD"},
        {"\xC3", "\xEF\xBF\xBD"},                            // cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(engine::JniHost::toModifiedUtf8(c.in), c.out) << c.in;
}

}  // namespace
