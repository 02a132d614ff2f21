// The key-value store: typed reads of saved texts that are not numbers; its batches: flushes held
// while one is open and written once when the outermost one ends, reads seeing every write meanwhile,
// and flushes at once again afterwards; its file read back: values of every JSON type, and a file with
// values that cannot be read kept aside.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/engine_fixture.h"
#include "support/file_writes.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::FileWrites;
using testing_support::LogCapture;

namespace {

// A number read from a saved text that is no number (a damaged or hand-edited save) is the caller's
// default, whatever the default; a text that is a number reads as that number, 0 included.
class StoreReadTest : public EngineTest {};

TEST_F(StoreReadTest, AnIntOrFloatSavedAsTextThatIsNoNumberReadsTheCallersDefault) {
    const struct {
        const char* text;
        bool number;
        int asInt;
        float asFloat;
    } cases[] = {
        {"", false, 0, 0},     {"abc", false, 0, 0}, {"true", false, 0, 0}, {"-", false, 0, 0},
        {" ", false, 0, 0},    {"x12", false, 0, 0}, {"0", true, 0, 0},     {"-5", true, -5, -5},
        {"0.5", true, 0, 0.5f},
    };
    KeyValueStore& store = KeyValueStore::getInstance();
    store.open(_tmp + "/save.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        store.setStringForKey("value", c.text);
        for (int def : {-7, 13}) EXPECT_EQ(store.getIntegerForKey("value", def), c.number ? c.asInt : def) << def;
        for (float def : {-2.5f, 9.0f})
            EXPECT_EQ(store.getFloatForKey("value", def), c.number ? c.asFloat : def) << def;
    }
}

class StoreBatchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        path = _tmp + "/save.json";
        store().open(path);
        store().setIntegerForKey("coins", 1);
        ASSERT_TRUE(store().flush());
    }
    static KeyValueStore& store() { return KeyValueStore::getInstance(); }
    // The value as the next process reads it from the file (-1 when missing).
    static int onDisk(const std::string& file, const std::string& key) {
        KeyValueStore disk;
        disk.open(file);
        return disk.getIntegerForKey(key, -1);
    }
    int onDisk(const std::string& key) const { return onDisk(path, key); }
    std::string path;
};

TEST_F(StoreBatchTest, NestedBatchesHoldEveryFlushUntilTheOutermostEndsThenWriteOnce) {
    FileWrites writes(path);
    ASSERT_EQ(writes.count(), 0) << "the save folder cannot be watched";
    {
        KeyValueStore::Batch outer(store());
        store().setIntegerForKey("coins", 2);
        EXPECT_TRUE(store().flush());
        EXPECT_EQ(store().getIntegerForKey("coins", 0), 2);
        {
            KeyValueStore::Batch inner(store());
            store().setIntegerForKey("days", 3);
            EXPECT_TRUE(store().flush());
            EXPECT_EQ(store().getIntegerForKey("days", 0), 3);
        }
        EXPECT_EQ(writes.count(), 0) << "the inner batch's end writes nothing";
        EXPECT_EQ(onDisk("coins"), 1);
        EXPECT_EQ(onDisk("days"), -1);
        store().setIntegerForKey("coins", 4);
        store().flush();
        EXPECT_EQ(writes.count(), 0);
    }
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(onDisk("coins"), 4);
    EXPECT_EQ(onDisk("days"), 3);

    // With the batch gone every flush writes at once again.
    for (int coins : {5, 6}) {
        store().setIntegerForKey("coins", coins);
        EXPECT_TRUE(store().flush());
        EXPECT_EQ(onDisk("coins"), coins);
    }
    EXPECT_EQ(writes.count(), 3);
}

