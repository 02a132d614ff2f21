/*
 * Checks how parsed JSON files are cached, and how the game's config getters use that cache. The
 * cache tests write small files to a temporary directory, open them through a reader of their own,
 * and tell a cached document from a fresh read by its pointer, its size and the number of cached
 * entries. A document that was read stays under its exact name until it is purged, so a change on
 * disk is seen only after that; a failed read leaves no entry and is tried again. The config tests
 * go through the reader shared by the whole game and the shipped resources, and so purge what they
 * need read afresh.
 */
#include <gtest/gtest.h>

#include "engine/files.h"
#include "framework/ConfigDataCenter.h"
#include "support/json_fixture.h"
#include "support/engine_fixture.h"

using game_tests::writeFile;
using testing_support::LogCapture;

namespace {

class DocumentCache : public ::testing::Test {
protected:
    void SetUp() override { _dir = testing_support::makeTempDir("dk-json"); }
    std::string path(const char* name) const { return _dir + "/" + name; }

    JsonReader _reader;  // a cache of its own, apart from the game's
    std::string _dir;
};

TEST_F(DocumentCache, ReadsAFileOnce) {
    std::string file = path("Item.json");
    writeFile(file, "[{\"ID\":1}]");
    const JsonDocument* first = _reader.open(file);
    ASSERT_NE(first, nullptr);

    // The file now has two rows, but the cached document still has one, so the size below shows
    // which of them was given.
    writeFile(file, "[{\"ID\":1},{\"ID\":2}]");  // a change on disk is not seen
    EXPECT_EQ(_reader.open(file), first);
    EXPECT_EQ(_reader.open(file)->Size(), 1u);
    EXPECT_EQ(_reader.cachedCount(), 1u);
}

// purge() answers whether it removed an entry, so a second call for the same name gives false. The
// document itself is read again only by the next open().
TEST_F(DocumentCache, PurgeMakesTheNextOpenReadAgain) {
    std::string file = path("Item.json");
    writeFile(file, "[1]");
    ASSERT_NE(_reader.open(file), nullptr);
    writeFile(file, "[1,2,3]");

    EXPECT_TRUE(_reader.purge(file));
    EXPECT_FALSE(_reader.purge(file));  // already gone
    const JsonDocument* again = _reader.open(file);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Size(), 3u);
}

TEST_F(DocumentCache, PurgeOfANameNeverOpenedChangesNothing) {
    writeFile(path("a.json"), "[]");
    ASSERT_NE(_reader.open(path("a.json")), nullptr);
    EXPECT_FALSE(_reader.purge(path("b.json")));
    EXPECT_FALSE(_reader.purge(""));
    // The entry for a.json must survive a purge of other names, the empty one included.
    EXPECT_EQ(_reader.cachedCount(), 1u);
}

TEST_F(DocumentCache, PurgeAllEmptiesTheCache) {
    writeFile(path("a.json"), "[]");
    writeFile(path("b.json"), "[]");
    _reader.open(path("a.json"));
    _reader.open(path("b.json"));
    EXPECT_EQ(_reader.cachedCount(), 2u);
    _reader.purgeAll();
    EXPECT_EQ(_reader.cachedCount(), 0u);
    // An entry removed by purgeAll() counts as gone for purge() too.
    EXPECT_FALSE(_reader.purge(path("a.json")));
}

// An empty table is a document with no rows, and callers can tell it from null, which means that
// no document could be read. White space around the array is accepted.
TEST_F(DocumentCache, EmptyArrayIsAnEmptyTable) {
    writeFile(path("t.json"), " [ ] \n");
    const JsonDocument* doc = _reader.open(path("t.json"));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsArray());
    EXPECT_EQ(doc->Size(), 0u);
}

TEST_F(DocumentCache, AFileThatGivesNoDocumentIsReadAgainEachTime) {
    const std::string bad[] = {
        "",                          // empty
        "  \n\t ",                   // only white space
        "[1] [2]",                   // two root values
        "[1,]",                      // trailing comma
        "// note\n[]",               // comment
        "[{\"ID\":1}",               // cut short
        "{\"ID\":1,}",
    };
    for (const std::string& content : bad) {
        SCOPED_TRACE(content);
        std::string file = path("bad.json");
        writeFile(file, content);
        // A new capture for each content, so that the two lines counted below come from these two
        // opens alone.
        LogCapture log;
        EXPECT_EQ(_reader.open(file), nullptr);
        EXPECT_EQ(_reader.open(file), nullptr);
        EXPECT_EQ(log.lines().size(), 2u) << "each failed read is logged";
        // A failure must not be cached: an entry here would keep the mended file below from being
        // read.
        EXPECT_EQ(_reader.cachedCount(), 0u);

        writeFile(file, "[7]");  // mended on disk: the next open reads it
        const JsonDocument* doc = _reader.open(file);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ((*doc)[0].GetInt(), 7);
        // All contents share one file name, so the mended document has to go, or the next bad
        // content would be answered from the cache.
        _reader.purgeAll();
    }
}

TEST_F(DocumentCache, MissingFileGivesNoDocument) {
    LogCapture log;
    EXPECT_EQ(_reader.open(path("none.json")), nullptr);
    EXPECT_TRUE(log.contains("none.json"));
    // The missing file is not remembered as missing: once it exists, the same name opens without a
    // purge.
    writeFile(path("none.json"), "[]");
    EXPECT_NE(_reader.open(path("none.json")), nullptr);
}

TEST_F(DocumentCache, NamesAreComparedExactly) {
    writeFile(path("Item.json"), "[1]");
    ASSERT_NE(_reader.open(path("Item.json")), nullptr);
    EXPECT_EQ(_reader.open(path("item.json")), nullptr);  // another name, another (missing) file
    EXPECT_EQ(_reader.cachedCount(), 1u);
}

TEST(ConfigDataCenter, GettersShareTheGameCacheAndPurgeRemovesTheirEntry) {
    game_tests::useShippedResources();
    ConfigDataCenter* config = ConfigDataCenter::getInstance();
    const JsonDocument* item = config->item();
    ASSERT_NE(item, nullptr);
    // The getter and a direct open with the same name give the same pointer, so a purge through
    // either affects both.
    EXPECT_EQ(JsonReader::getInstance()->open(ConfigDataCenter::kItem), item);
    EXPECT_EQ(config->item(), item);
    // The row count is copied before the purge, because the old document must not be read once its
    // entry has been removed.
    size_t rows = item->Size();

    config->purgeItem();
    // False here means the entry was already gone, which shows that purgeItem() uses the same name
    // and the same reader.
    EXPECT_FALSE(JsonReader::getInstance()->purge(ConfigDataCenter::kItem));
    const JsonDocument* again = config->item();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Size(), rows);
}

TEST(ConfigDataCenter, FilesNothingShipsGiveNothing) {
    game_tests::useShippedResources();
    // Takes in whatever the failed reads log; its lines are not checked here.
    LogCapture log;
    EXPECT_EQ(ConfigDataCenter::getInstance()->messageBox(), nullptr);
    EXPECT_EQ(ConfigDataCenter::getInstance()->roles(), nullptr);
}

}  // namespace
