/*
 * Keeps the user's replies as message records in the area table and carries them to and from disk.
 * Adding and replacing share one fill step, and KeepQueued then writes the list out or, once it is
 * empty, removes its file. replyFile_ ties the later steps together: packing refuses to start
 * while it is empty, and the destructor deletes that file only after packing has succeeded. Draft
 * and reply file names all come from one stem of the board's identifier.
 */
#include "packet/ReplyStore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/Files.h"
#include "platform/Settings.h"

namespace packet {

ReplyStore::~ReplyStore() {
    if (!replyFile_.empty() && pack_.Succeeded()) {
        // The error_code overloads keep a failed removal from throwing out of the destructor; a
        // file that cannot be deleted simply stays.
        std::error_code ignored;
        std::filesystem::remove(replyFile_, ignored);
        for (const PackedFile& companion : companions_) std::filesystem::remove(companion.source, ignored);
    }
}

std::int32_t ReplyStore::NextReplyNumber() const {
    const AreaRecord* replies = RepliesArea();
    const MessageHeader* first = replies != nullptr ? replies->First : nullptr;
    if (first == nullptr) return 0;
    // The whole list is walked, so its order does not matter: numbers 4, 9 and 6 give 10.
    std::int32_t highest = first->Number;
    for (const MessageHeader* r = first; r != nullptr; r = r->Next) highest = std::max(highest, r->Number);
    return highest + 1;
}

bool ReplyStore::AddReply(int area, bool isPrivate, std::int32_t reference, std::string_view from, std::string_view to,
                          std::string_view subject, std::string_view text) {
    if (!areas_.ValidArea(area) || readOnly_) return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[40];
    char time[40];
    // tm_mon counts from 0 and tm_year from 1900, so 5 March 2024 arrives as 2 and 124 and becomes
    // 03-05-24.
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);

    MessageHeader* record = areas_.NewRecord();
    record->Number = NextReplyNumber();
    record->Date = date;
    record->Time = time;
    record->password_ = MessageHeader::PasswordKind::Blank;
    record->ReferenceNumber = reference;
    record->ActiveFlag = ' ';
    record->NetTag = ' ';
    FillReply(*record, area, isPrivate, from, to, subject, text);
    const int replies = areas_.RepliesArea();
    areas_.Link(replies, record);
    areas_.Renumber(replies);
    return true;
}

// Writes just the fields that adding and replacing have in common, so ReplaceReply leaves number,
// date, time and reference alone. The area must already have passed ValidArea, since GetArea's
// result is dereferenced untested.
void ReplyStore::FillReply(MessageHeader& record, int area, bool isPrivate, std::string_view from, std::string_view to,
                           std::string_view subject, std::string_view text) const {
    areas_.KeepText(record, std::string(text));
    record.Status = isPrivate ? '+' : ' ';
    // A reply keeps its names as they were given.
    record.To = to;
    record.From = from;
    record.Subject = subject;
    record.Conference = static_cast<std::uint16_t>(areas_.GetArea(area)->Number);
    MessageExtras extras;
    // The arguments are measured, because the record's own fields have been cut by now. With the
    // capacity of 25, a 25-byte name fits and a 26-byte one is also kept whole here.
    if (to.size() > record.To.kCapacity) extras.Set(MessageExtras::kTo, to);
    if (from.size() > record.From.kCapacity) extras.Set(MessageExtras::kFrom, from);
    if (subject.size() > record.Subject.kCapacity) extras.Set(MessageExtras::kSubject, subject);
    record.SetExtras(std::move(extras));
}

bool ReplyStore::ReplaceReply(std::int32_t number, int area, bool isPrivate, std::string_view from, std::string_view to,
                              std::string_view subject, std::string_view text) {
    if (!areas_.ValidArea(area)) return false;
    MessageHeader* reply = areas_.Find(areas_.RepliesArea(), number);
    if (reply == nullptr) return false;
    FillReply(*reply, area, isPrivate, from, to, subject, text);
    return true;
}

