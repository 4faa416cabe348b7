#pragma once
// The QWK packet format's reader: CONTROL.DAT, MESSAGES.DAT and the index
// files (NNN.NDX, PERSONAL.NDX), what today's packets add (TOREADER.EXT,
// HEADERS.DAT, the kludge block at the top of a text), attachments and
// bulletins, all in the directory the packet was unpacked to. Message texts
// are read from MESSAGES.DAT when they are first asked for.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packet/AreaTable.h"
#include "packet/PacketInfo.h"
#include "packet/PacketReader.h"
#include "packet/QwkFormat.h"
#include "packet/QwkeFiles.h"
#include "packet/ReadOnlyFile.h"

namespace packet {

class QwkReader final : public PacketReader {
public:
    // Reads the packet unpacked in `directory` (empty: none) into `areas`,
    // and what it says of itself into `packet`; the three outlive the reader.
    QwkReader(const std::filesystem::path& directory, AreaTable& areas, PacketInfo& packet)
        : directory_(directory), areas_(areas), info_(packet) {}

    // CONTROL.DAT and MESSAGES.DAT.
    bool HasPacketFiles() const override;
    std::string_view PacketFileNames() const override { return "CONTROL.DAT and MESSAGES.DAT"; }
    platform::Status ReadAreaList() override { return ReadControlFile(); }
    platform::Status ReadMessageList() override { return ReadMessageFile(); }
    platform::Status ListMessages() override { return ReadMessages(false); }
    bool LoadArea(int area) override;
    // A record has an attachment when its Number has a file NUMBER.ATT (any
    // case) in the directory, or TOREADER.EXT names one for it.
    void FindAttachments() override;
    void Reset() override;
    void Close() override { messages_.Close(); }
    // Read from MESSAGES.DAT, whole as its block count and the file's end allow.
    std::string ReadText(const MessageHeader& record) const override;
    // Read again from MESSAGES.DAT, or the kind of field the header had.
    std::string ReadPassword(const MessageHeader& record) const override;
    // HEADERS.DAT before kludge lines; an empty set for a record without any.
    MessageExtras ReadExtras(const MessageHeader& record) const override;
    MessageExtras ReadExtras(const MessageHeader& record, std::string_view text) const override;
    // MESSAGES.DAT mapped into memory; its texts come from it alone unless
    // HEADERS.DAT gives sections.
    std::unique_ptr<TextView> ViewTexts() const override;
    // The record's text within the whole of MESSAGES.DAT, `messages`, when
    // it is one run of it (TextView::Text).
    std::optional<std::string_view> TextIn(std::string_view messages, const MessageHeader& record) const;
    // The file a TOREADER.EXT ATTACH line names for its conference and
    // number, else NUMBER.ATT.
    std::optional<std::filesystem::path> AttachmentPath(const MessageHeader& record) const override;
    std::optional<std::filesystem::path> AttachmentPath(std::int32_t number) const override;
    // The screens that CONTROL.DAT names (welcome, news, goodbye), the
    // bulletins BLT-x.y in the order of their numbers with TOREADER.EXT's
    // descriptions, and NEWFILES.DAT: those that are plain files. When none
    // of the three screen lines names a file (a conference list longer or
    // shorter than its count says), the screens are the first three of the
    // last lines of the file that name a file of the packet other than its own.
    std::vector<Bulletin> Bulletins() const override;

