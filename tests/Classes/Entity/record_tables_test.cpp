/*
 * Checks how rows of JSON tables become records that can be looked up by id, window, scene or file
 * order. The item tests fill table slots through the fixture and then build one ItemList from
 * them; the message, animation and sound tests hand a parsed document straight to their list, and
 * the last test drives the row reader itself. Two rules run through the tests: the first row of an
 * id answers a lookup, and faulty input costs only the rows or the table it is in. Faults are read
 * back from the captured log, so a capture has to start before the list is filled.
 */
#include <gtest/gtest.h>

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

using game_tests::parseJson;
using testing_support::LogCapture;

namespace {

// Fixture tables; each test names the ones it fills.
class ItemTables : public ::testing::Test {
protected:
    // Parses the text and points one table slot at the document. The fixture keeps each document
    // by unique_ptr, so the slot's pointer stays valid when _docs grows. Call it before build(),
    // which hands _tables to the new list.
    void set(const JsonValue*& slot, const std::string& json) {
        _docs.push_back(parseJson(json));
        slot = _docs.back().get();
    }
    // Builds the list from the slots filled so far and returns a borrowed pointer; _list owns it
    // until the fixture goes or build() runs again.
    ItemList* build() {
        _list.reset(new ItemList(_tables));
        _list->release();  // RefPtr holds the one reference
        return _list.get();
    }
    ItemList::Tables _tables;
    std::vector<std::unique_ptr<JsonDocument>> _docs;
    engine::RefPtr<ItemList> _list;
};

TEST_F(ItemTables, TheFirstRowOfAnIdWins) {
    set(_tables.items, R"([{"ID": 5, "Name": "first"}, {"ID": 4}, {"ID": 5, "Name": "second"}])");
    set(_tables.dailyTasks, R"([{"ID": 1, "Tasks": "{1}"}, {"ID": 1, "Tasks": "{2}"}])");
    set(_tables.modules, R"([{"ID": 1, "WindowID": 20, "Name": "a"}, {"ID": 1, "WindowID": 20, "Name": "b"}])");
    set(_tables.toys, R"([{"ID": 3, "Name": "a"}, {"ID": 3, "Name": "b"}])");
    set(_tables.windows, R"([{"WindowID": 6, "Name": "a"}, {"WindowID": 6, "Name": "b"}])");
    // Repeated ids are reported while the list is built, so the capture must already be running.
    LogCapture log;
    ItemList* list = build();

    ASSERT_NE(list->getItemByID(5), nullptr);
    EXPECT_EQ(list->getItemByID(5)->Name, "first");
    EXPECT_EQ(list->getDailyTaskByID(1)->Tasks, std::vector<int>{1});
    EXPECT_EQ(list->getModuleByID(1)->Name, "a");
    EXPECT_EQ(list->getModuleByWindowID(20)->Name, "a");
    EXPECT_EQ(list->getToyByID(3)->Name, "a");
    EXPECT_EQ(list->getWindowByID(6)->Name, "a");
    EXPECT_TRUE(log.contains("ID 5")) << "a second item with one id is a data fault";
    EXPECT_TRUE(log.contains("ID 1"));
    // Lists keep every row, in file order.
    EXPECT_EQ(list->getModuleList().size(), 2u);
    // The second toy 3 cannot be reached by its id, but it still counts here.
    EXPECT_EQ(list->getToyList().size(), 2u);
}

TEST_F(ItemTables, LookupsOfUnknownIdsGiveNothing) {
    set(_tables.items, R"([{"ID": 0}])");
    set(_tables.modules, R"([{"ID": 1, "WindowID": 20, "SubWindowID": "{21,22}"}])");
    set(_tables.dailyTasks, R"([{"ID": 1}])");
    set(_tables.toys, R"([{"ID": 1}])");
    set(_tables.windows, R"([{"WindowID": 20}])");
    set(_tables.dialogs, R"([{"ID": 1, "Message": "a"}])");
    ItemList* list = build();
    // The four ids are a negative one, a small one next to the real ids, one far off and the
    // largest int. None of them occurs in the tables above, neither as an id nor as a window.
    for (int id : {-1, 2, 99, 0x7fffffff}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(list->getItemByID(id), nullptr);
        EXPECT_EQ(list->getModuleByID(id), nullptr);
        EXPECT_EQ(list->getModuleByWindowID(id), nullptr);
        EXPECT_EQ(list->getModuleBySubWindowID(id), nullptr);
        EXPECT_EQ(list->getDailyTaskByID(id), nullptr);
        EXPECT_EQ(list->getToyByID(id), nullptr);
        EXPECT_EQ(list->getWindowByID(id), nullptr);
        EXPECT_TRUE(list->getDialogListBySceneID(id).empty());
    }
    // 0 is an ordinary id, so it cannot stand for "no item".
    EXPECT_NE(list->getItemByID(0), nullptr);
    // Window 22 is the second entry of "{21,22}", so the whole list is searched and not just its
    // head.
    EXPECT_EQ(list->getModuleBySubWindowID(22), list->getModuleByID(1));
    // Window 21 is only a sub window of module 1; the lookup by main window must not find it.
    EXPECT_EQ(list->getModuleByWindowID(21), nullptr);
}

TEST_F(ItemTables, ModulesAreFoundInFileOrder) {
    set(_tables.modules, R"([{"ID": 3, "WindowID": 30, "SubWindowID": "{31,32}"},
                             {"ID": 7, "WindowID": 30, "SubWindowID": "{32}"},
                             {"ID": 8, "WindowID": 80}])");
    ItemList* list = build();
    EXPECT_EQ(list->getModuleByWindowID(30)->ID, 3);
    // Sub window 32 is listed by modules 3 and 7, and the earlier row answers.
    EXPECT_EQ(list->getModuleBySubWindowID(32)->ID, 3);
    EXPECT_EQ(list->getModuleByWindowID(80)->ID, 8);
    std::vector<int> ids;
    for (const Module* m : list->getModuleList()) ids.push_back(m->ID);
    EXPECT_EQ(ids, (std::vector<int>{3, 7, 8}));
}

