/*
 * Turns a raw header block into a record and later gives the names back their written case.
 * FillFromBlock keeps To and From in lower case and their capitals in one shared mask, which
 * WithCapitals applies again, so both must count byte positions alike.
 */
#include "packet/MessageHeader.h"

#include <algorithm>
#include <array>

namespace packet {

namespace {

template <std::size_t N>
FixedText<N> Lowered(std::string_view field) {
    // Without a zero byte find gives npos, and N is then the limit that keeps the copy inside the
    // array.
    field = field.substr(0, std::min(N, field.find('\0')));
    std::array<char, N> text;
    std::transform(field.begin(), field.end(), text.begin(), qwk::ToLowerAscii);
    return FixedText<N>(std::string_view(text.data(), field.size()));
}

// Bit i set for every byte i of the field (before its first zero) that is a capital A to Z.
std::uint64_t Capitals(std::string_view field) {
    field = field.substr(0, field.find('\0'));
    std::uint64_t bits = 0;
    // Stopping at 25 keeps To's bits clear of From's, which start at bit 25.
    for (std::size_t i = 0; i < field.size() && i < 25; ++i) {
        if (field[i] >= 'A' && field[i] <= 'Z') bits |= std::uint64_t{1} << i;
    }
    return bits;
}

}  // namespace

std::string MessageHeader::WithCapitals(std::string_view lowered, std::uint64_t capitals) {
    std::string text(lowered);
    // To's mask arrives with From's bits still above it; the limit ignores them.
    for (std::size_t i = 0; i < text.size() && i < 25; ++i) {
        if ((capitals >> i & 1) != 0 && text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
    return text;
}

void MessageHeader::FillFromBlock(std::span<const char, qwk::kBlockSize> block) {
    using L = qwk::HeaderLayout;
    auto field = [&](qwk::Field f) { return qwk::FieldBytes(block, f); };
    auto text = [&](qwk::Field f) { return field(f).substr(0, field(f).find('\0')); };
    Status = block[L::Status.offset];
    Number = qwk::DecimalValue(text(L::Number));
    Date = FixedText<8>::FromField(field(L::Date));
    Time = FixedText<5>::FromField(field(L::Time));
    To = Lowered<25>(field(L::To));
    From = Lowered<25>(field(L::From));
    // Read from the block, as To and From are already lowered. To "Bob" and From "AL" set bits 0,
    // 25 and 26.
    WrittenCapitals = Capitals(field(L::To)) | Capitals(field(L::From)) << kFromCapitalsShift;
    Subject = FixedText<25>::FromField(field(L::Subject));
    Password = FixedText<12>::FromField(field(L::Password));
    ReferenceNumber = qwk::DecimalValue(text(L::ReferenceNumber));
    BlockCount = FixedText<6>::FromField(field(L::BlockCount));
    ActiveFlag = block[L::ActiveFlag.offset];
    Conference = qwk::GetWord(block, L::Conference);
    LogicalNumber = qwk::GetWord(block, L::LogicalNumber);
    NetTag = block[L::NetTag.offset];
}

}  // namespace packet
