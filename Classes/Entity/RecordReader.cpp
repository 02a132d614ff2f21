/*
 * Turns the values of one JSON row into C++ values without ever failing the row. Each reader looks
 * its key up with find, checks the JSON type, and returns a default when the key is missing or
 * wrongType has logged a mismatch. The free functions at the end write the log lines for faults of
 * a whole table.
 */
#include "Entity/RecordReader.h"

#include "engine/log.h"
#include "framework/KivUtils.h"

namespace {
const char* typeName(const JsonValue& v) {
    switch (v.GetType()) {
        case rapidjson::kNullType: return "null";
        case rapidjson::kFalseType:
        case rapidjson::kTrueType: return "a boolean";
        case rapidjson::kObjectType: return "an object";
        case rapidjson::kArrayType: return "an array";
        case rapidjson::kStringType: return "a string";
        case rapidjson::kNumberType: return v.IsInt() ? "an integer" : "a number out of the int range or with a fraction";
    }
    return "an unknown value";
}
}  // namespace

// Keeps pointers to the row and the record name, so both must outlive the reader.
RecordReader::RecordReader(const JsonValue& row, const char* record) : _row(&row), _record(record) {}

const JsonValue* RecordReader::find(const char* key) const {
    // FindMember may be called on objects only, so another kind of row acts as one without keys.
    if (!_row->IsObject()) return nullptr;
    auto it = _row->FindMember(key);  // the first of repeated keys
    return it == _row->MemberEnd() ? nullptr : &it->value;
}

void RecordReader::wrongType(const char* key, const JsonValue& v, const char* wanted) const {
    // Before setRowId there is no id to print, so a mistyped ID field itself is logged without
    // one.
    if (_hasRowId)
        engine::log("config %s %d: \"%s\" is %s where %s is read; it reads as missing", _record, _rowId, key,
                    typeName(v), wanted);
    else
        engine::log("config %s: \"%s\" is %s where %s is read; it reads as missing", _record, key, typeName(v),
                    wanted);
}

int RecordReader::readInt(const char* key) const {
    const JsonValue* v = find(key);
    if (!v) return 0;
    // IsInt refuses 2.5, 3000000000 and also 2.0, which RapidJSON holds as a double. JSON null is
    // logged here too, unlike in the text readers.
    if (!v->IsInt()) {
        wrongType(key, *v, "an integer");
        return 0;
    }
    return v->GetInt();
}

// The row must hold a number: 1 is true, 0 and -1 are false, and a JSON true is logged and reads
// false.
bool RecordReader::readFlag(const char* key) const { return readInt(key) > 0; }

float RecordReader::readHundredths(const char* key) const { return (float)(readInt(key) / 100.0); }

std::string RecordReader::readText(const char* key) const {
    const JsonValue* v = find(key);
    if (!v || v->IsNull()) return {};
    if (!v->IsString()) {
        wrongType(key, *v, "a string");
        return {};
    }
    // The explicit length keeps text after an embedded zero character.
    return std::string(v->GetString(), v->GetStringLength());
}

std::string RecordReader::readTextNullEmpty(const char* key) const {
    std::string s = readText(key);
    // Case matters: "Null" stays as it is.
    return s == "null" ? std::string() : s;
}

std::vector<int> RecordReader::readIntList(const char* key) const {
    const JsonValue* v = find(key);
    if (!v || v->IsNull()) return {};
    // The list has to be a string; a real JSON array is logged and gives an empty list.
    if (!v->IsString()) {
        wrongType(key, *v, "a list text");
        return {};
    }
    return kiv::KivUtils::SplitStringToInt(v->GetString(), ",");
}

std::vector<std::string> RecordReader::readTextList(const char* key) const {
    const JsonValue* v = find(key);
    if (!v || v->IsNull()) return {};
    if (!v->IsString()) {
        wrongType(key, *v, "a list text");
        return {};
    }
    return kiv::KivUtils::SplitString(v->GetString(), ",");
}

void tableRootNotArray(const char* file) {
    engine::log("config %s: the root is not an array; the table stays empty", file);
}

void tableRowNotObject(const char* file, unsigned index) {
    engine::log("config %s: row %u is not an object; it is skipped", file, index);
}

void tableDuplicateId(const char* file, int id) {
    engine::log("config %s: another row with ID %d; the first one is kept", file, id);
}