TEST_F(ItemTables, StoryLinesKeepFileOrderNotIndexOrder) {
    set(_tables.dialogs, R"([{"ID": 2, "Index": 3, "Message": "c"}, {"ID": 1, "Index": 0, "Message": "x"},
                             {"ID": 2, "Index": 1, "Message": "a"}, {"ID": 2, "Index": 2, "Message": "b"}])");
    ItemList* list = build();
    std::vector<std::string> texts;
    // Scene 2 has the indexes 3, 1 and 2 in file order. Sorting by Index would give a, b, c
    // instead of c, a, b.
    for (const ScneeDialog* d : list->getDialogListBySceneID(2)) texts.push_back(d->Message);
    EXPECT_EQ(texts, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(list->getDialogListBySceneID(1).size(), 1u);
}

TEST_F(ItemTables, ToyListIsACopyOfTheSharedRecords) {
    set(_tables.toys, R"([{"ID": 2}, {"ID": 1}])");
    ItemList* list = build();
    // The vector belongs to the caller, but its pointers are the list's own records, the same ones
    // getToyByID returns. Clearing the vector leaves the list's two toys in place.
    std::vector<const Toy*> toys = list->getToyList();
    ASSERT_EQ(toys.size(), 2u);
    EXPECT_EQ(toys[0], list->getToyByID(2));
    EXPECT_EQ(toys[1], list->getToyByID(1));
    toys.clear();
    EXPECT_EQ(list->getToyList().size(), 2u);
}

TEST_F(ItemTables, BrokenTablesStayEmptyAndTheOthersLoad) {
    set(_tables.items, R"({"ID": 1})");              // an object, not an array
    set(_tables.modules, R"([{"ID": 1, "WindowID": 20}])");
    set(_tables.toys, R"("toys")");
    // daily tasks, windows and dialogs: no document at all
    LogCapture log;
    // Three kinds of broken input meet here: an object, a string and slots that were not filled.
    // None may stop the modules from loading.
    ItemList* list = build();
    EXPECT_EQ(list->getItemByID(1), nullptr);
    EXPECT_TRUE(list->getToyList().empty());
    EXPECT_EQ(list->getDailyTaskByID(1), nullptr);
    EXPECT_NE(list->getModuleByWindowID(20), nullptr);
    // The log line carries the table's name, which tells a maintainer which file to mend.
    EXPECT_TRUE(log.contains(ConfigDataCenter::kItem));
    EXPECT_TRUE(log.contains(ConfigDataCenter::kToy));
}

TEST_F(ItemTables, RowsThatAreNotObjectsAreSkipped) {
    // A row that is not an object must not become a record of id 0 that hides the real row 0.
    set(_tables.items, R"([7, "x", null, [1], {"ID": 0, "Name": "thing"}, {"ID": 2}])");
    set(_tables.dialogs, R"([{"ID": 1, "Message": "a"}, 3, {"ID": 1, "Message": "b"}])");
    LogCapture log;
    ItemList* list = build();
    // The real row 0 stands fifth in the array. Had the number 7 become an empty record, it would
    // have taken id 0 first and this Name would be empty.
    ASSERT_NE(list->getItemByID(0), nullptr);
    EXPECT_EQ(list->getItemByID(0)->Name, "thing");
    EXPECT_NE(list->getItemByID(2), nullptr);
    EXPECT_EQ(list->getDialogListBySceneID(1).size(), 2u);
    // Rows are counted from 0 by their place in the array, skipped ones included: 7 is row 0 and
    // [1] is row 3.
    EXPECT_TRUE(log.contains("row 0 is not an object"));
    EXPECT_TRUE(log.contains("row 3 is not an object"));
}

