// The reply message file in the QWK reply format: written from "Replies",
// and read back from an old reply packet.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "packet/Kludges.h"
#include "packet/ReadOnlyFile.h"
#include "packet/ReplyStore.h"
#include "platform/Files.h"

namespace packet {

namespace {

using qwk::kBlockSize;

// The block count field holds six digits, the header block included.
constexpr std::size_t kMostTextBlocks = 999'998;

std::string Decimal(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

std::size_t TextBlocksOf(std::size_t length) { return (length + kBlockSize - 1) / kBlockSize; }

// The header block of a reply: every field padded with blanks to its width
// and cut to it.
void PutReplyHeader(const MessageHeader& reply, std::size_t textBlocks, qwk::Block& block) {
    using L = qwk::HeaderLayout;
    auto put = [&block](qwk::Field field, std::string text) {
        PadBlanks(text, field.width);
        std::memcpy(block.data() + field.offset, text.data(), field.width);
    };
    put(L::Status, std::string(1, reply.Status));
    // The reply format carries the conference in the message number field.
    put(L::Number, Decimal(reply.Conference));
    put(L::Date, reply.Date.str());
    put(L::Time, reply.Time.str());
    put(L::To, reply.WrittenTo());
    put(L::From, reply.WrittenFrom());
    put(L::Subject, reply.Subject.str());
    put(L::Password, "");
    put(L::ReferenceNumber, reply.ReferenceNumber != 0 ? Decimal(reply.ReferenceNumber) : "");
    put(L::BlockCount, Decimal(static_cast<long>(textBlocks + 1)));
    put(L::ActiveFlag, "\xE1");
    qwk::PutWord(block, L::Conference, reply.Conference);
    qwk::PutWord(block, L::LogicalNumber, 1);
    put(L::NetTag, " ");
}

}  // namespace

std::string ReplyStore::ReplyText(const MessageHeader& reply) const {
    const std::string* held = areas_.HeldText(reply);
    const std::string text = held != nullptr ? *held : std::string();
    if (!packet_.longFieldsInText) return text;
    auto longer = [](std::string_view value, std::size_t width) {
        return value.size() > width ? value : std::string_view();
    };
    const MessageExtras& extras = reply.extras_;  // a reply's own, never read from a file
    return MakeKludgeBlock(longer(extras.Get(MessageExtras::kTo), qwk::HeaderLayout::To.width),
                           longer(extras.Get(MessageExtras::kFrom), qwk::HeaderLayout::From.width),
                           longer(extras.Get(MessageExtras::kSubject), qwk::HeaderLayout::Subject.width)) +
           text;
}

WriteReplyResult ReplyStore::WriteReplyFile() {
    WriteReplyResult result;
    const AreaRecord* replies = RepliesArea();
    if (readOnly_ || replies == nullptr || replies->First == nullptr) return result;
    const std::filesystem::path file = ReplyMessagePath();

    std::size_t size = kBlockSize;
    // A board that reads QWKE takes the long To and Subject from kludge lines.
    std::vector<std::string> texts;
    for (const MessageHeader* r = replies->First; r != nullptr; r = r->Next) {
        texts.push_back(ReplyText(*r));
        const std::size_t blocks = TextBlocksOf(texts.back().size());
        if (blocks > kMostTextBlocks) {
            result.status = platform::Status::Error("cannot write " + file.string() +
                                                    ": a reply is too long for the reply format");
            return result;
        }
        size += (1 + blocks) * kBlockSize;
    }
    std::string bytes;
    bytes.reserve(size);
    qwk::Block block;
    block.fill(' ');
    qwk::PutText(block, {0, kBlockSize}, packet_.bbsId.view());
    bytes.append(block.data(), kBlockSize);
    std::size_t index = 0;
    for (const MessageHeader* r = replies->First; r != nullptr; r = r->Next) {
        const std::string& text = texts[index++];
        const std::size_t blocks = TextBlocksOf(text.size());
        PutReplyHeader(*r, blocks, block);
        bytes.append(block.data(), kBlockSize);
        bytes.append(text);
        bytes.append(blocks * kBlockSize - text.size(), ' ');
    }

    result.status = platform::WriteFileAtomically(file, bytes);
    if (!result.status) return result;
    replyFile_ = file;
    // A reply packet made before holds the file's former content.
    pack_.Reset();
    result.written = 1;
    result.path = file;
    return result;
}

platform::Status ReplyStore::ReadOldReplies(const std::filesystem::path& file) {
    oldRepliesWanted_ = true;
    ReadOnlyFile in;
    if (platform::Status opened = in.Open(file); !opened) return opened;
    if (areas_.GetAreaCount() == 0) return platform::Status::Error("cannot read " + file.string() + ": no packet is loaded");
    const FileView view(in);
    const std::string_view bytes = view.bytes();

    AreaTable::Batch records;
    std::int32_t number = NextReplyNumber();
    // Block 1 names the board; each reply is a header block and its text blocks.
    for (std::size_t at = kBlockSize; at + kBlockSize <= bytes.size();) {
        const std::span<const char, kBlockSize> header(bytes.data() + at, kBlockSize);
        MessageHeader* record = areas_.NewRecord();
        record->FillFromBlock(header, &areas_.Pool());
        if (record->password_ == MessageHeader::PasswordKind::Elsewhere) {
            const std::string_view password = qwk::FieldBytes(header, qwk::HeaderLayout::Password);
            areas_.KeepPassword(*record, password.substr(0, password.find('\0')));
        }
        at += kBlockSize;
        // Bytes 1 to 7 hold the conference here; the number is the model's own.
        record->Number = number++;
        // The whole text, however long: it goes back to the board when the
        // replies are written again.
        const std::size_t length =
            std::min(qwk::TextBlockCount(record->BlockCount.view()) * kBlockSize, bytes.size() - at);
        std::string text = qwk::TextFromBlocks(bytes.substr(at, length));
        if (packet_.longFieldsInText) {
            // The kludge lines our writer put there become the long fields
            // again; only exactly those, so that text the user wrote stays.
            const KludgeBlock block = ParseKludgeBlock(text);
            const bool longTo = block.to.size() > qwk::HeaderLayout::To.width;
            const bool longFrom = block.from.size() > qwk::HeaderLayout::From.width;
            const bool longSubject = block.subject.size() > qwk::HeaderLayout::Subject.width;
            // A field too long to keep leaves the whole block in the text, which then goes back as it came.
            const bool kept =
                std::max({block.to.size(), block.from.size(), block.subject.size()}) <= MessageExtras::kMostField;
            if (block.length > 0 && (longTo || longFrom || longSubject) && kept &&
                std::string_view(text).substr(0, block.length) == MakeKludgeBlock(longTo ? block.to : "",
                                                                                  longFrom ? block.from : "",
                                                                                  longSubject ? block.subject : "")) {
                MessageExtras extras;
                if (longTo) extras.Set(MessageExtras::kTo, block.to);
                if (longFrom) extras.Set(MessageExtras::kFrom, block.from);
                if (longSubject) extras.Set(MessageExtras::kSubject, block.subject);
                record->SetExtras(std::move(extras));
                text.erase(0, block.length);
            }
        }
        areas_.KeepText(*record, std::move(text));
        at += length;
        records.push_back(record);
    }
    const int replies = areas_.RepliesArea();
    areas_.LinkAllSorted(replies, std::move(records));
    areas_.Renumber(replies);
    oldRepliesRead_ = true;
    return platform::Status::Ok();
}

}  // namespace packet
