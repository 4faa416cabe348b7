/*
 * Runs the making of a reply packet as a state machine that the caller drives by polling. Start
 * puts the earlier packet aside and launches the packer; Ended moves from Packing to Checking when
 * the packer has done well, and to Done when the unpacked files match what was written. Failures
 * after the launch is attempted go through Fail, which clears the staging directory and puts the
 * backup back. The paths and the backup are shared by all these steps, so they must be set before
 * the packer starts.
 */
#include "packet/PackJob.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "packet/Archiver.h"
#include "packet/ReadOnlyFile.h"
#include "packet/ReplyPacket.h"
#include "platform/Files.h"

namespace packet {

// Copies the reply file under its own name and the extras under their packed names into one fresh
// directory. A failed copy removes the directory again, and Start returns before the earlier
// packet has been touched.
platform::Status PackJob::Stage() {
    if (platform::Status made = MakeUnpackDirectory(&staging_, &stagingLock_); !made) return made;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> copies{
        {replyFile_, staging_ / replyFile_.filename()}};
    for (const PackedFile& extra : extras_) copies.emplace_back(extra.source, staging_ / extra.name);
    for (const auto& [from, to] : copies) {
        std::error_code error;
        if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error)) {
            RemoveStaging();
            return platform::Status::Error("cannot copy " + from.string() + " to " + to.string() + ": " +
                                           error.message());
        }
    }
    return platform::Status::Ok();
}

// The lock is released last, so it is held as long as the directory exists. Calling this again
// does no harm: an empty staging_ skips the removal, and it also tells Start to pack from the
// reply file's own directory.
void PackJob::RemoveStaging() {
    if (!staging_.empty()) platform::RemoveTree(staging_);
    staging_.clear();
    stagingLock_.Release();
}

platform::Status PackJob::Start(const std::filesystem::path& replyFile, std::string_view stem,
                                std::vector<PackedFile> extras) {
    // Must come before the assignments below, since it clears packedFile_. It leaves backup_
    // alone, which is why that is cleared separately.
    Reset();
    backup_.clear();
    replyFile_ = replyFile;
    packedFile_ = replyFile;
    // The packet lies beside the reply file with only the extension changed: dir/BOARD.MSG gives
    // dir/BOARD.REP.
    packedFile_.replace_extension(".REP");
    extras_ = std::move(extras);
    // The board reads the files beside the reply message file by their own
    // names, which the reply directory keeps per board: they are packed
    // from a directory of this packing's own.
    if (!extras_.empty()) {
        if (platform::Status staged = Stage(); !staged) return staged;
    }
    // The earlier reply packet may hold replies this session never saw: it
    // is kept before anything replaces it.
    if (platform::Status kept = KeepBackup(packedFile_, stem, &backup_); !kept) return kept;
    // The board must never receive the replies of an earlier packet.
    if (::unlink(packedFile_.c_str()) != 0 && errno != ENOENT) {
        return platform::Status::Error(platform::DescribeError("cannot delete", packedFile_, errno));
    }
    std::vector<std::string> names;
    for (const PackedFile& extra : extras_) names.push_back(extra.name);
    platform::Status started = StartPacker(
        packedFile_, staging_.empty() ? replyFile_ : staging_ / replyFile_.filename(), &commandLine_, &packer_, names);
    if (!started) {
        // The earlier packet is already deleted here, so a plain return would lose it from its
        // place; Fail copies it back.
        Fail(started);
        return started;
    }
    state_ = State::Packing;
    return platform::Status::Ok();
}

// packer_ is kept after it has ended, so the check's child has to be asked first to get the one
// that is running.
platform::ChildProcess* PackJob::Child() { return check_.Child() != nullptr ? check_.Child() : packer_.get(); }

// States other than Packing and Checking give true at once, a failed packing included.
bool PackJob::Ended() {
    if (state_ == State::Packing) {
        if (!packer_->HasEnded()) return false;
        // This leaves the state at Checking or Failed; only a failure goes on to return true in
        // this same call.
        CheckPackedFile();
        // The check just started is awaited as the packer was: its end is
        // for a later call, so every save takes the same steps.
        if (state_ == State::Checking) return false;
    }
    if (state_ == State::Checking) {
        if (!check_.Ended()) return false;
        FinishCheck();
    }
    return true;
}

