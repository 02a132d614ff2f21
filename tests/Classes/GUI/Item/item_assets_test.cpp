// The shipped rows, node files and pictures the items are played with.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Entity/AniList.h"
#include "Entity/ItemList.h"
#include "engine/files.h"
#include "framework/JsonReader.h"

namespace {

void useShippedResources() {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(DUSTERKIN_RES_DIR);
    files.setSearchPaths({""});
    files.addSearchPath("res", true);
}

struct Range {
    int start = -1, end = -1;
};

// Pictures named anywhere in a node tree.
void collectPictures(const JsonValue& node, std::vector<std::string>& out) {
    if (!node.IsObject()) return;
    auto file = node.FindMember("file");
    if (file != node.MemberEnd() && file->value.IsString()) out.push_back(file->value.GetString());
    auto children = node.FindMember("children");
    if (children != node.MemberEnd() && children->value.IsArray())
        for (const auto& c : children->value.GetArray()) collectPictures(c, out);
}

class ItemAssetsTest : public ::testing::Test {
protected:
    void SetUp() override { useShippedResources(); }

    // Parses a node file; fails the test when it is missing or broken.
    bool load(const std::string& file, JsonDocument& doc) {
        const std::string text = engine::FileUtils::getInstance().getStringFromFile(file);
        if (text.empty()) {
            ADD_FAILURE() << file << " is missing";
            return false;
        }
        doc.Parse(text.data(), text.size());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("root") || !doc.HasMember("timeline")) {
            ADD_FAILURE() << file << " is not a node file with a timeline";
            return false;
        }
        return true;
    }
    static std::map<std::string, Range> animations(const JsonValue& timeline) {
        std::map<std::string, Range> out;
        for (const auto& a : timeline["animations"].GetArray())
            out[a["name"].GetString()] = Range{a["start"].GetInt(), a["end"].GetInt()};
        return out;
    }
};

}  // namespace

TEST_F(ItemAssetsTest, AnimatedItemsHoldEveryAnimationAndOneHitEvent) {
    const char* const names[] = {"aniStand", "aniTouch", "aniDraging", "aniRelease",
                                 "aniTrigger", "aniHit", "aniTriggerStand"};
    int animated = 0;
    for (int id = 0; id < 100; ++id) {
        const Item* item = ItemList::getInstance()->getItemByID(id);
        if (!item || item->AniType == 0) continue;
        ++animated;
        SCOPED_TRACE("item " + std::to_string(id));
        const Ani* ani = AniList::getInstance()->getAniByID(item->ArmatureID);
        ASSERT_NE(ani, nullptr);
        JsonDocument doc;
        if (!load(ani->FilePath, doc)) continue;
        const JsonValue& timeline = doc["timeline"];
        auto ranges = animations(timeline);
        for (const char* name : names) {
            ASSERT_TRUE(ranges.count(name)) << ani->FilePath << " lacks " << name;
            EXPECT_LE(ranges[name].start, ranges[name].end) << name;
        }
        // Exactly one "OnHit", inside "aniHit" and nowhere else.
        int hits = 0, hitsElsewhere = 0;
        for (const auto& e : timeline["events"].GetArray()) {
            if (std::string(e["name"].GetString()) != "OnHit") continue;
            const int f = e["f"].GetInt();
            (f >= ranges["aniHit"].start && f <= ranges["aniHit"].end ? hits : hitsElsewhere)++;
        }
        EXPECT_EQ(hits, 1) << ani->FilePath;
        EXPECT_EQ(hitsElsewhere, 0) << ani->FilePath;
        // The hint and the pour effect sit at a direct child of the render.
        bool dot = false;
        for (const auto& c : doc["root"]["children"].GetArray())
            dot = dot || std::string(c["name"].GetString()) == "Img_Dot_Tips";
        EXPECT_TRUE(dot) << ani->FilePath << " has no Img_Dot_Tips";

        // Its hint, when it has one, loops the animation its row names.
        if (const Ani* tips = AniList::getInstance()->getAniByID(item->TipsArmatureID)) {
            JsonDocument tipsDoc;
            if (load(tips->FilePath, tipsDoc)) {
                EXPECT_TRUE(animations(tipsDoc["timeline"]).count(tips->AniName)) << tips->FilePath;
            }
        }
    }
    EXPECT_GE(animated, 3);
}

