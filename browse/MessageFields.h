#pragma once
// The header fields of a message as the read window's header band and the
// printout show them.
#include <QString>
#include <cstdint>

namespace packet {
class MessageData;
struct MessageHeader;
struct QueuedVote;
}  // namespace packet

struct MessageFields {
    QString from;
    QString to;
    QString subject;
    QString area;       // the name of the area of the message's conference; empty without one
    QString dateTime;   // the date, two blanks and the time
    QString reference;  // the number of the message answered; " " when none
    bool isPrivate = false;
    // Where and when the sender wrote it, as today's packets tell; empty when not given.
    QString netAddress;  // the sender's network address ("VERT/TL-QWK")
    QString organization;
    QString written;  // in the writer's own zone: "2025-12-31 16:57:16 -05:00"
    // The up- and down-votes the packet holds on it.
    std::uint32_t upVotes = 0;
    std::uint32_t downVotes = 0;
    // The user's own vote on it, queued to go with the replies: "up", "down"; empty for none.
    QString queuedVote;
};

// An ISO 8601 time with its offset as the fields show it: "2025-12-31 16:57:16 -05:00";
// empty for anything else.
QString ShownWrittenTime(const QString& iso);
// What a vote queued for the board says, as the lists show it: "Up: SUBJECT",
// "Down: SUBJECT", "Answers 1, 3: SUBJECT".
QString QueuedVoteSubject(const packet::QueuedVote& vote);
// Up- and down-votes as the message list shows them: "+3 -1", "+3", "-1";
// empty for none.
QString VotesText(std::uint32_t up, std::uint32_t down);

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
