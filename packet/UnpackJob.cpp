/*
 * Runs one unpacker in a directory of its own and turns its end into a status. Start makes the
 * directory and the child and keeps its answer in startStatus_, which Outcome reads before it
 * looks at the child. CheckOpensAsPacket puts a local job through the whole path: start, wait,
 * outcome, then a look at the files. The job's destructor cleans up whichever return is taken.
 */
#include "packet/UnpackJob.h"

#include <system_error>

#include "packet/Archiver.h"
#include "packet/BuiltinArchiver.h"
#include "packet/ReadOnlyFile.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace packet {

UnpackJob::~UnpackJob() {
    child_.reset();
    RemoveDirectory();
}

platform::Status UnpackJob::Start(const std::filesystem::path& archive, std::uint64_t knownSize) {
    child_.reset();
    commandLine_.clear();
    startStatus_ = platform::Status::Ok();
    // A second Start on the same job unpacks into the same directory, and nothing here empties it
    // first.
    if (directory_.empty()) {
        if (platform::Status made = MakeUnpackDirectory(&directory_, &directoryLock_); !made) return startStatus_ = made;
    }
    std::error_code error;
    // An empty path goes on as it is, and a path that cannot be made absolute is used as given.
    const std::filesystem::path absolute = archive.empty() ? archive : std::filesystem::absolute(archive, error);
    startStatus_ = StartUnpacker(error ? archive : absolute, directory_, &commandLine_, &child_, knownSize);
    return startStatus_;
}

platform::Status UnpackJob::Outcome(std::string_view display) const {
    if (!startStatus_) return startStatus_;
    return UnpackerOutcome(child_.get(), display.empty() ? std::string_view(commandLine_) : display, directory_);
}

void UnpackJob::Kill() {
    if (child_) child_->Kill();
}

void UnpackJob::RemoveDirectory() {
    // The lock is released last, so the directory is still ours while its files are being deleted.
    if (!directory_.empty()) platform::RemoveTree(directory_);
    directory_.clear();
    directoryLock_.Release();
}

void UnpackJob::Clear() {
    child_.reset();
    commandLine_.clear();
    startStatus_ = platform::Status::Ok();
    RemoveDirectory();
}

bool HoldsPacketFiles(const std::filesystem::path& directory) {
    for (const char* name : {"CONTROL.DAT", "MESSAGES.DAT"}) {
        const auto path = platform::FindNoCase(directory, name);
        ReadOnlyFile file;
        if (!path || !file.Open(*path)) return false;
    }
    return true;
}

platform::Status CheckOpensAsPacket(const std::filesystem::path& archive) {
    // The built-in unpacker reads the archive through without writing it: a
    // packet it takes opens. Only what it refuses is tried with the outside
    // unpacker the settings name, which may read formats it does not.
    platform::Status read = CheckPacketArchive(archive);
    // With the built-in archiver set, its refusal is final: there is no second unpacker to ask.
    if (read || settings::UsesBuiltinArchiver()) return read;
    UnpackJob job;
    if (platform::Status started = job.Start(archive); !started) return started;
    if (platform::ChildProcess* child = job.Child()) child->WaitForEnd();
    if (platform::Status unpacked = job.Outcome(); !unpacked) return unpacked;
    if (!HoldsPacketFiles(job.Directory()))
        return platform::Status::Error(archive.string() + " holds no CONTROL.DAT and MESSAGES.DAT at its root");
    return {};
}

}  // namespace packet