TEST_F(ItemAssetsTest, ItemPicturesExist) {
    std::set<std::string> pictures;
    for (int id = 0; id < 100; ++id) {
        const Item* item = ItemList::getInstance()->getItemByID(id);
        if (!item) continue;
        if (!item->Image.empty()) pictures.insert(item->Image);
        for (int aniId : {item->ArmatureID, item->TipsArmatureID}) {
            const Ani* ani = AniList::getInstance()->getAniByID(aniId);
            if (!ani || item->AniType == 0) continue;
            JsonDocument doc;
            if (!load(ani->FilePath, doc)) continue;
            std::vector<std::string> files;
            collectPictures(doc["root"], files);
            pictures.insert(files.begin(), files.end());
        }
    }
    EXPECT_FALSE(pictures.empty());
    for (const std::string& p : pictures) EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(p)) << p;
}

TEST_F(ItemAssetsTest, ToolsOfTheTestRoomHaveUsableRows) {
    struct Case {
        int id;
        const char* what;
        int aniType, triggerType;
    };
    // The rag and the mop wipe, the sponge-like thing flies onto its place, the detergent answers
    // taps and the watering can strokes on their targets.
    const Case cases[] = {{0, "thing", 0, 0}, {1, "rag", 0, 1}, {2, "mop", 0, 1}, {5, "detergent", 1, 2},
                          {7, "watering can", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Item* item = ItemList::getInstance()->getItemByID(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->AniType, c.aniType);
        EXPECT_EQ(item->TriggerType, c.triggerType);
        EXPECT_GT(item->StandScale, 0.f);
        EXPECT_GT(item->TouchScale, 0.f);
    }
    EXPECT_EQ(ItemList::getInstance()->getItemByID(5)->GestureID, 0);
    EXPECT_EQ(ItemList::getInstance()->getItemByID(7)->GestureID, 1);
}

TEST_F(ItemAssetsTest, RowsGiveEveryRoomToolItsJob) {
    struct Case {
        int id;
        const char* what;
        std::set<int> triggerTypes;
        bool gesture;  // an animation item that counts taps or strokes on its target
    };
    // Placing, wiping and gesture rows as the rooms make them; the shovel only needs its finish report,
    // which flying onto the target and the end of a gesture job both give.
    const Case cases[] = {
        {0, "placed thing", {0}, false},    {1, "rag", {1}, false},
        {2, "mop", {1}, false},             {3, "auto cleaner", {1}, false},
        {4, "sink rag", {1}, false},        {10, "brush", {1}, false},
        {11, "bath watering can", {1}, false}, {5, "blue detergent", {2}, true},
        {6, "pink detergent", {2}, true},   {7, "watering can", {2}, true},
        {9, "seed bag", {2}, true},         {8, "shovel", {0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Item* item = ItemList::getInstance()->getItemByID(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(c.triggerTypes.count(item->TriggerType)) << item->TriggerType;
        EXPECT_GT(item->StandScale, 0.f);
        EXPECT_GT(item->TouchScale, 0.f);
        if (item->AniType != 0) {
            EXPECT_NE(AniList::getInstance()->getAniByID(item->ArmatureID), nullptr);
        }
        if (!c.gesture) continue;
        EXPECT_NE(item->AniType, 0);
        EXPECT_TRUE(item->GestureID >= 0 && item->GestureID <= 2) << item->GestureID;
    }
}

TEST_F(ItemAssetsTest, SeedBagShowsWhereTheSeedLeavesIt) {
    // The flower pot puts the seed at the bag render's direct child "Img_Dot_Hole".
    const Item* bag = ItemList::getInstance()->getItemByID(9);
    ASSERT_NE(bag, nullptr);
    const Ani* ani = AniList::getInstance()->getAniByID(bag->ArmatureID);
    ASSERT_NE(ani, nullptr);
    JsonDocument doc;
    ASSERT_TRUE(load(ani->FilePath, doc));
    bool hole = false;
    for (const auto& c : doc["root"]["children"].GetArray())
        hole = hole || std::string(c["name"].GetString()) == "Img_Dot_Hole";
    EXPECT_TRUE(hole) << ani->FilePath;
}
