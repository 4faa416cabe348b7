#include "tools/dump/PacketLoading.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>

#include "packet/ReadOnlyFile.h"

namespace dump {

namespace {

// For a child without an end descriptor only.
constexpr std::chrono::milliseconds kPollInterval{50};

// Sleeps until `child` (null: none yet) ends or `deadline` comes, whichever
// is first: on the child's end descriptor, so that its end is seen at once.
void AwaitEnd(platform::ChildProcess* child, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    const int fd = child != nullptr ? child->EndDescriptor() : -1;
    if (fd < 0) {
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(left, kPollInterval));
        return;
    }
    pollfd end{fd, POLLIN, 0};
    const int wait = static_cast<int>(std::min<long long>(left.count(), INT_MAX));
    while (::poll(&end, 1, wait) < 0 && errno == EINTR) {
    }
}

}  // namespace

platform::Status WaitForArchiver(platform::ChildProcess* archiver, const std::function<platform::Status()>& outcome,
                                 Clock::time_point deadline, std::string_view command, std::string_view what) {
    for (;;) {
        // The files count only once the archiver is done writing them.
        if (archiver == nullptr || archiver->HasEnded()) return outcome();
        if (Clock::now() >= deadline) {
            // Given up: the archiver goes too, with whatever it started.
            archiver->Kill();
            return platform::Status::Error(std::string(command) + " is still running and " +
                                           std::string(what) + " did not appear in time");
        }
        AwaitEnd(archiver, deadline);
    }
}

platform::Status LoadPacket(packet::MessageData& model, Clock::time_point deadline) {
    if (!model.Unpacking().StartStatus()) return model.Unpacking().StartStatus();
    platform::Status status =
        WaitForArchiver(model.Unpacking().Child(), [&] { return model.UnpackStatus(); }, deadline,
                        model.Unpacking().CommandLine(), "CONTROL.DAT and MESSAGES.DAT");
    if (!status) {
        model.DiscardUnpacked();
        return status;
    }
    if (!(status = model.ReadControlFile())) return status;
    if (!(status = model.ListMessageFile())) return status;
    return platform::Status::Ok();
}

platform::Status LoadOldReplies(packet::MessageData& model, Clock::time_point deadline) {
    const std::filesystem::path replyPacket = model.Replies().ReplyPacketPath();
    // As the loading sequence asks: can it be opened for reading?
    if (packet::ReadOnlyFile file; !file.Open(replyPacket)) return platform::Status::Ok();

    platform::Status status = model.Replies().UnpackOldReplies(replyPacket);
    if (!status) return status;
    status = WaitForArchiver(model.Replies().OldRepliesUnpacking().Child(), [&] { return model.Replies().OldRepliesStatus(); }, deadline,
                             model.Replies().OldRepliesUnpacking().CommandLine(), model.Replies().OldReplyMessageName());
    if (!status) return status;
    return model.Replies().ReadOldReplies(*model.Replies().FindOldReplyMessage());
}

platform::Status SaveReplies(packet::MessageData& model, Clock::time_point deadline) {
    const packet::WriteReplyResult written = model.Replies().WriteReplyFile();
    if (written.Failed()) return written.status;
    if (written.NothingToWrite()) return platform::Status::Error("there are no replies to pack");
    if (platform::Status started = model.Replies().PackReplies(); !started) return started;
    // The packer, then the unpacker that checks its work.
    while (!model.Replies().Packing().Ended()) {
        if (Clock::now() >= deadline) {
            model.Replies().Packing().Cancel();
            return platform::Status::Error(model.Replies().Packing().CommandLine() + " is still running and the reply packet " +
                                           model.Replies().ReplyPacketPath().string() + " did not appear in time");
        }
        AwaitEnd(model.Replies().Packing().Child(), deadline);
    }
    return model.Replies().Packing().Succeeded() ? platform::Status::Ok() : model.Replies().Packing().Status();
}

}  // namespace dump
