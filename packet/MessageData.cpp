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

MessageData::MessageData(std::string_view packetPath) : PacketPath(Absolute(packetPath)) {
    areas_.SetListOrder(ListOrder::FromSettings());
    // The outcome stays as Unpacking().StartStatus(), which the loading tells.
    static_cast<void>(unpack_.Start(PacketPath));
}

MessageData::~MessageData() {
    FreeRecords();
    messages_.Close();
    if (!ReplyFile.empty() && pack_.Succeeded()) {
        std::error_code ignored;
        std::filesystem::remove(ReplyFile, ignored);
    }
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

std::int32_t MessageData::NextReplyNumber() const {
    const AreaRecord* replies = areas_.GetArea(areas_.RepliesArea());
    const MessageHeader* first = replies != nullptr ? replies->First : nullptr;
    if (first == nullptr) return 0;
    std::int32_t highest = first->Number;
    for (const MessageHeader* r = first; r != nullptr; r = r->Next) highest = std::max(highest, r->Number);
    return highest + 1;
}

bool MessageData::AddReply(int area, bool isPrivate, std::int32_t reference, std::string_view from,
                           std::string_view to, std::string_view subject, std::string_view text) {
    if (!ValidArea(area) || readOnly_) return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[40];
    char time[40];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);

    MessageHeader* record = areas_.NewRecord();
    record->Number = NextReplyNumber();
    record->Date = date;
    record->Time = time;
    record->password_ = MessageHeader::PasswordKind::Blank;
    record->ReferenceNumber = reference;
    record->ActiveFlag = ' ';
    record->NetTag = ' ';
    FillReply(*record, area, isPrivate, from, to, subject, text);
    const int replies = areas_.RepliesArea();
    areas_.Link(replies, record);
    areas_.Renumber(replies);
    return true;
}

void MessageData::FillReply(MessageHeader& record, int area, bool isPrivate, std::string_view from,
                            std::string_view to, std::string_view subject, std::string_view text) const {
    areas_.KeepText(record, std::string(text));
    record.Status = isPrivate ? '+' : ' ';
    // A reply keeps its names as they were given.
    record.To = to;
    record.From = from;
    record.Subject = subject;
    record.Conference = static_cast<std::uint16_t>(areas_.GetArea(area)->Number);
    MessageExtras extras;
    if (to.size() > record.To.kCapacity) extras.Set(MessageExtras::kTo, to);
    if (from.size() > record.From.kCapacity) extras.Set(MessageExtras::kFrom, from);
    if (subject.size() > record.Subject.kCapacity) extras.Set(MessageExtras::kSubject, subject);
    record.SetExtras(std::move(extras));
}

bool MessageData::ReplaceReply(std::int32_t number, int area, bool isPrivate, std::string_view from,
                               std::string_view to, std::string_view subject, std::string_view text) {
    if (!ValidArea(area)) return false;
    MessageHeader* reply = areas_.Find(areas_.RepliesArea(), number);
    if (reply == nullptr) return false;
    FillReply(*reply, area, isPrivate, from, to, subject, text);
    return true;
}

void MessageData::DeleteMessage(int area, std::int32_t number) {
    if (areas_.DeleteMessage(area, number)) cursors_.ResetCurrent(area);
}

}  // namespace packet
