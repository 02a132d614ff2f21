// The tables under res/config hold what the game needs of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Entity/AniList.h"
#include "Entity/ItemList.h"
#include "Entity/MessageList.h"
#include "Entity/RecordReader.h"
#include "Entity/Resource.h"
#include "Entity/SoundList.h"
#include "framework/ConfigDataCenter.h"
#include "support/json_fixture.h"
#include "support/engine_fixture.h"
#include "support/table_assets.h"

using testing_support::AssetKind;
using testing_support::LogCapture;

namespace {

// Points the process at the shipped resources before every test. The tests then read the tables
// through shared singletons, so they must not change the records they get.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override { game_tests::useShippedResources(); }
    static ItemList* items() { return ItemList::getInstance(); }
    static bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
};

// The hall's room panels open these windows.
const std::map<int, int> kHallWindows = {{1, 20}, {2, 40}, {3, 30}, {4, 70}, {5, 60}, {6, 50}};

TEST_F(ShippedTables, EveryTableParsesWithoutAFault) {
    ConfigDataCenter* config = ConfigDataCenter::getInstance();
    // Pairs each document with its name for the failure trace.
    const std::pair<const char*, const JsonDocument*> files[] = {
        {ConfigDataCenter::kItem, config->item()},           {ConfigDataCenter::kModule, config->module()},
        {ConfigDataCenter::kDailyTask, config->dailyTask()}, {ConfigDataCenter::kWindow, config->window()},
        {ConfigDataCenter::kToy, config->toy()},             {ConfigDataCenter::kSceneDialog, config->sceneDialog()},
        {ConfigDataCenter::kMessage, config->message()},     {ConfigDataCenter::kAnimation, config->animation()},
        {ConfigDataCenter::kSound, config->sound()},         {ConfigDataCenter::kGather, config->gather()},
    };
    for (const auto& [name, doc] : files) {
        SCOPED_TRACE(name);
        // The ASSERT forms leave the test at once, because the later checks would read through a
        // null pointer or ask a non-array for its size.
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->IsArray());
        EXPECT_GT(doc->Size(), 0u);
    }

    // Building every record reports nothing: no wrong types, no stray rows, no repeated ids.
    LogCapture log;
    // The records are built anew while the log is being captured. The shared lists may have been
    // built by an earlier test, and their reports would then have gone by unseen.
    ItemList::Tables t{config->item(), config->module(), config->dailyTask(),
                       config->window(), config->toy(), config->sceneDialog()};
    engine::RefPtr<ItemList> list(new ItemList(t));
    list->release();
    MessageList messages(config->message());
    AniList anis;
    anis.initAniList(config->animation());
    SoundList sounds(config->sound());
    // The records are thrown away; only what the reader logs while building them matters here.
    forEachRecord<Resource>(config->gather(), ConfigDataCenter::kGather, [](std::unique_ptr<Resource>) {});
    // Turns each captured line into its own failure without stopping, so one run shows every
    // faulty row.
    for (const auto& line : log.lines()) ADD_FAILURE() << line;
}

TEST_F(ShippedTables, IdsAreUniqueInEveryTable) {
    ConfigDataCenter* config = ConfigDataCenter::getInstance();
    // The third entry names the id column, which differs between tables: ID, WindowID, MessageID
    // or SoundID.
    const std::tuple<const char*, const JsonDocument*, const char*> tables[] = {
        {"Item", config->item(), "ID"},          {"Module", config->module(), "ID"},
        {"DailyTask", config->dailyTask(), "ID"}, {"Window", config->window(), "WindowID"},
        {"Toy", config->toy(), "ID"},             {"Message", config->message(), "MessageID"},
        {"Ani", config->animation(), "ID"},       {"Sound", config->sound(), "SoundID"},
        {"Gather", config->gather(), "ID"},
    };
    for (const auto& [table, doc, key] : tables) {
        ASSERT_NE(doc, nullptr) << table;
        // A fresh set per table: the same id may occur in two tables but not twice in one.
        std::set<int> seen;
        for (const auto& row : doc->GetArray()) {
            // Indexing a JSON object by a member it lacks is not allowed, so presence and type are
            // settled before the value is read.
            ASSERT_TRUE(row.HasMember(key) && row[key].IsInt()) << table;
            EXPECT_TRUE(seen.insert(row[key].GetInt()).second) << table << " repeats " << row[key].GetInt();
        }
    }
}