TEST(MessageTable, FirstMessageOfAnIdWins) {
    auto doc = parseJson(R"([{"MessageID": 3, "MessageName": "first"}, {"MessageID": 3, "MessageName": "second"},
                             {"MessageID": 4}])");
    MessageList list(doc.get());
    ASSERT_NE(list.getMessageByID(3), nullptr);
    EXPECT_EQ(list.getMessageByID(3)->MessageName, "first");
    EXPECT_EQ(list.getMessageByID(4)->MessageName, "");
    EXPECT_EQ(list.getMessageByID(5), nullptr);
    // A null document is accepted and gives an empty list.
    MessageList none(nullptr);
    EXPECT_EQ(none.getMessageByID(3), nullptr);
}

TEST(AnimationTable, FirstRowOfAnIdWinsAndRefillReplacesEverything) {
    auto doc = parseJson(R"([{"ID": 1, "FilePath": "ui/a.csb", "AniName": "loop"},
                             {"ID": 1, "FilePath": "ui/b.csb"}, {"ID": 4, "FilePath": "ui/c.csb"}])");
    AniList list;
    list.initAniList(doc.get());
    ASSERT_NE(list.getAniByID(1), nullptr);
    EXPECT_EQ(list.getAniByID(1)->FilePath, "ui/a.csb");
    EXPECT_EQ(list.getAnimationName(1), "loop");
    EXPECT_EQ(list.getAnimationName(4), "");
    EXPECT_EQ(list.getAnimationName(2), "");
    EXPECT_EQ(list.getAniByID(2), nullptr);

    // The second table holds only id 2, so an id 1 that still answers would be left over from the
    // first fill.
    auto other = parseJson(R"([{"ID": 2}])");
    list.initAniList(other.get());
    EXPECT_EQ(list.getAniByID(1), nullptr);
    EXPECT_NE(list.getAniByID(2), nullptr);

    // Null empties the list as well; it does not keep the old rows.
    list.initAniList(nullptr);
    EXPECT_EQ(list.getAniByID(2), nullptr);
    // Filled again first, so that releaseItemList has records to drop.
    list.initAniList(doc.get());
    list.releaseItemList();
    EXPECT_EQ(list.getAniByID(1), nullptr);
}

TEST(SoundTable, LookupsBySoundIdAndScene) {
    auto doc = parseJson(R"([{"SoundID": 11, "SceneID": 0, "MusicFile": "a"}, {"SoundID": 600, "SceneID": 41},
                             {"SoundID": 11, "SceneID": 5, "MusicFile": "b"}, {"SoundID": 601, "SceneID": 41}])");
    // Sound 11 has two rows in different scenes. The lookup by id gives the first, while
    // getAllSounds counts both.
    SoundList list(doc.get());
    ASSERT_NE(list.getSoundByID(11), nullptr);
    EXPECT_EQ(list.getSoundByID(11)->MusicFile, "a");
    EXPECT_EQ(list.getSoundByID(12), nullptr);
    std::vector<int> scene;
    for (const Sound* s : list.getSoundListByScene(41)) scene.push_back(s->SoundID);
    EXPECT_EQ(scene, (std::vector<int>{600, 601}));
    EXPECT_TRUE(list.getSoundListByScene(7).empty());
    EXPECT_EQ(list.getAllSounds().size(), 4u);
}

TEST(ResourceTable, RowsAreReadInFileOrder) {
    auto doc = parseJson(R"([{"ID": 1, "File": "null", "Scene": 1}, "bad", {"ID": 2, "File": "imgs/a", "Scene": 2}])");
    std::vector<std::unique_ptr<Resource>> rows;
    LogCapture log;
    // The reader passes ownership of each record to the callback, which may keep it beyond the
    // call, as here in rows.
    forEachRecord<Resource>(doc.get(), "config/Gather.json",
                            [&](std::unique_ptr<Resource> r) { rows.push_back(std::move(r)); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->File, "");
    EXPECT_EQ(rows[1]->File, "imgs/a");
    // The one line is for the row "bad". The text "null" in File reads as empty and is no fault.
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
