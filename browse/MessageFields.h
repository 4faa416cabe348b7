#pragma once
// The header fields of a message as the read window's header band and the
// printout show them.
#include <QString>

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

struct MessageFields {
    QString from;
    QString to;
    QString subject;
    QString area;       // the name of the area of the message's conference; empty without one
    QString dateTime;   // the date, two blanks and the time
    QString reference;  // the number of the message answered; " " when none
    bool isPrivate = false;
};

// `packet` (may be null: no area name) holds the message.
MessageFields FieldsOf(const packet::MessageHeader& header, const packet::MessageData* packet);
