// A message's fields and text as the user sees them: the long forms the
// packet gives, decoded from its character set.
#include <algorithm>

#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"

namespace packet {

// The result is cached in the record's mutable members, so a const record can be filled. The
// reference points into the record itself, and ForgetExtras empties what it refers to; a null
// record gets one shared empty object.
const MessageExtras& MessageData::Extras(const MessageHeader* record) const {
    static const MessageExtras kNone;
    if (record == nullptr) return kNone;
    if (!record->extrasRead_) {
        record->extras_ = reader_->ReadExtras(*record);
        // Set only after the read has returned, so a read that throws is tried again on the next
        // call.
        record->extrasRead_ = true;
    }
    return record->extras_;
}

// `text` counts only on the first read; once the extras are cached it is ignored.
const MessageExtras& MessageData::Extras(const MessageHeader* record, std::string_view text) const {
    if (record == nullptr || record->extrasRead_) return Extras(record);
    record->extras_ = reader_->ReadExtras(*record, text);
    record->extrasRead_ = true;
    return record->extras_;
}

void MessageData::ForgetExtras(const MessageHeader* record) const {
    if (record == nullptr || record->headerBlock_ == 0) return;
    record->extras_ = MessageExtras();
    record->extrasRead_ = false;
}

namespace {

// An empty long field counts as absent, and the header's shorter text is given instead.
std::string LongOr(const MessageExtras& extras, MessageExtras::Field field, std::string header) {
    const std::string_view value = extras.Get(field);
    return value.empty() ? std::move(header) : std::string(value);
}

}  // namespace

std::string MessageData::LongTo(const MessageHeader* record) const {
    return record == nullptr ? std::string() : LongOr(Extras(record), MessageExtras::kTo, record->WrittenTo());
}

std::string MessageData::LongFrom(const MessageHeader* record) const {
    return record == nullptr ? std::string() : LongOr(Extras(record), MessageExtras::kFrom, record->WrittenFrom());
}

std::string MessageData::LongSubject(const MessageHeader* record) const {
    return record == nullptr ? std::string() : LongOr(Extras(record), MessageExtras::kSubject, record->Subject.str());
}

// The record's own mark is asked first; only without it do the bytes decide, and CP437 is the
// fallback.
std::string MessageData::Decode(const MessageHeader* record, std::string_view bytes) const {
    return IsUtf8(record) || qwk::LooksLikeUtf8(bytes) ? platform::DecodeUtf8(bytes) : platform::DecodeCp437(bytes);
}

std::string MessageData::ShownTo(const MessageHeader* record) const { return Decode(record, LongTo(record)); }
std::string MessageData::ShownFrom(const MessageHeader* record) const { return Decode(record, LongFrom(record)); }
std::string MessageData::ShownSubject(const MessageHeader* record) const {
    return Decode(record, LongSubject(record));
}

// The view points into the string MessageText returned and lasts no longer than that string does.
// The start is clamped because substr throws beyond the end: a kludge length of 40 on a text of 30
// bytes gives an empty body.
std::string_view MessageData::BodyText(const MessageHeader* record) const {
    const std::string& text = MessageText(record);
    return std::string_view(text).substr(std::min<std::size_t>(Extras(record).KludgeLength(), text.size()));
}

std::string MessageData::ShownText(const MessageHeader* record) const {
    return ShownText(record, MessageText(record));
}

// The kludge length comes from the record's extras, so `text` must be that record's stored text
// from its first byte. The character set is judged on the body alone, after the kludge lines are
// cut off.
std::string MessageData::ShownText(const MessageHeader* record, std::string_view text) const {
    const std::string_view body = text.substr(std::min<std::size_t>(Extras(record).KludgeLength(), text.size()));
    return qwk::ShownBody(body, qwk::BodyIsUtf8(body, IsUtf8(record)));
}

}  // namespace packet
