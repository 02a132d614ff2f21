// The room preview: the picture and intro sound, the close button's timing, the girl's walk,
// actions and voices, and the one call of the room's callback 7.5 s after the close.
#include "Entity/ItemList.h"
#include "GUI/reward/ScenePreviewForm.h"
#include "engine/skeleton.h"
#include "reward_window_fixture.h"

using namespace engine;

namespace reward_window_tests {
namespace {

// Puts the preview under a plain `room` node and records each call of its callback: how often,
// with what and when.
class RoomPreviewTest : public RewardWindowTest {
protected:
    // Starts a new scene and replaces `room`, `preview` and `keep`, so a test can call it in a
    // loop. The callback record is not reset, so calledBack adds up over several calls.
    ScenePreviewForm* open(int roomId, bool withCallback = true) {
        Scene* s = startScene();
        room = Node::create();
        s->addChild(room);
        ScenePreviewForm::Callback cb;
        // Without a callback `cb` stays empty and is still passed to create().
        if (withCallback)
            cb = [this](Ref* p) {
                ++calledBack;
                calledWith = p;
                calledAt = Clock::now();
            };
        preview = ScenePreviewForm::create(roomId, cb);
        EXPECT_NE(preview, nullptr);
        room->addChild(preview);
        // The preview removes itself from its parent at the end. This extra reference keeps the
        // object alive, so tests can still ask whether it is attached.
        keep = preview;
        driver.frames(1);
        return preview;
    }
    ui::Widget* widget(const char* name) const { return Form::getChildWidgetByName(preview, name); }
    // Closes the picture once the close button has popped in; returns the time of the release.
    double closePicture() {
        // The close button has scale 0 at 2.9 s and can be tapped by 3.4 s, so 3.5 s is past its
        // pop-in.
        driver.advance(3.5);
        EXPECT_TRUE(driver.tap(widget("Img_Close")));
        return Clock::now();
    }

