/*
 * Builds a window from a layout file, runs a nested node file's looping timeline inside it and
 * plays a user's tap and drag through the test driver. The listeners on the button and the picture
 * write to one list, so the order of the two gestures can be checked. The timeline's event
 * callback stores director frame totals in a second list. Those totals are compared with the total
 * at the start of play, so the event keeps its timing while the gestures use up frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/layout.h"
#include "engine/testing/driver.h"
#include "engine/timeline.h"
#include "engine/ui.h"
#include "layout_files.h"

using namespace engine;
using layout_testing::LayoutFilesTest;

namespace {

// A window built from its layout file, tapped and dragged through the driver while a nested node
// file's timeline plays.
TEST_F(LayoutFilesTest, WindowFromALayoutIsDrivenByTapsAndDragsWhileItsTimelinePlays) {
    // Both pictures are written as real 60 by 60 PNG files, four bytes of 255 per pixel, before
    // the layout that names them is read.
    for (const char* pic : {"pic/close.png", "pic/food.png"}) {
        std::vector<uint8_t> px(60 * 60 * 4, 255);
        Image img;
        ASSERT_TRUE(img.initWithRawData(px.data(), 60, 60));
        std::string p = path(pic);
        FileUtils::makeDirectories(p.substr(0, p.rfind('/')));
        ASSERT_TRUE(img.saveToPNG(p));
    }
    write("ani/Hand.csb", R"J({"root": {"name": "HandRoot", "children": [{"name": "Img_Hand", "type": "Sprite"}]},
      "timeline": {"fps": 30, "animations": [{"name": "aniStand", "start": 0, "end": 29}],
                   "tracks": {"Img_Hand": {"position": [{"f": 0, "v": [0, 0]}, {"f": 29, "v": [0, 29]}]}},
                   "events": [{"f": 15, "name": "OnHit"}]}})J");
    write("ui/UI_Window.csb", R"J({"root": {"type": "Panel", "name": "Root", "size": [640, 960], "children": [
      {"type": "Panel", "name": "Panel_Item", "size": [640, 960], "children": [
        {"type": "ImageView", "name": "Img_Food_1", "file": "pic/food.png", "pos": [200, 300], "touch": true}]},
      {"type": "Button", "name": "Btn_Close", "file": "pic/close.png", "pos": [600, 900]},
      {"type": "ProjectNode", "name": "Node_Hand", "file": "ani/Hand.csb", "pos": [100, 100]}
    ]}})J");
    Scene* scene = startScene();
    Node* root = LayoutReader::createNode("ui/UI_Window.csb");
    scene->addChild(root);
    engine::testing::Driver driver;

    auto* close = driver.find<ui::Button>("Btn_Close");
    auto* food = driver.find<ui::ImageView>("Panel_Item/Img_Food_1");
    ASSERT_NE(close, nullptr);
    ASSERT_NE(food, nullptr);
    std::vector<std::string> touches;
    close->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType t) {
        if (t == ui::Widget::TouchEventType::ENDED) touches.push_back("close");
    });
    food->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType t) {
        // The touch point is converted into the parent's space because setPosition counts from the
        // parent. The picture follows the finger this way, and the drag ends with it at the drop
        // point.
        if (t == ui::Widget::TouchEventType::MOVED)
            food->setPosition(food->getParent()->convertToNodeSpace(food->getTouchMovePosition()));
        if (t == ui::Widget::TouchEventType::ENDED) touches.push_back("food dropped");
    });

    RefPtr<Timeline> timeline(Timeline::createFromFile("ani/Hand.csb"));
    timeline->gotoFrameAndPause(0);
    timeline->play("aniStand", true);
    std::vector<uint64_t> hits;
    timeline->setFrameEventCallFunc([&](const std::string& name, Node*) {
        if (name == "OnHit") hits.push_back(Director::getInstance().getTotalFrames());
    });
    Node* handRoot = driver.find("Node_Hand");
    ASSERT_NE(handRoot, nullptr);
    // The timeline runs on the nested file's root, since its track names Img_Hand, a child of that
    // root.
    handRoot->runAction(timeline.get());
    const uint64_t playedAt = Director::getInstance().getTotalFrames();

    EXPECT_TRUE(driver.tap("Btn_Close"));
    EXPECT_TRUE(driver.drag("Panel_Item/Img_Food_1", Vec2(400, 500), 8));
    EXPECT_EQ(touches, (std::vector<std::string>{"close", "food dropped"}));
    EXPECT_EQ(food->getPosition(), Vec2(400, 500));

    // Two seconds are 120 steps, enough for the hits at steps 30 and 90 even without the frames
    // the gestures used.
    driver.advance(2.0);
    // Frame 15 at 30 frames per second: 30 steps after play, then once per 60-step loop.
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0] - playedAt, 30u);
    EXPECT_EQ(hits[1] - hits[0], 60u);
    EXPECT_TRUE(timeline->isPlaying());
}

}  // namespace
