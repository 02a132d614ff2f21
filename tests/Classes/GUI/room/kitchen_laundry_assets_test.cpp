// The layouts, skeleton, particles and item rows of the kitchen, its sink, the laundry and the
// clothes line hold what the rooms look up, with the visibility and hit counters the steps assume;
// a kitchen layout that does not parse leaves an empty room, not a crash.
#include <gtest/gtest.h>

#include "Entity/Item.h"
#include "Entity/ItemList.h"
#include "GUI/room/KitchenForm.h"
#include "engine/files.h"
#include "engine/layout.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "kitchen_fixture.h"

using engine::Node;
using engine::RefPtr;

namespace {

// Adds nothing to the kitchen fixture. The first two tests read assets directly; the last one also
// enters the room.
class KitchenLaundryAssetsTest : public kitchen_tests::KitchenRoomsTest {};

// What a step expects of a widget when the room starts.
enum class Is { Shown, Hidden, Target };  // Target: hidden, with a hit counter of 1 or more

// One expected widget. The panel may be any named widget that holds the other, not just a "Panel_"
// one: the dots of the can are looked up inside "Img_Tools_Trash" and the rays inside "Img_Sun".
struct Want {
    const char* panel;
    std::string name;
    Is is;
};

// Builds wants for a numbered series, counting from 1. The format must hold a single %d:
// "Img_Food_%d" with a count of 3 gives Img_Food_1, Img_Food_2 and Img_Food_3. A count of 0 gives
// an empty list.
std::vector<Want> numbered(const char* panel, const char* format, int count, Is is) {
    std::vector<Want> out;
    for (int n = 1; n <= count; ++n) {
        char name[64];
        // The size limit cuts a name longer than 63 characters instead of writing past the buffer.
        snprintf(name, sizeof name, format, n);
        out.push_back({panel, name, is});
    }
    return out;
}

// Loads the layout and checks the wants in order. A failed ASSERT leaves only this helper: the
// wants after the first missing widget go unchecked, while the calling test carries on with its
// next lines.
void expectLayout(const char* file, const std::vector<Want>& wants) {
    // The RefPtr owns the tree for the whole check; the panel and widget pointers below are only
    // borrowed from it.
    RefPtr<Node> root(engine::LayoutReader::createNode(file));
    ASSERT_TRUE(root);
    for (const Want& w : wants) {
        SCOPED_TRACE(std::string(file) + ": " + w.panel + "/" + w.name);
        // The panel comes first because a name alone is not unique. In the kitchen, Img_Knife is a
        // visible item in Panel_Item and a hidden target in Panel_Game.
        engine::ui::Widget* panel = Form::getChildWidgetByName(root.get(), w.panel);
        ASSERT_NE(panel, nullptr);
        engine::ui::Widget* widget = Form::getChildWidgetByName(panel, w.name);
        ASSERT_NE(widget, nullptr);
        // Hidden and Target both demand an invisible widget; only Shown demands a visible one.
        EXPECT_EQ(widget->isVisible(), w.is == Is::Shown);
        // The node's tag serves as its hit counter, so a target with a tag of 0 would fail here.
        if (w.is == Is::Target) {
            EXPECT_GE(widget->getTag(), 1);
        }
    }
}

}  // namespace