    // The steps of ReadAreaList and ReadMessageList.
    // Fills the area table from CONTROL.DAT and always adds "Personal" and
    // "Replies", then reads TOREADER.EXT and HEADERS.DAT.
    platform::Status ReadControlFile();
    // Fills the conferences and "Personal" from the index files and
    // MESSAGES.DAT (without any index file: from MESSAGES.DAT alone).
    platform::Status ReadMessageFile() { return ReadMessages(true); }

private:
    // AreaTable::AddUnlistedAreas, the flags of TOREADER.EXT applied to them.
    int AddUnlistedAreas(const std::vector<std::uint16_t>& numbers);
    void ApplyAreaFlags();
    void ReadExtensionFiles();
    // The file a TOREADER.EXT ATTACH line names for the record, when present.
    std::optional<std::filesystem::path> AttachedFile(const MessageHeader& record) const;
    using Batch = AreaTable::Batch;
    using Batches = std::vector<Batch>;
    // ReadMessageList, or (keep false) ListMessages. Each area's messages
    // are found in one of two ways: from the index files, or by walking
    // MESSAGES.DAT.
    platform::Status ReadMessages(bool keep);
    // Where a message found by the scan goes: its area among the
    // conferences of the table (-1 for a conference the table lacks), and
    // whether "Personal" takes it as well.
    struct ScanPlace {
        int area = -1;
        bool personal = false;
    };
    using ScanFound =
        std::function<void(std::span<const char, qwk::kBlockSize> header, MessageHeader* record, ScanPlace place)>;
    // Walks MESSAGES.DAT header by header, as a packet without index files
    // is read, and hands `found` each message with its fields:
    // a record of the store that `found` keeps when `keep`, else one that
    // lasts until the next message.
    void ScanMessageFile(BlockWindow& messages, bool keep, const ScanFound& found);
    // The header blocks of each area's messages, in the order the message
    // reader finds them (a list for each of `indexes`), from the index files.
    using BlockLists = std::vector<std::vector<std::uint32_t>>;
    // What the check of the index files against MESSAGES.DAT found: the
    // lists with an entry that names no message header of their conference
    // (one past the end, one into a text), and whether MESSAGES.DAT holds a
    // message (other than a vote) that no list names.
    struct IndexCheck {
        std::vector<bool> failed;
        bool leavesOut = false;
        bool Clean() const { return !leavesOut && std::find(failed.begin(), failed.end(), true) == failed.end(); }
    };
    // Marks in `check` the lists with an entry that names no block of the
    // file, or a part entry.
    BlockLists ListIndexFiles(std::uint64_t mostEntries,
                              const std::vector<std::optional<std::filesystem::path>>& indexes,
                              IndexCheck& check) const;
    // Visits the listed headers in file order and hands `found` (when set)
    // each that can be read, with its list and its place there. With
    // `check` (the lists being one per conference, then "Personal"'s), only
    // a block that reads as a header of its list's conference is handed on;
    // the other entries are set to 0 and their lists marked, and the blocks
    // between the headers are followed for messages no list names.
    using ListedFound =
        std::function<void(std::uint32_t list, std::uint32_t slot, std::span<const char, qwk::kBlockSize> header)>;
    void WalkListed(BlockWindow& messages, BlockLists& lists, IndexCheck* check, const ListedFound& found);
    // The records of the listed headers, a batch per list, read in file
    // order; votes and headers that cannot be read are left out, and with
    // `check` the entries WalkListed refuses (then gone from `lists`).
    void ReadListedHeaders(BlockWindow& messages, BlockLists& lists, Batches& batches, RecordStore& store,
                           TextPool& pool, IndexCheck* check);
    // After a check that was not clean: each conference whose index failed
    // or left out some of its messages is read from a scan of MESSAGES.DAT
    // as well (its good entries and the scan's, in file order), "Personal"
    // when PERSONAL.NDX failed, and the conferences only the scan found get
    // areas of their own. Their names go to PacketInfo::mendedAreas.
    void MendFromScan(const IndexCheck& check, bool keep, BlockLists& lists, Batches& batches);
    template <typename PerArea, typename Others>
    void PlaceOthers(PerArea& perArea, Others& others);
    // A record of `store` with the header block's fields.
    MessageHeader* NewRecord(std::span<const char, qwk::kBlockSize> block, std::uint32_t headerBlock,
                             RecordStore& store, TextPool& pool);
    MessageHeader* NewRecord(std::span<const char, qwk::kBlockSize> block, std::uint32_t headerBlock) {
        return NewRecord(block, headerBlock, areas_.Store(), areas_.Pool());
    }
    // Whether the message's To names the user: CONTROL.DAT's name or
    // TOREADER.EXT's alias, without regard to case; the long To where the
    // header's fills its 25 characters and may be cut, else the header's.
    // Without `byHeaderName` a header To counts for the alias alone.
    bool AddressedToUser(const MessageHeader& record, bool byHeaderName) const;
    // Whether a packet with index files can hold messages to the user that
    // PERSONAL.NDX leaves out: to the alias, or to a name the header cuts.
    bool PersonalMayLackSome() const;
    // Those messages of the conferences added to "Personal": records of the
    // store (`batches`, records read) or header blocks (`lists`).
    void AddLeftOutPersonal(Batches& batches);
    void AddLeftOutPersonal(BlockLists& lists) const;
    // The numbers of the files NUMBER.ATT of the directory, ascending.
    std::vector<std::int32_t> AttachmentNumbers() const;
    void MarkAttachments(int area, const std::vector<std::int32_t>& numbers);
    // The kludge block from `text` when given, else from the text's start read now.
    MessageExtras ReadExtras(const MessageHeader& record, const std::string_view* text) const;

    const std::filesystem::path& directory_;
    AreaTable& areas_;
    PacketInfo& info_;
    // ListMessages's lists, one for each area before "Replies" (empty when
    // the packet was read whole), and the records of the one area LoadArea
    // holds, apart from the replies' own.
    BlockLists listed_;
    bool areaByArea_ = false;
    std::optional<std::vector<std::int32_t>> attachmentNumbers_;  // AttachmentNumbers, for LoadArea
    TextPool areaPool_;
    RecordStore areaStore_;
    std::array<std::string, 3> screenFiles_;  // CONTROL.DAT's welcome, news and goodbye file names
    std::vector<std::string> controlTail_;     // CONTROL.DAT's last 16 lines after the conference count
    // MESSAGES.DAT, kept open from ReadMessageFile on for the texts.
    ReadOnlyFile messages_;
    ToReaderFile toReader_;
    HeadersIndex headers_;
};

}  // namespace packet
