/*
 * Copies one sprite sheet row into plain fields through a RecordReader; only File turns "null"
 * into empty text.
 */
#include "Entity/Resource.h"

#include "Entity/RecordReader.h"

Resource::Resource(const JsonValue& row) {
    RecordReader r(row, "Resource");
    ID = r.readInt("ID");
    r.setRowId(ID);
    Name = r.readText("Name");
    Dir = r.readText("Dir");
    File = r.readTextNullEmpty("File");
    Scene = r.readInt("Scene");
}
