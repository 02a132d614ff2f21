/*
 * Checks how single JSON rows are read into records, value by value. The first tests state the
 * rules for each kind of value (whole numbers, flags, scales, texts and lists) on single fields,
 * mostly of Item, each time with the value read and whether the log names the key. A value of the
 * wrong type reads as the field's empty value and leaves a log line, whereas a missing key is
 * silent. The later tests take whole rows of each record type, to show that each key reaches its
 * own field, and check the file path a Sound puts together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Entity/Ani.h"
#include "Entity/DailyTask.h"
#include "Entity/Item.h"
#include "Entity/Message.h"
#include "Entity/Module.h"
#include "Entity/Resource.h"
#include "Entity/ScneeDialog.h"
#include "Entity/Sound.h"
#include "Entity/Toy.h"
#include "Entity/Window.h"
#include "support/json_fixture.h"
#include "support/engine_fixture.h"

using game_tests::parseJson;
using testing_support::LogCapture;

namespace {

// Builds an Item from one row written as the inside of a JSON object.
Item itemFrom(const std::string& members) {
    // Empty members give "{}", a row without keys. The document is gone when this returns, so the
    // Item has to hold its own copies of texts and lists.
    auto doc = parseJson("{" + members + "}");
    return Item(*doc);
}

// For each case: the row, the value the field reads, and whether the row is reported as faulty.
template <class T>
struct FieldCase {
    // The inside of a JSON object, without its braces, since itemFrom adds them. It also names the
    // case in a failure message.
    const char* members;
    T value;
    // True when a log line must contain the key in quotes, and false when it must not.
    bool logged;
};

TEST(RecordRules, Integers) {
    // Only numbers written as whole numbers within int count. 2.0 is refused because of its
    // fraction part although its value is whole, and 3000000000 because it is above 2147483647. A
    // null is a fault here, unlike for texts.
    const FieldCase<int> cases[] = {
        {R"("AniType": 2)", 2, false},
        {R"("AniType": -7)", -7, false},
        {R"("AniType": 2147483647)", 2147483647, false},
        {R"()", 0, false},
        {R"("AniType": "2")", 0, true},
        {R"("AniType": 2.5)", 0, true},
        {R"("AniType": 2.0)", 0, true},
        {R"("AniType": 3000000000)", 0, true},
        {R"("AniType": true)", 0, true},
        {R"("AniType": [2])", 0, true},
        {R"("AniType": null)", 0, true},
        {R"("AniType": 1, "AniType": 2)", 1, false},  // the first of repeated keys counts
        {R"("aniType": 2)", 0, false},                 // keys are case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        // A fresh capture for each case, so that a line from an earlier row cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_EQ(itemFrom(c.members).AniType, c.value);
        // The quotes are part of the search, so that only the exact key counts and not a longer
        // name that contains it.
        EXPECT_EQ(log.contains("\"AniType\""), c.logged);
    }
}

TEST(RecordRules, FlagsAreTrueAboveZero) {
    // A flag is stored as a number and compared with 0, so 2 is true and -1 is false. JSON's own
    // true is the wrong type: it reads as false and is reported.
    const FieldCase<bool> cases[] = {
        {R"("IsUnlock": 1)", true, false},   {R"("IsUnlock": 2)", true, false},
        {R"("IsUnlock": 0)", false, false},  {R"("IsUnlock": -1)", false, false},
        {R"()", false, false},               {R"("IsUnlock": true)", false, true},
        {R"("IsUnlock": "1")", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        LogCapture log;
        EXPECT_EQ(itemFrom(c.members).IsUnlock, c.value);
        EXPECT_EQ(log.contains("\"IsUnlock\""), c.logged);
    }
}

TEST(RecordRules, ScalesAreHundredths) {
    // The table holds whole hundredths: 150 becomes 1.5 and -50 becomes -0.5. Writing the factor
    // itself, as in 1.5, is a fault and reads as 0, which is also what a missing key gives.
    const FieldCase<float> cases[] = {
        {R"("StandScale": 150)", 1.5f, false},  {R"("StandScale": 100)", 1.0f, false},
        {R"("StandScale": 1)", 0.01f, false},   {R"("StandScale": -50)", -0.5f, false},
        {R"("StandScale": 0)", 0.f, false},     {R"()", 0.f, false},
        {R"("StandScale": 1.5)", 0.f, true},    {R"("StandScale": "150")", 0.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        LogCapture log;
        // Values such as 0.01 have no exact binary form, so the comparison allows for rounding.
        EXPECT_FLOAT_EQ(itemFrom(c.members).StandScale, c.value);
        EXPECT_EQ(log.contains("\"StandScale\""), c.logged);
    }
}

TEST(RecordRules, Texts) {
    const FieldCase<const char*> cases[] = {
        {R"("Name": "Rag")", "Rag", false},
        {R"("Name": "")", "", false},
        {R"("Name": "null")", "null", false},  // only some texts read "null" as empty
        {R"("Name": null)", "", false},
        {R"()", "", false},
        {R"("Name": 5)", "", true},
        {R"("Name": {"en": "Rag"})", "", true},
        {R"("Name": "W\u00e4sche \u2600")", "W\xc3\xa4sche \xe2\x98\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        LogCapture log;
        EXPECT_EQ(itemFrom(c.members).Name, c.value);
        EXPECT_EQ(log.contains("\"Name\""), c.logged);
    }
}

TEST(RecordRules, TextsWhereNullIsEmpty) {
    // Only the whole text "null" in small letters means empty. Other capitals, a leading space or
    // a longer name such as "nullx.png" are kept as they are, so a real file name is not lost.
    const FieldCase<const char*> cases[] = {
        {R"("Image": "null")", "", false},
        {R"("Image": "NULL")", "NULL", false},
        {R"("Image": "Null")", "Null", false},
        {R"("Image": "nullx.png")", "nullx.png", false},
        {R"("Image": "imgs/items/tool_rag.png")", "imgs/items/tool_rag.png", false},
        {R"("Image": " null")", " null", false},
        {R"("Image": null)", "", false},
        {R"("Image": 0)", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        LogCapture log;
        EXPECT_EQ(itemFrom(c.members).Image, c.value);
        EXPECT_EQ(log.contains("\"Image\""), c.logged);
    }
}

TEST(RecordRules, IntLists) {
    // A list is a text in braces, not a JSON array. A text without braces gives an empty list and
    // no log line, whereas a number or a real array is the wrong type and is reported. Zeros are
    // entries like others: "{101,0,103}" keeps all three.
    const FieldCase<std::vector<int>> cases[] = {
        {R"("SoundID": "{101,0,103}")", {101, 0, 103}, false},
        {R"("SoundID": "{}")", {}, false},
        {R"()", {}, false},
        {R"("SoundID": "101")", {}, false},  // list text needs its braces
        {R"("SoundID": 101)", {}, true},
        {R"("SoundID": [101, 102])", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        LogCapture log;
        EXPECT_EQ(itemFrom(c.members).SoundID, c.value);
        EXPECT_EQ(log.contains("\"SoundID\""), c.logged);
    }
}

TEST(RecordRules, TextLists) {
    // Entries are split at the commas and keep their order, without needing quotes of their own.
    auto doc = parseJson(R"({"ID": 3, "GirlAction": "{jingqi,dialogue,saodi}"})");
    EXPECT_EQ(Module(*doc).GirlAction, (std::vector<std::string>{"jingqi", "dialogue", "saodi"}));
    auto empty = parseJson(R"({"ID": 3, "GirlAction": ""})");
    EXPECT_TRUE(Module(*empty).GirlAction.empty());
}

TEST(RecordRules, AnItemWithOnlyAnIdIsAPictureItemWithEverythingElseEmpty) {
    LogCapture log;
    // The row also holds a key no field reads, with an array as its value, to show that it is
    // passed over in silence.
    Item item = itemFrom(R"("ID": 5, "Unknown": [1, 2, 3])");
    EXPECT_EQ(item.ID, 5);
    EXPECT_EQ(item.Scene, 0);
    EXPECT_TRUE(item.Name.empty());
    EXPECT_FALSE(item.IsUnlock);
    EXPECT_TRUE(item.ItemKey.empty());
    EXPECT_TRUE(item.Image.empty());
    EXPECT_TRUE(item.BlockName.empty());
    // 0 is both the default and the type of a picture item, so a row has to name another type to
    // become something else.
    EXPECT_EQ(item.AniType, 0);
    EXPECT_EQ(item.CollisionType, 0);
    EXPECT_EQ(item.TriggerAnimation, 0);
    EXPECT_EQ(item.StandScale, 0.f);
    EXPECT_EQ(item.TouchScale, 0.f);
    EXPECT_EQ(item.TriggerType, 0);
    EXPECT_EQ(item.ArmatureID, 0);
    EXPECT_EQ(item.TipsArmatureID, 0);
    EXPECT_EQ(item.GestureID, 0);
    EXPECT_TRUE(item.SoundID.empty());
    EXPECT_EQ(item.SoundTriggerType, 0);
    EXPECT_TRUE(log.lines().empty()) << "unknown and missing keys are not faults";
}

TEST(RecordRules, AFaultyValueIsReportedWithTheRecordAndItsId) {
    LogCapture log;
    // The record itself is dropped; only the line it leaves matters. The id is read from the same
    // row, so the message can point at the faulty row and not only at the key.
    itemFrom(R"("ID": 9, "TouchScale": "110")");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Item 9"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("\"TouchScale\""), std::string::npos);
}

TEST(Records, EveryKeyLandsInItsField) {
    // The numbers in this row all differ, so a field that reads its neighbour's key shows up as a
    // wrong value.
    auto module = parseJson(R"({"ID": 2, "Name": "kitchen", "MoudleName": "Kitchen", "Key": "K", "UnlockKey": "U",
        "IsUnlock": 1, "Price": 20, "WindowID": 40, "SubWindowID": "{41}", "EnterRoomSoundID": "{5}",
        "FinishJobSoundID": "{6,7}", "Icon": "i.png", "BonusMin": 25, "BonusMax": 46,
        "GirlAction": "{a,b}", "Sound1": "{1222,1223}", "Sound2": 1215})");
    Module m(*module);
    EXPECT_EQ(m.ID, 2);
    EXPECT_EQ(m.Name, "kitchen");
    // Name and MoudleName are separate fields with separate keys, and both are spelled exactly as
    // in the data. Changing the spelling on one side only would leave the field empty without a
    // log line.
    EXPECT_EQ(m.MoudleName, "Kitchen");
    EXPECT_EQ(m.Key, "K");
    EXPECT_EQ(m.UnlockKey, "U");
    EXPECT_TRUE(m.IsUnlock);
    EXPECT_EQ(m.Price, 20);
    EXPECT_EQ(m.WindowID, 40);
    EXPECT_EQ(m.SubWindowID, std::vector<int>{41});
    EXPECT_EQ(m.EnterRoomSoundID, std::vector<int>{5});
    EXPECT_EQ(m.FinishJobSoundID, (std::vector<int>{6, 7}));
    EXPECT_EQ(m.Icon, "i.png");
    EXPECT_EQ(m.BonusMin, 25);
    EXPECT_EQ(m.BonusMax, 46);
    EXPECT_EQ(m.GirlAction, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m.Sound1, (std::vector<int>{1222, 1223}));
    // Sound1 is a list and Sound2 a single number, so the two need different forms in the table.
    EXPECT_EQ(m.Sound2, 1215);

    auto toy = parseJson(R"({"ID": 2, "Name": "car", "Type": 1, "Key": "TOY_CAR", "Chips": 3, "PartCount": 4,
        "Icon": "c.png", "UI_Name": "Img_Toy_Car", "Node_Name": "Node_Toy_Car", "RepiareMask": "mask.png"})");
    Toy t(*toy);
    EXPECT_EQ(t.ID, 2);
    EXPECT_EQ(t.Name, "car");
    EXPECT_EQ(t.Type, 1);
    EXPECT_EQ(t.Key, "TOY_CAR");
    EXPECT_EQ(t.Chips, 3);
    EXPECT_EQ(t.PartCount, 4);
    EXPECT_EQ(t.Icon, "c.png");
    EXPECT_EQ(t.UI_Name, "Img_Toy_Car");
    EXPECT_EQ(t.Node_Name, "Node_Toy_Car");
    EXPECT_EQ(t.RepiareMask, "mask.png");

    // The tasks are out of numerical order on purpose: the list must come out as 4, 1, 3 and not
    // sorted.
    auto day = parseJson(R"({"ID": 4, "Name": "Day 4", "IsControl": 1, "Tasks": "{4,1,3}", "NewUnlockID": 4})");
    DailyTask d(*day);
    EXPECT_EQ(d.ID, 4);
    EXPECT_EQ(d.Name, "Day 4");
    EXPECT_TRUE(d.IsControl);
    EXPECT_EQ(d.Tasks, (std::vector<int>{4, 1, 3}));
    EXPECT_EQ(d.NewUnlockID, 4);

    auto line = parseJson(R"({"ID": 1, "Index": 2, "Actor": 1, "Message": "Hi!"})");
    ScneeDialog l(*line);
    EXPECT_EQ(l.ID, 1);
    EXPECT_EQ(l.Index, 2);
    EXPECT_EQ(l.Actor, 1);
    EXPECT_EQ(l.Message, "Hi!");

    auto msg = parseJson(R"({"MessageID": 12, "MessageName": "Locked"})");
    Message ms(*msg);
    EXPECT_EQ(ms.MessageID, 12);
    EXPECT_EQ(ms.MessageName, "Locked");

    auto ani = parseJson(R"({"ID": 4, "FilePath": "ui/Node_A.csb", "FileName": "A", "AniName": "loop"})");
    Ani a(*ani);
    EXPECT_EQ(a.ID, 4);
    EXPECT_EQ(a.FilePath, "ui/Node_A.csb");
    EXPECT_EQ(a.FileName, "A");
    EXPECT_EQ(a.AniName, "loop");

    // Three of the texts are "null", to show which fields of a window read that word as empty. The
    // others hold real values and must keep them.
    auto window = parseJson(R"({"WindowID": 6, "Name": "Hall", "Key": "null", "Json": "ui/UI_Hall.csb",
        "Atlas": "null", "BadStatusAnimation": "bad", "FixedStatusAnimation": "null", "ClickAnimation": "c"})");
    Window w(*window);
    EXPECT_EQ(w.WindowID, 6);
    EXPECT_EQ(w.Name, "Hall");
    EXPECT_EQ(w.Key, "");
    EXPECT_EQ(w.Json, "ui/UI_Hall.csb");
    EXPECT_EQ(w.Atlas, "");
    EXPECT_EQ(w.BadStatusAnimation, "bad");
    EXPECT_EQ(w.FixedStatusAnimation, "");
    EXPECT_EQ(w.ClickAnimation, "c");

    auto res = parseJson(R"({"ID": 3, "Name": "Home", "Dir": "imgs/home", "File": "imgs/home/home", "Scene": 3})");
    Resource r(*res);
    EXPECT_EQ(r.ID, 3);
    EXPECT_EQ(r.Name, "Home");
    EXPECT_EQ(r.Dir, "imgs/home");
    EXPECT_EQ(r.File, "imgs/home/home");
    EXPECT_EQ(r.Scene, 3);
    // For a resource, too, a File of "null" means that no file is named.
    auto none = parseJson(R"({"ID": 1, "File": "null", "Scene": 1})");
    EXPECT_EQ(Resource(*none).File, "");
}

TEST(Records, SoundFileJoinsFolderNameAndExtension) {
    struct Case {
        const char* members;
        const char* file;
    };
    // The path is the folder, the name and ".ogg" put end to end. No slash is added, so the folder
    // must bring its own: "sounds/effect/" and "button_click" give
    // "sounds/effect/button_click.ogg". Without a name the result is empty, whatever the folder
    // says.
    const Case cases[] = {
        {R"("AndroidFile": "sounds/effect/", "MusicFile": "button_click")", "sounds/effect/button_click.ogg"},
        {R"("AndroidFile": "", "MusicFile": "a")", "a.ogg"},
        {R"("AndroidFile": "sounds/", "MusicFile": "null")", ""},
        {R"("AndroidFile": "sounds/", "MusicFile": "")", ""},  // no file named: no path
        {R"("AndroidFile": "sounds/")", ""},
        {R"("IosFile": "ios/", "MusicFile": "x")", "x.ogg"},  // the iOS folder is not used
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        // The comma stands before the case's members, so a case needs at least one member to make
        // valid JSON.
        auto doc = parseJson(std::string("{\"SoundID\": 11, ") + c.members + "}");
        EXPECT_EQ(Sound(*doc).soundFile(), c.file);
    }
    auto music = parseJson(R"({"SoundID": 1, "SoundKey": "M", "SoundName": "Title", "SceneID": 1, "IsLoop": 1,
        "IsMusic": 2})");
    Sound s(*music);
    EXPECT_EQ(s.SoundID, 1);
    EXPECT_EQ(s.SoundKey, "M");
    EXPECT_EQ(s.SoundName, "Title");
    EXPECT_EQ(s.SceneID, 1);
    // IsLoop keeps its number, whereas IsMusic is a flag, so the 2 in the row reads as true.
    EXPECT_EQ(s.IsLoop, 1);
    EXPECT_TRUE(s.IsMusic);
}

}  // namespace
