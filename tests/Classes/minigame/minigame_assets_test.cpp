// The mini games' files hold what the screens and games look up: layouts with their named widgets,
// pictures, sounds, sheet frames and armature movements that end.
#include "engine/layout.h"
#include "minigame/MiniFindCatScene.h"
#include "minigame/MiniFishingScene.h"
#include "minigame/MiniGameEntries.h"
#include "minigame/MiniHitMouseScene.h"
#include "minigame_fixture.h"

using namespace engine;
using namespace minigame_tests;

namespace {

// The fixture's SetUp empties the sprite frame, armature and animation caches before each test, so
// a sheet loaded by an earlier test cannot make a later lookup pass.
class MiniAssets : public MiniGameTest {};

TEST_F(MiniAssets, EveryLayoutHoldsTheWidgetsItsScreenLooksUp) {
    const std::pair<const char*, std::vector<std::string>> layouts[] = {
        {"Minigames/Mini_UI_Loading.json",
         {"Image_Bg", "Image_Loading", "Image_Loading_Dot1", "Image_Loading_Dot2", "Image_Loading_Dot3"}},
        {"Minigames/Mini_UI_List.json",
         {"Image_Bg", "Image_CoinBg", "Panel_Top", "Button_Close", "Image_Bar", "ListView_Items", "Panel_Row", "Item_1",
          "Item_2", "Item_3"}},
        {"Minigames/Mini_UI_Select.json",
         {"Image_Bg", "Panel_Top", "Button_Start", "Image_Bar", "Image_Preview", "Image_Game", "Image_Name_Title"}},
        {"Minigames/Mini_Game_Pause.json",
         {"Img_Center", "Panel_Board", "Panel_Board_Top", "Panel_Board_Bottom", "Img_Title", "Button_Restart",
          "Button_Quit", "Button_Close"}},
        {"Minigames/Mini_Game_GameOver.json",
         {"Img_Center", "Panel_Board", "Panel_Board_Top", "Panel_Board_Bottom", "Img_Success_Title", "Img_Fail_Title",
          "Img_Board_Bg", "Img_Bonus", "Label_Ticket_1", "Label_Ticket_2", "Img_Target", "Label_Ticket_3",
          "Button_Retry", "Button_Quit"}},
        {"Minigames/Mini_Game_HitMouse.json",
         {"Panel_Game", "Panel_Top", "Img_Bar_Bg", "Button_Pause", "Image_House", "Image_Bg", "Image_Line",
          "Image_Board", "Label_Time", "Label_Coin", "Label_Target"}},
        {"Minigames/Mini_Game_FindCat.json",
         {"Panel_Game", "Panel_Top", "Img_Bar_Bg", "Button_Pause", "Image_Bg", "Label_Round", "Label_Coin",
          "Label_Target"}},
        {"Minigames/Mini_Game_Fishing.json",
         {"Panel_Top", "Img_Bar_Bg", "Button_Pause", "Image_Sea", "Image_Sky", "Label_Time", "Label_Coin",
          "Label_Target"}},
    };
    for (const auto& l : layouts) {
        // A new capture for each layout, opened before the layout is read, so the check at the end
        // of the pass sees what reading this layout and searching it logged, and nothing from the
        // one before.
        testing_support::LogCapture log;
        // The RefPtr holds the tree for the whole pass; the widgets looked up below are plain
        // pointers into it.
        RefPtr<Node> root(LayoutReader::createNode(l.first));
        // The cast gives null both for a name that is not there and for a node that is no widget,
        // so one check covers both. It is an EXPECT, so the remaining names are still tried after
        // a failure.
        for (const std::string& name : l.second)
            EXPECT_NE(dynamic_cast<ui::Widget*>(root->findByName(name)), nullptr) << l.first << " " << name;
        EXPECT_TRUE(log.lines().empty()) << l.first << ": " << (log.lines().empty() ? "" : log.lines().front());
    }
    // The games' panels stand where the touch and the zones meet them: the game panel at the origin
    // unscaled, the whack-a-mouse board centred at scale 1, the game labels atlas labels.
    RefPtr<Node> mouse(LayoutReader::createNode("Minigames/Mini_Game_HitMouse.json"));
    Node* panel = mouse->findByName("Panel_Game");
    EXPECT_EQ(panel->getPosition(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(mouse->findByName("Image_Board")->getScale(), 1.0f);
    // The loop above accepts any kind of widget under these names; here the type itself matters,
    // and a label of another class fails.
    for (const char* label : {"Label_Time", "Label_Coin", "Label_Target"})
        EXPECT_NE(dynamic_cast<ui::TextAtlas*>(mouse->findByName(label)), nullptr) << label;
}

TEST_F(MiniAssets, PicturesAndSoundsNamedByTheGamesExist) {
    std::vector<std::string> files = {"Minigames/Common/minigame_title.png",      "Minigames/Common/countdown_03.png",
                                      "Minigames/Common/countdown_02.png",        "Minigames/Common/countdown_01.png",
                                      "Minigames/Common/countdown_go.png",        "Minigames/Common/ui_minigame_floor_stars.png",
                                      "Minigames/Common/mini_ui_info_time.png",   "Minigames/Fishing/fishrope.png",
                                      "Minigames/Fishing/effect_diaoyu_paopao.plist",
                                      "Minigames/HitMouse/effect_dalaoshu_bao_add.plist",
                                      "Minigames/HitMouse/effect_dalaoshu_star.plist"};
    // These paths come from the games' own tables, so a row added there is checked without a
    // change to the list above.
    for (const MiniGameEntry& e : miniGameEntries) {
        files.push_back(e.listIcon);
        files.push_back(e.nameTitle);
        files.push_back(e.preview);
    }
    for (const MiniSoundEntry& row : musicDatas) files.push_back(row.ogg);
    for (const std::string& f : files) EXPECT_TRUE(FileUtils::getInstance().isFileExist(f)) << f;
}

// Both sheets go into the one shared cache before the lookups, so a frame is found whichever of
// the two holds it. The height bound works out at 680 - 50 - 100 = 530 for twice the frame's
// height: a fish 264 high gives 528 and passes, one 265 high gives 530 and fails, since the
// comparison is strict.
TEST_F(MiniAssets, SheetsHoldEveryFrameTheGamesAskFor) {
    auto& frames = SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("Minigames/Fishing/Fishing.plist");
    frames.addSpriteFramesWithFile("Minigames/HitMouse/hitmouse.plist");
    std::vector<std::string> names = {"fishing_ani_chuang.png", "fishing_ani_hook.png",  "fish_attack_effect.png",
                                      "fish_sub_5s.png",        "fish_sub_10s.png",      "fish_add_5s.png",
                                      "fish_add_10s.png",       "fish_ani_zengyi_01.png", "fish_ani_jianyi_01.png",
                                      "ani_suzi_2s.png",        "ani_suzi_5s.png",       "ani_suzi_10s.png"};
    for (const FishKindSpec& row : fishLevelDatas) names.push_back(row.frame);
    for (const std::string& n : names) EXPECT_NE(frames.findSpriteFrame(n), nullptr) << n;
    // Fish low enough that a free height always remains in the band the waves draw from.
    for (const FishKindSpec& row : fishLevelDatas)
        EXPECT_LT(frames.findSpriteFrame(row.frame)->getOriginalSize().height * 2, 680 - 50 - 100) << row.frame;
}

// Plays each listed movement by itself and counts its COMPLETE events over two seconds. One that
// does not end in that time counts 0 and one that reports its end repeatedly counts 2 or more;
// both fail, as exactly 1 is asked for.
TEST_F(MiniAssets, ArmaturesHaveTheMovementsPlayedByIndexAndTheDieAndOpenMovementsEnd) {
    auto& data = ArmatureDataManager::getInstance();
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("Minigames/HitMouse/hitmouse.plist");
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("Minigames/FindCat/FindCatAni.plist");
    data.addArmatureFileInfo("Minigames/HitMouse/HitMouseAni.json");
    data.addArmatureFileInfo("Minigames/FindCat/FindCatAni.json");
    struct Case {
        const char* armature;
        int movements;
        // Indexes of the movements that have to end. An index left out is not played here, so
        // nothing is claimed about it.
        std::vector<int> ending;
    };
    // The counts are lower limits that keep the listed indexes in range: 8 movements cover index
    // 7, and 7 cover index 6. Further movements may be added at the end without breaking the test.
    const Case cases[] = {{"HitMouseAni", 8, {0, 3, 5, 7}}, {"FindCatAni", 7, {0, 1, 4, 5, 6}}};
    for (const Case& c : cases) {
        for (int index : c.ending) {
            SCOPED_TRACE(std::string(c.armature) + " movement " + std::to_string(index));
            // A new armature for each index, so no handler or half-played movement carries over
            // from the one before.
            Armature* a = Armature::create(c.armature);
            ASSERT_NE(a, nullptr);
            // The armature has to hang in the launcher's scene for the driver's frames to move it
            // on.
            launcher->addChild(a);
            EXPECT_GE(a->getAnimation()->getMovementCount(), c.movements);
            EXPECT_GT(a->getContentSize().width, 0);
            int completes = 0;
            // Set before the movement starts, so that even a very short one cannot end unnoticed.
            a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType t, const std::string&) {
                if (t == MovementEventType::COMPLETE) ++completes;
            });
            a->getAnimation()->playWithIndex(index);
            // Has to be longer than the longest movement listed above; a longer animation needs
            // more time here.
            driver.advance(2.0);
            EXPECT_EQ(completes, 1);
            // The handler refers to the local counter, so the armature leaves the scene before
            // that counter goes out of scope.
            a->removeFromParent();
        }
    }
}

}  // namespace
