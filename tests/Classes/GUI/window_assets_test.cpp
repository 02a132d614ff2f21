// The layouts, timelines, skeletons and particles of the windows hold every name the windows look
// up, with the kinds and tags they rely on.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

#include "window_fixture.h"

using namespace engine;

namespace {

// Loads the real asset files and asks them for names, kinds and lengths. Layouts and timelines are
// read straight from their loaders, with no scene. The skeleton events and the start burst need a
// running scene and the driver's clock, because they are checked as they play. The picture test
// works on pixels instead: lookOf boils each image down to a coarse colour grid and the grids are
// compared in pairs. Names are checked with EXPECT inside loops, so one missing name does not hide
// the next.
class WindowAssetsTest : public WindowTest {};

// A dynamic_cast of a null pointer gives null, so a widget that was not found answers false and
// fails the same check as one of the wrong kind. T cannot be deduced from the argument and has to
// be named in the call.
template <class T>
bool isA(Node* n) {
    return dynamic_cast<T*>(n) != nullptr;
}

TEST_F(WindowAssetsTest, LayoutsHoldTheWidgetsTheWindowsLookUp) {
    struct Case {
        const char* file;
        std::vector<const char*> widgets;
    } cases[] = {
        {"ui/UI_Loading.csb", {"Img_Icon"}},
        {"ui/UI_Home.csb", {"Img_Bg", "Panel_Touch", "Btn_SoundOn", "Btn_SoundOff", "Btn_MoreGame", "Btn_Parent",
                            "Btn_StartGame", "Img_MiniGame", "Img_Dot_Role_1", "Img_Dot_Role_2", "Img_Title"}},
        {"ui/UI_Hall.csb", {"Panel_Bg", "Img_Sun_Eye", "Panel_Game", "Panel_Touch", "Img_Room_0", "Img_Room_1",
                            "Img_Room_2", "Img_Room_3", "Img_Room_4", "Img_Room_5", "Img_Room_6", "Img_NewTask_1",
                            "Img_NewTask_2", "Img_NewTask_3", "Img_NewTask_4", "Img_NewTask_5", "Img_NewTask_6",
                            "Panel_Module_0", "Panel_Module_1", "Panel_Module_2", "Panel_Module_3",
                            "Panel_Module_4", "Panel_Module_5", "Panel_Module_6"}},
        {"ui/UI_NavMenu.csb", {"Panel_GameMenu", "Btn_Back", "Panel_HallMenu", "Btn_Open", "Btn_Close", "Btn_Home",
                               "Btn_Shop", "Btn_Capture", "Btn_SoundOn", "Btn_SoundOff", "Img_Calendar", "Txt_Day",
                               "Img_Gold", "Fnt_Gold", "Panel_AdLayout", "Panel_AdBlock", "Img_MiniGame",
                               "Img_AdPos2", "Img_VideoAd", "Img_VideoReward"}},
        {"ui/UI_Dialog.csb", {"Img_Role_1", "Img_Role_2", "Txt_Message", "Panel_Dialog"}},
        {"ui/UI_MessageBox.csb", {"Img_Dialog", "Panel_Game", "Panel_Dialog", "Label_Content", "Btn_Yes", "Btn_No",
                                  "Btn_OK", "Panel_Video", "Btn_Video", "Btn_RATE", "Btn_Close", "Panel_Rate_Start"}},
    };
    for (const Case& c : cases) {
        // RefPtr holds the loaded tree for one turn of the loop and lets it go before the next
        // file is read.
        RefPtr<Node> root(LayoutReader::createNode(c.file));
        for (const char* name : c.widgets)
            EXPECT_NE(Form::getChildWidgetByName(root.get(), name), nullptr) << c.file << ": " << name;
    }
    RefPtr<Node> box(LayoutReader::createNode("ui/UI_MessageBox.csb"));
    // The tags are numbers set in the layout file, so reordering or copying buttons in the editor
    // can change them without touching their names. That is why they are pinned here apart from
    // the name check.
    const std::pair<const char*, int> tags[] = {{"Btn_Yes", 0}, {"Btn_No", 1}, {"Btn_OK", 2}};
    for (auto [name, tag] : tags) EXPECT_EQ(Form::getChildWidgetByName(box.get(), name)->getTag(), tag) << name;
    // Both panels hold a widget of this same name. A search from the root, as in the table above,
    // is satisfied by either one, so each panel is searched by itself.
    for (const char* panel : {"Panel_Dialog", "Panel_Video"})
        EXPECT_NE(Form::getChildWidgetByName(Form::getChildWidgetByName(box.get(), panel), "Label_Content"), nullptr);
    EXPECT_TRUE(isA<ui::Text>(Form::getChildWidgetByName(box.get(), "Label_Content")));
    RefPtr<Node> menu(LayoutReader::createNode("ui/UI_NavMenu.csb"));
    EXPECT_TRUE(isA<ui::TextBMFont>(menu->findByName("Fnt_Gold")));
    EXPECT_TRUE(isA<ui::Text>(menu->findByName("Txt_Day")));
    EXPECT_TRUE(isA<ui::Layout>(menu->findByName("Panel_AdBlock")));
    // The menu turns touch on only for the calendar: the others must be touchable from the layout.
    for (const char* name : {"Img_Gold", "Img_MiniGame", "Img_VideoAd", "Img_VideoReward", "Btn_Open", "Btn_Back"})
        EXPECT_TRUE(Form::getChildWidgetByName(menu.get(), name)->isTouchEnabled()) << name;
    RefPtr<Node> hall(LayoutReader::createNode("ui/UI_Hall.csb"));
    // Rooms 1 to 6 must carry a lock picture. Room 0 must not, which is checked after the loop, so
    // a lock added to it in the layout fails too.
    for (int k = 1; k <= 6; ++k) {
        Node* room = hall->findByName("Img_Room_" + std::to_string(k));
        EXPECT_NE(Form::getChildWidgetByName(room, "Img_Lock"), nullptr) << k;
    }
    EXPECT_EQ(Form::getChildWidgetByName(hall->findByName("Img_Room_0"), "Img_Lock"), nullptr);
    RefPtr<Node> loading(LayoutReader::createNode("ui/UI_Loading.csb"));
    EXPECT_NE(loading->getChildByName("Img_Icon"), nullptr) << "a direct child of the root";
}

TEST_F(WindowAssetsTest, TimelinesHoldTheirNamedAnimations) {
    struct Case {
        const char* file;
        const char* animation;
    } cases[] = {{"ui/UI_Loading.csb", "aniLoading"},      {"ui/UI_NavMenu.csb", "aniBoard"},
                 {"ui/UI_Hall.csb", "ani_Day_Stand"},       {"ui/UI_Hall.csb", "ani_Night_Stand"},
                 {"ui/UI_Hall.csb", "ani_Day_To_Night"},    {"ui/UI_Hall.csb", "ani_Night_To_Day"},
                 {"ui/Node_Guide_Track.csb", "aniGuide"},   {"ui/Node_Guide_Click.csb", "aniGuide"},
                 {"ui/Node_Guide_Indicator.csb", "aniGuide"}};
    // The timeline is read from the same file name as the layout, so a window's file has to hold
    // both its widgets and its named frame ranges.
    for (const Case& c : cases) {
        RefPtr<Timeline> t(Timeline::createFromFile(c.file));
        int a = 0, b = 0;
        EXPECT_TRUE(t->getAnimationRange(c.animation, a, b)) << c.file << ": " << c.animation;
        // The end frame must lie strictly after the start: a name saved with the range 10 to 10 is
        // found, yet has nothing to play.
        EXPECT_GT(b, a) << c.file << ": " << c.animation << " has no length";
    }
}

TEST_F(WindowAssetsTest, SkeletonsHoldTheirAnimationsAndTheOffersSendTheirEvent) {
    struct Case {
        const char* skeleton;
        std::vector<const char*> animations;
    } cases[] = {{"skeleton/ui/ui", {"xiaoyouxi_chuxian", "xiaoyouxi_stand", "liwuhe_chuxian", "liwuhe_stand"}},
                 {"skeleton/task/task", {"animation"}},
                 {"skeleton/girl/nvhai", {"saodi"}},
                 {"skeleton/logo/logo", {"chuxian", "xunhuan"}}};
    for (const Case& c : cases) {
        // Skeleton and atlas share one stem, so "skeleton/task/task" loads task.json and
        // task.atlas from the same folder.
        const std::string base = c.skeleton;
        RefPtr<SkeletonAnimation> s(SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", 1.0f));
        for (const char* a : c.animations) EXPECT_TRUE(s->hasAnimation(a)) << base << ": " << a;
    }
    Scene* scene = startScene();
    for (const char* entrance : {"xiaoyouxi_chuxian", "liwuhe_chuxian"}) {
        auto* s = SkeletonAnimation::createWithJsonFile("skeleton/ui/ui.json", "skeleton/ui/ui.atlas", 1.0f);
        scene->addChild(s);
        // A fresh list for each entrance, so that events from the first cannot count for the
        // second. The listener below holds it by reference.
        std::vector<std::string> events;
        s->setEventListener([&events](int, const std::string& name) { events.push_back(name); });
        // Played once, not looped: a loop could send the event again within the second that
        // follows and break the exact comparison.
        s->setAnimation(0, entrance, false);
        driver.advance(1.0);
        // Comparing the whole list demands exactly one event with this name; none, two or another
        // name fails.
        EXPECT_EQ(events, std::vector<std::string>{"event"}) << entrance;
        // The listener refers to the local list, so it is dropped before that list goes out of
        // scope. It has to come before removeFromParent, which may free the skeleton.
        s->setEventListener(nullptr);
        s->removeFromParent();
    }
}

// A picture of the asset pack, or one region of a skeleton's atlas (`region` set, `file` the atlas).
struct PictureRef {
    const char* file;
    const char* region;
};

// The picture over white, averaged in a grid of cells: a rough look at it, whatever its size.
std::vector<double> lookOf(const PictureRef& ref) {
    // A null region means the whole file is the picture. Otherwise the file is a JSON atlas, and
    // the region's four numbers are read as left, top, width and height. An empty result means
    // that the atlas, the region or the image could not be read.
    std::string file = ref.file;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    if (ref.region) {
        rapidjson::Document atlas;
        atlas.Parse(FileUtils::getInstance().getStringFromFile(file).c_str());
        if (!atlas.IsObject() || !atlas.HasMember("regions") || !atlas["regions"].HasMember(ref.region)) return {};
        const auto& r = atlas["regions"][ref.region];
        x0 = r[0].GetInt(), y0 = r[1].GetInt(), w = r[2].GetInt(), h = r[3].GetInt();
        // The atlas names its image relative to its own folder: everything up to and including the
        // last slash is kept and the image name is put after it.
        file = file.substr(0, file.rfind('/') + 1) + atlas["image"].GetString();
    }
    Image img;
    if (!img.initWithImageFile(file)) return {};
    // Without a region the size is known only once the image is loaded; x0 and y0 stay 0.
    if (!ref.region) w = img.getWidth(), h = img.getHeight();
    constexpr int kCells = 12;
    std::vector<double> look(kCells * kCells * 3, 0.0);
    std::vector<int> count(kCells * kCells, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = img.getData() + (static_cast<size_t>(y0 + y) * img.getWidth() + x0 + x) * 4;
            // Integer division picks the cell, so the order of the operations matters. In a 24 by
            // 24 picture, y = 5 gives 5 * 12 / 24 = 2, then row offset 24; x = 23 gives column 11,
            // so the cell is 35.
            const int cell = y * kCells / h * kCells + x * kCells / w;
            // Blends the pixel over white and scales it to the range 0 to 1. Black with alpha 128
            // gives 255 * 127 / 65025, about 0.5; a fully transparent pixel counts as white
            // whatever colour it stores.
            for (int c = 0; c < 3; ++c) look[cell * 3 + c] += (px[c] * px[3] + 255.0 * (255 - px[3])) / (255.0 * 255.0);
            ++count[cell];
        }
    // Three channel values share one pixel count, hence i / 3. A picture narrower or lower than 12
    // pixels leaves some cells without a pixel, and the max keeps those from dividing by zero.
    for (size_t i = 0; i < look.size(); ++i) look[i] /= std::max(1, count[i / 3]);
    return look;
}

// Told apart by colour and outline; buttons that differ only in a small sign are judged by eye.
TEST_F(WindowAssetsTest, ButtonsThatStandSideBySideLookApart) {
    struct Case {
        const char* where;
        PictureRef a, b;
    } cases[] = {
        {"menu: mini-game button and mini-game offer",
         {"imgs/menu/btn_minigame.png", nullptr}, {"skeleton/ui/ui.atlas", "minigame"}},
        {"menu: mini-game offer and gift offer",
         {"skeleton/ui/ui.atlas", "minigame"}, {"skeleton/ui/ui.atlas", "giftbox"}},
        {"earn-coins window: mini game and video",
         {"imgs/reward/btn_minigame.png", nullptr}, {"imgs/reward/btn_video.png", nullptr}},
    };
    for (const Case& c : cases) {
        const std::vector<double> a = lookOf(c.a), b = lookOf(c.b);
        ASSERT_FALSE(a.empty()) << c.where << ": " << c.a.file;
        // Each look that could be read has 12 * 12 * 3 = 432 values, so a differing size here
        // means the second picture could not be read.
        ASSERT_EQ(a.size(), b.size()) << c.where << ": " << c.b.file;
        double difference = 0;
        for (size_t i = 0; i < a.size(); ++i) difference += std::abs(a[i] - b[i]);
        // A mean difference of a tenth of the colour range: one colour for another over much of it.
        EXPECT_GT(difference / a.size(), 0.1) << c.where;
    }
}

TEST_F(WindowAssetsTest, StartBurstEndsByItself) {
    Scene* scene = startScene();
    auto* p = ParticleSystem::create("effect/start/effect_start.plist");
    ASSERT_NE(p, nullptr);
    scene->addChild(p);
    p->setAutoRemoveOnFinish(true);
    driver.advance(0.3);
    EXPECT_EQ(p->getParent(), scene);
    driver.advance(2.0);
    // The scene is asked, not the particle system: once removed, p may already be freed and must
    // not be touched.
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "the burst removed itself";
}

}  // namespace
