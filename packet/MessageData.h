#pragma once
// MessageData is one open packet, and owns all of it:
// - the unpacking into the packet's own temporary directory (Unpacking()),
//   which lives exactly as long as the model;
// - the packet's format, a PacketReader (QWK's: QwkReader), which fills
// - the area table (Areas(): the conferences, then "Personal" and
//   "Replies", with their message lists) and what the packet says of itself;
// - where the windows stand in those lists (Cursors());
// - the user's replies, their files and their packing (Replies()).
// The windows see the table, the cursors, the replies and the fields and
// texts below, never the format.
//
// The constructor makes the temporary directory and starts the unpacker
// without waiting. The loading sequence then waits for the unpacker's end
// and for the packet's files, and calls ReadControlFile, ReadMessageFile and
// FindAttachments. Message texts are read from the packet when they are
// first asked for (MessageText).
//
// Every operation answers a bad area index with a neutral result (0, -1,
// false or null).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/AreaTable.h"
#include "packet/ListCursors.h"
#include "packet/MessageExtras.h"
#include "packet/MessageHeader.h"
#include "packet/PacketInfo.h"
#include "packet/PacketReader.h"
#include "packet/ReplyStore.h"
#include "packet/UnpackJob.h"
#include "platform/Status.h"

namespace packet {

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
    // Whether CONTROL.DAT and MESSAGES.DAT can both be opened in the temporary directory.
    bool HasPacketFiles() const { return reader_->HasPacketFiles(); }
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
    // has a file NUMBER.ATT (any case) in the temporary directory, or that
    // TOREADER.EXT names an attachment for.
    void FindAttachments() { reader_->FindAttachments(); }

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
    std::optional<std::filesystem::path> AttachmentPath(std::int32_t number) const {
        return reader_->AttachmentPath(number);
    }
    // The record's attachment: the file a TOREADER.EXT ATTACH line names for
    // its conference and number, else NUMBER.ATT.
    std::optional<std::filesystem::path> AttachmentPath(const MessageHeader& record) const {
        return reader_->AttachmentPath(record);
    }

    // --- The areas and where the windows stand in their lists ---
    AreaTable& Areas() { return areas_; }
    const AreaTable& Areas() const { return areas_; }
    ListCursors& Cursors() { return cursors_; }
    const ListCursors& Cursors() const { return cursors_; }

    std::string CopyUserName() const { return info_.userName.str(); }
    std::filesystem::path CopyTempDir() const { return unpack_.Directory(); }
    std::string_view GetBbsId() const { return info_.bbsId.view(); }
    std::string_view GetPacketDate() const { return info_.date.view(); }
    std::string_view GetPacketTime() const { return info_.time.view(); }
    const std::string& GetPacketPath() const { return info_.path; }
    // The areas whose index file did not match MESSAGES.DAT, read from a
    // scan of it instead (CP437 names); empty when every index was right.
    const std::vector<std::string>& MendedAreas() const { return info_.mendedAreas; }
    // The record's text, lines separated by 0xE3. Read from MESSAGES.DAT on
    // first use: the blocks after its header, as many as its block count and
    // the file's end allow; empty for null.
    const std::string& MessageText(const MessageHeader* record) const;
    // The same text without keeping it, for a pass over many messages (a
    // search): a copy of the kept text when there is one, else read now.
    std::string PeekText(const MessageHeader* record) const;
    // For one pass over many texts that keeps none (a search): each
    // record's text seen where it lies, while the view lives.
    class TextView {
    public:
        // The record's text as MessageText gives it, without reading or
        // copying; nullopt when it is not at hand so (PeekText reads it).
        std::optional<std::string_view> Text(const MessageHeader& record) const;
        // Whether the record's long fields and character set come from its
        // text alone (not so for a reply, which keeps its own).
        bool ExtrasInText(const MessageHeader& record) const {
            return record.headerBlock_ != 0 && stored_->ExtrasInTextOnly();
        }

