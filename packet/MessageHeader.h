#pragma once
// One message or reply of the packet model, and one area of its table.
// Records are linked into their area's list through Next and Previous; the
// model owns them, and windows keep plain pointers to them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "packet/FixedText.h"
#include "packet/MessageExtras.h"
#include "packet/QwkFormat.h"

namespace packet {

class MessageData;

struct MessageHeader {
    char Status = ' ';
    std::int32_t Number = 0;
    FixedText<8> Date;
    FixedText<5> Time;
    FixedText<25> To;
    FixedText<25> From;
    FixedText<25> Subject;
    FixedText<12> Password;
    std::int32_t ReferenceNumber = 0;
    FixedText<6> BlockCount;
    char ActiveFlag = ' ';
    std::uint16_t Conference = 0;
    std::uint16_t LogicalNumber = 0;
    char NetTag = ' ';
    std::uint16_t Read = 0;
    // 32 bits: one conference of a large packet holds more than 32,767 messages.
    std::int32_t Position = 0;
    std::uint16_t HasAttachment = 0;
    MessageHeader* Next = nullptr;
    MessageHeader* Previous = nullptr;

    // The fields of a header block as the message reader takes them: texts up
    // to their first zero byte, To and From turned to lower case, numbers from
    // their decimal texts, the two words little-endian. Link fields untouched.
    void FillFromBlock(std::span<const char, qwk::kBlockSize> block);

    // Status '*' or '+'.
    bool IsPrivate() const { return Status == '*' || Status == '+'; }

    // To and From as the packet wrote them, for showing, printing and
    // addressing; To and From themselves stay in lower case for sorting and
    // matching. A record not read from a file gives its fields as they are.
    std::string WrittenTo() const { return WithCapitals(To.view(), WrittenCapitals); }
    std::string WrittenFrom() const { return WithCapitals(From.view(), WrittenCapitals >> kFromCapitalsShift); }
    // The letters that were capitals before To and From were lowered: bit i
    // for byte i of To, bit 25 + i for byte i of From.
    std::uint64_t WrittenCapitals = 0;

    // A text held in memory (replies). Records read from MESSAGES.DAT get
    // theirs from MessageData::MessageText on first use.
    void SetText(std::string text) { text_ = std::make_unique<const std::string>(std::move(text)); }
    // What a reply carries beyond its header: its long To and Subject.
    void SetExtras(MessageExtras extras) {
        extras_ = std::move(extras);
        extrasRead_ = true;
    }

private:
    friend class MessageData;
    static constexpr int kFromCapitalsShift = 25;
    static std::string WithCapitals(std::string_view lowered, std::uint64_t capitals);
    mutable std::unique_ptr<const std::string> text_;
    // Read on first use (MessageData::Extras).
    mutable MessageExtras extras_;
    mutable bool extrasRead_ = false;
    // 1-based block of MESSAGES.DAT holding this header; 0 when the record
    // does not come from that file.
    std::uint32_t headerBlock_ = 0;
};

struct AreaRecord {
    std::string Name;
    std::int16_t Number = 0;
    std::uint16_t ListOpen = 0;
    // 32 bits for the same reason as MessageHeader::Position.
    std::int32_t MessageCount = 0;
    MessageHeader* Current = nullptr;
    MessageHeader* First = nullptr;
    // TOREADER.EXT: the AreaFlag bits and the flags as written.
    std::uint8_t Flags = 0;
    std::string FlagLetters;
    // A conference that CONTROL.DAT does not name, made for its messages.
    bool Unlisted = false;
};

}  // namespace packet
