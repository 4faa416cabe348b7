// The reply message file in the QWK reply format: written from "Replies"
// and the votes and area changes queued beside them, and read back from an
// old reply packet.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <system_error>
#include <vector>

#include "packet/Kludges.h"
#include "packet/QwkeFiles.h"
#include "packet/ReadOnlyFile.h"
#include "packet/ReplyStore.h"
#include "packet/Voting.h"
#include "platform/Cp437.h"
#include "platform/Files.h"
#include "platform/Trim.h"
#include "platform/Utf8.h"

namespace packet {

namespace {

using qwk::kBlockSize;

// The block count field holds six digits, the header block included.
constexpr std::size_t kMostTextBlocks = 999'998;

// The reply packet's files beside the reply message file.
constexpr std::string_view kVotingFile = kKeptBeside[0];
constexpr std::string_view kHeadersFile = kKeptBeside[1];
constexpr std::string_view kToDoorFile = kKeptBeside[2];

// The largest of those read back; they hold a few lines per reply.
constexpr std::uint64_t kMostCompanion = 16 * 1024 * 1024;

std::string Decimal(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

std::size_t TextBlocksOf(std::size_t length) { return (length + kBlockSize - 1) / kBlockSize; }

// At most `width` bytes of UTF-8 text, never cutting a character.
std::string CutUtf8(std::string_view text, std::size_t width) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + platform::Utf8CharacterLength(text.substr(end));
        if (next > width) break;
        end = next;
    }
    return std::string(text.substr(0, end));
}

// The fields of a header block as they are written.
struct HeaderFields {
    char status = ' ';
    long number = 0;  // the reply format carries the conference here
    std::string date;
    std::string time;
    std::string to;
    std::string from;
    std::string subject;
    std::string reference;
    std::size_t textBlocks = 0;
    std::uint16_t conference = 0;
};

// A header block: every field padded with blanks to its width and cut to it.
void PutHeader(const HeaderFields& fields, qwk::Block& block) {
    using L = qwk::HeaderLayout;
    auto put = [&block](qwk::Field field, std::string text) {
        PadBlanks(text, field.width);
        std::memcpy(block.data() + field.offset, text.data(), field.width);
    };
    put(L::Status, std::string(1, fields.status));
    put(L::Number, Decimal(fields.number));
    put(L::Date, fields.date);
    put(L::Time, fields.time);
    put(L::To, fields.to);
    put(L::From, fields.from);
    put(L::Subject, fields.subject);
    put(L::Password, "");
    put(L::ReferenceNumber, fields.reference);
    put(L::BlockCount, Decimal(static_cast<long>(fields.textBlocks + 1)));
    put(L::ActiveFlag, "\xE1");
    qwk::PutWord(block, L::Conference, fields.conference);
    qwk::PutWord(block, L::LogicalNumber, 1);
    put(L::NetTag, " ");
}

// `extras` are the reply's own.
HeaderFields ReplyHeader(const MessageHeader& reply, const MessageExtras& extras, std::size_t textBlocks) {
    HeaderFields fields{.status = reply.Status,
                        .number = reply.Conference,
                        .date = reply.Date.str(),
                        .time = reply.Time.str(),
                        .to = reply.WrittenTo(),
                        .from = reply.WrittenFrom(),
                        .subject = reply.Subject.str(),
                        .reference = reply.ReferenceNumber != 0 ? Decimal(reply.ReferenceNumber) : "",
                        .textBlocks = textBlocks,
                        .conference = reply.Conference};
    // The board takes a one-block record of status 'V' for a vote: an empty
    // reply never goes out as one.
    if (fields.status == 'V' && textBlocks == 0) fields.status = ' ';
    if (extras.Utf8()) {
        // Whole characters only: the long forms go in HEADERS.DAT.
        auto cut = [&](MessageExtras::Field field, const std::string& header) {
            const std::string_view whole = extras.Get(field);
            return CutUtf8(whole.empty() ? std::string_view(header) : whole, qwk::HeaderLayout::To.width);
        };
        fields.to = cut(MessageExtras::kTo, fields.to);
        fields.from = cut(MessageExtras::kFrom, fields.from);
        fields.subject = cut(MessageExtras::kSubject, fields.subject);
    }
    return fields;
}

// A vote's record: one block, status 'V', its conference in the number field.
HeaderFields VoteHeader(const QueuedVote& vote) {
    std::string date = "00-00-00";
    std::string time = "00:00";
    // WhenWritten begins yyyymmddhhmm.
    if (vote.written.size() >= 12) {
        const std::string_view w = vote.written;
        date = std::string(w.substr(4, 2)) + "-" + std::string(w.substr(6, 2)) + "-" + std::string(w.substr(2, 2));
        time = std::string(w.substr(8, 2)) + ":" + std::string(w.substr(10, 2));
    }
    return HeaderFields{.status = 'V',
                        .number = vote.conference,
                        .date = date,
                        .time = time,
                        .to = "",
                        .from = platform::EncodeCp437(vote.sender),
                        .subject = platform::EncodeCp437(vote.subject),
                        .reference = "",
                        .textBlocks = 0,
                        .conference = vote.conference};
}

// A reply's HEADERS.DAT section. The board refuses a message of a reply
// packet with HEADERS.DAT whose section is missing, so every reply has one;
// a UTF-8 reply's says so and gives its whole fields.
std::string HeaderSectionOf(std::uint64_t offset, const MessageHeader& reply, const MessageExtras& extras) {
    std::string section = "[" + Hex(offset) + "]\n";
    if (extras.Utf8()) {
        // The header's own field without the blanks that pad it.
        auto whole = [&](MessageExtras::Field field, const std::string& header) {
            const std::string_view value = extras.Get(field);
            return SectionValue(value.empty() ? std::string_view(header) : value);
        };
        section += "Utf8: true\n";
        section += "To: " + whole(MessageExtras::kTo, reply.WrittenTo()) + "\n";
        section += "Sender: " + whole(MessageExtras::kFrom, reply.WrittenFrom()) + "\n";
        section += "Subject: " + whole(MessageExtras::kSubject, reply.Subject.str()) + "\n";
    }
    section += "Conference: " + std::to_string(reply.Conference) + "\n\n";
    return section;
}

std::string ReadCompanion(const std::filesystem::path& path) {
    ReadOnlyFile file;
    if (!file.Open(path)) return {};
    std::string text(std::min(file.Size(), kMostCompanion), '\0');
    text.resize(file.ReadAt(0, text.data(), text.size()));
    return text;
}

}  // namespace

