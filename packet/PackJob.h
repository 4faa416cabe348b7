#pragma once
// The making of a reply packet: the packer's run, then an unpacker that
// checks the packet it made, and the earlier reply packet kept aside until
// the new one has been found sound.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packet/UnpackJob.h"
#include "platform/Leftovers.h"
#include "platform/Process.h"
#include "platform/Status.h"

namespace packet {

// A file of the reply packet beside the reply message file: where it is,
// and its name in the reply packet.
struct PackedFile {
    std::filesystem::path source;
    std::string name;
};

class PackJob {
public:
    // Keeps the reply packet beside `replyFile` (STEM.REP) in
    // BackupDirectory() and deletes it, then starts "Packers"/"PKZIP" with
    // its arguments, the reply packet and `replyFile` named without a
    // directory, in the reply file's directory, so that the file is stored
    // at the archive's root whatever the arguments; without waiting. Fails,
    // changing nothing, when the backup cannot be made.
    // With `extras` the files are copied under their names into a fresh
    // directory of the packing's own and packed from there, and the check
    // compares each of them too.
    platform::Status Start(const std::filesystem::path& replyFile, std::string_view stem,
                           std::vector<PackedFile> extras = {});
    // The display form of the packer's command line ("%s %s %s %s").
    const std::string& CommandLine() const { return commandLine_; }
    // The running (or ended) child: the packer, then the unpacker that
    // checks its work. Null when none was started.
    platform::ChildProcess* Child();
    // Polls; true once the packing is over (or none was started). When the
    // packer has ended well, the new reply packet is unpacked with the
    // configured unpacker into a scratch directory and its reply message
    // file compared byte for byte with the one written; only then has the
    // packing succeeded. On any failure the new reply packet is removed and
    // the earlier one put back from its backup.
    bool Ended();
    // Whether the reply packet was made and checked.
    bool Succeeded() const { return state_ == State::Done; }
    // Why the packing failed; ok while it runs or once it has succeeded.
    const platform::Status& Status() const { return status_; }
    // Ends the packing at once (the running child killed): it has failed.
    void Cancel();
    // Where Start kept the earlier reply packet; empty when there was none.
    const std::filesystem::path& Backup() const { return backup_; }
    // Forgets a packing done before (the reply file has changed since).
    void Reset();

private:
    void CheckPackedFile();
    void FinishCheck();
    void Fail(platform::Status reason);
    platform::Status Stage();
    void RemoveStaging();

    enum class State { None, Packing, Checking, Done, Failed };
    std::string commandLine_;
    std::unique_ptr<platform::ChildProcess> packer_;
    std::filesystem::path replyFile_;   // the reply message file packed
    std::filesystem::path packedFile_;  // the reply packet the packer makes
    UnpackJob check_;                   // unpacks the new reply packet
    std::filesystem::path backup_;
    std::vector<PackedFile> extras_;  // packed beside it, from staging_
    std::filesystem::path staging_;
    platform::HeldLock stagingLock_;
    State state_ = State::None;
    platform::Status status_;
};

}  // namespace packet
