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
#include <vector>

#include "packet/AreaTable.h"
#include "packet/KeptDraft.h"
#include "packet/PackJob.h"
#include "packet/PacketInfo.h"
#include "packet/ReplyExtras.h"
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
    // The same from UTF-8 texts, lines ending with '\n'. A reply that CP437
    // holds whole is stored as AddReply stores it (CP437, lines at 0xE3), so
    // it goes to the board as before; any other is kept as UTF-8, lines at
    // LF, and goes out marked UTF-8, which only a QWKE board takes: false,
    // nothing added, where CanCarry refuses it.
    bool AddUtf8Reply(int area, bool isPrivate, std::int32_t reference, std::string_view from, std::string_view to,
                      std::string_view subject, std::string_view text);
    bool ReplaceUtf8Reply(std::int32_t number, int area, bool isPrivate, std::string_view from, std::string_view to,
                          std::string_view subject, std::string_view text);
    // Whether the board can be sent this UTF-8 text (a reply's text or one
    // of its fields) without a character lost: every character has a CP437
    // form, or the packet is QWKE, whose board reads UTF-8 replies.
    bool CanCarry(std::string_view utf8) const;
    // A Number for a new reply: one more than the highest in use in
    // "Replies", 0 while it is empty, so numbers stay unique after deletions.
    std::int32_t NextReplyNumber() const;
    // A packet open read-only (its board is open elsewhere): AddReply
    // refuses, and nothing is written or packed.
    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly() { readOnly_ = true; }

    // --- Votes and area changes, queued beside the replies (ReplyExtras.h) ---
    // Whether the board reads votes from the reply packet: the packet has VOTING.DAT.
    bool TakesVotes() const { return packet_.votingFile; }
    // Whether it reads TODOOR.EXT's area changes: a QWKE packet.
    bool TakesAreaChanges() const { return packet_.longFieldsInText; }
    // An up- or down-vote on the message of `conference` whose Message-ID is
    // `messageId`; `subject` (UTF-8 when `utf8`) names it in the lists.
    // Allowed in a read-only area, as the board allows it. A vote queued
    // before on the same message is replaced. Refused, nothing changed, with
    // the reason: a packet without VOTING.DAT, a message without a
    // Message-ID, a conference the packet lacks, a packet open read-only.
    platform::Status QueueVote(std::uint16_t conference, std::string_view messageId, bool up, std::string_view subject,
                               bool utf8);
    // A ballot for `poll` choosing `answers` (counted from 0); refused as
    // above, and for no answer, more than the poll's MaxVotes, or an answer
    // it lacks. A ballot queued before for the same poll is replaced.
    platform::Status QueueBallot(const Poll& poll, const std::vector<int>& answers);
    // Takes the queued vote numbered `number` back; false when there is none.
    bool TakeBackVote(std::int32_t number);
    // The queued votes in the order they go to the board.
    const std::vector<QueuedVote>& QueuedVotes() const { return votes_; }
    // A subscription, a drop or a reset of a conference. A subscription and
    // a drop of the same area replace each other, a reset the reset before.
    // Refused, with the reason: not a QWKE packet, a conference the packet
    // lacks, a packet open read-only.
    platform::Status QueueAreaChange(const AreaChange& change);
    // Takes back the queued change of that kind for that conference (a
    // subscription or a drop for either of the two); false when there is none.
    bool TakeBackAreaChange(AreaChangeKind kind, std::int32_t conference);
    const std::vector<AreaChange>& AreaChanges() const { return areaChanges_; }
    // Empties the votes and area changes (the reply packet holding them was
    // sent: none may go to the board twice).
    void ForgetVotesAndAreaChanges() {
        votes_.clear();
        areaChanges_.clear();
    }
    // Whether anything at all is queued for the board: a reply, a vote or an area change.
    bool HasQueued() const;
    // The name a vote (or a reply) of the conference goes under: the alias
    // where the board posts under it, else the user's name (CP437).
    std::string SenderFor(std::uint16_t conference) const;

    // --- The reply files ---
    std::filesystem::path ReplyDirectory() const;
    std::filesystem::path ReplyMessagePath() const;
    // Where the next save puts the reply packet, and so where an old one is looked for.
    std::filesystem::path ReplyPacketPath() const;
    std::string OldReplyMessageName() const;
    // Writes "Replies" in the QWK reply format to ReplyMessagePath() through
    // a temporary file that is renamed into place only when complete, then
    // the queued votes (for a packet with VOTING.DAT) as one-block records,
    // and beside it what the reply packet carries with it: VOTING.DAT for
    // the votes, TODOOR.EXT for the area changes (a QWKE packet), and
    // HEADERS.DAT when a reply is UTF-8 (a section for every reply). With
    // nothing queued nothing is written or changed (written 0, status ok).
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

    platform::Status CanQueueVote(std::uint16_t conference) const;
    void KeepVote(QueuedVote vote);

    AreaTable& areas_;
    const PacketInfo& packet_;
    std::vector<QueuedVote> votes_;
    std::vector<AreaChange> areaChanges_;
    std::vector<PackedFile> companions_;  // written beside the reply message file last written
    std::filesystem::path replyFile_;
    PackJob pack_;
    UnpackJob oldReplies_;
    bool readOnly_ = false;
    bool oldRepliesWanted_ = false;
    bool oldRepliesRead_ = false;
};

}  // namespace packet
