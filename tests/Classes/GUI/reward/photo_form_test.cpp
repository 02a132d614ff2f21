// The photo window: the picture of the captured window, saving it through the host for the photo
// library, sharing and e-mail, one save at a time, and saves that cannot be made.
#include <fstream>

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
    static PaintedForm* create(WINDOW_ID id) {
        auto* f = new PaintedForm(id);
        f->init();
        f->addChild(LayerColor::create(Color4B(200, 40, 40, 255), 640, 960));
        f->autorelease();
        return f;
    }
    explicit PaintedForm(WINDOW_ID id) : Form(id) {}
};

class PhotoTest : public RewardWindowTest {
protected:
    PhotoForm* open(int captured) {
        startGame();
        Form* made = WindowMakers::make(WINDOW_ID_PHOTO, captured);
        photo = dynamic_cast<PhotoForm*>(made);
        EXPECT_NE(photo, nullptr);
        photo->show();
        driver.advance(0.25);  // the opening pop
        return photo;
    }
    bool tapButton(const char* name) { return driver.tap(Form::getChildWidgetByName(photo, name)); }
    void answerPath(const std::string& path) { host->setAnswer("getCaptureImgPath", path); }
    std::vector<std::string> argsOf(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& c : host->calls())
            if (c.method == method) out.push_back(c.args.empty() ? "" : c.args[0].asString());
        return out;
    }
    static bool isJpeg(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        unsigned char magic[3] = {0, 0, 0};
        in.read(reinterpret_cast<char*>(magic), 3);
        return in && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
    }
    PhotoForm* photo = nullptr;
};

TEST_F(PhotoTest, ThePictureHoldsTheCapturedWindowAndAnEmptyIdLeavesItClear) {
    startGame();
    PaintedForm* room = PaintedForm::create(WINDOW_ID_KITCHEN);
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
    const size_t mid = (480 * 640 + 320) * 4;
    EXPECT_EQ(px[mid + 0], 200);
    EXPECT_EQ(px[mid + 1], 40);
    EXPECT_EQ(px[mid + 3], 255);
    // Fills the capture panel (400 x 600 units).
    EXPECT_FLOAT_EQ(rt->getScaleX(), 400.0f / 640.0f);
    EXPECT_FLOAT_EQ(rt->getScaleY(), 600.0f / 960.0f);
    EXPECT_EQ(rt->getParent()->getName(), "Panel_Capture");
    EXPECT_GE(countSound(33), 1) << "the opening sound";
    EXPECT_GE(calls("hideBannerAD"), 1u);

    PhotoForm* empty = PhotoForm::create();
    empty->show();
    driver.frames(1);
    EXPECT_EQ(empty->getCapturedWindowID(), -1);
    empty->getCapture()->readPixels(px);
    bool clear = true;
    for (size_t i = 3; i < px.size(); i += 4) clear = clear && px[i] == 0;
    EXPECT_TRUE(clear) << "no window under id -1: the picture stays empty";
}

TEST_F(PhotoTest, ShareThenPhotosThenPhotosAgain) {
    open(WINDOW_ID_HALL);
    const std::string first = _tmp + "/share.jpg";
    answerPath(first);
    clearSounds();
    ASSERT_TRUE(tapButton("Btn_Share"));
    EXPECT_EQ(calls("getCaptureImgPath"), 1u);
    EXPECT_TRUE(isJpeg(first)) << "the JPEG is written at once";
    EXPECT_EQ(countSound(11), 1);
    driver.frames(1);
    EXPECT_EQ(argsOf("flushCameraEnviroment"), std::vector<std::string>{first});
    EXPECT_EQ(calls("share"), 1u);
    EXPECT_EQ(calls("sendEmail"), 0u);
    EXPECT_FALSE(photo->isShareFlag());
    EXPECT_FALSE(photo->isSavedFlag()) << "a shared picture is not a library save";
    EXPECT_TRUE(photo->getSavePath().empty());

    const std::string second = _tmp + "/library.jpg";
    answerPath(second);
    ASSERT_TRUE(tapButton("Btn_Photos"));
    driver.frames(1);
    EXPECT_TRUE(isJpeg(second));
    EXPECT_EQ(argsOf("flushCameraEnviroment"), (std::vector<std::string>{first, second}));
    EXPECT_EQ(calls("share"), 1u);
    EXPECT_TRUE(photo->isSavedFlag());

    ASSERT_TRUE(tapButton("Btn_Photos"));
    driver.frames(1);
    EXPECT_EQ(calls("getCaptureImgPath"), 2u) << "one library save per photo window";
    EXPECT_EQ(dialogs(), std::vector<int>{22});
}

