/*
 * Moves a packet's conference messages into the archive with reading and storing on two threads.
 * PacketMessages walks the areas and fills one message per call; ReadAhead runs it on its own
 * thread and passes batches through a bounded queue; ImportPacket hands Archive::Store a callback
 * that takes messages from that queue. Once ReadAhead exists, the packet belongs to the reading
 * thread, so whatever else is needed from it is fetched before.
 */
#include "archive/PacketImport.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "find/MessageView.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "archive/KeptText.h"
#include "platform/Cp437.h"

namespace archive {

namespace {

std::string Utf8Of(const find::ShownText& text) {
    return text.utf8 ? text.bytes : platform::DecodeCp437(text.bytes);
}

// The messages of the conferences, one area loaded at a time.
class PacketMessages {
public:
    // The areas before the personal one are the conferences, so its index is also their number.
    explicit PacketMessages(packet::MessageData& packet)
        : packet_(packet), conferences_(packet.Areas().PersonalArea()) {}

    bool Next(ArchivedMessage& m) {
        // A loop rather than a test, because areas without an entry or without messages are passed
        // over until one has a first record.
        while (record_ == nullptr) {
            if (previous_ != nullptr) packet_.ForgetExtras(previous_);
            // Cleared so that the check after the loop does not forget the same message's extras
            // twice.
            previous_ = nullptr;
            if (++area_ >= conferences_) return false;
            packet_.LoadArea(area_);
            const packet::AreaRecord* entry = packet_.Areas().GetArea(area_);
            record_ = entry != nullptr ? entry->First : nullptr;
            areaName_ = entry != nullptr ? platform::DecodeCp437(entry->Name) : std::string();
        }
        if (previous_ != nullptr) packet_.ForgetExtras(previous_);
        const packet::MessageHeader& r = *record_;
        m.conference = r.Conference;
        m.area = areaName_;
        m.number = r.Number;
        m.reference = r.ReferenceNumber;
        m.date = std::string(r.Date.view());
        m.time = std::string(r.Time.view());
        m.written = packet::qwk::DateKey(m.date, m.time);
        m.from = Utf8Of(find::FieldOf(packet_, r, find::Field::From));
        m.to = Utf8Of(find::FieldOf(packet_, r, find::Field::To));
        m.subject = Utf8Of(find::FieldOf(packet_, r, find::Field::Subject));
        m.messageId = find::MessageIdOf(packet_, r);
        m.inReplyTo = find::InReplyToOf(packet_, r);
        m.status = r.Status;
        m.text = packet_.PeekText(&r);
        // Held to the text's size, because substr throws for a start beyond the end: a length of
        // 40 in a text of 25 bytes gives 25, an empty body.
        m.bodyStart = std::min<std::size_t>(packet_.Extras(&r).KludgeLength(), m.text.size());
        m.utf8 = packet::qwk::BodyIsUtf8(std::string_view(m.text).substr(m.bodyStart), packet_.IsUtf8(&r));
        m.body = Utf8Of(find::TextOf(packet_, r, m.text));
        // Compressing here puts that work on the reading thread and not on the one that stores.
        m.kept = keeper_.Keep(m.text);
        previous_ = record_;
        record_ = record_->Next;
        return true;
    }

private:
    packet::MessageData& packet_;
    const int conferences_;
    int area_ = -1;
    const packet::MessageHeader* record_ = nullptr;
    const packet::MessageHeader* previous_ = nullptr;
    std::string areaName_;
    TextKeeper keeper_;
};

// Reads the packet on a thread of its own while the archive stores what was
// read: storing is the longer half, so reading hides behind it.
class ReadAhead {
public:
    explicit ReadAhead(packet::MessageData& packet)
        : reader_([this, &packet](std::stop_token stop) { Read(packet, stop); }) {}

    bool Next(ArchivedMessage& m) {
        // `batch_` and `next_` are touched by the taking thread alone, so the lock is needed only
        // when a batch is used up, once for up to 256 messages. Both start empty, which makes the
        // first call fetch a batch.
        if (next_ == batch_.size()) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return !batches_.empty() || finished_; });
            // The wait ends with a batch or with the reader finished, so an empty queue here means
            // the end. Batches still queued when the reader finishes are handed out first.
            if (batches_.empty()) return false;
            batch_ = std::move(batches_.front());
            batches_.pop_front();
            next_ = 0;
            room_.notify_one();
        }
        m = std::move(batch_[next_++]);
        return true;
    }

private:
    static constexpr std::size_t kBatch = 256;
    // Bounds the memory: 8 batches of 256 are 2048 messages waiting, besides the batch being
    // filled and the one being handed out.
    static constexpr std::size_t kBatchesAhead = 8;

    void Read(packet::MessageData& packet, const std::stop_token& stop) {
        PacketMessages messages(packet);
        bool more = true;
        while (more && !stop.stop_requested()) {
            std::vector<ArchivedMessage> batch(kBatch);
            std::size_t filled = 0;
            while (filled < kBatch && (more = messages.Next(batch[filled]))) ++filled;
            // The last batch is cut to what was read: 300 messages make batches of 256 and 44.
            // With exactly 256, a second, empty batch follows and is not queued.
            batch.resize(filled);
            std::unique_lock lock(mutex_);
            // False means a stop was asked for while the queue was full. The stop comes from the
            // destructor, when no one waits for `finished_` any more.
            if (!room_.wait(lock, stop, [this] { return batches_.size() < kBatchesAhead; })) return;
            if (!batch.empty()) batches_.push_back(std::move(batch));
            ready_.notify_one();
        }
        std::lock_guard lock(mutex_);
        finished_ = true;
        ready_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable_any room_;  // woken by a stop too
    std::deque<std::vector<ArchivedMessage>> batches_;
    bool finished_ = false;
    std::vector<ArchivedMessage> batch_;
    std::size_t next_ = 0;
    // Last: it starts reading at once, and it is stopped and joined before
    // the rest goes.
    std::jthread reader_;
};

}  // namespace

platform::Result<ImportCount> ImportPacket(Archive& archive, packet::MessageData& packet,
                                           const ImportProgress& progress) {
    PacketInfo info;
    info.board = platform::DecodeCp437(packet.GetBbsId());
    info.name = std::filesystem::path(packet.GetPacketPath()).filename().string();
    info.date = platform::DecodeCp437(packet.GetPacketDate()) + " " + platform::DecodeCp437(packet.GetPacketTime());
    std::int64_t total = 0;
    const packet::AreaTable& areas = packet.Areas();
    // A negative count is taken as 0, so that it cannot lower the total.
    for (int area = 0; area < areas.PersonalArea(); ++area) total += std::max(areas.GetMessageCount(area), 0);
    std::int64_t done = 0;
    constexpr std::int64_t kProgressEvery = 1000;
    // If Store returns early, leaving this function stops and joins the reader, so the packet is
    // no longer in use when the caller gets it back.
    ReadAhead messages(packet);
    return archive.Store(info, [&](ArchivedMessage& m) {
        // Heard before a message is taken, so `done` is the number already handed over: 2500
        // messages give calls at 0, 1000 and 2000, with none at the end.
        if (progress && done % kProgressEvery == 0) progress(done, total);
        ++done;
        return messages.Next(m);
    });
}

}  // namespace archive
