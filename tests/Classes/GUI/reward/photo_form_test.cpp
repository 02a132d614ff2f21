// The photo window: the picture of the captured window, saving it through the host for the photo
// library, sharing and e-mail, one save at a time, and saves that cannot be made.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GUI/reward/PayCheckForm.h"
#include "GUI/reward/PhotoForm.h"
#include "GUI/WindowMakers.h"
#include "engine/render_texture.h"
#include "reward_window_fixture.h"

using namespace engine;

namespace reward_window_tests {
namespace {

// A window that paints itself one colour, to be photographed.
class PaintedForm : public Form {
public:
    // The layer covers the whole 640 x 960 design size, so any pixel of a picture taken of this
    // window reads 200, 40, 40. The result is autoreleased, so the caller must add it to a parent
    // or hold it.
    static PaintedForm* create(WINDOW_ID id) {
        auto* f = new PaintedForm(id);
        f->init();
        f->addChild(LayerColor::create(Color4B(200, 40, 40, 255), 640, 960));
        f->autorelease();
        return f;
    }
    explicit PaintedForm(WINDOW_ID id) : Form(id) {}
};

// Opens the photo window in a running game and plays the host's part: answerPath() sets the path
// the host will name for the picture, and the recorded host calls show what was saved, shared or
// mailed. Share and e-mail go through the grown-ups gate, the library save does not.
class PhotoTest : public RewardWindowTest {
protected:
    // Starts the game afresh and builds the window through WindowMakers, as the game would. The
    // argument is the id of the window to photograph.
    PhotoForm* open(int captured) {
        startGame();
        Form* made = WindowMakers::make(WINDOW_ID_PHOTO, captured);
        photo = dynamic_cast<PhotoForm*>(made);
        EXPECT_NE(photo, nullptr);
        photo->show();
        driver.advance(0.25);  // the opening pop
        return photo;
    }
    // The button is searched for inside the photo window, so the gate's Btn_Close cannot be taken
    // for this window's. The result tells whether the tap was taken.
    bool tapButton(const char* name) { return driver.tap(Form::getChildWidgetByName(photo, name)); }
    // Must be called before the save begins, since the window asks the host for the path at that
    // moment.
    void answerPath(const std::string& path) { host->setAnswer("getCaptureImgPath", path); }
    // Gives the first argument of each recorded call to the method, oldest first. A call without
    // arguments adds "", so the size still equals the number of calls.
    std::vector<std::string> argsOf(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& c : host->calls())
            if (c.method == method) out.push_back(c.args.empty() ? "" : c.args[0].asString());
        return out;
    }
    // Gives null while no gate is open, which tests use to show that an action needs none.
    PayCheckForm* gate() const {
        return dynamic_cast<PayCheckForm*>(UIManager::getInstance()->findForm(WINDOW_ID_PAY_CHECK));
    }
    // A grown-up drags the right tile; the gate lets the action go on 1.0 s later and is gone
    // 0.3 s after that.
    void passGate() {
        PayCheckForm* g = gate();
        ASSERT_NE(g, nullptr) << "the grown-ups gate is open";
        ui::Widget* right = nullptr;
        // The right tile is the one whose tag number equals the gate's answer.
        for (ui::Widget* t : g->getTiles())
            if (t->getTagNumber() == g->getAnswer()) right = t;
        ASSERT_NE(right, nullptr);
        driver.drag(centre(right), centre(Form::getChildWidgetByName(g, "Panel_Num")), 10);
        ASSERT_TRUE(g->isSolved());
        // 1.0 s until the action runs and 0.3 s until the gate is gone make 1.3 s, so after 1.4 s
        // both are over.
        driver.advance(1.4);
    }
    // Share or e-mail: the tap, then the gate passed.
    void tapGuarded(const char* name) {
        ASSERT_TRUE(tapButton(name));
        passGate();
    }
    // A JPEG file begins with the bytes FF D8 FF. A missing file or one under three bytes fails
    // the read and gives false.
    static bool isJpeg(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        unsigned char magic[3] = {0, 0, 0};
        in.read(reinterpret_cast<char*>(magic), 3);
        return in && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
    }
    // The latest window opened, not owned here. A test that asks about it after closing holds it
    // in a RefPtr as well.
    PhotoForm* photo = nullptr;
};

TEST_F(PhotoTest, ThePictureHoldsTheCapturedWindowAndAnEmptyIdLeavesItClear) {
    startGame();
    PaintedForm* room = PaintedForm::create(WINDOW_ID_KITCHEN);
    // The room must be in the scene before the photo window is shown, or there would be nothing
    // under its id to photograph.
    GameScene::running()->addChild(room, 1);
    photo = dynamic_cast<PhotoForm*>(WindowMakers::make(WINDOW_ID_PHOTO, WINDOW_ID_KITCHEN));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getCapturedWindowID(), WINDOW_ID_KITCHEN);
    photo->show();
    driver.frames(1);
    RenderTexture* rt = photo->getCapture();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getTexture()->getPixelsWide(), 640);
    EXPECT_EQ(rt->getTexture()->getPixelsHigh(), 960);
    std::vector<uint8_t> px;
    rt->readPixels(px);
    // Four bytes a pixel, row 480, column 320: (480 * 640 + 320) * 4 = 1230080, the first byte of
    // the pixel in the middle.
    const size_t mid = (480 * 640 + 320) * 4;
    EXPECT_EQ(px[mid + 0], 200);
    EXPECT_EQ(px[mid + 1], 40);
    EXPECT_EQ(px[mid + 3], 255);
    // Fills the capture panel (400 x 600 units).
    EXPECT_FLOAT_EQ(rt->getScaleX(), 400.0f / 640.0f);
    // Both factors come to 0.625, so the picture fills the panel without being stretched.
    EXPECT_FLOAT_EQ(rt->getScaleY(), 600.0f / 960.0f);
    EXPECT_EQ(rt->getParent()->getName(), "Panel_Capture");
    EXPECT_GE(countSound(33), 1) << "the opening sound";
    EXPECT_GE(calls("hideBannerAD"), 1u);

    // Created without an id, the window has -1 as its captured id and finds nothing to draw.
    PhotoForm* empty = PhotoForm::create();
    empty->show();
    driver.frames(1);
    EXPECT_EQ(empty->getCapturedWindowID(), -1);
    empty->getCapture()->readPixels(px);
    bool clear = true;
    // Starts at byte 3 and steps by 4, so it reads only the alpha of each pixel. A single pixel
    // that is not clear fails the check.
    for (size_t i = 3; i < px.size(); i += 4) clear = clear && px[i] == 0;
    EXPECT_TRUE(clear) << "no window under id -1: the picture stays empty";
}

