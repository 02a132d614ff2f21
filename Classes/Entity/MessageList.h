// The texts of the message dialog (config/Message.json), loaded once on first use.
#pragma once
#include <memory>
#include <vector>

#include "Entity/Message.h"
#include "engine/ref.h"

class MessageList : public engine::Ref {
public:
    static MessageList* getInstance();

    // From the root of a message table; null is an empty table.
    explicit MessageList(const JsonValue* root);
    ~MessageList() override;

    // The first message in file order with the id, or null.
    const Message* getMessageByID(int id) const;

private:
    std::vector<std::unique_ptr<Message>> _messages;
};
