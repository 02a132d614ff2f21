/*
 * Loads the message rows once into a vector in file order and finds them by a linear search.
 */
#include "Entity/MessageList.h"

#include "Entity/RecordReader.h"
#include "framework/ConfigDataCenter.h"

MessageList* MessageList::getInstance() {
    static MessageList* s_instance = nullptr;
    if (!s_instance) s_instance = new MessageList(ConfigDataCenter::getInstance()->message());
    return s_instance;
}

// Repeated ids are all stored without a log line; getMessageByID reaches just the first of them.
// Rows that are not objects are left out.
MessageList::MessageList(const JsonValue* root) {
    forEachRecord<Message>(root, ConfigDataCenter::kMessage,
                           [this](std::unique_ptr<Message> m) { _messages.push_back(std::move(m)); });
}

MessageList::~MessageList() = default;

const Message* MessageList::getMessageByID(int id) const {
    for (const auto& m : _messages)
        if (m->MessageID == id) return m.get();
    return nullptr;
}
