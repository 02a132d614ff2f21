/*
 * Sets up the room that item tests play in and turns item callbacks into a list of strings. Setup
 * adds the search paths and stub sounds first, then starts the scene, hangs the layout on it and
 * runs one frame. Tests then make items over named widgets, drive input and compare the event log
 * with what they expect.
 */
#include "item_fixture.h"

#include <fstream>

#include "Entity/SoundList.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/layout.h"

using engine::Vec2;
using engine::ui::Widget;

namespace item_tests {


void ItemRoomTest::SetUp() {
    GameTest::SetUp();
    auto& files = engine::FileUtils::getInstance();
    files.addSearchPath("tests/Classes/GUI/Item/data", true);
    // Stand-in sound files, so that the recording audio backend sees what the items play.
    _sounds = testing_support::makeTempDir("dk-item-sounds");
    // The folder must exist first, because an ofstream does not create missing directories.
    engine::FileUtils::makeDirectories(_sounds + "/sounds/item");
    for (const Sound* s : SoundList::getInstance()->getAllSounds()) {
        if (s->soundFile().rfind("sounds/item/", 0) != 0) continue;
        std::ofstream(_sounds + "/" + s->soundFile()) << "ogg";
    }
    files.addSearchPath(_sounds, true);

    scene = startScene();
    room = engine::LayoutReader::createNode("ui/UI_Test_ItemRoom.csb");
    scene->addChild(room);
    frames(1);
}

// A missing name only records a failure and still returns null, so the test runs on and callers
// must not rely on the result.
Widget* ItemRoomTest::widget(const std::string& name) const {
    auto* w = driver.find<Widget>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

ItemWidget* ItemRoomTest::makeItem(const std::string& imageName, int itemId, EGameItemType type,
                                   const std::string& normal, const std::string& touch) {
    ItemWidget* item = ItemFactory::getInstance()->create(widget(imageName), type, itemId, normal, touch);
    if (item) record(item);
    return item;
}

// Assigning replaces earlier callbacks, so a test that sets its own afterwards loses that event's
// log entry unless it pushes one itself.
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

std::vector<std::string> ItemRoomTest::eventsWithoutMoves() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e != "move") out.push_back(e);
    return out;
}

}  // namespace item_tests