TEST_F(ShippedTables, ItemsFitTheJobsOfTheRooms) {
    // Stands for the TriggerType a room relies on: Placeable is 0, Wipe is 1, Gesture is 2, and
    // GestureOrFly accepts 0 or 2.
    enum Kind { Placeable, Wipe, Gesture, GestureOrFly };
    struct Expect {
        int id;
        Kind kind;
        const char* what;
    };
    const Expect expected[] = {
        {0, Placeable, "thing to put back, throw away or tap"},
        {1, Wipe, "rag"},
        {2, Wipe, "mop"},
        {3, Wipe, "auto cleaner"},
        {4, Wipe, "kitchen sink sponge"},
        {5, Gesture, "detergent bottle (Img_Liquid_2)"},
        {6, Gesture, "detergent bottle (Img_Liquid_1)"},
        {7, Gesture, "flower pot watering can"},
        {8, GestureOrFly, "shovel"},
        {9, Gesture, "seed bag"},
        {10, Wipe, "brush"},
        {11, Wipe, "bathroom watering can"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::to_string(e.id) + " " + e.what);
        const Item* item = items()->getItemByID(e.id);
        ASSERT_NE(item, nullptr);
        EXPECT_GT(item->StandScale, 0.f);
        EXPECT_GT(item->TouchScale, 0.f);
        EXPECT_LE(item->SoundID.size(), 4u);
        switch (e.kind) {
            case Placeable:
                EXPECT_EQ(item->TriggerType, 0);
                EXPECT_EQ(item->AniType, 0);
                // Row 0 serves every thing in every room: it must show each thing's own picture.
                EXPECT_TRUE(item->Image.empty());
                break;
            case Wipe:
                EXPECT_EQ(item->TriggerType, 1);
                break;
            case Gesture:
                EXPECT_EQ(item->TriggerType, 2);
                break;
            case GestureOrFly:
                EXPECT_TRUE(item->TriggerType == 0 || item->TriggerType == 2);
                break;
        }
        // Stands outside the switch so that the shovel is covered as well when its row uses
        // trigger type 2.
        if (item->TriggerType == 2) {
            EXPECT_NE(item->AniType, 0) << "a gesture item plays its hit animation";
            EXPECT_TRUE(item->GestureID >= 0 && item->GestureID <= 2);
        }
        // The armature id counts only when the item has an animation; with AniType 0 it may hold a
        // value that names no row.
        if (item->AniType != 0) {
            EXPECT_NE(AniList::getInstance()->getAniByID(item->ArmatureID), nullptr);
        }
        // Zero or less means that the item has no tip animation.
        if (item->TipsArmatureID > 0) {
            EXPECT_NE(AniList::getInstance()->getAniByID(item->TipsArmatureID), nullptr);
        }
        for (int sound : item->SoundID) {
            // Entries below 1 mean no sound and are skipped, so a list may contain placeholders.
            if (sound >= 1) {
                EXPECT_NE(SoundList::getInstance()->getSoundByID(sound), nullptr) << sound;
            }
        }
    }
    // The sponge shares the sink with a water loop that restarts every 0.6 s: it must not loop a sound.
    EXPECT_NE(items()->getItemByID(4)->SoundTriggerType, 1);
}

TEST_F(ShippedTables, ModulesMatchTheHall) {
    // Equal sizes, together with finding each hall id below, mean that the table has no module the
    // hall does not know.
    ASSERT_EQ(items()->getModuleList().size(), kHallWindows.size());
    for (const auto& [id, window] : kHallWindows) {
        SCOPED_TRACE("module " + std::to_string(id));
        const Module* m = items()->getModuleByID(id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->WindowID, window);
        // Compares pointers, so the lookup by window must arrive at the very same record. Two
        // modules sharing a window id would fail here for one of them.
        EXPECT_EQ(items()->getModuleByWindowID(window), m) << "rooms find their module by window id";
        // Strictly less, so the prize range spans at least two values.
        EXPECT_LT(m->BonusMin, m->BonusMax);
        EXPECT_GE(m->BonusMin, 0);
        EXPECT_GE(m->Price, 0);
        EXPECT_FALSE(m->MoudleName.empty());
        EXPECT_FALSE(m->Key.empty());
        EXPECT_FALSE(m->UnlockKey.empty());
        EXPECT_FALSE(m->Icon.empty());
        EXPECT_FALSE(m->GirlAction.empty());
        EXPECT_NE(SoundList::getInstance()->getSoundByID(m->Sound2), nullptr);
        EXPECT_FALSE(m->Sound1.empty());
        for (int s : m->Sound1) {
            EXPECT_NE(SoundList::getInstance()->getSoundByID(s), nullptr) << s;
        }
        // Despite its name, IsUnlock set to true marks a room that starts locked and has to be
        // bought; false means open from the start.
        if (m->IsUnlock) {
            EXPECT_GT(m->Price, 0) << "a lockable room is opened for coins";
        }
    }
    EXPECT_FALSE(items()->getModuleByID(1)->IsUnlock) << "the living room is open from the start";
    // Window 71 must have no module of its own, so a lookup with its id gives null.
    EXPECT_EQ(items()->getModuleByWindowID(71), nullptr) << "the clothes line pays the laundry's module";
}

