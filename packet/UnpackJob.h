#pragma once
// One run of the unpacker into a directory of its own: a packet, an old
// reply packet, or the check of a reply packet just made. The job holds the
// directory, the running (or ended) child and its command line; the
// directory goes with the job, with all the unpacker left there.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/BuiltinArchiver.h"
#include "platform/Leftovers.h"
#include "platform/Process.h"
#include "platform/Status.h"

namespace packet {

class UnpackJob {
public:
    UnpackJob() = default;
    // Stops a built-in unpacker (which writes from its own thread), then
    // removes the directory.
    ~UnpackJob();
    UnpackJob(const UnpackJob&) = delete;
    UnpackJob& operator=(const UnpackJob&) = delete;

    // Makes a fresh directory (MakeUnpackDirectory) unless the job has one
    // already, and starts "Packers"/"PKUNZIP" with its arguments and
    // `archive` there, without waiting. A relative `archive` is taken from
    // our working directory, not the unpacker's. `knownSize`: as StartUnpacker.
    platform::Status Start(const std::filesystem::path& archive, std::uint64_t knownSize = 0);
    // What the last Start answered.
    const platform::Status& StartStatus() const { return startStatus_; }
    // The display form of the unpacker's command line ("%s %s %s").
    const std::string& CommandLine() const { return commandLine_; }
    // The running (or ended) unpacker; null when none was started.
    platform::ChildProcess* Child() { return child_.get(); }
    // Where it unpacks; empty before Start and after RemoveDirectory.
    const std::filesystem::path& Directory() const { return directory_; }
    // True once the unpacker has ended, or when none was started.
    bool Ended() { return !child_ || child_->HasEnded(); }
    // Once it has ended: why it did not start, or what its end means
    // (UnpackerOutcome, naming `display`, the command line when empty).
    platform::Status Outcome(std::string_view display = {}) const;
    // What the built-in unpacker left out, once it has ended (nothing for an
    // outside one), and why it left out the file `name` (any case).
    std::vector<SkippedEntry> LeftOut() const { return SkippedBy(child_.get()); }
    std::optional<std::string> WhyLeftOut(std::string_view name) const { return WhySkipped(child_.get(), name); }
    // Ends a running unpacker at once.
    void Kill();
    // Removes the directory with what it holds.
    void RemoveDirectory();
    // Lets go of the child (without stopping it) and removes the directory:
    // the job is as before Start.
    void Clear();

private:
    std::filesystem::path directory_;
    platform::HeldLock directoryLock_;  // the directory is ours while it lives
    std::string commandLine_;
    std::unique_ptr<platform::ChildProcess> child_;
    platform::Status startStatus_;
};

// True when `directory` holds CONTROL.DAT and MESSAGES.DAT (in any case)
// that can be opened: what an unpacked packet must hold.
bool HoldsPacketFiles(const std::filesystem::path& directory);

// Whether `archive` opens as a packet: read through by the built-in unpacker
// without writing (CheckPacketArchive); what that refuses, where the settings
// name an outside unpacker, unpacked by it as opening would (an UnpackJob,
// whose directory goes afterwards). It must unpack and hold CONTROL.DAT and
// MESSAGES.DAT. The reason when it does not ("ARCHIVE holds no CONTROL.DAT
// and MESSAGES.DAT at its root", or the unpacker's failure). Blocks until
// the check has ended.
platform::Status CheckOpensAsPacket(const std::filesystem::path& archive);

}  // namespace packet