// Checks the four layouts one after another. Each gets a table of wants, then a second copy is
// loaded for what the table cannot express: direct children, node classes, and widgets that are
// visible and carry a counter as well.
TEST_F(KitchenLaundryAssetsTest, LayoutsHoldEveryWidgetTheStepsUse) {
    std::vector<Want> kitchen = {
        {"Panel_Game", "Img_Fridge", Is::Shown},          {"Panel_Game", "Img_Fridge_Cover", Is::Hidden},
        {"Panel_Game", "Img_Knife", Is::Target},          {"Panel_Game", "Img_Disk_Dirty_2", Is::Target},
        {"Panel_Game", "Img_Disk_Dirty", Is::Shown},      {"Panel_Game", "Img_Disk_OK", Is::Hidden},
        {"Panel_Game", "Img_Cupboard", Is::Shown},        {"Panel_Game", "Img_Cupboard_Cover_1", Is::Shown},
        {"Panel_Game", "Img_Cupboard_Cover_2", Is::Hidden}, {"Panel_Game", "Img_Cupboard_Disk_1", Is::Target},
        {"Panel_Item", "Img_Knife", Is::Shown},           {"Panel_Item", "Img_Disk", Is::Shown},
        {"Panel_Item", "Img_Trash_1", Is::Shown},         {"Panel_Item", "Img_Trash_2", Is::Shown},
        {"Panel_Item", "Img_Tools_Trash", Is::Shown},     {"Img_Tools_Trash", "Img_Dot_1", Is::Shown},
        {"Img_Tools_Trash", "Img_Dot_2", Is::Shown},      {"Panel_Tools", "Img_Tools_Rag", Is::Shown},
        {"Panel_Tools", "Img_Tools_Mop", Is::Shown},      {"Panel_Location", "Img_Dot_1", Is::Shown},
        {"Panel_Location", "Img_Dot_2", Is::Shown},
    };
    for (auto* list : {&kitchen}) {
        // Takes its list by value, so the temporary from numbered() lives until its entries have
        // been copied over.
        auto add = [list](std::vector<Want> more) { list->insert(list->end(), more.begin(), more.end()); };
        // The leftovers exist twice under the same names: the visible pieces to drag in
        // Panel_Item, and their hidden places with counters in Panel_Game.
        add(numbered("Panel_Item", "Img_Food_%d", 3, Is::Shown));
        add(numbered("Panel_Game", "Img_Food_%d", 3, Is::Target));
        add(numbered("Panel_Game", "Img_FoodResidue_%d", 2, Is::Shown));
        add(numbered("Panel_Game", "Img_Dirty_%d", 3, Is::Shown));
        add(numbered("Panel_Game", "Img_OilDirty_%d", 3, Is::Shown));
    }
    expectLayout("ui/UI_Module_Kitchen.csb", kitchen);
    RefPtr<Node> kitchenRoot(engine::LayoutReader::createNode("ui/UI_Module_Kitchen.csb"));
    // A new copy is searched, because expectLayout released its own tree when it returned.
    Node* can = kitchenRoot->findByName("Img_Tools_Trash");
    ASSERT_NE(can, nullptr);
    EXPECT_NE(can->getChildByName("Node_Trash"), nullptr) << "a direct child of the can";

    std::vector<Want> sink = {
        {"Panel_Game", "Img_Switch_1", Is::Shown}, {"Panel_Game", "Img_Switch_2", Is::Shown},
        {"Panel_Item", "Img_Rag", Is::Shown},      {"Panel_Location", "Img_Dot_3", Is::Shown},
    };
    // The dishes to wash are visible in Panel_Item; the rack slots of the same names in Panel_Game
    // start hidden and show up as dishes are finished.
    for (const Want& w : numbered("Panel_Item", "Img_Disk_%d", 3, Is::Shown)) sink.push_back(w);
    for (const Want& w : numbered("Panel_Game", "Img_Disk_%d", 3, Is::Hidden)) sink.push_back(w);
    expectLayout("ui/UI_Module_KitchenSink.csb", sink);
    RefPtr<Node> sinkRoot(engine::LayoutReader::createNode("ui/UI_Module_KitchenSink.csb"));
    // The water is a particle node and no widget, so the table, which looks for widgets, cannot
    // cover it. It has to start hidden, since the tap is what shows it.
    Node* water = Form::getChildWidgetByName(sinkRoot.get(), "Panel_Item")->getChildByName("Particle_Water");
    ASSERT_NE(water, nullptr) << "a direct child of Panel_Item";
    EXPECT_FALSE(water->isVisible());
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(water), nullptr);
    for (int n = 1; n <= 3; ++n) {
        // The dirt layer has the same name in all three dishes, so each search has to start from
        // its own dish.
        Node* dish = Form::getChildWidgetByName(Form::getChildWidgetByName(sinkRoot.get(), "Panel_Item"),
                                                "Img_Disk_" + std::to_string(n));
        EXPECT_NE(Form::getChildWidgetByName(dish, "Img_Disk_Dirty"), nullptr) << "the dirt layer of dish " << n;
    }

    std::vector<Want> laundry = {
        {"Panel_Item", "Img_Bag_1", Is::Shown},           {"Panel_Item", "Img_Bag_2", Is::Shown},
        {"Panel_Item", "Img_Cloth_Dirty_1", Is::Hidden},  {"Panel_Item", "Img_Cloth_Dirty_2", Is::Hidden},
        {"Panel_Game", "Img_Washer", Is::Shown},          {"Img_Washer", "Panel_Block", Is::Shown},
        {"Panel_Game", "Img_Cover_Open", Is::Hidden},     {"Panel_Game", "Img_Cover_Close", Is::Shown},
        {"Panel_Game", "Img_Washer_Drawer", Is::Hidden},  {"Panel_Item", "Img_Liquid_1", Is::Shown},
        {"Panel_Item", "Img_Liquid_2", Is::Shown},        {"Panel_Item", "Img_Cloth_Clean_1", Is::Hidden},
        {"Panel_Item", "Img_Cloth_Clean_2", Is::Hidden},  {"Panel_Item", "Img_Cloth_Clean_1_1", Is::Target},
        {"Panel_Item", "Img_Cloth_Clean_2_1", Is::Target},
    };
    // Again one set of names in two panels: six visible clothes to pick up and six hidden targets
    // with counters.
    for (const Want& w : numbered("Panel_Item", "Img_Cloth_%d", 6, Is::Shown)) laundry.push_back(w);
    for (const Want& w : numbered("Panel_Game", "Img_Cloth_%d", 6, Is::Target)) laundry.push_back(w);
    expectLayout("ui/UI_Module_Laundry.csb", laundry);
    RefPtr<Node> laundryRoot(engine::LayoutReader::createNode("ui/UI_Module_Laundry.csb"));
    // The drum is visible from the start and still needs a counter. No value of Is covers both, so
    // the table checks its visibility and this line its tag.
    EXPECT_GE(laundryRoot->findByName("Panel_Block")->getTag(), 1) << "the drum takes the bundles";
    EXPECT_FALSE(Form::getChildWidgetByName(laundryRoot.get(), "Img_Washer")->isTouchEnabled())
        << "the washer takes touches from step 2 on";

    std::vector<Want> outside = {
        {"Panel_Item", "Img_Bag_1_Cover", Is::Shown},
        {"Panel_Item", "Img_Bag_2_Cover", Is::Shown},
        {"Panel_Game", "Img_Sun", Is::Shown},
        {"Img_Sun", "Img_Sun_Rays", Is::Hidden},
    };
    for (const Want& w : numbered("Panel_Item", "Img_Cloth_%d", 6, Is::Shown)) outside.push_back(w);
    // The line places are hidden by the window itself, and carry their counter from the layout.
    for (const Want& w : numbered("Panel_Item", "Img_Cloth_Clean_%d", 6, Is::Shown)) outside.push_back(w);
    // The places on the line are listed as Shown here because the bare layout is read without the
    // window that hides them; their counters are checked separately below.
    expectLayout("ui/UI_Module_LaundryOutside.csb", outside);
    RefPtr<Node> outsideRoot(engine::LayoutReader::createNode("ui/UI_Module_LaundryOutside.csb"));
    for (int n = 1; n <= 6; ++n)
        EXPECT_GE(outsideRoot->findByName("Img_Cloth_Clean_" + std::to_string(n))->getTag(), 1) << n;
    EXPECT_NE(outsideRoot->findByName("Particle_Sun"), nullptr);
    // These panels need only exist, so neither their visibility nor their contents are looked at.
    for (const char* panel : {"Panel_Tools", "Panel_Hero", "Panel_Location"})
        EXPECT_NE(Form::getChildWidgetByName(outsideRoot.get(), panel), nullptr) << panel;
}