std::string ReplyStore::ReplyText(const MessageHeader& reply) const {
    const std::string* held = areas_.HeldText(reply);
    const std::string text = held != nullptr ? *held : std::string();
    // A UTF-8 reply's long fields go in HEADERS.DAT.
    if (!packet_.longFieldsInText || reply.extras_.Utf8()) return text;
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
    if (readOnly_ || replies == nullptr) return result;
    // Only a board that shows it reads them is sent votes and area changes.
    const bool votes = packet_.votingFile && !votes_.empty();
    const bool changes = packet_.longFieldsInText && !areaChanges_.empty();
    if (replies->First == nullptr && !votes && !changes) return result;
    const std::filesystem::path file = ReplyMessagePath();

    std::size_t size = kBlockSize;
    bool utf8 = false;
    std::vector<std::string> texts;
    for (const MessageHeader* r = replies->First; r != nullptr; r = r->Next) {
        texts.push_back(ReplyText(*r));
        utf8 = utf8 || r->extras_.Utf8();
        const std::size_t blocks = TextBlocksOf(texts.back().size());
        if (blocks > kMostTextBlocks) {
            result.status =
                platform::Status::Error("cannot write " + file.string() + ": a reply is too long for the reply format");
            return result;
        }
        size += (1 + blocks) * kBlockSize;
    }
    std::string bytes;
    bytes.reserve(size + (votes ? votes_.size() * kBlockSize : 0));
    qwk::Block block;
    block.fill(' ');
    qwk::PutText(block, {0, kBlockSize}, packet_.bbsId.view());
    bytes.append(block.data(), kBlockSize);
    // The board reads a UTF-8 reply as such from HEADERS.DAT; a packet of
    // CP437 replies alone goes without it, as before.
    std::string headers;
    std::size_t index = 0;
    for (const MessageHeader* r = replies->First; r != nullptr; r = r->Next) {
        const std::string& text = texts[index++];
        const std::size_t blocks = TextBlocksOf(text.size());
        if (utf8) headers += HeaderSectionOf(bytes.size(), *r, r->extras_);
        PutHeader(ReplyHeader(*r, r->extras_, blocks), block);
        bytes.append(block.data(), kBlockSize);
        bytes.append(text);
        bytes.append(blocks * kBlockSize - text.size(), ' ');
    }
    std::string voting;
    for (const QueuedVote& vote : votes ? votes_ : std::vector<QueuedVote>()) {
        voting += VotingSections(bytes.size(), vote);
        PutHeader(VoteHeader(vote), block);
        bytes.append(block.data(), kBlockSize);
    }
    std::string toDoor;
    if (changes)
        for (const AreaChange& change : areaChanges_) toDoor += ToDoorLine(change);

    // The files beside it first: a reply message file is only ever found
    // with the files its records name.
    companions_.clear();
    for (const auto& [name, text] :
         {std::pair{kVotingFile, &voting}, std::pair{kHeadersFile, &headers}, std::pair{kToDoorFile, &toDoor}}) {
        const std::filesystem::path path = KeptBesidePath(ReplyDirectory(), ReplyFileStem(packet_.bbsId.view()), name);
        if (text->empty()) {
            // One left from before goes; where none can be, none is.
            std::error_code error;
            if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
            if (!std::filesystem::remove(path, error) && error) {
                result.status = platform::Status::Error("cannot remove " + path.string() + ": " + error.message());
                return result;
            }
            continue;
        }
        result.status = platform::WriteFileAtomically(path, *text);
        if (!result.status) return result;
        companions_.push_back(PackedFile{.source = path, .name = std::string(name)});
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
    if (areas_.GetAreaCount() == 0)
        return platform::Status::Error("cannot read " + file.string() + ": no packet is loaded");
    const FileView view(in);
    const std::string_view bytes = view.bytes();

    // The files beside it: STEM.NAME where the queue is kept, NAME where an
    // old reply packet was unpacked (never a packet's own: it cannot plant
    // votes or area changes).
    const std::filesystem::path directory = file.parent_path();
    auto same = [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return !a.empty() && !b.empty() &&
               std::filesystem::absolute(a).lexically_normal() == std::filesystem::absolute(b).lexically_normal();
    };
    const bool unpacked = same(directory, oldReplies_.Directory());
    const bool kept = same(directory, ReplyDirectory());
    auto companion = [&](std::string_view name) {
        std::optional<std::filesystem::path> path;
        if (kept) path = platform::FindNoCase(directory, ReplyFileStem(packet_.bbsId.view()) + "." + std::string(name));
        if (unpacked) path = platform::FindNoCase(directory, name);
        return path ? ReadCompanion(*path) : std::string();
    };
    const Voting voting = Voting::Parse(companion(kVotingFile));
    std::map<std::uint64_t, const Ballot*> ballots;
    for (const Ballot& ballot : voting.Ballots())
        if (ballot.offset) ballots.emplace(*ballot.offset, &ballot);
    const std::string headersText = companion(kHeadersFile);
    HeadersIndex headers;
    headers.Index(headersText);

    AreaTable::Batch records;
    std::vector<QueuedVote> votes;
    std::int32_t number = NextReplyNumber();
    // Block 1 names the board; each reply is a header block and its text blocks.
    for (std::size_t at = kBlockSize; at + kBlockSize <= bytes.size();) {
        const std::span<const char, kBlockSize> header(bytes.data() + at, kBlockSize);
        const std::uint64_t offset = at;
        MessageHeader* record = areas_.NewRecord();
        record->FillFromBlock(header, &areas_.Pool());
        at += kBlockSize;
        // A vote: one block that VOTING.DAT names.
        if (record->Status == 'V' && qwk::DecimalValue(record->BlockCount.view()) == 1) {
            if (const auto found = ballots.find(offset); found != ballots.end()) {
                const Ballot& ballot = *found->second;
                QueuedVote vote;
                vote.conference =
                    static_cast<std::uint16_t>(ballot.conference >= 0 ? ballot.conference : record->Conference);
                vote.kind = ballot.answers ? VoteKind::Answers : ballot.up ? VoteKind::Up : VoteKind::Down;
                vote.answers = ballot.answers.value_or(0);
                vote.inReplyTo = ballot.inReplyTo;
                vote.subject = ballot.subject;
                vote.voteId = ballot.messageId;
                vote.sender = ballot.sender;
                vote.written = ballot.written;
                votes.push_back(std::move(vote));
            }
            RecordStore::Release(record);
            continue;
        }
        if (record->password_ == MessageHeader::PasswordKind::Elsewhere) {
            const std::string_view password = qwk::FieldBytes(header, qwk::HeaderLayout::Password);
            areas_.KeepPassword(*record, password.substr(0, password.find('\0')));
        }
        // Bytes 1 to 7 hold the conference here; the number is the model's own.
        record->Number = number++;
        // The whole text, however long: it goes back to the board when the
        // replies are written again.
        const std::size_t length =
            std::min(qwk::TextBlockCount(record->BlockCount.view()) * kBlockSize, bytes.size() - at);
        std::string text = qwk::TextFromBlocks(bytes.substr(at, length));
        const std::optional<HeaderSection> section = headers.Find(offset);
        if (section && section->utf8) {
            // A UTF-8 reply: the section holds its fields whole, the header
            // as much of them as it takes.
            MessageExtras extras;
            auto keep = [&](MessageExtras::Field field, const std::string& value, std::size_t width) {
                if (value.size() > width) extras.Set(field, value);
            };
            keep(MessageExtras::kTo, section->to, qwk::HeaderLayout::To.width);
            keep(MessageExtras::kFrom, section->from, qwk::HeaderLayout::From.width);
            keep(MessageExtras::kSubject, section->subject, qwk::HeaderLayout::Subject.width);
            extras.SetUtf8(true);
            record->SetExtras(std::move(extras));
        } else if (packet_.longFieldsInText) {
            // The kludge lines our writer put there become the long fields
            // again; only exactly those, so that text the user wrote stays.
            const KludgeBlock block = ParseKludgeBlock(text);
            const bool longTo = block.to.size() > qwk::HeaderLayout::To.width;
            const bool longFrom = block.from.size() > qwk::HeaderLayout::From.width;
            const bool longSubject = block.subject.size() > qwk::HeaderLayout::Subject.width;
            // A field too long to keep leaves the whole block in the text, which then goes back as it came.
            const bool fits =
                std::max({block.to.size(), block.from.size(), block.subject.size()}) <= MessageExtras::kMostField;
            if (block.length > 0 && (longTo || longFrom || longSubject) && fits &&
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
    for (QueuedVote& vote : votes) {
        // Numbered after those already queued, each keeping its own id.
        std::int32_t next = 0;
        for (const QueuedVote& queued : votes_) next = std::max(next, queued.number + 1);
        vote.number = next;
        votes_.push_back(std::move(vote));
    }
    for (const AreaChange& change : ParseToDoor(companion(kToDoorFile))) {
        const bool reset = change.kind == AreaChangeKind::Reset;
        std::erase_if(areaChanges_, [&](const AreaChange& queued) {
            return queued.conference == change.conference && (queued.kind == AreaChangeKind::Reset) == reset;
        });
        areaChanges_.push_back(change);
    }
    oldRepliesRead_ = true;
    return platform::Status::Ok();
}

}  // namespace packet
