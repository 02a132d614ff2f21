// Reads the fields of one configuration row by the table rules: a missing key reads 0, false, 0.0,
// the empty text or the empty list; a value of another JSON type reads as missing, with a log line.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/JsonReader.h"

class RecordReader {
public:
    // `record` names the record kind in log lines ("Item", "Module", ...).
    RecordReader(const JsonValue& row, const char* record);

    // Integer number in the int range.
    int readInt(const char* key) const;
    // Integer number; true when above 0.
    bool readFlag(const char* key) const;
    // Integer number of hundredths: 150 reads 1.5.
    float readHundredths(const char* key) const;
    // String; JSON null reads as missing without a log line.
    std::string readText(const char* key) const;
    // As readText, but the exact string "null" reads as the empty text.
    std::string readTextNullEmpty(const char* key) const;
    // String in list text, "{1,2,3}".
    std::vector<int> readIntList(const char* key) const;
    std::vector<std::string> readTextList(const char* key) const;

    // Names the row in later log lines (usually its id).
    void setRowId(int id) {
        _rowId = id;
        _hasRowId = true;
    }

private:
    const JsonValue* find(const char* key) const;
    void wrongType(const char* key, const JsonValue& v, const char* wanted) const;

    const JsonValue* _row;
    const char* _record;
    int _rowId = 0;
    bool _hasRowId = false;
};

// Log lines of the table builders.
void tableRootNotArray(const char* file);
void tableRowNotObject(const char* file, unsigned index);
void tableDuplicateId(const char* file, int id);

// Builds one record of type R for every object in the root array of a table and hands it to
// `take`. No document, a root that is not an array and rows that are not objects are logged and
// skipped, so the table only loses what is broken.
template <class R, class Take>
void forEachRecord(const JsonValue* root, const char* file, Take&& take) {
    if (!root) return;  // JsonReader has logged the file
    if (!root->IsArray()) {
        tableRootNotArray(file);
        return;
    }
    for (rapidjson::SizeType i = 0; i < root->Size(); ++i) {
        const JsonValue& row = (*root)[i];
        if (!row.IsObject()) {
            tableRowNotObject(file, (unsigned)i);
            continue;
        }
        take(std::make_unique<R>(row));
    }
}

