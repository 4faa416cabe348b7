#include "tools/dump/PacketLoading.h"

#include <filesystem>
#include <string>
#include <thread>

#include "packet/ReadOnlyFile.h"

namespace dump {

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

std::string Ending(const platform::Process& archiver) {
    const int status = archiver.ExitStatus().value_or(-1);
    std::string ending = "ended";
    if (status > 128) {
        ending += " by signal " + std::to_string(status - 128);
    } else if (status != -1) {
        ending += " with exit status " + std::to_string(status);
    }
    if (const std::string report = archiver.Report(); !report.empty()) ending += " (" + report + ")";
    return ending;
}

}  // namespace

platform::Status WaitForArchiver(platform::Process* archiver, const std::function<bool()>& ready,
                                 Clock::time_point deadline, std::string_view command, std::string_view what) {
    for (;;) {
        // The files count only once the archiver is done writing them.
        const bool ended = archiver == nullptr || archiver->HasEnded();
        if (ended && ready()) return platform::Status::Ok();
        if (ended) {
            return platform::Status::Error(std::string(command) + " " +
                                           (archiver ? Ending(*archiver) : "did not start") + " without " +
                                           std::string(what));
        }
        if (Clock::now() >= deadline) {
            return platform::Status::Error(std::string(command) + " is still running and " +
                                           std::string(what) + " did not appear in time");
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

platform::Status LoadPacket(packet::MessageData& model, Clock::time_point deadline) {
    if (!model.StartStatus()) return model.StartStatus();
    platform::Status status =
        WaitForArchiver(model.Unpacker(), [&] { return model.HasPacketFiles(); }, deadline,
                        model.UnpackCommandLine(), "CONTROL.DAT and MESSAGES.DAT");
    if (!status) return status;
    if (!(status = model.ReadControlFile())) return status;
    if (!(status = model.ReadMessageFile())) return status;
    model.FindAttachments();
    return platform::Status::Ok();
}

platform::Status LoadOldReplies(packet::MessageData& model, Clock::time_point deadline) {
    const std::filesystem::path replyPacket = model.ReplyPacketPath();
    // As the loading sequence asks: can it be opened for reading?
    if (packet::ReadOnlyFile file; !file.Open(replyPacket)) return platform::Status::Ok();

    platform::Status status = model.UnpackOldReplies(replyPacket);
    if (!status) return status;
    status = WaitForArchiver(model.OldRepliesUnpacker(), [&] { return model.FindOldReplyMessage().has_value(); },
                             deadline, model.OldRepliesCommandLine(), model.OldReplyMessageName());
    if (!status) return status;
    return model.ReadOldReplies(*model.FindOldReplyMessage());
}

platform::Status SaveReplies(packet::MessageData& model, Clock::time_point deadline) {
    const packet::WriteReplyResult written = model.WriteReplyFile();
    if (written.Failed()) return written.status;
    if (written.NothingToWrite()) return platform::Status::Error("there are no replies to pack");
    if (platform::Status started = model.PackReplies(); !started) return started;
    return WaitForArchiver(model.Packer(), [&] { return model.PackSucceeded(); }, deadline,
                           model.PackCommandLine(), "the reply packet " + model.ReplyPacketPath().string());
}

}  // namespace dump
