// The plan of one game day (config/DailyTask.json).
#pragma once
#include <string>
#include <vector>

#include "framework/JsonReader.h"

class DailyTask {
public:
    explicit DailyTask(const JsonValue& row);
    virtual ~DailyTask();

    int ID = 0;  // day 1 to 7
    std::string Name;
    bool IsControl = false;
    std::vector<int> Tasks;  // module ids to finish that day
    int NewUnlockID = 0;     // module whose hall lock the day opens
};
