#pragma once
// The header fields of a message as the read window's header band and the
// printout show them.
#include <QString>
#include <cstdint>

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

// The message as "Save Message As" writes it: the header fields one per line
// ("From: ...", the reference and "Private" only when there are), an empty
// line and the text, lines ended by LF and without trailing blanks.
QString SavedMessageText(const MessageFields& fields, const QString& text);

// The file name offered for message `number`: the area's name with every
// character but letters, digits, "-" and "." turned to "_", a "-", the number
// and ".txt" ("Main_Board-815.txt"); "message-815.txt" without an area.
QString SuggestedFileName(const QString& area, std::int32_t number);