// Checks the data behind the rooms' timing and tools: the length of the clock animation, two
// particle files, and the trigger and collision types of six item rows.
TEST_F(KitchenLaundryAssetsTest, TheClockRingsOnceBeforeItEndsAndTheItemRowsMakeTheRightTools) {
    RefPtr<engine::SkeletonAnimation> clock(
        engine::SkeletonAnimation::createWithJsonFile("skeleton/clock/ani.json", "skeleton/clock/ani.atlas", 1.0f));
    // Both assertions stop the test before the duration is read from a skeleton or an animation
    // that is not there.
    ASSERT_TRUE(clock->isLoaded());
    ASSERT_TRUE(clock->hasAnimation("ani_naozhong"));
    EXPECT_FLOAT_EQ(clock->getAnimationDuration("ani_naozhong"), 3.0f);
    // A particle file that cannot be read would give an empty text, so any content counts as
    // present.
    for (const char* file : {"animation/kitchen_tap_water.plist", "animation/laundry_sun.plist"})
        EXPECT_FALSE(engine::FileUtils::getInstance().getStringFromFile(file).empty()) << file;

    struct Row {
        int id, triggerType;
    };
    // The rag and mop and the sink's rag wipe; the bottles fly on and then take taps.
    for (const Row r : {Row{0, 0}, Row{1, 1}, Row{2, 1}, Row{4, 1}, Row{5, 2}, Row{6, 2}}) {
        const Item* item = ItemList::getInstance()->getItemByID(r.id);
        // Ends the test at the first absent row, as the next lines read through the pointer. The
        // id is printed because all rows share these lines.
        ASSERT_NE(item, nullptr) << r.id;
        EXPECT_EQ(item->TriggerType, r.triggerType) << r.id;
        EXPECT_EQ(item->CollisionType, 1) << r.id;
    }
}

// Enters the room with a layout file that cannot be parsed. The form must still exist and be the
// current one, but without a preview, steps or touch.
TEST_F(KitchenLaundryAssetsTest, AKitchenLayoutThatDoesNotParseGivesAnEmptyRoomAndALogLine) {
    // The flag puts this folder ahead of the usual ones, so its broken file is found under the
    // kitchen layout's name. It must be added before enterRoom, which makes the form read its
    // layout.
    engine::FileUtils::getInstance().addSearchPath("tests/Classes/GUI/room/data/broken_files", true);
    // Created before the room is entered, so that the line logged during loading is caught.
    testing_support::LogCapture logs;
    auto* kitchen = dynamic_cast<KitchenForm*>(enterRoom(WINDOW_ID_KITCHEN));
    ASSERT_NE(kitchen, nullptr);
    EXPECT_TRUE(logs.contains("UI_Module_Kitchen.csb"));
    EXPECT_TRUE(previewWindows.empty()) << "no preview over an empty room";
    EXPECT_TRUE(kitchen->getStepItems().empty());
    EXPECT_FALSE(driver.tap(engine::Vec2(320, 480))) << "an empty room takes no touch";
    // Gives any delayed work of the empty room two seconds to run before checking that the scene
    // has not moved on.
    driver.advance(2.0);
    EXPECT_EQ(gs->getCurrentForm(), WINDOW_ID_KITCHEN);
}
