// Pictures of the reward windows for a person to look at (build/test_outputs/rewards2_*.png).
#include <cstdlib>

#include "GUI/reward/EarnCoinsForm.h"
#include "GUI/reward/GiftBoxForm.h"
#include "GUI/reward/GrownUpsGate.h"
#include "GUI/reward/PhotoForm.h"
#include "GUI/reward/RoomPreviewForm.h"
#include "GUI/reward/VideoGiftForm.h"
#include "rewards/rewards2_fixture.h"

using namespace engine;

namespace rewards2_tests {
namespace {

// Paths lead to test_outputs under the directory named by DUSTERKIN_BUILD_DIR, or under the
// working directory when that variable is unset. The folder is made first, so a screenshot has
// somewhere to go on a fresh build.
std::string outputPath(const std::string& name) {
    const char* dir = std::getenv("DUSTERKIN_BUILD_DIR");
    std::string base = std::string(dir ? dir : ".") + "/test_outputs";
    FileUtils::makeDirectories(base);
    return base + "/" + name;
}

class ScreensTest : public RewardWindowTest {};

TEST_F(ScreensTest, EveryWindowDrawsOverTheHall) {
    // The settle time, in seconds, runs between adding the window and taking its picture: 3.5 for
    // the room preview, 0.5 for the gate and the photo.
    struct Shot {
        const char* name;
        std::function<Node*()> make;
        double settle;
    };
    const Shot shots[] = {
        {"earn_coins", [] { return RewardForm::create(); }, 1.0},
        {"video_offer", [] { return VideoRewardForm::create(); }, 1.0},
        {"gift_boxes", [] { return VideoGetGiftForm::create(); }, 1.0},
        {"gate", [] { return PayCheckForm::create(nullptr); }, 0.5},
        {"photo",
         [] {
             PhotoForm* p = PhotoForm::create();
             p->setCapturedWindowID(WINDOW_ID_HALL);
             return p;
         },
         0.5},
        {"room_preview", [] { return ScenePreviewForm::create(40, nullptr); }, 3.5},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        // Each window gets a new game scene, so the one before it is not in the picture.
        startGame();
        Node* w = s.make();
        // A null window ends the whole test here, so the shots after it are not taken.
        ASSERT_NE(w, nullptr);
        GameScene::running()->addPopLayer(w, 10);
        driver.advance(s.settle);
        EXPECT_TRUE(driver.screenshot(outputPath(std::string("rewards2_") + s.name + ".png")));
    }
}

TEST_F(ScreensTest, TheGiftBoxesOpenAndTheGirlWalksIn) {
    startGame();
    auto* gift = VideoGetGiftForm::create();
    gift->show();
    driver.advance(1.0);
    driver.tap(gift->getBoxes()[1]);
    driver.advance(3.2);
    EXPECT_TRUE(driver.screenshot(outputPath("rewards2_gift_boxes_open.png")));

    startGame();
    auto* preview = ScenePreviewForm::create(70, nullptr);
    GameScene::running()->addPopLayer(preview, 10);
    driver.advance(3.5);
    // The close picture is tapped instead of removing the form, so the preview goes through its
    // own closing before the shot 1.5 s later.
    driver.tap(Form::getChildWidgetByName(preview, "Img_Close"));
    driver.advance(1.5);
    EXPECT_TRUE(driver.screenshot(outputPath("rewards2_room_preview_girl.png")));
}

}  // namespace
}  // namespace rewards2_tests