TEST_F(ShippedTables, SavedKeysDoNotCollide) {
    // The saved values share one flat store, so a key used twice would let one value overwrite
    // another. The set starts with fixed keys that do not come from the tables.
    std::set<std::string> keys = {"SAVE_ID_INT_COIN", "SAVE_ID_INT_GAME_DAYS", "SAVE_ID_DAILY_TASK", "IS_SOUND_ON",
                                  "Enum_SaveID_IsShowAd", "HAS_RUN_MINIGAME"};
    auto add = [&](const std::string& key) { EXPECT_TRUE(keys.insert(key).second) << key << " is used twice"; };
    for (const Module* m : items()->getModuleList()) {
        // Both keys of a module go into the same set, so a module whose two keys are equal fails
        // as well.
        add(m->Key);
        add(m->UnlockKey);
    }
    for (const Toy* t : items()->getToyList()) {
        add(t->Key);
        // Each chip has its own entry, numbered from 0: a toy with key "T" and 2 chips takes "T",
        // "T_0" and "T_1".
        for (int j = 0; j < t->Chips; ++j) add(t->Key + "_" + std::to_string(j));
    }
}

TEST_F(ShippedTables, DaysUnlockEveryRoomBeforeTheRandomDays) {
    // Which day opens each lockable room in the hall.
    std::map<int, int> openedOn;
    // Day 7 must have a row too, but its NewUnlockID is left out of the map, because only days 1
    // to 6 count as the fixed plan.
    for (int day = 1; day <= 7; ++day) {
        const DailyTask* task = items()->getDailyTaskByID(day);
        ASSERT_NE(task, nullptr) << "day " << day;
        if (day <= 6 && task->NewUnlockID) {
            ASSERT_NE(items()->getModuleByID(task->NewUnlockID), nullptr) << "day " << day;
            // emplace keeps the first entry, so a room named on two days counts from the earlier
            // one.
            openedOn.emplace(task->NewUnlockID, day);
        }
    }
    // Tells whether a room can be entered on a given day. A room unlocked on day 3 gives false for
    // day 2 and true from day 3 on. An unknown module counts as closed, and one that is not
    // lockable as open.
    auto openOn = [&](int module, int day) {
        const Module* m = items()->getModuleByID(module);
        if (!m) return false;
        if (!m->IsUnlock) return true;
        auto it = openedOn.find(module);
        return it != openedOn.end() && it->second <= day;
    };
    for (int day = 1; day <= 6; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        // Rows 1 to 7 were asserted in the first loop, so the pointer is not null here.
        const std::vector<int>& tasks = items()->getDailyTaskByID(day)->Tasks;
        EXPECT_FALSE(tasks.empty());
        EXPECT_LE(tasks.size(), 3u) << "the task board has three places";
        // A set drops repeats: tasks 2, 2, 3 would give size 2 against 3 and fail.
        EXPECT_EQ(std::set<int>(tasks.begin(), tasks.end()).size(), tasks.size());
        for (int m : tasks) {
            EXPECT_TRUE(openOn(m, day)) << "module " << m << " is still locked in the hall";
        }
    }
    // From day 7 the day's tasks are three random rooms of 1 to 6.
    for (int m = 1; m <= 6; ++m) {
        // Asking for day 6 means that every room must be open by the end of the fixed plan, before
        // the random draw can pick it.
        EXPECT_TRUE(openOn(m, 6)) << "module " << m << " can be drawn on day 7";
    }
}