TEST_F(PhotoTest, ShareThenPhotosThenPhotosAgain) {
    open(WINDOW_ID_HALL);
    const std::string first = _tmp + "/share.jpg";
    answerPath(first);
    ASSERT_TRUE(tapButton("Btn_Share"));
    EXPECT_EQ(calls("getCaptureImgPath"), 0u) << "nothing is saved before a grown-up passes the gate";
    // Drops the sounds of the share tap, so the count of sound 11 below covers only what follows.
    clearSounds();
    passGate();
    EXPECT_EQ(calls("getCaptureImgPath"), 1u);
    EXPECT_TRUE(isJpeg(first));
    EXPECT_EQ(countSound(11), 1);
    driver.frames(1);
    EXPECT_EQ(argsOf("flushCameraEnviroment"), std::vector<std::string>{first});
    EXPECT_EQ(calls("share"), 1u);
    EXPECT_EQ(calls("sendEmail"), 0u);
    // The flag falls once the picture is handed over. If it stayed up, the library save below
    // would be shared as well, and the count of share calls would not stay at 1.
    EXPECT_FALSE(photo->isShareFlag());
    EXPECT_FALSE(photo->isSavedFlag()) << "a shared picture is not a library save";
    EXPECT_TRUE(photo->getSavePath().empty());

    const std::string second = _tmp + "/library.jpg";
    answerPath(second);
    ASSERT_TRUE(tapButton("Btn_Photos"));
    driver.frames(1);
    EXPECT_TRUE(isJpeg(second));
    // Both pictures reach the library in the order they were made, the shared one too, though only
    // the second sets the saved flag.
    EXPECT_EQ(argsOf("flushCameraEnviroment"), (std::vector<std::string>{first, second}));
    EXPECT_EQ(calls("share"), 1u);
    EXPECT_TRUE(photo->isSavedFlag());

    ASSERT_TRUE(tapButton("Btn_Photos"));
    driver.frames(1);
    // The third tap never gets as far as asking the host for a path. Dialog 22 appears instead.
    EXPECT_EQ(calls("getCaptureImgPath"), 2u) << "one library save per photo window";
    EXPECT_EQ(dialogs(), std::vector<int>{22});
}

