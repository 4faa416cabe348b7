#pragma once
// One message or reply of the packet model, and one area of its table.
// Records are linked into their area's list through Next and Previous; the
// model owns them, and windows keep plain pointers to them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "packet/FixedText.h"
#include "packet/MessageExtras.h"
#include "packet/QwkFormat.h"
#include "packet/TextPool.h"

namespace packet {

class MessageData;

// What the list, the sort and the search read stays in memory; the rest
// (the text, the long fields, the password) is read from MESSAGES.DAT when
// asked for. The model keeps its records in chunks (RecordStore) and their
// To, From and Subject in its TextPool.
//
// The members stand in the order of their alignment, the model's own among
// them, so that a record takes 96 bytes without padding.
struct MessageHeader {
    MessageHeader* Next = nullptr;
    MessageHeader* Previous = nullptr;
    PooledText<qwk::HeaderLayout::To.width> To;
    PooledText<qwk::HeaderLayout::From.width> From;
    PooledText<qwk::HeaderLayout::Subject.width> Subject;

private:
    friend class MessageData;
    friend class QwkReader;
    friend class ReplyStore;
    // Read on first use (MessageData::Extras).
    mutable MessageExtras extras_;
    // 1-based block of MESSAGES.DAT holding this header; 0 when the record
    // does not come from that file.
    std::uint32_t headerBlock_ = 0;

public:
    std::int32_t Number = 0;
    std::int32_t ReferenceNumber = 0;
    // 32 bits: one conference of a large packet holds more than 32,767 messages.
    std::int32_t Position = 0;
    std::uint16_t Conference = 0;
    std::uint16_t LogicalNumber = 0;
    std::uint16_t Read = 0;
    std::uint16_t HasAttachment = 0;
    InlineText<8> Date;
    InlineText<5> Time;
    InlineText<6> BlockCount;
    char Status = ' ';
    char ActiveFlag = ' ';
    char NetTag = ' ';

private:
    // The password field: most headers leave it empty or blank, which the
    // record tells; any other is read again from MESSAGES.DAT, or held by
    // the model for a record of another file.
    enum class PasswordKind : std::uint8_t { Elsewhere, Empty, Blank };
    mutable bool extrasRead_ : 1 = false;
    PasswordKind password_ : 2 = PasswordKind::Elsewhere;

public:
    // The fields of a header block as the packet is read: texts up
    // to their first zero byte, To and From turned to lower case, numbers from
    // their decimal texts, the two words little-endian. Link fields untouched.
    // To, From and Subject go to `pool` when one is given. A password other
    // than an empty or a blank one is not kept: MessageData::Password reads
    // it again.
    void FillFromBlock(std::span<const char, qwk::kBlockSize> block, TextPool* pool = nullptr);

    // Status '*' or '+'.
    bool IsPrivate() const { return Status == '*' || Status == '+'; }

    // To and From as the packet wrote them, for showing, printing and
    // addressing; To and From themselves stay in lower case for sorting and
    // matching. A record not read from a file gives its fields as they are.
    std::string WrittenTo() const { return std::string(To.written()); }
    std::string WrittenFrom() const { return std::string(From.written()); }

    // What a reply carries beyond its header: its long To and Subject.
    void SetExtras(MessageExtras extras) {
        extras_ = std::move(extras);
        extrasRead_ = true;
    }
};

// What an area of the table is: one of the packet's conferences, or one of
// the two areas every packet has after them, "Personal" (the messages to the
// user) and "Replies" (the user's own, written in this program).
enum class AreaKind : std::uint8_t { Conference, Personal, Replies };

struct AreaRecord {
    std::string Name;
    AreaKind Kind = AreaKind::Conference;
    std::int16_t Number = 0;
    // 32 bits for the same reason as MessageHeader::Position.
    std::int32_t MessageCount = 0;
    MessageHeader* First = nullptr;
    // TOREADER.EXT: the AreaFlag bits and the flags as written.
    std::uint8_t Flags = 0;
    std::string FlagLetters;
    // Whether the board sends the area (TOREADER.EXT's subscription letters;
    // true where the file does not name it).
    bool Subscribed = true;
    // A conference that CONTROL.DAT does not name, made for its messages.
    bool Unlisted = false;
};

// An area as the lists show it.
struct AreaInfo {
    std::string name;
    int messageCount = 0;
    std::int16_t number = 0;
    AreaKind kind = AreaKind::Conference;
};

}  // namespace packet
