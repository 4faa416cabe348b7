// What today's packets add: TOREADER.EXT, HEADERS.DAT and the kludge block
// at the top of a text, and the fields and text as the user sees them.
#include <algorithm>

#include "packet/Kludges.h"
#include "packet/QwkReader.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "platform/Files.h"
#include "platform/Trim.h"

namespace packet {

namespace {

using qwk::kBlockSize;

// The start of a text read to find its kludge block: enough for any block
// of a few long lines; a block that runs to its end has the whole text read.
constexpr std::size_t kKludgeBlocks = 8;

// Largest TOREADER.EXT taken; the file lists one line per area.
constexpr std::uint64_t kMostToReader = 1024 * 1024;

}  // namespace

void QwkReader::ReadExtensionFiles() {
    toReader_ = ToReaderFile{};
    headers_ = HeadersIndex{};
    info_.longFieldsInText = false;
    info_.votingFile = false;
    info_.alias.clear();
    if (directory_.empty()) return;
    if (const auto path = platform::FindNoCase(directory_, "TOREADER.EXT")) {
        ReadOnlyFile file;
        if (file.Open(*path)) {
            std::string text(std::min(file.Size(), kMostToReader), '\0');
            text.resize(file.ReadAt(0, text.data(), text.size()));
            toReader_ = ParseToReader(text);
            info_.alias = toReader_.alias;
            info_.longFieldsInText = true;
        }
    }
    if (const auto path = platform::FindNoCase(directory_, "HEADERS.DAT")) {
        if (headers_.Open(*path)) info_.longFieldsInText = true;
    }
    Voting voting;
    if (const auto path = platform::FindNoCase(directory_, "VOTING.DAT")) {
        info_.votingFile = true;
        if (!voting.Read(*path)) voting = Voting();
        // A poll is named by its record's number (its header's number field).
        ReadOnlyFile messages;
        if (const auto file = platform::FindNoCase(directory_, "MESSAGES.DAT"); file && messages.Open(*file)) {
            voting.NumberPolls([&](std::uint64_t offset) {
                char field[qwk::HeaderLayout::Number.width] = {};
                const std::size_t read =
                    messages.ReadAt(offset + qwk::HeaderLayout::Number.offset, field, sizeof field);
                return qwk::DecimalValue(std::string_view(field, read));
            });
        }
    }
    areas_.SetVotes(std::move(voting));
}

void QwkReader::ApplyAreaFlags() {
    for (int i = 0; i < areas_.PersonalArea(); ++i) {
        AreaRecord& area = *areas_.EditArea(i);
        for (const ToReaderFile::Area& flags : toReader_.areas) {
            if (flags.conference == area.Number) {
                area.Flags = flags.flags;
                area.FlagLetters = flags.letters;
                area.Subscribed = flags.subscribed;
                break;
            }
        }
    }
}

int QwkReader::AddUnlistedAreas(const std::vector<std::uint16_t>& numbers) {
    const int added = areas_.AddUnlistedAreas(numbers);
    ApplyAreaFlags();
    return added;
}

MessageExtras QwkReader::ReadExtras(const MessageHeader& record) const {
    const std::string* held = areas_.HeldText(record);
    const std::string_view text = held != nullptr ? std::string_view(*held) : std::string_view();
    return ReadExtras(record, held != nullptr ? &text : nullptr);
}

MessageExtras QwkReader::ReadExtras(const MessageHeader& record, std::string_view text) const {
    return ReadExtras(record, &text);
}

MessageExtras QwkReader::ReadExtras(const MessageHeader& record, const std::string_view* text) const {
    MessageExtras extras;
    if (record.headerBlock_ == 0) return extras;
    const std::optional<HeaderSection> section =
        headers_.Find(static_cast<std::uint64_t>(record.headerBlock_ - 1) * kBlockSize);
    const bool utf8 = section && section->utf8;

    // The block ends where a line is neither a kludge nor the one empty line
    // after them: mostly within the first text block. Only a block that runs
    // to the end of what was read makes more of the text read.
    std::string start;
    KludgeBlock block;
    if (text != nullptr) {
        block = ParseKludgeBlock(*text, utf8);
    } else {
        const std::size_t blocks = qwk::TextBlockCount(record.BlockCount.view());
        for (const std::size_t read : {std::size_t{1}, kKludgeBlocks}) {
            std::string span(std::min(blocks, read) * kBlockSize, '\0');
            span.resize(messages_.ReadAt(static_cast<std::uint64_t>(record.headerBlock_) * kBlockSize, span.data(),
                                         span.size()));
            start = qwk::TextFromBlocks(span);
            block = ParseKludgeBlock(start, utf8);
            // The line that ended the block must be whole in what was read.
            if (read >= blocks || start.find_first_of("\n\xE3", block.length) != std::string::npos) break;
        }
        if (block.length > 0 && block.length == start.size() && blocks > kKludgeBlocks) {
            start = ReadText(record);  // the block may go on past the start
            block = ParseKludgeBlock(start, utf8);
        }
    }
    auto pick = [](const std::string* fromSection, std::string_view fromText) {
        return fromSection != nullptr && !fromSection->empty() ? std::string_view(*fromSection) : fromText;
    };
    using F = MessageExtras;
    const HeaderSection* s = section ? &*section : nullptr;
    std::string_view values[F::kFieldCount] = {
        pick(s ? &s->to : nullptr, block.to),
        pick(s ? &s->from : nullptr, block.from),
        pick(s ? &s->subject : nullptr, block.subject),
        pick(s ? &s->messageId : nullptr, block.messageId),
        pick(s ? &s->inReplyTo : nullptr, block.replyId),
        s ? std::string_view(s->netAddress) : std::string_view(),
        s ? std::string_view(s->organization) : std::string_view(),
        s ? std::string_view(s->written) : std::string_view(),
    };
    // A long form that says no more than the header field is not kept.
    auto same = [](std::string_view value, const std::string& header) { return value == platform::TrimEnd(header); };
    if (same(values[F::kTo], record.WrittenTo())) values[F::kTo] = {};
    if (same(values[F::kFrom], record.WrittenFrom())) values[F::kFrom] = {};
    if (same(values[F::kSubject], record.Subject.str())) values[F::kSubject] = {};
    extras.SetAll(values, utf8, static_cast<std::uint32_t>(block.length));
    return extras;
}

}  // namespace packet
