/*
 * Writes small JSON layout files and pictures into the test's temporary folder, builds node trees
 * from them with LayoutReader::createNode, and compares the trees with the expected types, values
 * and order. Files must be written before the layout that names them is loaded, since the
 * temporary folder is the sole search path. A LogCapture created before the load collects the
 * messages, so the tests check both the fallback node and the log line that explains it. The cases
 * run from valid keys and widget types to wrong-typed values, broken files, inclusion cycles,
 * custom creators and very deep nesting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/armature.h"
#include "engine/image.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "engine/layout.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "layout_files.h"

using namespace engine;
using layout_testing::LayoutFilesTest;
using testing_support::LogCapture;

namespace {

// Adds two helpers to the file fixture: one loads a single child from a throwaway layout, the
// other saves a plain picture that layouts can name by its relative path.
class LayoutReaderTest : public LayoutFilesTest {
protected:
    // A layout whose root holds one child described by `child` (a JSON object).
    Node* loadChild(const std::string& child) {
        // The same file name is rewritten on each call, so the loops below work only because
        // createNode reads the file again every time. The closing "]}}" ends the children array,
        // the root and the file object, so `child` must be one complete JSON object.
        write("ui/One.csb", R"J({"version": 1, "root": {"name": "Root", "children": [)J" + child + "]}}");
        Node* root = LayoutReader::createNode("ui/One.csb");
        // A null result means the reader left the child out. The helper returns it rather than
        // asserting because gtest's ASSERT macros need a function that returns void; callers
        // assert on the pointer instead.
        return root->getChildrenCount() == 1 ? root->getChildren()[0] : nullptr;
    }
    // `name` needs a folder part, as in "pic/btn.png". A failed ASSERT here leaves only this
    // helper, so the calling test carries on and fails later at its own checks.
    void savePicture(const std::string& name, int w, int h) {
        // Four bytes per pixel, all set to 200: a 40 by 20 picture takes 3200 bytes. The cast on
        // the first factor makes the whole product size_t rather than int.
        std::vector<uint8_t> px((size_t)w * h * 4, 200);
        Image img;
        ASSERT_TRUE(img.initWithRawData(px.data(), w, h));
        std::string p = path(name);
        FileUtils::makeDirectories(p.substr(0, p.rfind('/')));
        ASSERT_TRUE(img.saveToPNG(p));
    }
};

// Sorts the children of `n` in place before reading them, so the names come out in z order, and
// later access by index on the same node sees the sorted order too.
std::vector<std::string> childNames(Node* n) {
    std::vector<std::string> out;
    n->sortAllChildren();
    for (Node* c : n->getChildren()) out.push_back(c->getName());
    return out;
}

// One nested file is included twice: once with outer keys that override its root, once with
// nothing but the file name. Together they show which values come from which side.
TEST_F(LayoutReaderTest, NestedNodeFileTakesTheOuterKeysThatArePresent) {
    // The "timeline" block sits next to "root" and must load without a message, since the test
    // ends by requiring an empty log. The root sets tag, position, rotation and opacity but no
    // scale, so any scale seen later comes from the outer object.
    write("ui/Node_Trash.csb", R"J({
      "root": {"name": "TrashRoot", "tag": 7, "pos": [5, 6], "rotation": 30, "opacity": 100,
               "children": [
                 {"name": "Node_Trash", "pos": [1, 2]},
                 {"name": "Img_Dot_1", "type": "Sprite", "pos": [10, 20], "z": 2},
                 {"name": "Img_Dot_2", "type": "Sprite", "pos": [30, 40]}
               ]},
      "timeline": {"fps": 60, "animations": [{"name": "animation_open", "start": 0, "end": 10}]}
    })J");
    // Img_Trash overrides name, position, scale and tag, and leaves out rotation and opacity. The
    // second ProjectNode has no name of its own, so it has to be reached by index.
    write("ui/UI_Room.csb", R"J({
      "root": {"name": "Root", "size": [640, 960], "children": [
        {"name": "Panel_Location", "type": "Panel", "children": [
          {"type": "ProjectNode", "name": "Img_Trash", "file": "ui/Node_Trash.csb", "pos": [300, 400],
           "scale": [2, 3], "tag": 4},
          {"type": "ProjectNode", "file": "ui/Node_Trash.csb"}
        ]}
      ]}
    })J");
    LogCapture log;
    Node* root = LayoutReader::createNode("ui/UI_Room.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Root");
    EXPECT_EQ(root->getContentSize().width, 640);
    // findByName looks below the direct children: Img_Trash is a child of Panel_Location, not of
    // the root.
    Node* trash = root->findByName("Img_Trash");
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(trash->getParent()->getName(), "Panel_Location");
    // Outer keys win; keys the outer object leaves out keep the nested root's values.
    EXPECT_EQ(trash->getPosition(), Vec2(300, 400));
    EXPECT_FLOAT_EQ(trash->getScaleX(), 2);
    EXPECT_FLOAT_EQ(trash->getScaleY(), 3);
    EXPECT_EQ(trash->getTag(), 4);
    // Rotation 30 and opacity 100 are set only in the nested file. Applying defaults for absent
    // outer keys would turn them into 0 and 255.
    EXPECT_FLOAT_EQ(trash->getRotation(), 30);
    EXPECT_EQ(trash->getOpacity(), 100);
    // Equal z in file order, higher z after.
    EXPECT_EQ(childNames(trash), (std::vector<std::string>{"Node_Trash", "Img_Dot_2", "Img_Dot_1"}));
    EXPECT_NE(dynamic_cast<Sprite*>(trash->getChildByName("Img_Dot_1")), nullptr);
    // The second instance keeps everything of the nested root, name included, and is a separate tree.
    Node* second = root->findByName("Panel_Location")->getChildren()[1];
    EXPECT_EQ(second->getName(), "TrashRoot");
    EXPECT_EQ(second->getTag(), 7);
    EXPECT_EQ(second->getPosition(), Vec2(5, 6));
    // Compares the same-named child of both instances by address, so handing out one shared
    // subtree for both would fail here.
    EXPECT_NE(second->getChildByName("Node_Trash"), trash->getChildByName("Node_Trash"));
    // gtest evaluates the streamed message only when the expectation fails, which is when the log
    // has at least one line, so the index 0 is valid there.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

// The node "All" sets every shared key to a value other than its default, so a key that is ignored
// shows up. The nodes after it leave most keys out to show the defaults of each type.
TEST_F(LayoutReaderTest, SharedKeysAndTypeDefaults) {
    write("ui/Keys.csb", R"J({"root": {"children": [
      {"name": "All", "tag": 12, "pos": [1.5, -2], "anchor": [0.25, 0.75], "size": [30, 40], "scale": 0.5,
       "rotation": -45, "visible": false, "opacity": 128, "color": [10, 20, 30], "z": -3},
      {"name": "Plain"},
      {"name": "Panel", "type": "Panel"},
      {"name": "List", "type": "ListView"},
      {"name": "Image", "type": "ImageView"},
      {"name": "Button", "type": "Button"},
      {"name": "Sprite", "type": "Sprite", "size": [8, 9]},
      {"name": "Loud", "opacity": 300},
      {"name": "Integral", "tag": 3.0}
    ]}})J");
    Node* root = LayoutReader::createNode("ui/Keys.csb");
    Node* all = root->getChildByName("All");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->getTag(), 12);
    // Exact comparison works here because 1.5 and -2, like the anchor values 0.25 and 0.75, have
    // exact float forms.
    EXPECT_EQ(all->getPosition(), Vec2(1.5f, -2));
    EXPECT_EQ(all->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(all->getContentSize().width, 30);
    EXPECT_EQ(all->getContentSize().height, 40);
    // A single number for "scale" sets both axes; a pair such as [2, 3] sets x and y separately.
    EXPECT_FLOAT_EQ(all->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(all->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(all->getRotation(), -45);
    EXPECT_FALSE(all->isVisible());
    EXPECT_EQ(all->getOpacity(), 128);
    EXPECT_EQ(all->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(all->getLocalZOrder(), -3);

    Node* plain = root->getChildByName("Plain");
    EXPECT_EQ(plain->getTag(), -1);
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->getOpacity(), 255);
    EXPECT_EQ(plain->getAnchorPoint(), Vec2::ZERO);
    struct Anchor {
        const char* name;
        Vec2 anchor;
    };
    // The default anchor depends on the type: containers (Panel, ListView) start at the corner,
    // while ImageView, Button and Sprite start at the centre.
    for (const Anchor& a : {Anchor{"Panel", Vec2::ZERO}, Anchor{"List", Vec2::ZERO}, Anchor{"Image", Vec2(0.5f, 0.5f)},
                            Anchor{"Button", Vec2(0.5f, 0.5f)}, Anchor{"Sprite", Vec2(0.5f, 0.5f)}})
        EXPECT_EQ(root->getChildByName(a.name)->getAnchorPoint(), a.anchor) << a.name;
    EXPECT_EQ(root->getChildByName("Sprite")->getContentSize().width, 8);
    EXPECT_EQ(root->getChildByName("Loud")->getOpacity(), 255);  // clamped, not wrapped to 44
    // A number written as 3.0 counts as whole and is accepted as a tag, whereas 2.5 is refused as
    // a wrong type in WrongTypedValuesReadAsMissingWithALogLine.
    EXPECT_EQ(root->getChildByName("Integral")->getTag(), 3);
}

TEST_F(LayoutReaderTest, WidgetTypesBecomeWidgetsWithTheirKeys) {
    // The pictures have different sizes on purpose: 40 by 20 for the buttons and 16 by 24 for the
    // food image, so each content size can be traced to its file.
    savePicture("pic/btn.png", 40, 20);
    savePicture("pic/btn_on.png", 40, 20);
    savePicture("pic/food.png", 16, 24);
    write("ui/Widgets.csb", R"J({"root": {"type": "Panel", "name": "Panel_Root", "size": [640, 960], "children": [
      {"type": "Button", "name": "Btn_OK", "file": "pic/btn.png", "pressed": "pic/btn_on.png", "text": "OK",
       "fontSize": 30, "textColor": [1, 2, 3]},
      {"type": "Button", "name": "Btn_Off", "file": "pic/btn.png", "touch": false, "swallow": false},
      {"type": "ImageView", "name": "Img_Food_1", "file": "pic/food.png"},
      {"type": "ImageView", "name": "Img_Touchy", "file": "pic/food.png", "touch": true, "size": [50, 60]},
      {"type": "Text", "name": "Txt_Day", "text": "Day 3", "fontSize": 20, "textColor": [9, 8, 7], "hAlign": "left",
       "vAlign": "bottom", "outline": [0, 0, 0, 255, 2]},
      {"type": "TextBMFont", "name": "Txt_Gold", "text": "120", "font": "fonts/gold.fnt"},
      {"type": "Panel", "name": "Panel_Game", "bgColor": [10, 20, 30], "bgOpacity": 128, "touch": true},
      {"type": "ListView", "name": "List_Item", "size": [200, 300]},
      {"type": "LoadingBar", "name": "Bar", "file": "pic/btn.png", "percent": 40},
      {"type": "TextAtlas", "name": "Num", "file": "pic/btn.png", "itemSize": [4, 20], "startChar": "0", "text": "12"}
    ]}})J");
    Node* root = LayoutReader::createNode("ui/Widgets.csb");
    auto* panelRoot = dynamic_cast<ui::Layout*>(root);
    ASSERT_NE(panelRoot, nullptr);
    // Panel_Root has no "touch" key, so this is the type's default; Panel_Game sets the key and is
    // expected to be enabled.
    EXPECT_FALSE(panelRoot->isTouchEnabled());
    EXPECT_EQ(panelRoot->getAnchorPoint(), Vec2::ZERO);

    auto* ok = root->findByName<ui::Button>("Btn_OK");
    ASSERT_NE(ok, nullptr);
    // Btn_OK gives neither "touch" nor "swallow", so both being true are the Button defaults.
    // Btn_Off uses the same picture and turns each one off by its key.
    EXPECT_TRUE(ok->isTouchEnabled());
    EXPECT_TRUE(ok->isSwallowTouches());
    EXPECT_EQ(ok->getTitleText(), "OK");
    EXPECT_EQ(ok->getNormalFile(), "pic/btn.png");
    EXPECT_EQ(ok->getContentSize().width, 40);
    // "textColor" has three entries here, and the missing alpha is read as 255.
    EXPECT_EQ(ok->getTitleRenderer()->getTextColor(), Color4B(1, 2, 3, 255));
    auto* off = root->findByName<ui::Button>("Btn_Off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->isTouchEnabled());
    EXPECT_FALSE(off->isSwallowTouches());

    auto* food = root->findByName<ui::ImageView>("Img_Food_1");
    ASSERT_NE(food, nullptr);
    // Unlike a Button, an ImageView does not take touches unless its layout says so.
    EXPECT_FALSE(food->isTouchEnabled());
    EXPECT_EQ(food->getContentSize().width, 16);
    EXPECT_EQ(food->getContentSize().height, 24);
    auto* touchy = root->findByName<ui::ImageView>("Img_Touchy");
    ASSERT_NE(touchy, nullptr);
    EXPECT_TRUE(touchy->isTouchEnabled());
    // An explicit "size" beats the picture: 50 instead of the 16 that Img_Food_1 gets from the
    // same file.
    EXPECT_EQ(touchy->getContentSize().width, 50);

    auto* day = root->findByName<ui::Text>("Txt_Day");
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->getString(), "Day 3");
    EXPECT_FLOAT_EQ(day->getFontSize(), 20);
    EXPECT_EQ(day->getTextColor(), Color4B(9, 8, 7, 255));
    EXPECT_EQ(day->getTextHorizontalAlignment(), TextHAlignment::LEFT);
    EXPECT_EQ(day->getTextVerticalAlignment(), TextVAlignment::BOTTOM);
    auto* gold = root->findByName<ui::TextBMFont>("Txt_Gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->getString(), "120");
    // This test writes no gold.fnt, so the check covers only that the widget keeps the text and
    // the font path it was given.
    EXPECT_EQ(gold->getFntFile(), "fonts/gold.fnt");

    auto* game = root->findByName<ui::Layout>("Panel_Game");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isTouchEnabled());
    EXPECT_EQ(game->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(game->getBackGroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(game->getBackGroundColorOpacity(), 128);
    // Without "bgColor" a panel keeps no background type at all; the key is what switches
    // Panel_Game to SOLID.
    EXPECT_EQ(panelRoot->getBackGroundColorType(), ui::Layout::BackGroundColorType::NONE);
    auto* list = root->findByName<ui::ListView>("List_Item");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getContentSize().height, 300);
    auto* bar = root->findByName<ui::LoadingBar>("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    auto* num = root->findByName<ui::TextAtlas>("Num");
    ASSERT_NE(num, nullptr);
    EXPECT_EQ(num->getString(), "12");
    EXPECT_EQ(num->getCharMapFile(), "pic/btn.png");
}

// Whole numbers of a layout beyond the int range (whose conversion used to be undefined) are bounded:
// an outline as wide as a label draws one, a character cell wider than any picture shows nothing.
TEST_F(LayoutReaderTest, NumbersBeyondTheIntRangeAreBounded) {
    savePicture("pic/digits.png", 40, 20);
    // The fifth entry of "outline" is the width. An ordinary 2 passes through, huge values stop at
    // 64 and a huge negative one becomes 0. 3e38 is close to the largest float, so it checks the
    // bound near the end of that range.
    const struct {
        const char* outline;
        int width;
    } outlines[] = {{"2", 2}, {"9E22", 64}, {"-9E22", 0}, {"3e38", 64}};
    for (const auto& c : outlines) {
        SCOPED_TRACE(c.outline);
        // The dynamic_cast gives null both for a child that was left out and for one of another
        // type, so the single ASSERT below covers both.
        auto* t = dynamic_cast<ui::Text*>(loadChild(std::string(R"({"type": "Text", "name": "T", "text": "ab", "outline": [0, 0, 0, 255, )") +
                                                    c.outline + "]}"));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getRenderer()->getOutlineSize(), c.width);
    }
    // The text "12" has two characters, so cells 4 wide give a width of 8. A cell out of range in
    // either direction gives 0, even when only the height is wrong, as in [4, -9E22].
    const struct {
        const char* itemSize;
        float width;
    } atlases[] = {{"[4, 20]", 8}, {"[9E22, 20]", 0}, {"[4, -9E22]", 0}, {"[9E22, 9E22]", 0}};
    for (const auto& c : atlases) {
        SCOPED_TRACE(c.itemSize);
        auto* a = dynamic_cast<ui::TextAtlas*>(loadChild(
            std::string(R"({"type": "TextAtlas", "name": "N", "file": "pic/digits.png", "startChar": "0", "text": "12", "itemSize": )") +
            c.itemSize + "}"));
        ASSERT_NE(a, nullptr);
        // The string is kept even when the cell size leaves nothing to show; only the content size
        // drops to 0.
        EXPECT_EQ(a->getString(), "12");
        EXPECT_FLOAT_EQ(a->getContentSize().width, c.width);
    }
}

// Two sprites share one 12 by 34 picture, and the second also sets "size", so the difference
// between them comes from that key alone.
TEST_F(LayoutReaderTest, SpriteTakesItsPictureSizeUnlessASizeIsGiven) {
    savePicture("pic/box.png", 12, 34);
    write("ui/Pic.csb", R"J({"root": {"children": [
      {"name": "Own", "type": "Sprite", "file": "pic/box.png"},
      {"name": "Sized", "type": "Sprite", "file": "pic/box.png", "size": [50, 60]}
    ]}})J");
    LogCapture log;
    Node* root = LayoutReader::createNode("ui/Pic.csb");
    auto* own = dynamic_cast<Sprite*>(root->getChildByName("Own"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getContentSize().width, 12);
    EXPECT_EQ(own->getContentSize().height, 34);
    EXPECT_EQ(root->getChildByName("Sized")->getContentSize().width, 50);
    // Confirms that the picture was found, so the sizes above do not come from a fallback for a
    // missing file.
    EXPECT_FALSE(log.contains("not found"));
}

// Each case breaks one key of an otherwise valid node. The node must survive with that key at its
// default, and the log must name both the file and the key.
TEST_F(LayoutReaderTest, WrongTypedValuesReadAsMissingWithALogLine) {
    struct Case {
        const char* child;  // the child's JSON object, named "N"
        const char* key;    // the key the log line must name
        std::function<void(Node*)> check;
    };
    // A pair or triple is refused as a whole: size [-1, 5] leaves the height at 0, not 5, and pos
    // [1, "2"] leaves the position at zero. A colour entry of 300 is refused too, unlike an
    // opacity of 300, which is clamped to 255. Numbers do not stand in for booleans, nor booleans
    // for numbers.
    const std::vector<Case> cases = {
        {R"({"name": "N", "tag": "5"})", "tag", [](Node* n) { EXPECT_EQ(n->getTag(), -1); }},
        {R"({"name": "N", "tag": 2.5})", "tag", [](Node* n) { EXPECT_EQ(n->getTag(), -1); }},
        {R"({"name": "N", "pos": [1]})", "pos", [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2::ZERO); }},
        {R"({"name": "N", "pos": "1,2"})", "pos", [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2::ZERO); }},
        {R"({"name": "N", "pos": [1, "2"]})", "pos", [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2::ZERO); }},
        {R"({"name": "N", "visible": 0})", "visible", [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {R"({"name": "N", "scale": "big"})", "scale", [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 1); }},
        {R"({"name": "N", "scale": [2, 3, 4]})", "scale", [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleY(), 1); }},
        {R"({"name": "N", "opacity": "half"})", "opacity", [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {R"({"name": "N", "color": [300, 0, 0]})", "color",
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 255, 255)); }},
        {R"({"name": "N", "size": [-1, 5]})", "size", [](Node* n) { EXPECT_EQ(n->getContentSize().height, 0); }},
        {R"({"name": "N", "rotation": null})", "rotation", [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 0); }},
        {R"({"name": "N", "z": true})", "z", [](Node* n) { EXPECT_EQ(n->getLocalZOrder(), 0); }},
        {R"({"name": "N", "children": {"name": "Kid"}})", "children",
         [](Node* n) { EXPECT_EQ(n->getChildrenCount(), 0u); }},
        {R"({"name": "N", "type": "Sprite", "file": 3})", "file",
         [](Node* n) { EXPECT_NE(dynamic_cast<Sprite*>(n), nullptr); }},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps a line logged for an earlier case from satisfying this one.
        LogCapture log;
        Node* n = loadChild(c.child);
        ASSERT_NE(n, nullptr) << c.child;
        EXPECT_EQ(n->getName(), "N") << c.child;
        c.check(n);
        // The key is searched for with its quotes, so "z" or "tag" cannot match by chance inside
        // another word of the message.
        EXPECT_TRUE(log.contains("ui/One.csb") && log.contains(std::string("\"") + c.key + "\""))
            << c.child << (log.lines().empty() ? " (no log line)" : " logged: " + log.lines()[0]);
    }
    // A name or type of the wrong type: the node stays, unnamed or plain.
    LogCapture log;
    Node* n = loadChild(R"({"name": 5, "type": 7, "pos": [3, 4]})");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getName(), "");
    // The position is still applied, so a bad name or type does not stop the remaining keys from
    // being read.
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
    EXPECT_TRUE(log.contains("\"type\""));
}

// createNode never returns null for these inputs: the caller gets an unnamed node without children
// and must look to the log for the reason.
TEST_F(LayoutReaderTest, BadFilesGiveAnEmptyNodeAndALogLineNamingTheFile) {
    struct Case {
        const char* file;
        const char* text;  // null: the file does not exist
        const char* why;
    };
    // The cases go through the stages of loading in turn: finding the file, parsing it, checking
    // that the top level is an object, finding a "root" object and knowing its type. RootUnknown
    // holds a name and a child, and neither may show up in the result.
    const std::vector<Case> cases = {
        {"ui/Missing.csb", nullptr, "not found"},
        {"ui/Empty.csb", "", "not valid JSON"},
        {"ui/Broken.csb", R"({"root": {"name": "Root", "children": [ )", "not valid JSON"},
        {"ui/Array.csb", R"([{"name": "Root"}])", "not a JSON object"},
        {"ui/NoRoot.csb", R"({"version": 1})", "no \"root\""},
        {"ui/RootText.csb", R"({"root": "Root"})", "no \"root\""},
        {"ui/RootUnknown.csb", R"({"root": {"type": "Hologram", "name": "Root", "children": [{"name": "A"}]}})",
         "unknown type"},
        {"ui/Binary.csb", "\x89PNG\r\n\x1a\n\0\0", "not valid JSON"},
    };
    for (const Case& c : cases) {
        // A null text skips the write, so the file is absent and the "not found" case is reached.
        if (c.text) write(c.file, std::string(c.text, c.text + std::char_traits<char>::length(c.text)));
        LogCapture log;
        Node* n = LayoutReader::createNode(c.file);
        ASSERT_NE(n, nullptr) << c.file;
        EXPECT_EQ(n->getChildrenCount(), 0u) << c.file;
        EXPECT_EQ(n->getName(), "") << c.file;
        EXPECT_TRUE(log.contains(c.file) && log.contains(c.why))
            << c.file << (log.lines().empty() ? " (no log line)" : " logged: " + log.lines().back());
    }
    LogCapture log;
    EXPECT_NE(LayoutReader::createNode(""), nullptr);
    EXPECT_FALSE(log.lines().empty());
}

// An unknown type is handled differently below the root: the entry is dropped with its subtree
// instead of becoming an empty node, and its siblings keep their order.
TEST_F(LayoutReaderTest, UnknownChildTypesAreLeftOutWithTheirSubtrees) {
    // The plain string among the children is a second kind of bad entry, with a message of its
    // own, and must not end the loop before "After" is read.
    write("ui/Mixed.csb", R"J({"root": {"name": "Root", "children": [
      {"name": "Before"},
      {"name": "Ghost", "type": "Hologram", "children": [{"name": "GhostChild"}]},
      "not a node",
      {"name": "After"}
    ]}})J");
    LogCapture log;
    Node* root = LayoutReader::createNode("ui/Mixed.csb");
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"Before", "After"}));
    EXPECT_EQ(root->findByName("GhostChild"), nullptr);
    EXPECT_TRUE(log.contains("ui/Mixed.csb") && log.contains("\"Hologram\""));
    EXPECT_TRUE(log.contains("not a JSON object"));
}

// Covers three node types that depend on further data files, each with what happens when its data
// is present, missing, or both.
TEST_F(LayoutReaderTest, ParticleSkeletonAndArmatureNodes) {
    write("effect/water.plist", R"J({"duration": -1, "maxParticles": 10, "emissionRate": 5, "life": 1})J");
    // The two animations have different lengths, 1.0 for "stand" and 0.5 for "open", which the
    // count of completed runs further down relies on.
    write("skeleton/box/box.atlas", R"J({"image": "box.png", "regions": {"box": [0, 0, 8, 8]}})J");
    write("skeleton/box/box.json", R"J({"parts": [{"name": "box", "picture": "box"}],
      "animations": {"stand": {"duration": 1.0, "parts": {}}, "open": {"duration": 0.5, "parts": {}}}})J");
    write("ui/Anim.csb", R"J({"root": {"name": "Root", "children": [
      {"name": "Particle_Water", "type": "Particle", "particle": "effect/water.plist", "visible": false},
      {"name": "Particle_Gone", "type": "Particle", "particle": "effect/none.plist"},
      {"name": "Ske_Box", "type": "Skeleton", "skeleton": "skeleton/box/box.json", "atlas": "skeleton/box/box.atlas",
       "animation": "stand", "pos": [10, 20]},
      {"name": "Ske_Once", "type": "Skeleton", "skeleton": "skeleton/box/box.json", "atlas": "skeleton/box/box.atlas",
       "animation": "open", "loop": false},
      {"name": "Arm_Cat", "type": "Armature", "armature": "no_such_cat", "pos": [5, 5]}
    ]}})J");
    // The scene is started before the layout is loaded, because the tree is added to it later so
    // that advancing the Director drives the animations.
    Scene* scene = startScene();
    LogCapture log;
    Node* root = LayoutReader::createNode("ui/Anim.csb");
    auto* water = dynamic_cast<ParticleSystem*>(root->getChildByName("Particle_Water"));
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->isLoaded());
    EXPECT_FALSE(water->isVisible());
    auto* gone = dynamic_cast<ParticleSystem*>(root->getChildByName("Particle_Gone"));
    ASSERT_NE(gone, nullptr);
    // A particle node whose file is missing is still a ParticleSystem, just not a loaded one, so
    // code that casts it by type keeps working.
    EXPECT_FALSE(gone->isLoaded());
    EXPECT_TRUE(log.contains("effect/none.plist"));
    auto* box = dynamic_cast<SkeletonAnimation*>(root->getChildByName("Ske_Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getCurrentAnimationName(0), "stand");
    EXPECT_EQ(box->getPosition(), Vec2(10, 20));
    auto* once = dynamic_cast<SkeletonAnimation*>(root->getChildByName("Ske_Once"));
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->getCurrentAnimationName(0), "open");
    // "loop": false plays it once; the other loops.
    int onceEnds = 0, boxEnds = 0;
    // Both listeners are set before the tree joins the scene and time moves, so no completed run
    // is missed.
    once->setCompleteListener([&](int, int) { ++onceEnds; });
    box->setCompleteListener([&](int, int) { ++boxEnds; });
    scene->addChild(root);
    // In 2.1 seconds the looping "stand" completes at 1.0 and 2.0, which makes 2, and "open"
    // completes once at 0.5. Looping, it would have reached 4. The extra 0.1 keeps the second end
    // of "stand" clear of rounding at exactly 2.0.
    Director::getInstance().advance(2.1);
    EXPECT_EQ(onceEnds, 1);
    EXPECT_EQ(boxEnds, 2);
    // An armature the data does not hold: a plain node that keeps its name and keys.
    Node* cat = root->getChildByName("Arm_Cat");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(dynamic_cast<Armature*>(cat), nullptr);
    EXPECT_EQ(cat->getPosition(), Vec2(5, 5));
    EXPECT_TRUE(log.contains("no_such_cat"));
}

// Covers three ways a ProjectNode can fail: its file does not exist, it names no file, or its file
// leads back to one still being built. In each case a node stays in place, so the siblings and
// outer keys are unaffected.
TEST_F(LayoutReaderTest, MissingOrCyclicNestedFilesGiveEmptyNodesInPlace) {
    write("ui/Outer.csb", R"J({"root": {"name": "Root", "children": [
      {"type": "ProjectNode", "name": "Node_Missing", "file": "ui/Nowhere.csb", "pos": [7, 8],
       "children": [{"name": "Extra"}]},
      {"type": "ProjectNode", "name": "Node_NoFile"},
      {"type": "ProjectNode", "name": "Node_Loop", "file": "ui/LoopA.csb"},
      {"name": "After"}
    ]}})J");
    // LoopA and LoopB include each other. The nodes take their outer names, so the built chain
    // reads Node_Loop, ToB, BackToA, and ends there because LoopA is already being read.
    write("ui/LoopA.csb", R"J({"root": {"name": "A", "children": [
      {"type": "ProjectNode", "name": "ToB", "file": "ui/LoopB.csb"}]}})J");
    write("ui/LoopB.csb", R"J({"root": {"name": "B", "children": [
      {"type": "ProjectNode", "name": "BackToA", "file": "ui/LoopA.csb"}]}})J");
    LogCapture log;
    Node* root = LayoutReader::createNode("ui/Outer.csb");
    Node* missing = root->getChildByName("Node_Missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getPosition(), Vec2(7, 8));
    // Children listed on the ProjectNode itself are added even though its file could not be
    // loaded.
    EXPECT_NE(missing->getChildByName("Extra"), nullptr);
    EXPECT_TRUE(log.contains("ui/Nowhere.csb"));
    EXPECT_NE(root->getChildByName("Node_NoFile"), nullptr);
    EXPECT_TRUE(log.contains("names no file"));
    // A includes B includes A: the inner A is an empty node, the rest is built.
    Node* backToA = root->findByName("BackToA");
    ASSERT_NE(backToA, nullptr);
    EXPECT_EQ(backToA->getChildrenCount(), 0u);
    EXPECT_NE(root->findByName("ToB"), nullptr);
    EXPECT_TRUE(log.contains("includes itself"));
    EXPECT_NE(root->getChildByName("After"), nullptr);
}

// A creator makes the node and sets its defaults, then the reader applies the shared keys on top,
// so a creator need not handle name, position or anchor itself.
TEST_F(LayoutReaderTest, RegisteredCreatorsMakeTheirTypes) {
    struct Gadget : Node {
        std::string part;
    };
    // The LayoutObject gives the creator access to keys of its own, here "part", with "none" as
    // the value when the key is absent.
    LayoutReader::registerNodeType("TestGadget", [](const LayoutObject& o) -> Node* {
        auto* g = new Gadget();
        g->autorelease();
        g->part = o.getString("part", "none");
        g->setAnchorPoint(Vec2(1, 1));
        return g;
    });
    // A creator may refuse by returning null. The entry is then left out of the parent and a
    // message is logged.
    LayoutReader::registerNodeType("TestRefuses", [](const LayoutObject&) -> Node* { return nullptr; });
    EXPECT_TRUE(LayoutReader::isNodeTypeRegistered("TestGadget"));
    EXPECT_TRUE(LayoutReader::isNodeTypeRegistered("Sprite"));
    // "Hologram" must stay unregistered, since other tests here use it as their unknown type.
    EXPECT_FALSE(LayoutReader::isNodeTypeRegistered("Hologram"));
    write("ui/Gadgets.csb", R"J({"root": {"children": [
      {"name": "G1", "type": "TestGadget", "part": "wheel", "pos": [1, 1]},
      {"name": "G2", "type": "TestGadget", "anchor": [0, 0]},
      {"name": "R", "type": "TestRefuses"}
    ]}})J");
    LogCapture log;
    Node* root = LayoutReader::createNode("ui/Gadgets.csb");
    auto* g1 = dynamic_cast<Gadget*>(root->getChildByName("G1"));
    auto* g2 = dynamic_cast<Gadget*>(root->getChildByName("G2"));
    ASSERT_NE(g1, nullptr);
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g1->part, "wheel");
    EXPECT_EQ(g1->getAnchorPoint(), Vec2(1, 1));  // the creator's default
    EXPECT_EQ(g1->getPosition(), Vec2(1, 1));     // shared keys still applied
    EXPECT_EQ(g2->part, "none");
    // G2 sets "anchor" to [0, 0], which replaces the (1, 1) from the creator; this holds only
    // because shared keys are applied after the creator has run.
    EXPECT_EQ(g2->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(root->getChildByName("R"), nullptr);
    EXPECT_TRUE(log.contains("could not be made"));
    // The nested-file type cannot be taken over.
    LayoutReader::registerNodeType("ProjectNode", [](const LayoutObject&) { return Node::create(); });
    // The query returns false although layouts can use "ProjectNode": nested files are not served
    // by a registered creator, and the attempt to add one is ignored.
    EXPECT_FALSE(LayoutReader::isNodeTypeRegistered("ProjectNode"));
}

TEST_F(LayoutReaderTest, DeepTreesAreCutOffInsteadOfOverflowing) {
    std::string text = R"({"root": )";
    const int depth = 5000;
    // Builds 5000 objects, each the only child of the one before, with an empty object innermost.
    // The first is the root, so a fully built tree would be 5000 steps deep.
    for (int i = 0; i < depth; ++i) text += R"({"name": "L", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "}";
    write("ui/Deep.csb", text);
    LogCapture log;
    Node* n = LayoutReader::createNode("ui/Deep.csb");
    int levels = 0;
    // Follows the single-child chain and stops at the first node without exactly one child, which
    // is where the reader cut the tree.
    while (n->getChildrenCount() == 1) {
        n = n->getChildren()[0];
        ++levels;
    }
    // The exact limit is left open: more than 100 levels must survive so that ordinary layouts are
    // not cut, and fewer than 5000 shows that a cut took place.
    EXPECT_GT(levels, 100);
    EXPECT_LT(levels, depth);
    EXPECT_TRUE(log.contains("deeper than"));
}

}  // namespace
