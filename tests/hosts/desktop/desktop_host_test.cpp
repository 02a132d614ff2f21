/*
 * Checks the desktop's answers to a phone's services at two levels. The fixture puts a DesktopHost
 * behind the HostBridge singleton, so requests are looked up by class, name and signature, while
 * the tests step the reward video by hand and count its callback. The last test starts the built
 * program as a child process under a virtual display and judges it by exit code, output and one
 * screenshot. It needs tools that may be absent and then skips.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop_host.h"
#include "engine/host_contract.h"
#include "reward_video.h"
#include "support/engine_fixture.h"

using namespace engine;
using desktop::DesktopHost;
using desktop::RewardVideo;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

using testing_support::buildDir;
using testing_support::slurp;

class DesktopHostTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The raw pointer is taken before the move because the bridge owns the host from then on;
        // host must not be used after the reset in TearDown. The video stays a member of the
        // fixture, so tests can step it and see what the host started.
        auto h = std::make_unique<DesktopHost>(_tmp, video, [this] { ++watched; });
        host = h.get();
        HostBridge::getInstance().setBackend(std::move(h));
    }
    void TearDown() override {
        HostBridge::getInstance().reset();
        EngineTest::TearDown();
    }
    // Looks a method up through the bridge. The found field tells whether the lookup succeeded,
    // which a caller has to check itself.
    MethodInfo method(const char* name, const char* sig) {
        MethodInfo m;
        HostBridge::getInstance().getStaticMethodInfo(m, kHostActivityClass, name, sig);
        return m;
    }
    bool ask(const char* name) { return HostBridge::getInstance().callStaticBooleanMethod(method(name, "()Z")); }
    void playVideo() { HostBridge::getInstance().callStaticVoidMethod(method("playRewardVideo", "()V")); }

    RewardVideo video;
    DesktopHost* host = nullptr;
    int watched = 0;
};

TEST_F(DesktopHostTest, HasEveryContractMethodAndNothingElse) {
    for (const HostMethodSpec& m : hostContractMethods()) {
        EXPECT_TRUE(host->hasStaticMethod(kHostActivityClass, m.name, m.signature)) << m.name;
        EXPECT_FALSE(host->hasStaticMethod("org/other/Activity", m.name, m.signature)) << m.name;
    }
    // A right name is not enough: showOptAD takes four ints, so three are refused, and
    // canPlayVideo returns a boolean, so a signature returning an int is refused too.
    EXPECT_FALSE(host->hasStaticMethod(kHostActivityClass, "showOptAD", "(III)V"));
    EXPECT_FALSE(host->hasStaticMethod(kHostActivityClass, "canPlayVideo", "()I"));
    EXPECT_FALSE(host->hasStaticMethod(kHostActivityClass, "openStore", "()V"));
}

TEST_F(DesktopHostTest, AnswersAsAPhoneWithoutAnAdvertisementNetwork) {
    for (const char* q : {"canShowOptAD", "isNativeLoaded", "isDevAdSwitch", "isNativeWithPop", "isNetworkAvailable",
                          "canGoolge"})
        EXPECT_FALSE(ask(q)) << q;
    EXPECT_TRUE(ask("canPlayVideo"));
    std::string path = HostBridge::getInstance().callStaticStringMethod(
        method("getCaptureImgPath", "()Ljava/lang/String;"));
    EXPECT_EQ(path, _tmp + "/capture.jpg");
}

TEST_F(DesktopHostTest, ServicesOpenNothingButLogWhatTheyWouldDo) {
    struct Case {
        const char* name;
        const char* sig;
        std::vector<HostArg> args;
        const char* line;
    };
    const Case cases[] = {
        {"share", "()V", {}, "desktop host: share(): a phone would open its sharing"},
        {"comment", "()V", {}, "desktop host: comment(): a phone would open the store's rating page"},
        {"sendEmail", "(Ljava/lang/String;)V", {HostArg("room photo")},
         "desktop host: sendEmail(\"room photo\"): a phone would compose this e-mail"},
        {"showParentsMail", "()V", {}, "desktop host: showParentsMail(): a phone would open the parents' mail page"},
        {"flushCameraEnviroment", "(Ljava/lang/String;)V", {HostArg("/x/capture.jpg")},
         "desktop host: flushCameraEnviroment(\"/x/capture.jpg\"): a phone would add this picture"},
        {"showOptAD", "(IIII)V", {HostArg(1), HostArg(2), HostArg(300), HostArg(250)},
         "desktop host: showOptAD(1,2,300,250): no advertisement network"},
        {"showNativeAdWithRect", "(IIIII)V", {HostArg(-1), HostArg(20), HostArg(-1), HostArg(200), HostArg(0)},
         "desktop host: showNativeAdWithRect(-1,20,-1,200,0): no advertisement network"},
        {"showBannerAD", "()V", {}, "desktop host: showBannerAD(): no advertisement network"},
        {"ExitAD", "()V", {}, "desktop host: ExitAD(): no advertisement network"},
        {"censusEventTimes", "(Ljava/lang/String;)V", {HostArg("photo")},
         "desktop host: censusEventTimes(\"photo\"): analytics event counted"},
    };
    for (const Case& c : cases) {
        MethodInfo m = method(c.name, c.sig);
        ASSERT_TRUE(m.found) << c.name;
        // A new capture for each case, so the one line expected below must come from this call
        // alone.
        LogCapture log;
        EXPECT_EQ(host->callStaticMethod(m, c.args), std::nullopt) << c.name;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        // rfind from position 0 is a starts-with test, so the log line may say more after the
        // expected text.
        EXPECT_EQ(log.lines()[0].rfind(c.line, 0), 0u) << log.lines()[0];
    }
    EXPECT_FALSE(video.isPlaying());
    EXPECT_EQ(watched, 0);
}

TEST_F(DesktopHostTest, ARewardVideoPlaysForItsTimeThenTheWatchedCallbackRunsOnce) {
    playVideo();
    ASSERT_TRUE(video.isPlaying());
    EXPECT_FALSE(ask("canPlayVideo"));
    {
        // A second request while one plays is refused.
        LogCapture log;
        playVideo();
        EXPECT_TRUE(log.contains("a reward video is already playing"));
    }
    // The video ends by the time fed to update, not by a real clock: 179 steps of 1/60 s are about
    // 2.98 s, and the next one reaches 3 s and fires the callback.
    for (int i = 0; i < 179; ++i) video.update(1.0f / 60);
    EXPECT_TRUE(video.isPlaying());
    EXPECT_EQ(watched, 0);
    video.update(1.0f / 60);
    EXPECT_FALSE(video.isPlaying());
    EXPECT_EQ(watched, 1);
    // Neither more time nor a skip after the end may run the callback again.
    video.update(1.0f);
    video.skip();
    EXPECT_EQ(watched, 1);
    EXPECT_TRUE(ask("canPlayVideo"));
}

TEST_F(DesktopHostTest, SkippingEndsTheVideoAndStillRunsTheCallback) {
    playVideo();
    video.update(0.5f);
    video.skip();
    EXPECT_FALSE(video.isPlaying());
    EXPECT_EQ(watched, 1);
    // It can be played again afterwards.
    playVideo();
    EXPECT_TRUE(video.isPlaying());
    // The second play starts from the full length, not from what was left when the first was
    // skipped.
    EXPECT_FLOAT_EQ(video.remaining(), RewardVideo::kSeconds);
}

TEST_F(DesktopHostTest, TheOverlayCoversThePictureOnlyWhilePlaying) {
    // A tenth of the 640 x 960 design size in each direction, which is enough to read one pixel
    // near the corner.
    Renderer r(64, 96, 0.1f, 0.1f);
    auto pixelAfterDraw = [&] {
        r.beginFrame(Color4B::WHITE);
        video.draw(r);
        r.endFrame();
        Image img;
        r.readScreen(img);
        return img.getPixel(2, 2);
    };
    EXPECT_EQ(pixelAfterDraw(), Color4B::WHITE);
    playVideo();
    Color4B c = pixelAfterDraw();
    // The cleared frame is white, 255 in red and blue, so values under 40 mean the overlay has
    // darkened the picture.
    EXPECT_LT(c.r, 40);
    EXPECT_LT(c.b, 40);
    video.skip();
    EXPECT_EQ(pixelAfterDraw(), Color4B::WHITE);
}

// --- the window, under a virtual X server ---



TEST(DesktopWindow, OpensClicksTakesAScreenshotAndQuits) {
    std::string exe = buildDir() + "/hosts/desktop/dusterkin";
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is missing (install xvfb and xauth, see scripts/deps.sh): desktop window not tried";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "the desktop host was not built (no SDL2 or SDL2_mixer)";
    std::string tmp = testing_support::makeTempDir("dk-desktop");
    // An 800 x 600 screen: the window is scaled down to fit, so the click has to go through the
    // window-to-design mapping to hit the title screen's start button (shown from about 4 s on).
    // In sanitizer builds the system's X11, GL and D-Bus libraries keep allocations until exit; only
    // leak reports are turned off, for the child.
    std::string cmd = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 timeout 120 xvfb-run -a -s '-screen 0 800x600x24' " + exe +
                      " --save-dir " + tmp + "/save --click 320,300 --click-after 5 --shot-after 6.5 --quit-after 7 > " + tmp +
                      "/out.txt 2>&1";
    // The times build on one another: the click at 5 s finds the button up, the picture at 6.5 s
    // leaves the next page 1.5 s to appear, and the program quits at 7 s. A hang is cut off by
    // timeout, whose exit status is then not 0 and fails the check below.
    int st = std::system(cmd.c_str());
    std::string out = slurp(tmp + "/out.txt");
    ASSERT_TRUE(WIFEXITED(st)) << out;
    ASSERT_EQ(WEXITSTATUS(st), 0) << out;
    EXPECT_NE(out.find("dusterkin: closing"), std::string::npos) << out;

    std::vector<std::string> shots;
    if (std::filesystem::exists(tmp + "/save/screenshots"))
        for (auto& e : std::filesystem::directory_iterator(tmp + "/save/screenshots")) shots.push_back(e.path().string());
    ASSERT_EQ(shots.size(), 1u) << out;
    Image img;
    ASSERT_TRUE(img.initWithImageFile(shots[0]));
    // Fitted to the 600 pixel high screen, about 2:3.
    EXPECT_LT(img.getHeight(), 600);
    EXPECT_NEAR((double)img.getWidth() / img.getHeight(), 640.0 / 960.0, 0.01);
    // The click started the game: the hall's beige room board lies where the title screen has its sky.
    Color4B board = img.getPixel(img.getWidth() / 2, img.getHeight() * 525 / 960);
    // The row was computed by multiplying before dividing, since 525 / 960 alone is 0 in integer
    // arithmetic; a picture 576 pixels high is read at row 315. The cap on blue tells beige from
    // white.
    EXPECT_TRUE(board.r > 220 && board.g > 200 && board.b < 215)
        << (int)board.r << "," << (int)board.g << "," << (int)board.b;
    std::filesystem::remove_all(tmp);
}

}  // namespace