    private:
        friend class MessageData;
        TextView(const MessageData& packet, std::unique_ptr<PacketReader::TextView> stored)
            : packet_(packet), stored_(std::move(stored)) {}
        const MessageData& packet_;
        std::unique_ptr<PacketReader::TextView> stored_;
    };
    TextView ViewTexts() const { return TextView(*this, reader_->ViewTexts()); }
    // The header's password field (up to its first zero byte): read again
    // from MESSAGES.DAT, or the reply's own; empty for null.
    std::string Password(const MessageHeader* record) const;

    // --- Bulletins and news files ---
    using Bulletin = packet::Bulletin;
    // The packet's screens that CONTROL.DAT names (welcome, news, goodbye),
    // its bulletins BLT-x.y in the order of their numbers, and NEWFILES.DAT:
    // those that are plain files in the packet.
    std::vector<Bulletin> Bulletins() const { return reader_->Bulletins(); }
    // Whether the packet brings bulletins (a numbered one or NEWFILES.DAT):
    // boards send those only when they are new to the user.
    bool HasNewBulletins() const;
    // Whether the bulletins differ from those of the last packet of the same
    // board that was asked (their names and bytes, as a digest per board in
    // $XDG_DATA_HOME/zyvqwk/bulletins/STEM.digest); this packet's become the
    // last ones. A digest that cannot be read counts as a change.
    bool BulletinsChanged() const;
    // The file's bytes, at most kMostBulletin of them.
    static constexpr std::uint64_t kMostBulletin = 1024 * 1024;
    static platform::Status ReadBulletin(const std::filesystem::path& path, std::string& bytes);

    // --- Fields and texts as the user sees them (MessageTexts.cpp) ---
    // A packet with TOREADER.EXT or HEADERS.DAT: replies may carry long To
    // and Subject as kludge lines.
    bool IsQwke() const { return info_.longFieldsInText; }
    // TOREADER.EXT's ALIAS; empty without one.
    const std::string& GetAlias() const { return info_.alias; }
    // The long fields, identifiers, character set and kludge block of a
    // record, read on first use (HEADERS.DAT before kludge lines); an empty
    // set for null or a record without any.
    const MessageExtras& Extras(const MessageHeader* record) const;
    // The same, read from the record's stored text given when not read yet.
    const MessageExtras& Extras(const MessageHeader* record, std::string_view text) const;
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
    // The same decoded to UTF-8 (UTF-8 messages, and fields that
    // qwk::LooksLikeUtf8, as UTF-8, invalid bytes U+FFFD; others CP437).
    std::string ShownTo(const MessageHeader* record) const;
    std::string ShownFrom(const MessageHeader* record) const;
    std::string ShownSubject(const MessageHeader* record) const;
    // The stored text without its kludge block, still the packet's bytes.
    std::string_view BodyText(const MessageHeader* record) const;
    // The text as the user sees it, UTF-8: the kludge block removed, lines
    // split at 0xE3 and at LF (qwk::ShownLines), decoded as UTF-8 when
    // qwk::BodyIsUtf8 (else CP437), joined by '\n'.
    std::string ShownText(const MessageHeader* record) const;
    // The same from the record's stored text given (PeekText), for a pass
    // over many messages that keeps no text.
    std::string ShownText(const MessageHeader* record, std::string_view text) const;
    // Bytes of the message's character set as UTF-8 (bytes that
    // qwk::LooksLikeUtf8 as UTF-8 in any message).
    std::string Decode(const MessageHeader* record, std::string_view bytes) const;

    // --- The replies ---
    ReplyStore& Replies() { return replies_; }
    const ReplyStore& Replies() const { return replies_; }
    // Removes every record of the area whose Number equals `number`; the
    // area then has no current record.
    void DeleteMessage(int area, std::int32_t number);

private:
    void FreeRecords();

    PacketInfo info_;
    AreaTable areas_;
    ListCursors cursors_{areas_};

    UnpackJob unpack_;
    // The packet's format.
    std::unique_ptr<PacketReader> reader_;

    ReplyStore replies_{areas_, info_};
};

}  // namespace packet