// The one-save limit is for the library button only: an e-mail after it makes a picture of its
// own, and sending it must not clear the saved flag.
TEST_F(PhotoTest, EmailAfterALibrarySaveSavesANewPictureAndKeepsTheSavedFlag) {
    open(WINDOW_ID_HALL);
    answerPath(_tmp + "/a.jpg");
    ASSERT_TRUE(tapButton("Btn_Photos"));
    driver.frames(1);
    ASSERT_TRUE(photo->isSavedFlag());
    const std::string mail = _tmp + "/mail.jpg";
    answerPath(mail);
    tapGuarded("Btn_Email");
    driver.frames(1);
    EXPECT_TRUE(isJpeg(mail));
    EXPECT_EQ(calls("getCaptureImgPath"), 2u);
    EXPECT_EQ(argsOf("flushCameraEnviroment").back(), mail);
    EXPECT_EQ(calls("share"), 0u);
    EXPECT_EQ(argsOf("sendEmail"), std::vector<std::string>{mail});
    EXPECT_FALSE(photo->isEmailFlag());
    EXPECT_TRUE(photo->isSavedFlag());
    std::vector<std::string> order;
    // The list here is flush, flush, sendEmail, the first from the library save. The check
    // therefore looks at the last two entries.
    for (const auto& c : host->calls())
        if (c.method == "flushCameraEnviroment" || c.method == "sendEmail") order.push_back(c.method);
    EXPECT_EQ(order.back(), "sendEmail") << "the e-mail follows the library hand-over";
    EXPECT_EQ(order[order.size() - 2], "flushCameraEnviroment");
}

TEST_F(PhotoTest, ASecondRequestWhileSavingIsDroppedWithoutASound) {
    open(WINDOW_ID_HALL);
    answerPath(_tmp + "/one.jpg");
    clearSounds();
    // Called directly and with no frame run afterwards, so the save is caught half done. A save
    // path that is not empty is the mark of a save in progress.
    photo->saveCapturePicture();
    ASSERT_FALSE(photo->getSavePath().empty()) << "in progress until the next frame";
    // A photos tap within the same frame: dropped without a sound.
    const Vec2 photos = centre(Form::getChildWidgetByName(photo, "Btn_Photos"));
    driver.press(photos);
    driver.release(photos);
    EXPECT_EQ(calls("getCaptureImgPath"), 1u);
    // The one sound belongs to the first save, so the dropped tap has made none.
    EXPECT_EQ(countSound(11), 1);
    driver.frames(1);
    EXPECT_EQ(calls("flushCameraEnviroment"), 1u);
    EXPECT_TRUE(photo->isSavedFlag());
}

TEST_F(PhotoTest, SavesThatCannotBeMadeReportNothingAndLeaveTheNextSavePossible) {
    struct Case {
        const char* what;
        std::string path;
    };
    // 5 + 260 + 4 = 269 characters, with a picture extension, so only its length and not its kind
    // stands against it.
    const std::string longPath = "/tmp/" + std::string(260, 'p') + ".jpg";
    const Case cases[] = {
        {"host gives no path", ""},
        {"path too long to hand over whole", longPath},
        {"folder cannot be written", "/proc/no-such-folder/photo.jpg"},
    };
    // One window serves all cases, so a failed save that left it busy would make the next case
    // fail.
    open(WINDOW_ID_HALL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the counts below speak of this save alone.
        host->clearCalls();
        answerPath(c.path);
        ASSERT_TRUE(tapButton("Btn_Photos"));
        driver.frames(2);
        EXPECT_EQ(calls("getCaptureImgPath"), 1u);
        EXPECT_EQ(calls("flushCameraEnviroment"), 0u) << "no picture is reported saved";
        EXPECT_FALSE(photo->isSavedFlag());
        EXPECT_TRUE(photo->getSavePath().empty()) << "the next save can start";
        // No file may be left at the refused path. An empty path cannot be opened either, so the
        // same check fits all three cases.
        std::ifstream probe(c.path);
        EXPECT_FALSE(probe.good());
    }
    // After three failures the same window must still be able to save.
    const std::string good = _tmp + "/good.jpg";
    answerPath(good);
    ASSERT_TRUE(tapButton("Btn_Photos"));
    driver.frames(1);
    EXPECT_EQ(argsOf("flushCameraEnviroment"), std::vector<std::string>{good});
    EXPECT_TRUE(photo->isSavedFlag());
}

