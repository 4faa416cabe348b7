/*
 * Ties together the parts of one open packet: the unpacking, the reader, the area table and the
 * cursors. The reader works on the unpack directory and shares the table and packet info with this
 * class. Steps that replace records also reset cursors, which hold plain pointers to them. Texts
 * and passwords come from the table when it holds them, otherwise from the reader.
 */
#include "packet/MessageData.h"

#include "packet/QwkReader.h"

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

// The reader is built from unpack_.Directory(), so unpack_ must stay declared before reader_ in
// the class.
MessageData::MessageData(std::string_view packetPath)
    : reader_(std::make_unique<QwkReader>(unpack_.Directory(), areas_, info_)) {
    info_.path = Absolute(packetPath);
    areas_.SetListOrder(ListOrder::FromSettings());
    // The outcome stays as Unpacking().StartStatus(), which the loading tells.
    static_cast<void>(unpack_.Start(info_.path));
}

MessageData::~MessageData() {
    FreeRecords();
    reader_->Close();
}

void MessageData::FreeRecords() {
    areas_.Clear();
    cursors_.ResetAll();
    reader_->Reset();
}

platform::Status MessageData::ReadControlFile() {
    // Reading again thus starts from an empty table, with no cursor left on a freed record.
    FreeRecords();
    return reader_->ReadAreaList();
}

platform::Status MessageData::ReadMessageFile() {
    platform::Status status = reader_->ReadMessageList();
    // Runs whatever the status is, and stops short of "Replies", whose cursor stays.
    for (int i = 0; i < areas_.RepliesArea(); ++i) cursors_.ResetCurrent(i);
    return status;
}

platform::Status MessageData::ListMessageFile() {
    platform::Status status = reader_->ListMessages();
    for (int i = 0; i < areas_.RepliesArea(); ++i) cursors_.ResetCurrent(i);
    return status;
}

void MessageData::LoadArea(int area) {
    if (!reader_->LoadArea(area)) return;
    for (int i = 0; i < areas_.RepliesArea(); ++i) cursors_.ResetCurrent(i);
}

const std::string& MessageData::MessageText(const MessageHeader* record) const {
    // The result is a reference, so null needs an empty string that outlives the call.
    static const std::string kNone;
    if (record == nullptr) return kNone;
    std::optional<std::string>& text = areas_.TextSlot(*record);
    // An empty text still fills the slot, so it is not read a second time.
    if (!text) text = reader_->ReadText(*record);
    return *text;
}

std::string MessageData::PeekText(const MessageHeader* record) const {
    if (record == nullptr) return {};
    if (const std::string* held = areas_.HeldText(*record)) return *held;
    return reader_->ReadText(*record);
}

std::optional<std::string_view> MessageData::TextView::Text(const MessageHeader& record) const {
    // The view points at the held string itself and is good only while that string stays
    // unchanged.
    if (const std::string* held = packet_.areas_.HeldText(record)) return std::string_view(*held);
    return stored_->Text(record);
}

std::string MessageData::Password(const MessageHeader* record) const {
    if (record == nullptr) return {};
    if (const FixedText<12>* held = areas_.HeldPassword(*record)) return held->str();
    return reader_->ReadPassword(*record);
}

void MessageData::DeleteMessage(int area, std::int32_t number) {
    // The cursor may stand on a removed record, so it is dropped without checking which one it
    // was.
    if (areas_.DeleteMessage(area, number)) cursors_.ResetCurrent(area);
}

}  // namespace packet
