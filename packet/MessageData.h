#pragma once
// MessageData is one opened QWK packet: its area table (AreaTable: the
// conferences of CONTROL.DAT, then "Personal" and "Replies", with their
// message lists), where the windows stand in those lists (ListCursors), the
// user's name, the BBS identifier, and the packet's own temporary directory,
// which lives exactly as long as the model.
//
// The constructor makes the temporary directory and starts the unpacker
// without waiting. The loading sequence then waits for the unpacker's end and
// for CONTROL.DAT and MESSAGES.DAT, and calls ReadControlFile,
// ReadMessageFile and FindAttachments. Message texts are read from
// MESSAGES.DAT when they are first asked for (MessageText).
//
// Every operation answers a bad area index with a neutral result (0, -1,
// false or null).
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "packet/AreaTable.h"
#include "packet/FixedText.h"
#include "packet/ListCursors.h"
#include "packet/MessageHeader.h"
#include "packet/PacketInfo.h"
#include "packet/QwkFormat.h"
#include "packet/QwkeFiles.h"
#include "packet/ReadOnlyFile.h"
#include "packet/ReplyStore.h"
#include "packet/UnpackJob.h"
#include "platform/Status.h"

namespace packet {

using qwk::MbfToLong;

class MessageData {
public:
    // Keeps the packet path (made absolute), reads "Messages"/"Sort By",
    // then starts the unpacking. Check Unpacking().StartStatus().
    explicit MessageData(std::string_view packetPath);
    // Frees every record, empties and removes the temporary directory, and
    // deletes the reply message file only once the reply packet holding it
    // has been made (Packing().Succeeded()), so that no reply is ever lost.
    ~MessageData();
    MessageData(const MessageData&) = delete;
    MessageData& operator=(const MessageData&) = delete;

    // --- Unpacking (run by the constructor) ---
    // The packet's unpacking into its temporary directory: started by the
    // constructor into a fresh directory ZQWKAA.AAA, ZQWKAA.AAB, ... (owner
    // only) inside "Directories"/"tmp", without waiting.
    UnpackJob& Unpacking() { return unpack_; }
    const UnpackJob& Unpacking() const { return unpack_; }
    // Whether CONTROL.DAT and MESSAGES.DAT can both be opened in TempDir.
    bool HasPacketFiles() const;
    // Once the unpacker has ended: whether it unpacked the packet (its exit
    // status counts) and CONTROL.DAT and MESSAGES.DAT are there; the reason
    // otherwise. A packet that failed is never read.
    platform::Status UnpackStatus() const;
    // Drops what was read (the area table is empty afterwards) and removes
    // the temporary directory with all the unpacker left there at once,
    // rather than with the model.
    void DiscardUnpacked();

    // --- Reading the packet ---
    // Fills the area table from CONTROL.DAT and always adds "Personal" and
    // "Replies". The status tells when CONTROL.DAT could not be opened.
    platform::Status ReadControlFile();
    // Fills the conferences and "Personal" from the index files and
    // MESSAGES.DAT (without any index file: from MESSAGES.DAT alone). The
    // status tells when MESSAGES.DAT could not be opened.
    platform::Status ReadMessageFile();
    // Sets HasAttachment on every record (outside "Replies") whose Number
    // has a file NUMBER.ATT (any case) in TempDir.
    void FindAttachments();

    // --- Reading one area at a time ---
    // For a single pass over a packet of any size: what ReadMessageFile
    // does, except that it keeps of each message only where its header
    // lies, so the conferences and "Personal" have no records yet.
    platform::Status ListMessageFile();
    // After ListMessageFile: lets go of the records of the area loaded
    // before, then gives `area` the records ReadMessageFile and
    // FindAttachments would have given it, in the same order ("Replies"
    // keeps its own). Does nothing for a model read by ReadMessageFile.
    void LoadArea(int area);
    // The attachment file of a message number, when the packet holds one.
    std::optional<std::filesystem::path> AttachmentPath(std::int32_t number) const;
    // The record's attachment: the file a TOREADER.EXT ATTACH line names for
    // its conference and number, else NUMBER.ATT.
    std::optional<std::filesystem::path> AttachmentPath(const MessageHeader& record) const;