// The end writes the file only when a flush was asked for and the values differ from the file's.
TEST_F(StoreBatchTest, TheEndWritesOnlyWhenAFlushWasAskedAndSomethingChanged) {
    const struct {
        const char* name;
        int value;
        bool flushed;
        int writes, disk;
    } cases[] = {
        {"a new value flushed", 2, true, 1, 2},
        {"the same value flushed", 1, true, 0, 1},
        {"a new value, no flush asked", 2, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().open(path);
        store().setIntegerForKey("coins", 1);
        ASSERT_TRUE(store().flush());
        FileWrites writes(path);
        {
            KeyValueStore::Batch batch(store());
            store().setIntegerForKey("coins", c.value);
            if (c.flushed) store().flush();
        }
        EXPECT_EQ(writes.count(), c.writes);
        EXPECT_EQ(onDisk("coins"), c.disk);
        EXPECT_EQ(store().getIntegerForKey("coins", 0), c.value);
    }
}

TEST_F(StoreBatchTest, AFailedWriteAtTheEndIsLoggedAndItsValuesGoWithTheNextFlush) {
    // A plain file where the save folder should be: nothing can be written under it.
    const std::string blocked = _tmp + "/blocked";
    std::ofstream(blocked) << "not a folder";
    const std::string file = blocked + "/save.json";
    store().open(file);
    LogCapture logs;
    {
        KeyValueStore::Batch batch(store());
        store().setIntegerForKey("coins", 7);
        EXPECT_TRUE(store().flush()) << "held, not failed yet";
    }
    EXPECT_TRUE(logs.contains("cannot write"));
    EXPECT_TRUE(logs.contains("not saved to " + file));
    EXPECT_EQ(store().getIntegerForKey("coins", 0), 7);

    std::filesystem::remove(blocked);
    std::filesystem::create_directory(blocked);
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(onDisk(file, "coins"), 7);
}

// A file opened while a flush is held gets only its own values; the held flush goes to the old file.
TEST_F(StoreBatchTest, OpeningAnotherFileDuringABatchWritesTheHeldFlushToTheOldOne) {
    const std::string other = _tmp + "/other.json";
    {
        KeyValueStore::Batch batch(store());
        store().setIntegerForKey("coins", 8);
        store().flush();
        store().open(other);
        EXPECT_EQ(onDisk("coins"), 8);
        store().setIntegerForKey("days", 2);
        store().flush();
        EXPECT_EQ(onDisk(other, "days"), -1);
    }
    EXPECT_EQ(onDisk(other, "days"), 2);
    EXPECT_EQ(onDisk(other, "coins"), -1);
    EXPECT_EQ(onDisk("days"), -1);
}

// A file written by hand or by another program: every value of it as the store reads it.
class StoreFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        path = _tmp + "/save.json";
    }
    void writeSave(const std::string& text) const { std::ofstream(path, std::ios::trunc) << text; }
    // The files kept beside the save, by name.
    std::vector<std::string> keptAside() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(_tmp)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("save.json.corrupt-", 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }
    static std::string textOf(const std::string& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static KeyValueStore& store() { return KeyValueStore::getInstance(); }
    std::string path;
};

// A number is read as its own text, a JSON bool as "true" or "false"; nothing is kept aside.
TEST_F(StoreFileTest, NumbersAndBoolsAreReadAsTheirText) {
    const struct {
        const char* value;  // the JSON value of "v"
        std::string text;   // read as a string
        int asInt;  // -1 and -1.0 are the defaults asked for
        float asFloat;
        bool asBool;
    } cases[] = {
        {"5", "5", 5, 5.0f, false},
        {"-12", "-12", -12, -12.0f, false},
        {"2147483647", "2147483647", INT_MAX, 2147483647.0f, false},
        {"99999999999", "99999999999", INT_MAX, 99999999999.0f, false},
        {"5.75", "5.75", 5, 5.75f, false},
        {"-2.5", "-2.5", -2, -2.5f, false},
        {"1e3", "1e3", 1000, 1000.0f, false},
        {"9E22", "9E22", INT_MAX, 9e22f, false},
        {"-9E22", "-9E22", INT_MIN, -9e22f, false},
        {"true", "true", -1, -1.0f, true},
        {"false", "false", -1, -1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        writeSave(std::string("{\"v\":") + c.value + ",\"name\":\"Ann\"}");
        LogCapture logs;
        store().open(path);
        EXPECT_EQ(store().getStringForKey("v", "none"), c.text);
        EXPECT_EQ(store().getIntegerForKey("v", -1), c.asInt);
        EXPECT_FLOAT_EQ(store().getFloatForKey("v", -1), c.asFloat);
        EXPECT_EQ(store().getBoolForKey("v", true), c.asBool);
        EXPECT_EQ(store().getStringForKey("name"), "Ann");
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
        EXPECT_TRUE(keptAside().empty());
    }
}

// A value that cannot be read as text is not read; the other values are, the file as it was is kept
// beside the save with one log line, and the save is written again without it.
TEST_F(StoreFileTest, AValueThatCannotBeReadIsKeptAsideWithTheFileAndTheOthersStay) {
    const struct {
        const char* value;
    } cases[] = {{"[1,2]"}, {"{\"a\":1}"}, {"null"}, {"[]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        for (const auto& f : keptAside()) std::filesystem::remove(f);
        const std::string text = std::string("{\"SAVE_ID_INT_COIN\":5,\"odd\":") + c.value +
                                 ",\"IS_SOUND_ON\":\"true\",\"days\":\"3\"}";
        writeSave(text);
        LogCapture logs;
        store().open(path);
        EXPECT_FALSE(store().hasKey("odd"));
        EXPECT_EQ(store().getIntegerForKey("SAVE_ID_INT_COIN", 0), 5);
        EXPECT_TRUE(store().getBoolForKey("IS_SOUND_ON", false));
        EXPECT_EQ(store().getIntegerForKey("days", 0), 3);

        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains("\"odd\"")) << logs.lines()[0];
        const auto kept = keptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(textOf(kept[0]), text);
        EXPECT_TRUE(logs.contains(kept[0]));

        // The next start reads the save without complaint and finds the same values.
        LogCapture next;
        KeyValueStore again;
        again.open(path);
        EXPECT_TRUE(next.lines().empty()) << next.lines().front();
        EXPECT_EQ(again.getIntegerForKey("SAVE_ID_INT_COIN", 0), 5);
        EXPECT_EQ(again.getIntegerForKey("days", 0), 3);
        EXPECT_TRUE(again.getBoolForKey("IS_SOUND_ON", false));
        EXPECT_EQ(keptAside().size(), 1u);
    }
}

}  // namespace