TEST_F(PhotoTest, EmailAfterALibrarySaveSavesANewPictureAndKeepsTheSavedFlag) {
    open(WINDOW_ID_HALL);
    answerPath(_tmp + "/a.jpg");
    ASSERT_TRUE(tapButton("Btn_Photos"));
    driver.frames(1);
    ASSERT_TRUE(photo->isSavedFlag());
    const std::string mail = _tmp + "/mail.jpg";
    answerPath(mail);
    ASSERT_TRUE(tapButton("Btn_Email"));
    driver.frames(1);
    EXPECT_TRUE(isJpeg(mail));
    EXPECT_EQ(calls("getCaptureImgPath"), 2u);
    EXPECT_EQ(argsOf("flushCameraEnviroment").back(), mail);
    EXPECT_EQ(calls("share"), 0u);
    EXPECT_EQ(argsOf("sendEmail"), std::vector<std::string>{mail});
    EXPECT_FALSE(photo->isEmailFlag());
    EXPECT_TRUE(photo->isSavedFlag());
    EXPECT_EQ(host->calls().back().method, "sendEmail") << "the e-mail follows the library hand-over";
}

TEST_F(PhotoTest, ASecondRequestWhileSavingIsDroppedSilentlyButItsFlagApplies) {
    open(WINDOW_ID_HALL);
    answerPath(_tmp + "/one.jpg");
    clearSounds();
    photo->saveCapturePicture();
    ASSERT_FALSE(photo->getSavePath().empty()) << "in progress until the next frame";
    // A share tap within the same frame.
    const Vec2 share = centre(Form::getChildWidgetByName(photo, "Btn_Share"));
    driver.press(share);
    driver.release(share);
    EXPECT_EQ(calls("getCaptureImgPath"), 1u);
    EXPECT_EQ(countSound(11), 1);
    driver.frames(1);
    EXPECT_EQ(calls("flushCameraEnviroment"), 1u);
    EXPECT_EQ(calls("share"), 1u) << "the share flag set meanwhile applies to the save in progress";
    EXPECT_FALSE(photo->isSavedFlag());
}

TEST_F(PhotoTest, SavesThatCannotBeMadeReportNothingAndLeaveTheNextSavePossible) {
    struct Case {
        const char* what;
        std::string path;
    };
    const std::string longPath = "/tmp/" + std::string(260, 'p') + ".jpg";
    const Case cases[] = {
        {"host gives no path", ""},
        {"path too long to hand over whole", longPath},
        {"folder cannot be written", "/proc/no-such-folder/photo.jpg"},
    };
    open(WINDOW_ID_HALL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->clearCalls();
        answerPath(c.path);
        ASSERT_TRUE(tapButton("Btn_Photos"));
        driver.frames(2);
        EXPECT_EQ(calls("getCaptureImgPath"), 1u);
        EXPECT_EQ(calls("flushCameraEnviroment"), 0u) << "no picture is reported saved";
        EXPECT_FALSE(photo->isSavedFlag());
        EXPECT_TRUE(photo->getSavePath().empty()) << "the next save can start";
        std::ifstream probe(c.path);
        EXPECT_FALSE(probe.good());
    }
    const std::string good = _tmp + "/good.jpg";
    answerPath(good);
    ASSERT_TRUE(tapButton("Btn_Photos"));
    driver.frames(1);
    EXPECT_EQ(argsOf("flushCameraEnviroment"), std::vector<std::string>{good});
    EXPECT_TRUE(photo->isSavedFlag());
}

TEST_F(PhotoTest, CloseButtonAndBackKeyClose) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        open(WINDOW_ID_HALL);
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

}  // namespace
}  // namespace reward_window_tests