TEST_F(ShippedTables, TheDaysPlanPaysForEachRoomBeforeItIsNeeded) {
    // A child who plays only the day's tasks and wins the smallest prizes can still open each new room.
    int coins = 0;
    std::set<int> bought;
    // Walks the plan in playing order, day by day and task by task. The order of Tasks within a
    // day therefore matters, since an earlier task can earn the coins for a later one.
    for (int day = 1; day <= 6; ++day) {
        for (int id : items()->getDailyTaskByID(day)->Tasks) {
            const Module* m = items()->getModuleByID(id);
            ASSERT_NE(m, nullptr);
            // insert() runs only for lockable rooms and succeeds once per room, so the price is
            // taken at the first visit and not again.
            if (m->IsUnlock && bought.insert(id).second) {
                // A failed check does not stop the walk. The balance then goes below zero and
                // later purchases may be reported as well, so look at the first failure.
                EXPECT_GE(coins, m->Price) << "day " << day << ": module " << id;
                coins -= m->Price;
            }
            // Added after the purchase, so a room cannot pay for its own opening. If the first
            // room earned 20 and the next cost 30, the check above would fail.
            coins += m->BonusMin;
        }
    }
}

TEST_F(ShippedTables, ToysCoverEveryRepairPlay) {
    std::set<int> types;
    // Toys are looked up by the module ids 1 to 6, because each module's lottery awards parts of
    // the toy with its own number.
    for (int id = 1; id <= 6; ++id) {
        SCOPED_TRACE("toy " + std::to_string(id));
        const Toy* t = items()->getToyByID(id);
        ASSERT_NE(t, nullptr) << "module " << id << "'s lottery awards its parts";
        types.insert(t->Type);
        EXPECT_GE(t->Chips, 1);
        EXPECT_FALSE(t->Key.empty());
        EXPECT_FALSE(t->UI_Name.empty());
        EXPECT_FALSE(t->Node_Name.empty());
        if (t->Type == 1) {
            EXPECT_FALSE(t->RepiareMask.empty()) << "a cleaning toy needs its dirt";
        }
        if (t->Type == 2) {
            EXPECT_GE(t->PartCount, 3) << "the repair draws three different chips";
        }
    }
    // Exact equality asks for two things: each of the three types occurs among these six toys, and
    // no other type does.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2}));
    std::set<std::string> widgets;
    // Goes over the whole toy list and not just ids 1 to 6, so an additional toy may not reuse a
    // widget name either.
    for (const Toy* t : items()->getToyList()) {
        EXPECT_TRUE(widgets.insert(t->UI_Name).second) << t->UI_Name;
    }
}

TEST_F(ShippedTables, EveryRoomHasItsStory) {
    for (int m = 1; m <= 6; ++m) {
        // The scene ids of the dialog table are the module ids, so a module number can be passed
        // straight in.
        auto lines = items()->getDialogListBySceneID(m);
        EXPECT_GE(lines.size(), 1u) << "module " << m;
        for (const ScneeDialog* l : lines) {
            EXPECT_FALSE(l->Message.empty());
        }
    }
}

TEST_F(ShippedTables, EveryMessageTheGameShowsHasItsText) {
    // Only the listed ids are required; a gap such as 2 or 6 may be missing from the table without
    // failing here.
    for (int id : {1, 3, 4, 5, 8, 9, 10, 11, 12, 19, 20, 22}) {
        const Message* m = MessageList::getInstance()->getMessageByID(id);
        ASSERT_NE(m, nullptr) << "message " << id;
        EXPECT_FALSE(m->MessageName.empty()) << "message " << id;
    }
}

TEST_F(ShippedTables, EverySoundTheGameNamesHasAFile) {
    std::vector<int> ids = {1,   2,   11,  12,  14,  15,  20,  21,  23,  29,  30,  33,  34,  35,  37,  38,
                            100, 200, 202, 300, 301, 400, 402, 500, 501, 502, 600, 601, 602, 603, 604, 605,
                            606, 607, 700, 701, 800, 801, 803, 804, 900, 901, 902, 1000, 1101};
    // Adds the unbroken run 1200 to 1213, which is 14 more ids.
    for (int id = 1200; id <= 1213; ++id) ids.push_back(id);
    for (int id : ids) {
        SCOPED_TRACE("sound " + std::to_string(id));
        const Sound* s = SoundList::getInstance()->getSoundByID(id);
        ASSERT_NE(s, nullptr);
        // Works in both directions: 1 and 2 must be flagged as music, and the other listed sounds
        // must not be.
        EXPECT_EQ(s->IsMusic, id == 1 || id == 2);
    }
    for (const Sound* s : SoundList::getInstance()->getAllSounds()) {
        std::string file = s->soundFile();
        // rfind with position 0 can match only at the very start, so this is a prefix test that
        // does not search the rest of the name.
        EXPECT_EQ(file.rfind("sounds/", 0), 0u) << s->SoundID << " " << file;
        // "sounds/" has 7 characters and ".ogg" has 4, so more than 11 means that there is a name
        // between them.
        EXPECT_GT(file.size(), 11u);
        EXPECT_EQ(file.substr(file.size() - 4), ".ogg") << s->SoundID;
    }
}

