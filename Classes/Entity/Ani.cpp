/*
 * Copies one animation row into plain fields through a RecordReader, whose defaults cover missing
 * keys.
 */
#include "Entity/Ani.h"

#include "Entity/RecordReader.h"

Ani::Ani(const JsonValue& row) {
    RecordReader r(row, "Ani");
    ID = r.readInt("ID");
    // Set right after the ID is read, so log lines about the fields below name the row.
    r.setRowId(ID);
    FilePath = r.readText("FilePath");
    FileName = r.readText("FileName");
    AniName = r.readText("AniName");
}

Ani::~Ani() = default;
