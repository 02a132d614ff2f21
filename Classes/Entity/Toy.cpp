/*
 * Copies one toy row into plain fields through a RecordReader; a missing key leaves 0 or an empty
 * text and the toy is still made.
 */
#include "Entity/Toy.h"

#include "Entity/RecordReader.h"

Toy::Toy(const JsonValue& row) {
    RecordReader r(row, "Toy");
    ID = r.readInt("ID");
    r.setRowId(ID);
    Name = r.readText("Name");
    Type = r.readInt("Type");
    Key = r.readText("Key");
    Chips = r.readInt("Chips");
    PartCount = r.readInt("PartCount");
    Icon = r.readText("Icon");
    UI_Name = r.readText("UI_Name");
    Node_Name = r.readText("Node_Name");
    RepiareMask = r.readText("RepiareMask");
}

Toy::~Toy() = default;
