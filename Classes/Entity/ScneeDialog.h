// One line of a story dialog (config/SceneDialog.json).
#pragma once
#include <string>

#include "framework/JsonReader.h"

class ScneeDialog {
public:
    explicit ScneeDialog(const JsonValue& row);
    virtual ~ScneeDialog();

    int ID = 0;     // scene: the room's module id
    int Index = 0;  // not used for ordering: lines play in file order
    int Actor = 0;  // 0 first speaker, else second
    std::string Message;
};