// The host gets the picture's path as a text of at most 255 characters: a path of 255 is saved and
// handed over whole, one of 256 is refused rather than cut to a path that names another file.
TEST_F(PhotoTest, APathAtTheLengthLimitIsSavedWholeAndOneLongerIsRefused) {
    namespace fs = std::filesystem;
    const std::string save = fs::canonical(_tmp).string() + "/save";
    fs::create_directories(save);
    FileUtils::getInstance().setWritablePath(save);
    const struct {
        size_t length;
        bool saved;
    } cases[] = {{255, true}, {256, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " characters");
        const std::string path = save + "/" + std::string(c.length - save.size() - 5, 'p') + ".jpg";
        ASSERT_EQ(path.size(), c.length);
        open(WINDOW_ID_HALL);  // a fresh window: one library save per window
        host->clearCalls();
        answerPath(path);
        testing_support::LogCapture logs;
        ASSERT_TRUE(tapButton("Btn_Photos"));
        driver.frames(2);
        EXPECT_EQ(calls("getCaptureImgPath"), 1u);
        using Paths = std::vector<std::string>;
        EXPECT_EQ(argsOf("flushCameraEnviroment"), c.saved ? Paths{path} : Paths{});
        EXPECT_EQ(photo->isSavedFlag(), c.saved);
        EXPECT_EQ(isJpeg(path), c.saved);
        EXPECT_EQ(logs.contains("too long"), !c.saved);
        EXPECT_TRUE(photo->getSavePath().empty()) << "the next save can start";
    }
}

TEST_F(PhotoTest, ShareAndEmailWaitForTheGrownUpsGateOnEveryPlatform) {
    // The gate must appear although isPhone() is false here, so it cannot depend on that answer.
    ASSERT_FALSE(KivSDK::getInstance()->isPhone()) << "this platform answers false";
    for (const char* button : {"Btn_Share", "Btn_Email"}) {
        SCOPED_TRACE(button);
        open(WINDOW_ID_HALL);
        host->clearCalls();
        answerPath(_tmp + "/guarded.jpg");
        ASSERT_TRUE(tapButton(button));
        PayCheckForm* g = gate();
        ASSERT_NE(g, nullptr) << "the tap opens the gate";
        EXPECT_EQ(g->getParent(), GameScene::running());
        // The gate is a child of the running scene, not of the photo window, so it can outlive
        // that window.
        EXPECT_EQ(g->getLocalZOrder(), 10);
        driver.advance(2.0);
        EXPECT_EQ(calls("getCaptureImgPath"), 0u) << "nothing is saved while the gate is shut";
        EXPECT_EQ(calls("share") + calls("sendEmail") + calls("flushCameraEnviroment"), 0u);
        // The gate closed without an answer: nothing goes out.
        RefPtr<PayCheckForm> keep(g);
        ASSERT_TRUE(driver.tap(Form::getChildWidgetByName(g, "Btn_Close")));
        driver.advance(0.5);
        EXPECT_FALSE(attached(g));
        EXPECT_EQ(calls("getCaptureImgPath"), 0u);
        EXPECT_EQ(calls("share") + calls("sendEmail"), 0u);
        // Opened by a grown-up: the same flow as before, after the gate.
        tapGuarded(button);
        driver.frames(1);
        EXPECT_EQ(calls("getCaptureImgPath"), 1u);
        EXPECT_EQ(calls(std::string(button) == "Btn_Share" ? "share" : "sendEmail"), 1u);
        // The window is closed and given time to go before the next button opens a new game and a
        // new window.
        photo->closeForm(nullptr);
        driver.advance(0.5);
    }
    // The library save is not behind the gate.
    open(WINDOW_ID_HALL);
    host->clearCalls();
    answerPath(_tmp + "/library.jpg");
    ASSERT_TRUE(tapButton("Btn_Photos"));
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(calls("getCaptureImgPath"), 1u);
}