// A good outcome from the packer is not enough: the packet must also exist as a regular file
// before the check starts.
void PackJob::CheckPackedFile() {
    platform::Status packed = PackerOutcome(packer_.get(), commandLine_, packedFile_.parent_path());
    std::error_code error;
    if (packed && !std::filesystem::is_regular_file(packedFile_, error)) {
        packed = platform::Status::Error(commandLine_ + " ended without making " + packedFile_.string());
    }
    if (!packed) return Fail(packed);
    // Space-padded replies pack well: the check trusts the size it wrote.
    std::uint64_t written = std::filesystem::file_size(replyFile_, error);
    // The largest single size is wanted, not the sum: a reply file of 500 bytes with extras of 200
    // and 700 gives 700. An extra whose size cannot be read is passed over.
    for (const PackedFile& extra : extras_) {
        std::error_code ignored;
        const std::uint64_t size = std::filesystem::file_size(staging_ / extra.name, ignored);
        if (!ignored) written = std::max(written, size);
    }
    // When the reply file's size cannot be read, file_size gives the largest value of its type, so
    // 0 is passed in its place.
    if (platform::Status started = check_.Start(packedFile_, error ? 0 : written); !started) return Fail(started);
    state_ = State::Checking;
}

void PackJob::FinishCheck() {
    platform::Status checked = check_.Outcome("the check of " + packedFile_.string());
    if (checked) {
        const std::string name = replyFile_.filename().string();
        const auto unpacked = platform::FindNoCase(check_.Directory(), name);
        ReadOnlyFile made;
        ReadOnlyFile written;
        // The reason for leaving the file out is tested before the general case below, which would
        // otherwise hide it behind a message about the archive's root.
        if (const auto why = check_.WhyLeftOut(name); !unpacked && why) {
            checked =
                platform::Status::Error("the check of " + packedFile_.string() + " left out " + name + ": " + *why);
        } else if (!unpacked || !made.Open(*unpacked)) {
            checked = platform::Status::Error(packedFile_.string() + " holds no " + name +
                                              " at its root (the packer may have stored its directory)");
        } else if (platform::Status opened = written.Open(replyFile_); !opened) {
            checked = opened;
        } else if (FileView(made).bytes() != FileView(written).bytes()) {
            checked = platform::Status::Error(packedFile_.string() + " does not hold " + name + " as it was written");
        }
        // Extras are compared with their staged copies, the very files the packer was given, so a
        // source changed since then makes no difference. The first mismatch ends the loop and
        // keeps its message.
        for (const PackedFile& extra : extras_) {
            if (!checked) break;
            const auto packed = platform::FindNoCase(check_.Directory(), extra.name);
            ReadOnlyFile madeExtra;
            ReadOnlyFile writtenExtra;
            if (!packed || !madeExtra.Open(*packed) || !writtenExtra.Open(staging_ / extra.name) ||
                FileView(madeExtra).bytes() != FileView(writtenExtra).bytes())
                checked = platform::Status::Error(packedFile_.string() + " does not hold " + extra.name +
                                                  " as it was written");
        }
    }
    // Both directories hold files compared above, so they go only now, when the comparison is over
    // and its file objects are out of scope.
    check_.RemoveDirectory();
    RemoveStaging();
    if (!checked) return Fail(checked);
    state_ = State::Done;
}

// Errors in cleaning up are ignored, so status_ keeps the reason the packing failed.
void PackJob::Fail(platform::Status reason) {
    state_ = State::Failed;
    RemoveStaging();
    status_ = std::move(reason);
    // What the packer left is no reply packet to send; the earlier one goes back.
    std::error_code ignored;
    if (!packedFile_.empty()) std::filesystem::remove(packedFile_, ignored);
    // The backup is copied, not moved, so Backup() still names an existing file afterwards.
    // Without an earlier packet nothing is put back.
    if (!backup_.empty()) {
        std::filesystem::copy_file(backup_, packedFile_, std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

// Does nothing once the packing is over; otherwise Fail would delete a finished packet.
void PackJob::Cancel() {
    if (state_ != State::Packing && state_ != State::Checking) return;
    // The child is killed before the directories it may be using are removed.
    if (platform::ChildProcess* child = Child()) child->Kill();
    check_.RemoveDirectory();
    Fail(platform::Status::Error(commandLine_ + " was cancelled"));
}

// The backup path outlives a reset, so Backup() can still be asked until the next Start.
void PackJob::Reset() {
    packer_.reset();
    RemoveStaging();
    check_.Clear();
    packedFile_.clear();
    state_ = State::None;
    status_ = platform::Status::Ok();
}

}  // namespace packet
