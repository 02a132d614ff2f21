/*
 * Copies one dialog line into plain fields through a RecordReader; its ID may repeat across rows.
 */
#include "Entity/ScneeDialog.h"

#include "Entity/RecordReader.h"

ScneeDialog::ScneeDialog(const JsonValue& row) {
    RecordReader r(row, "ScneeDialog");
    ID = r.readInt("ID");
    r.setRowId(ID);
    Index = r.readInt("Index");
    Actor = r.readInt("Actor");
    Message = r.readText("Message");
}

ScneeDialog::~ScneeDialog() = default;