TEST_F(PhotoTest, TheGatesCloseButtonStandsApartFromThePhotoWindowsOwn) {
    open(WINDOW_ID_HALL);
    ASSERT_TRUE(tapButton("Btn_Share"));
    PayCheckForm* g = gate();
    ASSERT_NE(g, nullptr);
    driver.frames(1);
    ui::Widget* gateClose = Form::getChildWidgetByName(g, "Btn_Close");
    ui::Widget* photoClose = Form::getChildWidgetByName(photo, "Btn_Close");
    ASSERT_NE(gateClose, nullptr);
    ASSERT_NE(photoClose, nullptr);
    // A finger's width (40 units) at least between the two buttons.
    const Rect a = gateClose->getWorldBoundingBox(), b = photoClose->getWorldBoundingBox();
    const float gapX = std::max(a.getMinX() - b.getMaxX(), b.getMinX() - a.getMaxX());
    const float gapY = std::max(a.getMinY() - b.getMaxY(), b.getMinY() - a.getMaxY());
    EXPECT_GE(std::max(gapX, gapY), 40.0f) << "gate's close " << a.origin.x << "," << a.origin.y << " photo's close "
                                           << b.origin.x << "," << b.origin.y;
    // Two taps where the gate's close button stands: the gate goes, the photo window stays.
    const Vec2 at = centre(gateClose);
    RefPtr<PayCheckForm> keep(g);
    ASSERT_TRUE(driver.tap(at));
    driver.advance(0.5);
    EXPECT_FALSE(attached(g));
    (void)driver.tap(at);  // may land on nothing now; what matters is what it closes
    driver.advance(0.5);
    EXPECT_TRUE(attached(photo)) << "the second tap does not close the photo window";
}

TEST_F(PhotoTest, AGatePassedAfterThePhotoWindowBeganClosingSharesNothing) {
    open(WINDOW_ID_HALL);
    answerPath(_tmp + "/late.jpg");
    ASSERT_TRUE(tapButton("Btn_Share"));
    PayCheckForm* g = gate();
    ASSERT_NE(g, nullptr);
    photo->closeForm(nullptr);  // the photo window closes under the gate
    // The gate's action runs 1.0 s on, when the photo window has long finished closing. It must
    // notice that and neither save nor share.
    passGate();
    driver.frames(2);
    EXPECT_EQ(calls("getCaptureImgPath"), 0u);
    EXPECT_EQ(calls("share"), 0u);
}

