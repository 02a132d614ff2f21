/*
 * Builds the room that item tests play in and records what happens there. SetUp prepares search
 * paths, sound files and a recording audio backend first, then a 640x960 room with target panels
 * and a shelf of tool images. makeItem turns one of those images into an item and hooks its
 * callbacks, which append short names to the shared events list in the order they fire. Tests read
 * that list and the recorded sound effects to see how an item behaved.
 */
#include "item_fixture.h"

#include <fstream>

#include "Entity/SoundList.h"
#include "engine/audio.h"
#include "engine/files.h"

using engine::Vec2;
using engine::ui::Widget;

namespace item_tests {

namespace {

// With centred set, pos is the middle of the panel; otherwise the layout keeps its default anchor.
engine::ui::Layout* panel(const char* name, Vec2 pos, engine::Size size, int tag, bool centred) {
    auto* p = engine::ui::Layout::create(size);
    p->setName(name);
    p->setPosition(pos);
    p->setTag(tag);
    p->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    if (centred) p->setAnchorPoint(Vec2(0.5f, 0.5f));
    return p;
}

engine::ui::ImageView* image(const char* name, const char* file, Vec2 pos) {
    auto* i = engine::ui::ImageView::create(file);
    i->setName(name);
    i->setPosition(pos);
    return i;
}

}  // namespace

void ItemRoomTest::SetUp() {
    EngineTest::SetUp();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(DUSTERKIN_RES_DIR);
    files.setSearchPaths({""});
    files.addSearchPath("res", true);
    files.addSearchPath("tests/items/data", true);
    // Stand-in sound files, so that the recording audio backend sees what the items play.
    _sounds = testing_support::makeTempDir("dk-item-sounds");
    // The folder must exist first, since std::ofstream creates files but not directories.
    engine::FileUtils::makeDirectories(_sounds + "/sounds/item");
    for (const Sound* s : SoundList::getInstance()->getAllSounds()) {
        // rfind with start position 0 can match only at the beginning, so this keeps just the
        // paths with the item prefix; files elsewhere would need folders that are not made here.
        if (s->soundFile().rfind("sounds/item/", 0) != 0) continue;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its folder joins the search paths.
        std::ofstream(_sounds + "/" + s->soundFile()) << "ogg";
    }
    files.addSearchPath(_sounds, true);
    engine::RecordingAudioBackend::install();

    scene = startScene();
    room = engine::Node::create();
    room->setName("Root");
    room->setContentSize(engine::Size(640, 960));
    scene->addChild(room);
    auto* targets = engine::ui::Layout::create(engine::Size(640, 960));
    targets->setName("Panel_Room");
    room->addChild(targets);
    targets->addChild(panel("Panel_Bin", Vec2(440, 700), engine::Size(160, 120), 1, false));
    // Img_Dirt_1 and Img_Dirt_2 cover the same rectangle, x 90 to 210 and y 660 to 740, but carry
    // tags 3 and 2. Img_Dirt_3 shares tag 2 at another place.
    targets->addChild(panel("Img_Dirt_1", Vec2(150, 700), engine::Size(120, 80), 3, true));
    targets->addChild(panel("Img_Dirt_2", Vec2(150, 700), engine::Size(120, 80), 2, true));
    targets->addChild(panel("Img_Dirt_3", Vec2(300, 700), engine::Size(120, 80), 2, true));
    targets->addChild(panel("Img_Washer", Vec2(320, 480), engine::Size(200, 160), 3, true));
    targets->addChild(panel("Img_Flower", Vec2(520, 460), engine::Size(120, 140), 4, true));
    auto* shelf = engine::Node::create();
    shelf->setName("Node_Shelf");
    room->addChild(shelf);
    shelf->addChild(image("Img_Thing", "imgs/items/tool_sponge.png", Vec2(80, 120)));
    shelf->addChild(image("Img_Rag", "imgs/items/tool_rag.png", Vec2(200, 120)));
    shelf->addChild(image("Img_Mop", "imgs/items/tool_mop.png", Vec2(320, 160)));
    shelf->addChild(image("Img_Detergent", "imgs/items/detergent_blue.png", Vec2(440, 140)));
    shelf->addChild(image("Img_WateringCan", "imgs/items/watering_can.png", Vec2(560, 120)));
    frames(1);
}

void ItemRoomTest::TearDown() {
    EngineTest::TearDown();
    // The audio engine is reset only after the base teardown, so whatever that teardown does with
    // sound still reaches the engine the test used.
    engine::AudioEngine::getInstance().reset();
}

// A missing widget fails the test without stopping it, so callers can still receive null.
Widget* ItemRoomTest::widget(const std::string& name) const {
    auto* w = driver.find<Widget>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

ItemWidget* ItemRoomTest::makeItem(const std::string& imageName, int itemId, EGameItemType type,
                                   const std::string& normal, const std::string& touch) {
    ItemWidget* item = ItemFactory::getInstance()->create(widget(imageName), type, itemId, normal, touch);
    // The factory may return null; nothing is hooked then, and the caller gets the null.
    if (item) record(item);
    return item;
}

// Overwrites the item's callbacks, so a test that assigns its own afterwards loses that event from
// the list. The closures hold this fixture's pointer, so the item must not fire them once the
// fixture is gone.
void ItemRoomTest::record(ItemWidget* item) {
    item->_touchCallback = [this](ItemWidget*) { events.push_back("touch"); };
    item->_moveCallback = [this](const Vec2&) { events.push_back("move"); };
    item->_triggerCallback = [this](ItemWidget*) { events.push_back("trigger"); };
    item->_finishTriggerCallback = [this](ItemWidget*) { events.push_back("finish"); };
    item->_releaseCallback = [this](ItemWidget*) { events.push_back("release"); };
    item->_hitCallback = [this](ItemWidget*) { events.push_back("hit"); };
    item->_hitBeganCallback = [this](ItemWidget*) { events.push_back("hitBegan"); };
    item->_hitEndCallback = [this](ItemWidget*) { events.push_back("hitEnd"); };
    item->_clickCallback = [this](ItemWidget*) { events.push_back("click"); };
}

Vec2 ItemRoomTest::worldOf(const engine::Node* node) {
    // A node's position is in its parent's coordinates, so the parent does the conversion; a node
    // without a parent must not be passed.
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

std::vector<std::string> ItemRoomTest::effectsPlayed() const {
    auto* rec = engine::AudioEngine::getInstance().recording();
    // Without a recording backend the list is empty, which looks the same as no effect played.
    return rec ? rec->effectsPlayed() : std::vector<std::string>{};
}

// Keeps the order of the rest: touch, move, move, trigger becomes touch, trigger.
std::vector<std::string> ItemRoomTest::eventsWithoutMoves() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e != "move") out.push_back(e);
    return out;
}

}  // namespace item_tests