    // --- The areas and where the windows stand in their lists ---
    AreaTable& Areas() { return areas_; }
    const AreaTable& Areas() const { return areas_; }
    ListCursors& Cursors() { return cursors_; }
    const ListCursors& Cursors() const { return cursors_; }

    std::string CopyUserName() const { return info_.userName.str(); }
    std::filesystem::path CopyTempDir() const { return TempDir; }
    std::string_view GetBbsId() const { return info_.bbsId.view(); }
    std::string_view GetPacketDate() const { return info_.date.view(); }
    std::string_view GetPacketTime() const { return info_.time.view(); }
    const std::string& GetPacketPath() const { return info_.path; }
    // The record's text, lines separated by 0xE3. Read from MESSAGES.DAT on
    // first use, exactly as the message reader defines it (whole, as its
    // block count and the file's end allow); empty for null.
    const std::string& MessageText(const MessageHeader* record) const;
    // The same text without keeping it, for a pass over many messages (a
    // search): a copy of the kept text when there is one, else read now.
    std::string PeekText(const MessageHeader* record) const;
    // The header's password field (up to its first zero byte): read again
    // from MESSAGES.DAT, or the reply's own; empty for null.
    std::string Password(const MessageHeader* record) const;

    // --- Bulletins and news files (Bulletins.cpp) ---
    struct Bulletin {
        enum class Kind { Welcome, News, Goodbye, Numbered, NewFiles };
        Kind kind;
        std::string name;         // the file's name as the packet holds it
        std::string description;  // TOREADER.EXT's BULL line for a numbered bulletin; else empty
        std::filesystem::path path;
    };
    // The packet's screens that CONTROL.DAT names (welcome, news, goodbye),
    // its bulletins BLT-x.y in the order of their numbers, and NEWFILES.DAT:
    // those that are plain files in the packet.
    std::vector<Bulletin> Bulletins() const;
    // Whether the packet brings bulletins (a numbered one or NEWFILES.DAT):
    // boards send those only when they are new to the user.
    bool HasNewBulletins() const;
    // The file's bytes, at most kMostBulletin of them.
    static constexpr std::uint64_t kMostBulletin = 1024 * 1024;
    static platform::Status ReadBulletin(const std::filesystem::path& path, std::string& bytes);

    // --- Today's packets (Extensions.cpp) ---
    // A packet with TOREADER.EXT or HEADERS.DAT: replies may carry long To
    // and Subject as kludge lines.
    bool IsQwke() const { return info_.longFieldsInText; }
    // TOREADER.EXT's ALIAS; empty without one.
    const std::string& GetAlias() const { return info_.alias; }
    // The long fields, identifiers, character set and kludge block of a
    // record, read on first use (HEADERS.DAT before kludge lines); an empty
    // set for null or a record without any.
    const MessageExtras& Extras(const MessageHeader* record) const;
    bool IsUtf8(const MessageHeader* record) const { return Extras(record).Utf8(); }
    // Lets go of what Extras read for a record of MESSAGES.DAT (it is read
    // again when next asked for), for a pass over many messages that keeps
    // nothing; a reply keeps its own.
    void ForgetExtras(const MessageHeader* record) const;
    // The field as the user sees it, as the packet holds it: the long form
    // when the packet gives one, else the header field as the packet wrote
    // it (WrittenTo, WrittenFrom; its padding kept).
    std::string LongTo(const MessageHeader* record) const;
    std::string LongFrom(const MessageHeader* record) const;
    std::string LongSubject(const MessageHeader* record) const;
    // The same decoded to UTF-8 (UTF-8 messages as UTF-8, invalid bytes
    // U+FFFD; others CP437).
    std::string ShownTo(const MessageHeader* record) const;
    std::string ShownFrom(const MessageHeader* record) const;
    std::string ShownSubject(const MessageHeader* record) const;
    // The stored text without its kludge block, still the packet's bytes.
    std::string_view BodyText(const MessageHeader* record) const;
    // The text as the user sees it, UTF-8: the kludge block removed, lines
    // split at 0xE3 and at LF (qwk::ShownLines), each decoded as above,
    // joined by '\n'.
    std::string ShownText(const MessageHeader* record) const;
    // The same from the record's stored text given (PeekText), for a pass
    // over many messages that keeps no text.
    std::string ShownText(const MessageHeader* record, std::string_view text) const;
    // Bytes of the message's character set as UTF-8.
    std::string Decode(const MessageHeader* record, std::string_view bytes) const;

