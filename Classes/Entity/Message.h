// One text of the message dialog (config/Message.json).
#pragma once
#include <string>

#include "framework/JsonReader.h"

class Message {
public:
    explicit Message(const JsonValue& row);

    int MessageID = 0;
    std::string MessageName;
};
