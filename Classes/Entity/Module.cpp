/*
 * Copies one room row into plain fields through a RecordReader; the list fields are split from
 * comma-separated texts.
 */
#include "Entity/Module.h"

#include "Entity/RecordReader.h"

Module::Module(const JsonValue& row) {
    RecordReader r(row, "Module");
    ID = r.readInt("ID");
    r.setRowId(ID);
    Name = r.readText("Name");
    // The key must be spelled this way in the row as well; under another spelling the field stays
    // empty without a log line.
    MoudleName = r.readText("MoudleName");
    Key = r.readText("Key");
    UnlockKey = r.readText("UnlockKey");
    IsUnlock = r.readFlag("IsUnlock");
    Price = r.readInt("Price");
    WindowID = r.readInt("WindowID");
    SubWindowID = r.readIntList("SubWindowID");
    EnterRoomSoundID = r.readIntList("EnterRoomSoundID");
    FinishJobSoundID = r.readIntList("FinishJobSoundID");
    Icon = r.readText("Icon");
    BonusMin = r.readInt("BonusMin");
    BonusMax = r.readInt("BonusMax");
    GirlAction = r.readTextList("GirlAction");
    Sound1 = r.readIntList("Sound1");
    Sound2 = r.readInt("Sound2");
}

Module::~Module() = default;