    Node* room = nullptr;
    ScenePreviewForm* preview = nullptr;
    RefPtr<ScenePreviewForm> keep;
    int calledBack = 0;
    Ref* calledWith = nullptr;
    double calledAt = 0;
};

TEST_F(RoomPreviewTest, EachRoomHasItsPictureIntroSoundAndEndPoint) {
    struct Case {
        int room;
        const char* picture;
        // Sideways distance from Img_Dot_2 to the point where the girl stops; her height is that
        // of the dot. The kitchen's 100 puts her 100 to the right of it.
        float shift;
        int intro;  // 0: none
    };
    const Case cases[] = {
        {20, "imgs/scenePreview/preview_parlour.png", -100, 1214},
        {30, "imgs/scenePreview/preview_toilet.png", 0, 1216},
        {40, "imgs/scenePreview/preview_kitchen.png", 100, 1215},
        {50, "imgs/scenePreview/preview_bedroom.png", -50, 1219},
        {60, "imgs/scenePreview/preview_balcony.png", 0, 1218},
        {70, "imgs/scenePreview/preview_laundry.png", -100, 1217},
        {80, "imgs/scenePreview/preview_home.png", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        AudioEngine::getInstance().reset();
        open(c.room);
        auto* img = dynamic_cast<ui::ImageView*>(widget("Img_Preview"));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->getFile(), c.picture);
        const std::vector<int> sounds = soundsPlayed();
        EXPECT_EQ(sounds.front(), 33) << "the picture pops up with its sound";
        EXPECT_EQ(countSound(c.intro), c.intro ? 1 : 0);
        // Room 80 has no intro, so the pop-up sound has to be the only one played.
        if (!c.intro) {
            EXPECT_EQ(sounds.size(), 1u);
        }
        const Vec2 dot2 = centre(widget("Img_Dot_2"));
        closePicture();
        // The walk lasts about 0.5 s; the extra 0.05 s makes sure she has arrived before her
        // position is compared.
        driver.advance(0.55);
        ASSERT_NE(preview->getGirl(), nullptr);
        const Vec2 at = preview->getParent()->convertToWorldSpace(preview->getGirl()->getPosition());
        EXPECT_NEAR(at.x, dot2.x + c.shift, 0.01);
        EXPECT_NEAR(at.y, dot2.y, 0.01);
    }
}

TEST_F(RoomPreviewTest, TheCloseButtonCannotBeHitForThreeSecondsAndClosesOnce) {
    open(40);
    ui::Widget* close = widget("Img_Close");
    driver.advance(2.9);
    EXPECT_EQ(close->getScale(), 0.0f);
    // At scale 0 the button leaves nothing to hit, so the tap reports false, and the missing girl
    // shows that no close has begun.
    EXPECT_FALSE(driver.tap(close));
    EXPECT_EQ(preview->getGirl(), nullptr);
    driver.advance(0.5);
    // Drops the pop-up and intro sounds, so that the counts below belong to the tap alone.
    clearSounds();
    // The point is kept because the button is gone by the time of the second tap.
    const Vec2 at = centre(close);
    ASSERT_TRUE(driver.tap(close));
    EXPECT_EQ(countSound(11), 1) << "the press sound";
    EXPECT_EQ(countSound(34), 1) << "the closing sound";
    // Touch is switched off at once, while the button is still there, so a quick second tap cannot
    // close the picture again.
    EXPECT_FALSE(close->isTouchEnabled());
    EXPECT_FLOAT_EQ(close->getScale(), 1.0f);
    auto* rec = AudioEngine::getInstance().recording();
    EXPECT_GE(rec->countOf("stopAllEffects"), 1u) << "the intro sound is cut";
    EXPECT_TRUE(widget("Panel_Mask")->isVisible());
    ASSERT_NE(preview->getGirl(), nullptr);
    driver.advance(0.35);
    EXPECT_EQ(widget("Img_Preview"), nullptr) << "the picture and its panel are gone";
    EXPECT_TRUE(attached(preview)) << "the preview itself stays";
    EXPECT_NE(widget("Img_Dot_1"), nullptr);
    // A second tap where the button was does nothing.
    SkeletonAnimation* girl = preview->getGirl();
    EXPECT_TRUE(driver.tap(at));
    // The same pointer as before the tap shows that no second girl was made.
    EXPECT_EQ(preview->getGirl(), girl);
}

TEST_F(RoomPreviewTest, TheRoomIsToldOnce7Point5SecondsAfterTheCloseAndThePreviewGoes) {
    open(40);
    const double closed = closePicture();
    SkeletonAnimation* girl = preview->getGirl();
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(girl->getScale(), 1.2f);
    auto* shadow = Form::getChildWidgetByName(girl, "Img_Shaddow");
    ASSERT_NE(shadow, nullptr) << "the shadow moves with her";
    EXPECT_EQ(shadow->getLocalZOrder(), -1);
    EXPECT_EQ(shadow->getPosition(), girl->getAnchorPointInPoints()) << "at her origin";
    EXPECT_EQ(girl->getCurrentAnimationName(0), "stand");
    driver.advance(0.55);
    // The kitchen's own actions: "jingqi" then "dialogue", then "stand" for ever.
    EXPECT_EQ(girl->getCurrentAnimationName(0), "jingqi");
    driver.advance(1.2);
    EXPECT_EQ(girl->getCurrentAnimationName(0), "dialogue");
    driver.advance(2.1);
    EXPECT_EQ(girl->getCurrentAnimationName(0), "stand");
    // 3.85 is the time already spent since the close: 0.55 + 1.2 + 2.1. This step therefore ends
    // at 7.4 s, just before the call, and the next at 7.55 s, just after it.
    driver.advance(7.4 - 3.85);
    EXPECT_EQ(calledBack, 0);
    driver.advance(0.15);
    EXPECT_EQ(calledBack, 1);
    EXPECT_EQ(calledWith, preview);
    // The call can only come on a frame, so it may be off by one frame at 60 per second, plus a
    // little for rounding.
    EXPECT_NEAR(calledAt - closed, 7.5, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(attached(preview));
    // Now 7.67 s after the close, past the removal at 7.6 s.
    driver.advance(0.12);
    EXPECT_FALSE(attached(preview)) << "removed 0.1 s after the call";
    driver.advance(10);
    EXPECT_EQ(calledBack, 1);
}

TEST_F(RoomPreviewTest, TheGirlsEventsPlayTheirVoices) {
    // The kitchen: "jingqi" (surprise) then "dialogue" (a talk of the module, then a smile).
    open(40);
    closePicture();
    clearSounds();
    // The walk, "jingqi", "dialogue" and a small margin: 3.8 s in all, so both actions are over
    // and their voices played.
    driver.advance(0.5 + 1.2 + 2.0 + 0.1);
    const std::vector<int> voices = soundsPlayed();
    const Module* kitchen = ItemList::getInstance()->getModuleByWindowID(40);
    ASSERT_NE(kitchen, nullptr);
    ASSERT_EQ(voices.size(), 3u) << ::testing::PrintToString(voices);
    EXPECT_EQ(voices[0], 1205);
    // The talk may be any entry of the module's Sound1, so the test checks membership and not one
    // fixed id.
    EXPECT_NE(std::find(kitchen->Sound1.begin(), kitchen->Sound1.end(), voices[1]), kitchen->Sound1.end());
    EXPECT_EQ(voices[2], 1202);
}

TEST_F(RoomPreviewTest, ARoomWithoutAModuleUsesTheDefaultActionsAndTalksSilently) {
    open(80);
    closePicture();
    clearSounds();
    SkeletonAnimation* girl = preview->getGirl();
    driver.advance(0.55);
    EXPECT_EQ(girl->getCurrentAnimationName(0), "jingqi");
    driver.advance(1.2);
    EXPECT_EQ(girl->getCurrentAnimationName(0), "dialogue");
    driver.advance(2.0);
    EXPECT_EQ(girl->getCurrentAnimationName(0), "saodi") << "sweeping for ever";
    // "jingqi" and "weixiao" have fixed voices; "shuohua" has no module to choose from.
    EXPECT_EQ(soundsPlayed(), (std::vector<int>{1205, 1202}));
}

// Module rows the shipped table does not hold: the kitchen's row is changed for the test and put back.
TEST_F(RoomPreviewTest, TheModulesActionsAndTalkVoicesDriveTheGirl) {
    // The list hands out its row as const, but the test has to write to it. The row is shared, so
    // the change would reach other tests if it were not undone.
    auto* row = const_cast<Module*>(ItemList::getInstance()->getModuleByWindowID(40));
    ASSERT_NE(row, nullptr);
    struct Restore {
        Module* row;
        std::vector<std::string> actions;
        std::vector<int> talk;
        // Being a destructor, this also runs when an ASSERT leaves the test early. The copies are
        // taken at construction, before the loop changes the row.
        ~Restore() {
            row->GirlAction = actions;
            row->Sound1 = talk;
        }
    } restore{row, row->GirlAction, row->Sound1};
    struct Case {
        std::vector<std::string> actions, expected;  // expected: the animations in turn, the last for ever
        std::vector<int> talk, voices;
    } cases[] = {
        {{"huanhu"}, {"huanhu", "stand"}, {1222}, {1204, 1206}},
        {{"zhaoshou", "dialogue"}, {"zhaoshou", "dialogue", "stand"}, {}, {1203, 1202}},  // talk is silent
        {{}, {"jingqi", "dialogue", "saodi"}, {1223}, {1205, 1223, 1202}},                // the default actions
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.actions));
        row->GirlAction = c.actions;
        // A list with one entry leaves no choice of talk: {1223} must give 1223 between the voices
        // 1205 and 1202. In the first case 1222 stays unheard, as "huanhu" does not use the talk
        // list.
        row->Sound1 = c.talk;
        open(40);
        closePicture();
        clearSounds();
        SkeletonAnimation* girl = preview->getGirl();
        ASSERT_NE(girl, nullptr);
        driver.advance(0.55);
        double acted = 0;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(girl->getCurrentAnimationName(0), c.expected[i]) << i;
            if (i + 1 < c.expected.size()) {
                // Steps by each animation's own length. The 0.05 s left over from the walk keeps
                // every check just inside the animation it expects; the last one loops and is not
                // stepped over.
                const double d = girl->getAnimationDuration(c.expected[i]);
                acted += d;
                driver.advance(d);
            }
        }
        // Keeps the next check ahead of the removal at 7.6 s: with `acted` below 6.0, that check
        // comes before 0.55 + 6.0 + 1.0 = 7.55 s.
        ASSERT_LT(acted + 1.0, 7.0) << "the preview is still up";
        driver.advance(1.0);
        EXPECT_EQ(girl->getCurrentAnimationName(0), c.expected.back()) << "the last one loops";
        EXPECT_EQ(soundsPlayed(), c.voices);
        driver.advance(7.0);
        EXPECT_FALSE(attached(preview));
        // Lets go of the preview and its room, so nothing of this case is left when the next one
        // opens.
        keep = nullptr;
        room->removeFromParent();
        driver.frames(1);
    }
}

TEST_F(RoomPreviewTest, WithoutACallbackThePreviewStillGoes) {
    open(30, false);
    closePicture();
    // 7.65 s is past the 7.6 s at which the preview goes, the same moment as with a callback.
    driver.advance(7.5 + 0.15);
    EXPECT_FALSE(attached(preview));
    EXPECT_EQ(calledBack, 0);
}

TEST_F(RoomPreviewTest, NothingIsCalledWhenThePictureIsNeverClosed) {
    testing_support::LogCapture logs;
    open(60);
    driver.advance(30);
    EXPECT_EQ(calledBack, 0);
    EXPECT_TRUE(attached(preview));
    EXPECT_TRUE(driver.back());
    // Has to come before the children are removed: while `keep` holds the preview, its destructor
    // cannot run and the log line below would not appear.
    keep = nullptr;
    room->removeAllChildren();
    driver.frames(2);
    EXPECT_TRUE(logs.contains("ScenePreviewForm::~ScenePreviewForm()"));
}

}  // namespace
}  // namespace reward_window_tests