TEST_F(PhotoTest, TheHostsPathMustNameAPictureFileInsideItsWritableFolder) {
    namespace fs = std::filesystem;
    // The test names the host's writable folder; an "outside" folder lies next to it.
    const std::string save = _tmp + "/save";
    const std::string outside = _tmp + "/outside";
    fs::create_directories(save + "/sub");
    fs::create_directories(outside);
    // Two links inside the folder lead out of it: one to a folder, one to a file that does not
    // exist yet. Writing through either would put a file in "outside", which must be empty at the
    // end.
    ASSERT_EQ(symlink(outside.c_str(), (save + "/linked").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/target.jpg").c_str(), (save + "/leak.jpg").c_str()), 0);
    // Relative answers from the host are taken from this folder, so it has to be set before the
    // first save.
    FileUtils::getInstance().setWritablePath(save);
    struct Case {
        const char* what;
        std::string path;
        std::string written;  // where the picture lands, "" when refused
    };
    // Paths are judged by where they end up. "sub/../dots.jpeg" comes back into the folder and is
    // written, while "sub/../../x.jpg" ends one level above it and is refused. The extension
    // counts in either case of letters, as "abs.JPG" shows.
    const Case cases[] = {
        {"a name in the folder", "capture.jpg", save + "/capture.jpg"},
        {"an existing sub-folder", "sub/capture.jpg", save + "/sub/capture.jpg"},
        {"an absolute path inside", save + "/abs.JPG", save + "/abs.JPG"},
        {"dots that stay inside", "sub/../dots.jpeg", save + "/dots.jpeg"},
        {"up out of the folder", "../x.jpg", ""},
        {"down and up out of the folder", "sub/../../x.jpg", ""},
        {"an absolute path elsewhere", outside + "/x.jpg", ""},
        {"a folder that does not exist", "new/deeper/x.jpg", ""},
        {"the folder itself", ".", ""},
        {"a sub-folder", "sub", ""},
        {"a folder named like a picture", "sub.jpg", ""},
        {"no picture extension", "capture", ""},
        {"another picture kind", "capture.png", ""},
        {"a linked folder leading out", "linked/x.jpg", ""},
        {"a link to a file outside", "leak.jpg", ""},
        {"only spaces", " ", ""},
    };
    // Made before its case runs: the name has the right extension, but a folder stands there.
    fs::create_directories(save + "/sub.jpg");
    open(WINDOW_ID_HALL);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.path);
        host->clearCalls();
        answerPath(c.path);
        // A new capture for each case, so the refusal lines counted below are this save's own.
        testing_support::LogCapture logs;
        ASSERT_TRUE(tapButton("Btn_Photos"));
        driver.frames(2);
        if (!c.written.empty()) {
            EXPECT_TRUE(isJpeg(c.written));
            EXPECT_EQ(argsOf("flushCameraEnviroment"), std::vector<std::string>{c.written});
            EXPECT_TRUE(photo->isSavedFlag());
            // Removed again so that a later case cannot pass on a file left by this one.
            fs::remove(c.written);
            photo = nullptr;
            open(WINDOW_ID_HALL);  // a fresh window: one library save per window
            continue;
        }
        int refusals = 0;
        // Each matching line adds 1. Exactly one is expected, so neither a silent refusal nor a
        // repeated line passes.
        for (const std::string& l : logs.lines()) refusals += l.find("PhotoForm: picture path") != std::string::npos;
        EXPECT_EQ(refusals, 1) << "one log line";
        EXPECT_EQ(calls("flushCameraEnviroment"), 0u) << "never reported as saved";
        EXPECT_FALSE(photo->isSavedFlag());
        EXPECT_TRUE(photo->getSavePath().empty()) << "the next save can start";
    }
    // A share whose path is refused shares nothing, and leaves nothing for the next save to share.
    host->clearCalls();
    // From the writable folder this would land beside it as shared.jpg, which is checked below.
    answerPath("../shared.jpg");
    tapGuarded("Btn_Share");
    driver.frames(1);
    EXPECT_EQ(calls("share"), 0u);
    EXPECT_FALSE(photo->isShareFlag());
    EXPECT_FALSE(fs::exists(_tmp + "/shared.jpg"));
    // Nothing was written or made outside, and no folder was created.
    EXPECT_FALSE(fs::exists(_tmp + "/x.jpg"));
    // Covers the absolute path and both links at once, since each of them would have written here.
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(save + "/new"));
    EXPECT_FALSE(fs::exists(save + "/capture"));
    EXPECT_FALSE(fs::exists(save + "/capture.png"));
}

// Both ways out must make the closing sound once and take the window from the scene within 0.35 s.
TEST_F(PhotoTest, CloseButtonAndBackKeyClose) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        open(WINDOW_ID_HALL);
        // Keeps the window alive past its removal, so that attached() can be asked about it.
        RefPtr<PhotoForm> keep(photo);
        clearSounds();
        if (back)
            EXPECT_TRUE(driver.back());
        else
            ASSERT_TRUE(tapButton("Btn_Close"));
        EXPECT_EQ(countSound(34), 1);
        driver.advance(0.35);
        EXPECT_FALSE(attached(photo));
    }
}

TEST_F(PhotoTest, OnceClosingTheWindowTakesNoFurtherPressOrBackKey) {
    open(WINDOW_ID_HALL);
    RefPtr<PhotoForm> keep(photo);
    answerPath(_tmp + "/late.jpg");
    clearSounds();
    ASSERT_TRUE(tapButton("Btn_Close"));
    driver.back();
    driver.back();
    // The button's place is read while the window is still closing and so still has its button.
    const Vec2 photos = centre(Form::getChildWidgetByName(photo, "Btn_Photos"));
    // The tap is still taken, yet it must start no save: the host is not asked for a path.
    EXPECT_TRUE(driver.tap(photos));
    EXPECT_EQ(countSound(34), 1) << "one closing sound";
    EXPECT_EQ(countSound(11), 1) << "the close button's click only";
    EXPECT_EQ(calls("getCaptureImgPath"), 0u);
    driver.advance(0.5);
    EXPECT_FALSE(attached(photo));
}

}  // namespace
}  // namespace reward_window_tests
