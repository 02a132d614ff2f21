/*
 * Copies one day's row into plain fields through a RecordReader; Tasks comes from a
 * comma-separated text.
 */
#include "Entity/DailyTask.h"

#include "Entity/RecordReader.h"

DailyTask::DailyTask(const JsonValue& row) {
    RecordReader r(row, "DailyTask");
    ID = r.readInt("ID");
    r.setRowId(ID);
    Name = r.readText("Name");
    IsControl = r.readFlag("IsControl");
    Tasks = r.readIntList("Tasks");
    NewUnlockID = r.readInt("NewUnlockID");
}

DailyTask::~DailyTask() = default;
