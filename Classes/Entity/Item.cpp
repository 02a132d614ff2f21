/*
 * Copies one item row into plain fields through a RecordReader, so a missing or mistyped key
 * leaves a default and the rest of the row is still read.
 */
#include "Entity/Item.h"

#include "Entity/RecordReader.h"

Item::Item(const JsonValue& row) {
    RecordReader r(row, "Item");
    ID = r.readInt("ID");
    r.setRowId(ID);
    Scene = r.readInt("Scene");
    Name = r.readText("Name");
    IsUnlock = r.readFlag("IsUnlock");
    ItemKey = r.readText("ItemKey");
    Image = r.readTextNullEmpty("Image");
    BlockName = r.readTextNullEmpty("BlockName");
    AniType = r.readInt("AniType");
    CollisionType = r.readInt("CollisionType");
    TriggerAnimation = r.readInt("TriggerAnimation");
    // Stored as whole hundredths: 80 gives 0.8, and a missing key gives 0, not 1.
    StandScale = r.readHundredths("StandScale");
    TouchScale = r.readHundredths("TouchScale");
    TriggerType = r.readInt("TriggerType");
    ArmatureID = r.readInt("ArmatureID");
    TipsArmatureID = r.readInt("TipsArmatureID");
    GestureID = r.readInt("GestureID");
    SoundID = r.readIntList("SoundID");
    SoundTriggerType = r.readInt("SoundTriggerType");
}

Item::~Item() = default;
