/*
 * Tests the path of a call from game code to the host, and of a callback on its way back. A lookup
 * fills a MethodInfo, and the typed call functions use it to check arguments and result kind
 * against the signature before the host records the call and gives its scripted answer. Callbacks
 * travel the other way: they are queued from the thread that posts them and run on the game thread
 * in a later frame. The bridge is a singleton shared by the tests, so the fixture resets it around
 * each one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/host_bridge.h"
#include "engine/host_contract.h"
#include "engine/test_host.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// The reset runs after the base set-up and before the base tear-down, so the bridge is cleared
// while the engine fixture is still in place. Without it, remembered lookups and already reported
// methods would leak into the next test and upset the log line counts.
class HostBridgeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        HostBridge::getInstance().reset();
    }
    void TearDown() override {
        HostBridge::getInstance().reset();
        EngineTest::TearDown();
    }
    HostBridge& bridge() { return HostBridge::getInstance(); }
    // Drops the bool that the lookup returns. A failed lookup is still visible to the caller,
    // because the returned MethodInfo then has found set to false.
    MethodInfo find(const char* name, const char* sig) {
        MethodInfo m;
        bridge().getStaticMethodInfo(m, kHostActivityClass, name, sig);
        return m;
    }
    // Adds each comparison as 0 or 1, so a line that holds the needle twice still counts once.
    size_t linesWith(const LogCapture& log, const std::string& needle) {
        size_t n = 0;
        for (const auto& l : log.lines()) n += l.find(needle) != std::string::npos;
        return n;
    }
};

TEST_F(HostBridgeTest, WithoutAHostEveryMethodIsMissingAndReportedOnce) {
    LogCapture log;
    // Three rounds ask for the same methods again, yet the line count below must equal the number
    // of methods, not three times that. A miss is therefore remembered per method and not logged
    // anew.
    for (int round = 0; round < 3; ++round) {
        for (const HostMethodSpec& m : hostContractMethods()) {
            MethodInfo info;
            EXPECT_FALSE(bridge().getStaticMethodInfo(info, kHostActivityClass, m.name, m.signature)) << m.name;
            EXPECT_FALSE(info.found);
        }
    }
    EXPECT_EQ(log.lines().size(), hostContractMethods().size());
    EXPECT_EQ(linesWith(log, "showOptAD (IIII)V"), 1u);

    // Calls through a method that was not found do nothing and answer nothing.
    MethodInfo canPlay = find("canPlayVideo", "()Z");
    MethodInfo path = find("getCaptureImgPath", "()Ljava/lang/String;");
    bridge().callStaticVoidMethod(find("showOptAD", "(IIII)V"), 1, 2, 3, 4);
    EXPECT_FALSE(bridge().callStaticBooleanMethod(canPlay));
    EXPECT_EQ(bridge().callStaticStringMethod(path), "");
    // A MethodInfo that has not been through a lookup behaves like a missing method and gives the
    // int default.
    EXPECT_EQ(bridge().callStaticIntMethod(MethodInfo()), 0);
}

TEST_F(HostBridgeTest, AMethodIsFoundOnlyByItsClassNameAndSignature) {
    TestHost& host = TestHost::install();
    host.removeMethod("showBannerAD");
    struct Case {
        const char* cls;
        const char* name;
        const char* sig;
        bool found;
    };
    // Each false row differs from a findable method in one respect: parameter count, result type,
    // class, letter case or removal from the host. A lookup that ignored any of these would turn a
    // row true.
    const Case cases[] = {
        {kHostActivityClass, "showOptAD", "(IIII)V", true},
        {kHostActivityClass, "showOptAD", "(III)V", false},
        {kHostActivityClass, "showOptAD", "(IIII)Z", false},
        {"org/other/Activity", "showOptAD", "(IIII)V", false},
        {kHostActivityClass, "showoptad", "(IIII)V", false},
        {kHostActivityClass, "showBannerAD", "()V", false},  // removed
        {kHostActivityClass, "hideBannerAD", "()V", true},
        {kHostActivityClass, "getCaptureImgPath", "()Ljava/lang/String;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.name + c.sig);
        MethodInfo info;
        EXPECT_EQ(bridge().getStaticMethodInfo(info, c.cls, c.name, c.sig), c.found);
        // The call is made for every row, found or not, as a void method without arguments. Among
        // the found rows, showOptAD wants four ints and getCaptureImgPath returns a text, so the
        // bridge must refuse both and leave only hideBannerAD.
        bridge().callStaticVoidMethod(info);
    }
    // Only the found void method with no arguments went through.
    EXPECT_EQ(host.callStrings(), std::vector<std::string>{"hideBannerAD()"});
}

TEST_F(HostBridgeTest, SignaturesAreParsedStrictly) {
    std::vector<HostType> params;
    HostType result;
    // The parameters must come out in signature order, so I, Z, F and the string class become Int,
    // Boolean, Float and String. The last type, after the bracket, is the result.
    ASSERT_TRUE(parseHostSignature("(IZFLjava/lang/String;)Ljava/lang/String;", params, result));
    EXPECT_EQ(params, (std::vector<HostType>{HostType::Int, HostType::Boolean, HostType::Float, HostType::String}));
    EXPECT_EQ(result, HostType::String);
    // The list covers missing brackets, a missing result, an unknown letter, void as a parameter,
    // trailing or leading characters, a class other than String, a class name without its
    // semicolon, and an array.
    for (const char* bad : {"", "V", "()", "(I", "(I)", "(X)V", "(V)V", "()VV", "(Ljava/lang/Object;)V",
                            "(Ljava/lang/String)V", "()[B", " ()V"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseHostSignature(bad, params, result));
    }
    // A bad signature is reported and never found, even by a host that claims it.
    TestHost& host = TestHost::install(false);
    host.addMethod("odd", "(X)V");
    // Capturing starts after addMethod, so the "bad signature" line must come from the lookup and
    // not from the host's registration.
    LogCapture log;
    MethodInfo info;
    EXPECT_FALSE(bridge().getStaticMethodInfo(info, TestHost::kDefaultClass, "odd", "(X)V"));
    EXPECT_TRUE(log.contains("bad signature"));
}

TEST_F(HostBridgeTest, CallsAreLoggedWithTheirArgumentsAndGameTime) {
    TestHost& host = TestHost::install();
    Director::getInstance().advance(1.0);
    bridge().callStaticVoidMethod(find("showOptAD", "(IIII)V"), 10, 20, 300, -1);
    bridge().callStaticVoidMethod(find("showNativeAdWithRect", "(IIIII)V"), -1, -1, 640, 200, 0);
    // Moves the clock on without going through Director. The next call must then be stamped 1.0 +
    // 0.5 = 1.5, while the first keeps 1.0.
    Clock::advance(0.5);
    // Here the text is a character literal and in the next call a std::string; both must fit a
    // String parameter. The expected call string shows that inner quotes are printed without
    // escaping.
    bridge().callStaticVoidMethod(find("sendEmail", "(Ljava/lang/String;)V"), "hello \"mum\"");
    bridge().callStaticVoidMethod(find("censusEventTimes", "(Ljava/lang/String;)V"), std::string());
    bridge().callStaticVoidMethod(find("share", "()V"));
    EXPECT_EQ(host.callStrings(), (std::vector<std::string>{
                                      "showOptAD(10,20,300,-1)",
                                      "showNativeAdWithRect(-1,-1,640,200,0)",
                                      "sendEmail(\"hello \"mum\"\")",
                                      "censusEventTimes(\"\")",
                                      "share()",
                                  }));
    // Stops the test on a wrong count, because the lines below index into the calls.
    ASSERT_EQ(host.calls().size(), 5u);
    const TestHost::Call& email = host.calls()[2];
    EXPECT_EQ(email.className, kHostActivityClass);
    EXPECT_EQ(email.signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(email.args.at(0).asString(), "hello \"mum\"");
    EXPECT_NEAR(host.calls()[0].time, 1.0, 1e-9);
    EXPECT_NEAR(email.time, 1.5, 1e-9);
    EXPECT_EQ(host.callCount("showOptAD"), 1u);
    EXPECT_FALSE(host.wasCalled("hideOptAD"));
}

TEST_F(HostBridgeTest, ArgumentsOrResultsThatDoNotFitTheSignatureAreNotSent) {
    TestHost& host = TestHost::install();
    // Scripting true here makes the later empty text meaningful: it comes from asking a boolean
    // method for a text, not from an absent answer.
    host.setAnswer("canPlayVideo", true);
    LogCapture log;
    MethodInfo opt = find("showOptAD", "(IIII)V");
    bridge().callStaticVoidMethod(opt, 1, 2, 3);          // too few
    bridge().callStaticVoidMethod(opt, 1, 2, 3, 4, 5);    // too many
    // No conversion is attempted, even though 4.0f has an exact int value.
    bridge().callStaticVoidMethod(opt, 1, 2, 3, 4.0f);    // a float for an int
    bridge().callStaticVoidMethod(opt, 1, 2, 3, true);    // a bool for an int
    MethodInfo email = find("sendEmail", "(Ljava/lang/String;)V");
    bridge().callStaticVoidMethod(email, 7);
    // Asking a void method for an answer, or a boolean method for a text.
    EXPECT_FALSE(bridge().callStaticBooleanMethod(opt, 1, 2, 3, 4));
    EXPECT_EQ(bridge().callStaticStringMethod(find("canPlayVideo", "()Z")), "");
    // The streamed front() is evaluated only when the expectation fails, which means the list has
    // an element, so it does not read from an empty vector.
    EXPECT_TRUE(host.calls().empty()) << host.callStrings().front();
    // One line per method, however often it is misused.
    EXPECT_EQ(linesWith(log, "showOptAD"), 1u);
    // showOptAD was misused five times above, four times through the void call and once through
    // the boolean one, and still gets a single line.
    EXPECT_EQ(linesWith(log, "sendEmail"), 1u);
    // Earlier misuse must not disable the method: the same MethodInfo works as soon as the
    // arguments fit.
    bridge().callStaticVoidMethod(opt, 1, 2, 3, 4);
    EXPECT_EQ(host.callStrings(), std::vector<std::string>{"showOptAD(1,2,3,4)"});
}

TEST_F(HostBridgeTest, QueriesAnswerFromTheScript) {
    TestHost& host = TestHost::install();
    // Gives the int call a found method to work on. A method that is not found would also answer
    // 0, so only the scripted 7 further down proves that the answer gets through.
    host.addMethod("getLevel", "()I");
    MethodInfo canPlay = find("canPlayVideo", "()Z");
    MethodInfo native = find("isNativeLoaded", "()Z");
    MethodInfo path = find("getCaptureImgPath", "()Ljava/lang/String;");
    MethodInfo level = find("getLevel", "()I");

    // Unscripted: false, 0 and the empty text.
    EXPECT_FALSE(bridge().callStaticBooleanMethod(canPlay));
    EXPECT_EQ(bridge().callStaticIntMethod(level), 0);
    EXPECT_EQ(bridge().callStaticStringMethod(path), "");

    // The MethodInfos were looked up before any answer was set, so these checks also show that
    // answers are read at call time and not stored with the lookup.
    host.setAnswer("canPlayVideo", true);
    host.setAnswer("isNativeLoaded", 2);  // a non-zero int is true
    host.setAnswer("getCaptureImgPath", "/photos/room.png");
    host.setAnswer("getLevel", 7);
    EXPECT_TRUE(bridge().callStaticBooleanMethod(canPlay));
    EXPECT_TRUE(bridge().callStaticBooleanMethod(native));
    EXPECT_EQ(bridge().callStaticStringMethod(path), "/photos/room.png");
    EXPECT_EQ(bridge().callStaticIntMethod(level), 7);

    // A null text, and answers of the wrong kind, give the empty value.
    host.setNullAnswer("getCaptureImgPath");
    EXPECT_EQ(bridge().callStaticStringMethod(path), "");
    LogCapture log;
    host.setAnswer("getCaptureImgPath", 5);
    host.setAnswer("canPlayVideo", "yes");
    EXPECT_EQ(bridge().callStaticStringMethod(path), "");
    EXPECT_FALSE(bridge().callStaticBooleanMethod(canPlay));
    EXPECT_TRUE(log.contains("not a text"));
    EXPECT_TRUE(log.contains("not a boolean"));

    host.clearAnswer("getLevel");
    EXPECT_EQ(bridge().callStaticIntMethod(level), 0);
    // The four are the unscripted, scripted, null and wrong-kind queries. An unusable answer is
    // thus discarded after the call is recorded, unlike a signature mismatch, which stops the call
    // from being sent.
    EXPECT_EQ(host.callCount("getCaptureImgPath"), 4u) << "every query reaches the host";
}

TEST_F(HostBridgeTest, CallbackFromAnotherThreadArrivesOnTheGameThreadAtTheNextFrame) {
    startScene();
    TestHost& host = TestHost::install();
    const std::thread::id gameThread = std::this_thread::get_id();
    std::vector<uint64_t> deliveredAt;
    std::thread::id deliveredOn;
    auto& director = Director::getInstance();
    // The host answers a reward video by calling back from its own thread, as a phone would.
    host.onCall("playRewardVideo", [&](const TestHost::Call&) {
        host.fireCallbackFromThread([&] {
            deliveredOn = std::this_thread::get_id();
            deliveredAt.push_back(director.getTotalFrames());
        });
    });
    // The frame number is taken before the call. One tick must deliver the callback with the
    // counter already at asked + 1, so the frame is counted before queued callbacks run.
    uint64_t asked = director.getTotalFrames();
    bridge().callStaticVoidMethod(find("playRewardVideo", "()V"));
    EXPECT_TRUE(deliveredAt.empty()) << "delivered inside the call";
    director.tick(1.0 / 60);
    ASSERT_EQ(deliveredAt.size(), 1u);
    EXPECT_EQ(deliveredAt[0], asked + 1);
    EXPECT_EQ(deliveredOn, gameThread);
    frames(3);
    EXPECT_EQ(deliveredAt.size(), 1u) << "delivered more than once";
}

TEST_F(HostBridgeTest, CallbacksKeepTheirOrderAndOnesPostedDuringAFrameWaitForTheNext) {
    Scene* s = startScene();
    TestHost host(false);
    // Needs no lock: the worker threads only post, and the lambdas that append to it run later,
    // inside frames() on the test's own thread.
    std::vector<std::string> got;
    std::vector<std::thread> threads;
    // Many threads at once: each callback arrives exactly once.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 25; ++k) {
                HostBridge::postNativeCallback([&] { got.push_back("t"); });
            }
        });
    // Joining first puts all 8 * 25 = 200 thread callbacks in the queue ahead of "a" and "b",
    // which must then land at indexes 200 and 201.
    for (auto& t : threads) t.join();
    host.fireCallback([&] { got.push_back("a"); });
    host.fireCallback([&] { got.push_back("b"); });
    // A callback posted by a timer during the frame runs in the frame after.
    s->scheduleOnce([&](float) { host.fireCallback([&] { got.push_back("from timer"); }); }, 0, "post");
    LogCapture log;
    // An empty callback is reported when it is posted, before any frame runs, and adds nothing to
    // the 202 entries expected below.
    HostBridge::postNativeCallback(nullptr);
    EXPECT_TRUE(log.contains("empty native callback"));
    frames(1);
    ASSERT_EQ(got.size(), 202u);
    EXPECT_EQ(got[200], "a");
    EXPECT_EQ(got[201], "b");
    frames(1);
    ASSERT_EQ(got.size(), 203u);
    EXPECT_EQ(got.back(), "from timer");
}

}  // namespace
