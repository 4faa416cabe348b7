#pragma once
// The user's replies of an open packet: the "Replies" area of its table,
// adding, rewriting and numbering replies, the reply message file
// (BBSID.MSG) they are written to, its packing into the reply packet
// (BBSID.REP), and the replies read back from an old reply packet.
//
// Every reply file is named by ReplyFileStem of the BBS identifier: STEM.MSG
// and STEM.REP in the reply directory, and STEM.MSG in a fresh directory of
// its own, where an old reply packet unpacks (never the packet's, so that a
// packet cannot plant replies).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "packet/AreaTable.h"
#include "packet/KeptDraft.h"
#include "packet/PackJob.h"
#include "packet/PacketInfo.h"
#include "packet/ReplyPacket.h"
#include "packet/UnpackJob.h"
#include "platform/Status.h"

namespace packet {

class ReplyStore {
public:
    ReplyStore(AreaTable& areas, const PacketInfo& packet) : areas_(areas), packet_(packet) {}
    // Deletes the reply message file only once the reply packet holding it
    // has been made (Packing().Succeeded()), so that no reply is ever lost.
    ~ReplyStore();
    ReplyStore(const ReplyStore&) = delete;
    ReplyStore& operator=(const ReplyStore&) = delete;

    // --- Editing ---
    // A reply written in `area` (a conference), added to "Replies". Texts are
    // CP437 bytes; From, To and Subject are cut to 25 in the header, and a
    // longer one is kept whole as the reply's long field. False for a bad
    // index or a packet open read-only.
    bool AddReply(int area, bool isPrivate, std::int32_t reference, std::string_view from, std::string_view to,
                  std::string_view subject, std::string_view text);
    // The reply numbered `number` of "Replies" rewritten in place, as AddReply
    // would make it (the area, private flag, From, To, Subject and text); its
    // number, date, time, reference and place in the list stay. False when
    // there is no such reply or the area is bad.
    bool ReplaceReply(std::int32_t number, int area, bool isPrivate, std::string_view from, std::string_view to,
                      std::string_view subject, std::string_view text);
    // A Number for a new reply: one more than the highest in use in
    // "Replies", 0 while it is empty, so numbers stay unique after deletions.
    std::int32_t NextReplyNumber() const;
    // A packet open read-only (its board is open elsewhere): AddReply
    // refuses, and nothing is written or packed.
    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly() { readOnly_ = true; }

    // --- The reply files ---
    std::filesystem::path ReplyDirectory() const;
    std::filesystem::path ReplyMessagePath() const;
    // Where the next save puts the reply packet, and so where an old one is looked for.
    std::filesystem::path ReplyPacketPath() const;
    std::string OldReplyMessageName() const;
    // Writes "Replies" in the QWK reply format to ReplyMessagePath() through
    // a temporary file that is renamed into place only when complete. With
    // no reply nothing is written or changed (written 0, status ok).
    WriteReplyResult WriteReplyFile();
    // Keeps "Replies" on disk after every change (a reply saved, edited or
    // deleted): written to the reply message file at once, atomically, where
    // the next opening of this board's packet finds it and offers it back as
    // it offers an old reply packet; the file goes once no reply is left.
    // Nothing is written for a packet open read-only.
    platform::Status KeepQueued();
    // The reply message file last written; empty until one is.
    const std::filesystem::path& GetReplyFile() const { return replyFile_; }
    // Starts the packing of the reply message file last written into the
    // reply packet beside it (PackJob::Start).
    platform::Status PackReplies();
    PackJob& Packing() { return pack_; }
    const PackJob& Packing() const { return pack_; }

    // --- The message being written when the program was told to end ---
    // Kept for this board (KeptDraftPath), `area` an index of the table;
    // nothing for a packet open read-only or a bad area.
    platform::Status KeepDraft(int area, bool isPrivate, std::int32_t reference, std::string_view to,
                               std::string_view subject, std::string_view text) const;
    std::optional<KeptDraft> FindKeptDraft() const;
    void DiscardKeptDraft() const;

    // --- Old replies ---
    // Starts "Packers"/"PKUNZIP" with its arguments and `replyPacket` in a
    // fresh directory of its own, without waiting.
    platform::Status UnpackOldReplies(const std::filesystem::path& replyPacket);
    UnpackJob& OldRepliesUnpacking() { return oldReplies_; }
    // The old reply message file where the old reply packet was unpacked,
    // its name matched without regard to case.
    std::optional<std::filesystem::path> FindOldReplyMessage() const;
    // Once the unpacker has ended: whether it unpacked the old reply packet
    // and the reply message file is there; the reason otherwise.
    platform::Status OldRepliesStatus() const;
    // Ends that unpacker and removes what it left (after a failure, so that
    // it takes no room the saving needs).
    void DiscardOldReplies();
    // True when old replies were asked for (UnpackOldReplies, or
    // ReadOldReplies of a file) and none was read: saving must not replace
    // the reply packet that holds them without the user's word.
    bool OldRepliesMissing() const { return oldRepliesWanted_ && !oldRepliesRead_; }
    void MarkOldRepliesWanted() { oldRepliesWanted_ = true; }
    // Adds the replies of an old reply message file to "Replies", fields as
    // a packet's messages are read but numbered as new replies; each keeps
    // its whole text, however long, since it goes back to the board. The
    // status tells when the file could not be opened; "Replies" then stays
    // as it was.
    platform::Status ReadOldReplies(const std::filesystem::path& file);

private:
    const AreaRecord* RepliesArea() const { return areas_.GetArea(areas_.RepliesArea()); }
    void FillReply(MessageHeader& record, int area, bool isPrivate, std::string_view from, std::string_view to,
                   std::string_view subject, std::string_view text) const;
    // A reply's text as it goes to the board: when the packet takes long
    // fields in the text, the kludge lines of a To or Subject longer than the
    // header holds come first.
    std::string ReplyText(const MessageHeader& reply) const;

    AreaTable& areas_;
    const PacketInfo& packet_;
    std::filesystem::path replyFile_;
    PackJob pack_;
    UnpackJob oldReplies_;
    bool readOnly_ = false;
    bool oldRepliesWanted_ = false;
    bool oldRepliesRead_ = false;
};

}  // namespace packet
