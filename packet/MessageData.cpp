#include "packet/MessageData.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "platform/Files.h"
#include "platform/Settings.h"

namespace packet {

namespace {

// The unpacker runs in the temporary directory, so a relative packet path
// must be made absolute from ours first.
std::string Absolute(std::string_view path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error || path.empty() ? std::string(path) : absolute.string();
}

}  // namespace

MessageData::MessageData(std::string_view packetPath) {
    info_.path = Absolute(packetPath);
    areas_.SetListOrder(ListOrder::FromSettings());
    // The outcome stays as Unpacking().StartStatus(), which the loading tells.
    static_cast<void>(unpack_.Start(info_.path));
}

MessageData::~MessageData() {
    FreeRecords();
    messages_.Close();
}

void MessageData::FreeRecords() {
    areas_.Clear();
    cursors_.ResetAll();
    listed_ = {};
    areaByArea_ = false;
    areaStore_.Clear();
    areaPool_.Clear();
}

const std::string& MessageData::MessageText(const MessageHeader* record) const {
    static const std::string kNone;
    if (record == nullptr) return kNone;
    std::optional<std::string>& text = areas_.TextSlot(*record);
    if (!text) text = record->headerBlock_ != 0 ? ReadText(*record) : std::string();
    return *text;
}

std::string MessageData::PeekText(const MessageHeader* record) const {
    if (record == nullptr) return {};
    if (const std::string* held = areas_.HeldText(*record)) return *held;
    return record->headerBlock_ != 0 ? ReadText(*record) : std::string();
}

std::string MessageData::Password(const MessageHeader* record) const {
    if (record == nullptr) return {};
    if (const FixedText<12>* held = areas_.HeldPassword(*record)) return held->str();
    if (record->password_ == MessageHeader::PasswordKind::Empty) return {};
    if (record->password_ == MessageHeader::PasswordKind::Blank) return std::string(12, ' ');
    if (record->headerBlock_ == 0) return {};
    qwk::Block block;
    const std::uint64_t at = static_cast<std::uint64_t>(record->headerBlock_ - 1) * qwk::kBlockSize;
    if (messages_.ReadAt(at, block.data(), block.size()) != block.size()) return {};
    const std::string_view field = qwk::FieldBytes(block, qwk::HeaderLayout::Password);
    return std::string(field.substr(0, field.find('\0')));
}

void MessageData::DeleteMessage(int area, std::int32_t number) {
    if (areas_.DeleteMessage(area, number)) cursors_.ResetCurrent(area);
}

}  // namespace packet