platform::Status ReplyStore::KeepQueued() {
    if (readOnly_) return platform::Status::Ok();
    const WriteReplyResult written = WriteReplyFile();
    if (!written.NothingToWrite()) return written.status;
    // No reply is left: none may come back at the next start.
    const std::filesystem::path file = ReplyMessagePath();
    std::error_code error;
    // remove returns false both for a missing file and for a failure, but only a failure sets the
    // error, so a file that was never there is fine.
    if (!std::filesystem::remove(file, error) && error)
        return platform::Status::Error("cannot remove " + file.string() + ": " + error.message());
    // With the path gone, PackReplies refuses and the destructor has no file to delete. The early
    // returns above leave it set.
    replyFile_.clear();
    for (const std::string_view name : kKeptBeside) {
        std::error_code ignored;
        std::filesystem::remove(KeptBesidePath(ReplyDirectory(), ReplyFileStem(packet_.bbsId.view()), name), ignored);
    }
    return platform::Status::Ok();
}

platform::Status ReplyStore::KeepDraft(int area, bool isPrivate, std::int32_t reference, std::string_view to,
                                       std::string_view subject, std::string_view text) const {
    if (readOnly_ || !areas_.ValidArea(area)) return platform::Status::Ok();
    // The conference's own number is stored, as the area argument is merely an index into this
    // table.
    const KeptDraft draft{.conference = static_cast<std::int16_t>(areas_.GetArea(area)->Number),
                          .isPrivate = isPrivate,
                          .reference = reference,
                          .to = std::string(to),
                          .subject = std::string(subject),
                          .text = std::string(text)};
    return WriteKeptDraft(KeptDraftPath(ReplyFileStem(packet_.bbsId.view())), draft);
}

std::optional<KeptDraft> ReplyStore::FindKeptDraft() const {
    if (readOnly_) return std::nullopt;
    return ReadKeptDraft(KeptDraftPath(ReplyFileStem(packet_.bbsId.view())));
}

void ReplyStore::DiscardKeptDraft() const {
    std::error_code ignored;
    std::filesystem::remove(KeptDraftPath(ReplyFileStem(packet_.bbsId.view())), ignored);
}

std::filesystem::path ReplyStore::ReplyDirectory() const {
    return ReplyDirectoryFor(settings::Read(settings::ReplyPackets), packet_.path);
}

std::filesystem::path ReplyStore::ReplyMessagePath() const {
    return ReplyDirectory() / (ReplyFileStem(packet_.bbsId.view()) + ".MSG");
}

std::filesystem::path ReplyStore::ReplyPacketPath() const {
    return ReplyDirectory() / (ReplyFileStem(packet_.bbsId.view()) + ".REP");
}

std::string ReplyStore::OldReplyMessageName() const { return ReplyFileStem(packet_.bbsId.view()) + ".MSG"; }

std::optional<std::filesystem::path> ReplyStore::FindOldReplyMessage() const {
    if (oldReplies_.Directory().empty()) return std::nullopt;
    return platform::FindNoCase(oldReplies_.Directory(), OldReplyMessageName());
}

// Packs what was last written to disk, not the list in memory, so changes must be written before
// this call.
platform::Status ReplyStore::PackReplies() {
    if (replyFile_.empty()) return platform::Status::Error("no reply message file has been written");
    return pack_.Start(replyFile_, ReplyFileStem(packet_.bbsId.view()), companions_);
}

platform::Status ReplyStore::UnpackOldReplies(const std::filesystem::path& replyPacket) {
    // Set before the start is tried, so that even a failed start leaves OldRepliesMissing() true.
    oldRepliesWanted_ = true;
    return oldReplies_.Start(replyPacket);
}

void ReplyStore::DiscardOldReplies() {
    // The unpacker is ended first, as it could otherwise go on writing into the directory being
    // removed. The wanted mark stays, so unread replies still count as missing.
    oldReplies_.Kill();
    oldReplies_.RemoveDirectory();
}

platform::Status ReplyStore::OldRepliesStatus() const {
    // The unpacker's own failure is reported first, then a known reason for leaving the file out,
    // then its plain absence.
    if (platform::Status ended = oldReplies_.Outcome(); !ended) return ended;
    if (!FindOldReplyMessage()) {
        // Kept as it is: saving never replaces replies that were not read.
        if (const auto why = oldReplies_.WhyLeftOut(OldReplyMessageName())) {
            return platform::Status::Error("the old reply packet's " + OldReplyMessageName() +
                                           " was not unpacked: " + *why + "; the reply packet is kept as it is");
        }
        return platform::Status::Error("the old reply packet holds no " + OldReplyMessageName() + " at its root");
    }
    return platform::Status::Ok();
}

}  // namespace packet
