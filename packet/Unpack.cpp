// The packet's temporary directory and the unpacker run.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "packet/Archiver.h"
#include "packet/MessageData.h"
#include "packet/QwkReader.h"
#include "packet/UnpackJob.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace packet {

namespace {

std::filesystem::path SystemTemporaryDirectory() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::temp_directory_path(error);
    // temp_directory_path reports an error when, for example, TMPDIR names something that is not a
    // directory; /tmp is used then.
    return error ? std::filesystem::path("/tmp") : path;
}

// Candidate `index` of the names ZQWKAA.AAA, ZQWKAA.AAB, ... ZQWKZZ.ZZZ.
std::string CandidateName(long index) {
    std::string name = "ZQWKAA.AAA";
    // The index is written as a base-26 number, last letter first; place 6 is skipped because it
    // holds the dot. Index 27 gives B at 9 and B at 8, so ZQWKAA.ABB.
    for (int place : {9, 8, 7, 5, 4}) {
        name[place] = static_cast<char>('A' + index % 26);
        index /= 26;
    }
    return name;
}

// One value for each combination of the five letters, 11,881,376 in all; a larger index would wrap
// round to names already tried.
constexpr long kCandidates = 26L * 26 * 26 * 26 * 26;

}  // namespace

std::filesystem::path UnpackParentDirectory() {
    // An empty "tmp" names no directory here; the system's stands in for it.
    const std::string tmp = settings::Read(settings::Tmp);
    return tmp.empty() ? SystemTemporaryDirectory() : std::filesystem::path(tmp);
}

platform::Status MakeUnpackDirectory(std::filesystem::path* made, platform::HeldLock* lock) {
    const std::filesystem::path parent = UnpackParentDirectory();

    // Each candidate is taken by making it, never by looking first: in a
    // shared directory another user could plant a name between the two.
    int unheld = 0;
    for (long i = 0; i < kCandidates; ++i) {
        const std::filesystem::path candidate = parent / CandidateName(i);
        if (::mkdir(candidate.c_str(), 0700) == 0) {
            if (lock) {
                // A start cleaning up may have taken the fresh directory for
                // a leftover before it was held: then the next name.
                *lock = platform::HoldDirectoryAsOurs(candidate);
                if (!lock->Held()) {
                    const int why = errno;
                    ::rmdir(candidate.c_str());
                    if (++unheld < 10) continue;
                    return platform::Status::Error(platform::DescribeError("cannot lock", candidate, why));
                }
            }
            *made = candidate;
            return platform::Status::Ok();
        }
        if (errno != EEXIST) {
            return platform::Status::Error(platform::DescribeError("cannot create", candidate, errno));
        }
    }
    return platform::Status::Error("no free temporary directory name left in " + parent.string());
}

bool QwkReader::HasPacketFiles() const { return !directory_.empty() && HoldsPacketFiles(directory_); }

platform::Status MessageData::UnpackStatus() const {
    if (platform::Status ended = unpack_.Outcome(); !ended) return ended;
    if (!HasPacketFiles()) {
        return platform::Status::Error(info_.path + " holds no " + std::string(reader_->PacketFileNames()) +
                                       " at its root");
    }
    return platform::Status::Ok();
}

void MessageData::DiscardUnpacked() {
    FreeRecords();
    reader_->Close();
    unpack_.RemoveDirectory();
    replies_.OldRepliesUnpacking().RemoveDirectory();
}

}  // namespace packet