    // --- The replies ---
    ReplyStore& Replies() { return replies_; }
    const ReplyStore& Replies() const { return replies_; }
    // Removes every record of the area whose Number equals `number`; the
    // area then has no current record.
    void DeleteMessage(int area, std::int32_t number);

private:
    bool ValidArea(int area) const { return areas_.ValidArea(area); }
    // AreaTable::AddUnlistedAreas, the flags of TOREADER.EXT applied to them.
    int AddUnlistedAreas(const std::vector<std::uint16_t>& numbers);
    void ApplyAreaFlags();
    void ReadExtensionFiles();
    MessageExtras ReadExtras(const MessageHeader& record) const;
    // The file a TOREADER.EXT ATTACH line names for the record, when present.
    std::optional<std::filesystem::path> AttachedFile(const MessageHeader& record) const;
    void FreeRecords();
    using Batch = AreaTable::Batch;
    using Batches = std::vector<Batch>;
    // ReadMessageFile, or (keep false) ListMessageFile. The message reader
    // finds each area's messages in two ways: from the index files, or by
    // walking MESSAGES.DAT.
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
    // Walks MESSAGES.DAT header by header, as the message reader does
    // without index files, and hands `found` each message with its fields:
    // a record of the store that `found` keeps when `keep`, else one that
    // lasts until the next message.
    void ScanMessageFile(BlockWindow& messages, bool keep, const ScanFound& found);
    // The header blocks of each area's messages, in the order the message
    // reader finds them (a list for each of `indexes`), from the index files.
    using BlockLists = std::vector<std::vector<std::uint32_t>>;
    BlockLists ListIndexFiles(std::uint64_t mostEntries,
                              const std::vector<std::optional<std::filesystem::path>>& indexes) const;
    // The records of the listed headers, a batch per list, read in file
    // order; votes and headers that cannot be read are left out.
    void ReadListedHeaders(BlockWindow& messages, const BlockLists& lists, Batches& batches, RecordStore& store,
                           TextPool& pool);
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
    // The numbers of the files NUMBER.ATT of TempDir, ascending.
    std::vector<std::int32_t> AttachmentNumbers() const;
    void MarkAttachments(int area, const std::vector<std::int32_t>& numbers);
    std::string ReadText(const MessageHeader& record) const;
    PacketInfo info_;
    // ListMessageFile's lists, one for each area before "Replies" (empty
    // when the model was read whole), and the records of the one area
    // LoadArea holds, apart from the replies' own.
    BlockLists listed_;
    bool areaByArea_ = false;
    TextPool areaPool_;
    RecordStore areaStore_;
    std::array<std::string, 3> screenFiles_;  // CONTROL.DAT's welcome, news and goodbye file names
    AreaTable areas_;
    ListCursors cursors_{areas_};

    UnpackJob unpack_;
    const std::filesystem::path& TempDir = unpack_.Directory();
    // MESSAGES.DAT, kept open from ReadMessageFile on for the texts.
    ReadOnlyFile messages_;
    // TOREADER.EXT and HEADERS.DAT.
    ToReaderFile toReader_;
    HeadersIndex headers_;

    ReplyStore replies_{areas_, info_};
};

}  // namespace packet
