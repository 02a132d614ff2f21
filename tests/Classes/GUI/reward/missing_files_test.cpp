// Without their layouts and pictures the windows still build, work their timelines and go, with log
// lines naming what is missing.
#include "GUI/reward/PayCheckForm.h"
#include "GUI/reward/PhotoForm.h"
#include "GUI/reward/RewardForm.h"
#include "GUI/reward/ScenePreviewForm.h"
#include "GUI/reward/VideoGetGiftForm.h"
#include "GUI/reward/VideoRewardForm.h"
#include "reward_window_fixture.h"

using namespace engine;

namespace reward_window_tests {
namespace {

// Builds the reward windows while the search paths hold nothing but an empty folder, and checks
// that they still open, run and close. SetUp runs the base fixture first and swaps the paths after
// it, so each window a test creates already finds no files.
class MissingFilesTest : public RewardWindowTest {
protected:
    void SetUp() override {
        RewardWindowTest::SetUp();
        // Only an empty folder to find files in.
        FileUtils::getInstance().setSearchPaths({testing_support::makeTempDir("dk-empty-res")});
        // Comes after the swap, so the scene starts under the empty folder too.
        startScene();
    }
};

TEST_F(MissingFilesTest, EveryWindowBuildsAndClosesWithoutItsFiles) {
    testing_support::LogCapture logs;
    Scene* s = Director::getInstance().getRunningScene();
    struct Made {
        const char* name;
        Form* window;
    };
    // The references keep each window alive after it leaves the scene, so its parent can still be
    // read once it has closed.
    RefPtr<Form> earn(RewardForm::create()), offer(VideoRewardForm::create()), gift(VideoGetGiftForm::create()),
        gate(PayCheckForm::create(nullptr)), photo(PhotoForm::create());
    const Made made[] = {{"earn", earn.get()}, {"offer", offer.get()}, {"gift", gift.get()}, {"gate", gate.get()},
                         {"photo", photo.get()}};
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        ASSERT_NE(m.window, nullptr);
        s->addChild(m.window, 10);
    }
    // Lets the windows run for a second before they are told to close.
    driver.advance(1.0);
    for (const Made& m : made) m.window->closeForm(nullptr);
    driver.advance(1.0);
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        if (m.window == gift.get()) continue;  // the gift boxes close only after a pick
        EXPECT_EQ(m.window->getParent(), nullptr);
    }
    EXPECT_TRUE(logs.contains("not found")) << "the missing files are named";
    // With no picture to load, the photo window has no save path to offer.
    EXPECT_TRUE(static_cast<PhotoForm*>(photo.get())->getSavePath().empty());
}

TEST_F(MissingFilesTest, APreviewWithoutItsCloseButtonStillStartsTheRoomOnce) {
    int called = 0;
    RefPtr<ScenePreviewForm> preview(ScenePreviewForm::create(40, [&called](Ref*) { ++called; }));
    ASSERT_NE(preview.get(), nullptr);
    Director::getInstance().getRunningScene()->addChild(preview.get());
    driver.frames(1);
    // The preview closes by itself between 7.4 s and 7.6 s, which these two steps enclose.
    driver.advance(7.4);
    EXPECT_EQ(called, 0);
    driver.advance(0.2);
    EXPECT_EQ(called, 1) << "the picture closes by itself when it has no close button";
    driver.advance(0.2);
    EXPECT_EQ(preview->getParent(), nullptr);
    // Well past the closing, so a timer left running would call a second time.
    driver.advance(10);
    EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace reward_window_tests
