/*
 * Copies one message row into plain fields through a RecordReader, with MessageID naming the row
 * in logs.
 */
#include "Entity/Message.h"

#include "Entity/RecordReader.h"

Message::Message(const JsonValue& row) {
    RecordReader r(row, "Message");
    MessageID = r.readInt("MessageID");
    r.setRowId(MessageID);
    MessageName = r.readText("MessageName");
}