TEST_F(ShippedTables, GuideAnimationsAndSpriteSheets) {
    for (int id : {1, 2, 4}) {
        const Ani* a = AniList::getInstance()->getAniByID(id);
        ASSERT_NE(a, nullptr) << "guide animation " << id;
        EXPECT_FALSE(a->AniName.empty()) << "the guide loops its named animation";
    }
    std::map<int, int> sheets;
    forEachRecord<Resource>(ConfigDataCenter::getInstance()->gather(), ConfigDataCenter::kGather,
                            [&](std::unique_ptr<Resource> r) {
                                // Counts just the rows that bring a sheet; a scene whose rows have
                                // no file gets no entry.
                                if (!r->File.empty()) ++sheets[r->Scene];
                            });
    // Indexing the map creates a missing entry with 0, so a scene without a sheet fails the
    // comparison in the normal way.
    EXPECT_GE(sheets[Resource_Loading], 1);
    EXPECT_GE(sheets[Resource_Home], 1);
}

TEST_F(ShippedTables, AssetNamesHaveTheirFoldersAndExtensions) {
    struct Rule {
        AssetKind kind;
        const char* prefix;
        const char* suffix;
    };
    // Picked by position further down, so the rows must stay in the order of the AssetKind values.
    // Frame names have no folder, because a frame is looked up by its name in a sheet and not as a
    // file.
    const Rule rules[] = {
        {AssetKind::Picture, "imgs/", ".png"},       {AssetKind::Sound, "sounds/", ".ogg"},
        {AssetKind::Layout, "ui/", ".csb"},          {AssetKind::SpriteSheet, "imgs/", ".plist"},
        {AssetKind::SpriteFrame, "", ".png"},
    };
    auto assets = testing_support::tableAssetNames();
    // A lower bound on the amount: with an empty list the loop would check nothing and the test
    // would pass.
    EXPECT_GT(assets.size(), 100u);
    for (const auto& a : assets) {
        const Rule& r = rules[(int)a.kind];
        EXPECT_EQ(a.name.rfind(r.prefix, 0), 0u) << a.usedBy << ": " << a.name;
        // The name must be longer than its suffix, so a bare ".png" is refused. The size test also
        // comes first, which keeps the subtraction from going below zero.
        EXPECT_TRUE(a.name.size() > strlen(r.suffix) &&
                    a.name.compare(a.name.size() - strlen(r.suffix), std::string::npos, r.suffix) == 0)
            << a.usedBy << ": " << a.name;
        EXPECT_EQ(a.name.find(' '), std::string::npos) << a.usedBy << ": " << a.name;
    }
}

}  // namespace

namespace {

TEST_F(ShippedTables, EverySoundFileARowNamesIsShipped) {
    size_t sounds = 0;
    for (const auto& a : testing_support::tableAssetNames()) {
        if (a.kind != AssetKind::Sound) continue;
        ++sounds;
        // Resolved through the search paths, which is why the fixture selects the shipped
        // resources before each test.
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(a.name)) << a.usedBy << ": " << a.name;
    }
    // Keeps the test from passing when hardly any sound names were collected.
    EXPECT_GT(sounds, 50u);
}

}  // namespace

namespace {

// Pictures (item images, module and toy icons), sprite sheets and the animation files of Ani.json.
// The window table's layouts are left out: nothing in the game reads that table.
TEST_F(ShippedTables, EveryPictureSheetAndAnimationFileARowNamesIsShipped) {
    std::map<AssetKind, size_t> checked;
    for (const auto& a : testing_support::tableAssetNames()) {
        // Layouts count only if their usedBy text starts with "Ani ", which separates the
        // animation files from those the window table names.
        const bool wanted = a.kind == AssetKind::Picture || a.kind == AssetKind::SpriteSheet ||
                            (a.kind == AssetKind::Layout && a.usedBy.rfind("Ani ", 0) == 0);
        if (!wanted) continue;
        ++checked[a.kind];
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(a.name)) << a.usedBy << ": " << a.name;
    }
    // The counts are kept per kind, so plenty of pictures cannot hide missing sheets or
    // animations; a kind that was never met reads as 0 and fails.
    EXPECT_GE(checked[AssetKind::Picture], 12u) << "six module icons and six toy icons at least";
    EXPECT_GE(checked[AssetKind::SpriteSheet], 2u);
    EXPECT_GE(checked[AssetKind::Layout], 3u) << "the guide's animations";
}

}  // namespace
