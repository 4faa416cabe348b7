/*
 * Fills a record from one raw header block through small lambdas that find a field's bytes, end
 * them at a zero byte and store a name in two spellings.
 */
#include "packet/MessageHeader.h"

#include <algorithm>
#include <array>

namespace packet {

namespace {
constexpr char kBlankPassword[] = "            ";
// sizeof counts the closing zero, hence the minus 1. The comparison in FillFromBlock takes
// Password.width characters from this literal, so a shorter one would be read past its end.
static_assert(sizeof kBlankPassword - 1 == qwk::HeaderLayout::Password.width);
}  // namespace

void MessageHeader::FillFromBlock(std::span<const char, qwk::kBlockSize> block, TextPool* pool) {
    using L = qwk::HeaderLayout;
    auto field = [&](qwk::Field f) { return qwk::FieldBytes(block, f); };
    // Without a zero byte find gives npos, and substr then keeps the field's full width.
    auto text = [&](qwk::Field f) { return field(f).substr(0, field(f).find('\0')); };
    auto name = [&](PooledText<25>& to, qwk::Field f) {
        const std::string_view written = text(f).substr(0, 25);
        // Left uninitialised: only the first written.size() characters are set and read, and the
        // cut to 25 above keeps transform inside the array.
        std::array<char, 25> lowered;
        std::transform(written.begin(), written.end(), lowered.begin(), qwk::ToLowerAscii);
        to.Assign(std::string_view(lowered.data(), written.size()), written, pool);
    };
    Status = block[L::Status.offset];
    Number = qwk::DecimalValue(text(L::Number));
    Date = text(L::Date);
    Time = text(L::Time);
    name(To, L::To);
    name(From, L::From);
    Subject.Assign(text(L::Subject), {}, pool);
    const std::string_view password = text(L::Password);
    // Blank means spaces over the full width. Three spaces and then a zero byte give a text of
    // length 3, which matches neither case and becomes Elsewhere.
    password_ = password.empty()                                              ? PasswordKind::Empty
                : password == std::string_view(kBlankPassword, L::Password.width) ? PasswordKind::Blank
                                                                              : PasswordKind::Elsewhere;
    ReferenceNumber = qwk::DecimalValue(text(L::ReferenceNumber));
    BlockCount = text(L::BlockCount);
    ActiveFlag = block[L::ActiveFlag.offset];
    Conference = qwk::GetWord(block, L::Conference);
    LogicalNumber = qwk::GetWord(block, L::LogicalNumber);
    NetTag = block[L::NetTag.offset];
}

}  // namespace packet
