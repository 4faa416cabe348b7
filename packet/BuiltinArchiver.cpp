/*
 * Unpacks, checks and packs archives inside the process, using libarchive to read and libzip to
 * write. Unpacking first derives size limits from the archive's own size, then walks the members
 * once, refusing, writing or skipping each, and ends in an outcome with a status, a report and the
 * members left out. Checking runs the same walk with no directory to write to. The Start functions
 * run these jobs in a worker thread that is polled, waited for and stopped through the interface
 * of a child process. The closing functions turn a run's skipped members into text for the user.
 */
#include "packet/BuiltinArchiver.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/eventfd.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/Files.h"
#include "platform/Leftovers.h"

namespace packet {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kArchiveRatio = 200;
// Far more than any packet holds (an index file per conference, attachments).
constexpr std::size_t kMostMembers = 65536;
constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kLongestName = NAME_MAX;
// A folder's own member: what it holds is named on its own.
constexpr char kDirectory[] = "it is a directory";

// The codes as an unzip's: 0 done, 2 an error in the archive's contents, 3 an archive that cannot be read.
enum ExitStatus { kDone = 0, kFailed = 2, kUnreadable = 3 };

// The text of zip_error_strerror belongs to the error object, so it is copied before
// zip_error_fini frees it.
std::string LibzipError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ArchiveError(archive* reader) {
    const char* text = archive_error_string(reader);
    std::string why = text != nullptr ? text : "unknown error";
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return why;
}

// The member's own name, after any folders.
std::string_view BaseName(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Goes by the base name, so SUB/messages.dat counts too. Finish relies on this to report a packet
// file that was refused for its path.
bool IsPacketFile(std::string_view name) {
    const std::string_view base = BaseName(name);
    return platform::EqualNoCase(base, "CONTROL.DAT") || platform::EqualNoCase(base, "MESSAGES.DAT");
}

// Sole owner of a file descriptor. A negative one stands for a failed open and is never closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failing close (a full disk on NFS) is seen.
    bool Close() {
        // The field is emptied before closing, so the destructor cannot close the same number
        // again after another thread has been given it. A second call answers true.
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Goes on after short writes and interrupted calls until every byte is out. On false, errno tells
// why, or is 0 when write took nothing; clearing it first keeps an older error from being
// reported.
bool WriteAll(int fd, const char* data, std::size_t size) {
    errno = 0;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Errors of the disk rather than of one member's name.
bool IsDiskError(int error) {
    // Member ends the walk on these, because the next member would meet the same trouble; another
    // creation error costs only the member concerned.
    return error == ENOSPC || error == EDQUOT || error == EIO || error == EROFS || error == EMFILE || error == ENFILE;
}

struct Reader {
    archive* handle = archive_read_new();
    ~Reader() { archive_read_free(handle); }
};

// The limits of one archive's unpacking.
struct Limits {
    std::uint64_t member;
    std::uint64_t total;
    bool byRatio;        // the member limit is the archive's size times the ratio
    std::uint64_t room;  // free bytes on the unpack directory's disk

    std::string TooLarge() const {
        if (byRatio) {
            return "it unpacks to more than " + std::to_string(kArchiveRatio) +
                   " times the archive's size (too compressed to trust)";
        }
        return "it is larger than " + std::to_string(member) + " bytes, more than a packet file can be";
    }
    std::string TooMuch() const {
        return "the archive unpacks to more than " + std::to_string(total) + " bytes" +
               (byRatio ? " (too compressed to trust)" : "");
    }
};

// Where the walk over an archive puts a member's bytes: a file of the
// unpack directory, or nowhere when only checking.
class Target {
public:
    // The descriptor is borrowed and must stay open as long as the target. With -1 every method
    // does nothing and reports success, so a check takes the same path through Member as an
    // unpacking.
    explicit Target(int directoryFd) : directoryFd_(directoryFd) {}
    // The errno of a failed creation; 0 when made.
    int Create(const std::string& name) {
        if (directoryFd_ < 0) return 0;
        // Opening relative to the directory's descriptor keeps the file in that directory even if
        // its path is renamed meanwhile. O_NOFOLLOW makes a link already standing under the name
        // an error instead of writing through it, and a plain file there is emptied.
        out_ = std::make_unique<Descriptor>(
            ::openat(directoryFd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        name_ = name;
        return out_->get() < 0 ? errno : 0;
    }
    int Write(const char* data, std::size_t size) {
        if (directoryFd_ < 0) return 0;
        // A write that takes nothing sets no errno: it counts as an I/O error.
        return WriteAll(out_->get(), data, size) ? 0 : (errno != 0 ? errno : EIO);
    }
    int Finish() {
        if (directoryFd_ < 0) return 0;
        const bool closed = out_->Close();
        return closed ? 0 : errno;
    }
    // For use only after a successful Create, since it deletes by the name stored there. It closes
    // the file first and also works after Finish.
    void Remove() {
        if (directoryFd_ < 0) return;
        out_.reset();
        ::unlinkat(directoryFd_, name_.c_str(), 0);
    }

private:
    int directoryFd_;
    std::unique_ptr<Descriptor> out_;
    std::string name_;
};

// Walks the archive's members, writing the plain files of its top level
// into `directoryFd` (-1: reading them through only).
class Walk {
public:
    Walk(const fs::path& archivePath, int directoryFd, const fs::path& directory, const std::atomic<bool>* cancel)
        : archivePath_(archivePath), directory_(directory), target_(directoryFd), cancel_(cancel) {}

    // To be called once per object: the result is moved out of outcome_ and the libarchive handle
    // is used up.
    UnpackOutcome Run(const Limits& limits) {
        limits_ = limits;
        archive* reader = reader_.handle;
        // Only these formats and filters are enabled, so anything else fails at the open or at the
        // first header and is reported as unreadable. The seekable ZIP reader works from the
        // central directory, which lets Pass go over ZIP members without inflating them.
        archive_read_support_format_zip_seekable(reader);
        archive_read_support_format_7zip(reader);
        archive_read_support_format_tar(reader);
        archive_read_support_filter_gzip(reader);
        archive_read_support_filter_bzip2(reader);
        if (archive_read_open_filename(reader, archivePath_.c_str(), 1 << 16) != ARCHIVE_OK)
            return Unreadable(ArchiveError(reader));
        buffer_.resize(kChunk);
        for (std::size_t count = 0;; ++count) {
            archive_entry* entry = nullptr;
            const int read = archive_read_next_header(reader, &entry);
            if (read == ARCHIVE_EOF) break;
            if (read == ARCHIVE_FATAL) {
                // A fatal error at the very first header means nothing could be read, giving
                // status 3. After three good headers it gives "damaged after 3 members" and status
                // 2, and the files already written stay listed.
                if (count == 0) return Unreadable(ArchiveError(reader));
                Damaged("it is damaged after " + std::to_string(count) + " members: " + ArchiveError(reader));
                break;
            }
            const std::string name = NameOf(entry);
            // Members 0 to 65535 are handled as usual. The next one is only named in the skipped
            // list, and the walk ends without looking further.
            if (count == kMostMembers) {
                outcome_.skipped.push_back(
                    {name, "the archive holds more than " + std::to_string(kMostMembers) + " members"});
                break;
            }
            // ARCHIVE_WARN still leaves a usable entry. Other non-fatal results lose this member
            // only, so the walk goes on to the next header.
            if (read != ARCHIVE_OK && read != ARCHIVE_WARN) {
                Skip(name, "it cannot be read: " + ArchiveError(reader));
                Damaged(name + ": it cannot be read: " + ArchiveError(reader));
                continue;
            }
            if (!Member(entry, name)) break;
        }
        return Finish();
    }

private:
    UnpackOutcome Unreadable(const std::string& why) {
        outcome_.exitStatus = kUnreadable;
        outcome_.report = "cannot unpack " + archivePath_.string() + ": " + why;
        return std::move(outcome_);
    }
    void Damaged(std::string what) {
        // Only the first damage is kept for the report; later ones still appear as reasons in the
        // skipped list.
        if (damaged_.empty()) damaged_ = std::move(what);
    }
    void Skip(const std::string& name, std::string reason) { outcome_.skipped.push_back({name, std::move(reason)}); }
    // A fault that ends the walk.
    bool Stop(std::string why) {
        stop_ = std::move(why);
        return false;
    }

    static std::string NameOf(archive_entry* entry) {
        const char* name = archive_entry_pathname(entry);
        if (name == nullptr) name = archive_entry_pathname_utf8(entry);
        // The size test leaves a bare "./" as it is, so Refusal sees its trailing slash and calls
        // it a directory instead of a member without a name. "./A.DAT" becomes "A.DAT".
        std::string_view view = name != nullptr ? name : "";
        // tar run on "." names its files ./NAME: still the top level.
        while (view.starts_with("./") && view.size() > 2) view.remove_prefix(2);
        return std::string(view);
    }

    // Why a member is no file of a packet; empty when it is one.
    std::string Refusal(archive_entry* entry, std::string_view name) const {
        if (name.empty()) return "it has no name";
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR || name.back() == '/' || name.back() == '\\') return kDirectory;
        if (name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..") return "it has a path";
        if (type == AE_IFLNK || archive_entry_hardlink(entry) != nullptr) return "it is a link";
        if (type != AE_IFREG) return "it is not a plain file";
        if (archive_entry_is_encrypted(entry)) return "it is encrypted";
        if (name.size() > kLongestName) return "its name is longer than " + std::to_string(kLongestName) + " bytes";
        // Turns a member away early by its declared size. ReadData counts the real bytes as well,
        // because the declaration may be absent or wrong.
        if (archive_entry_size_is_set(entry) && static_cast<std::uint64_t>(archive_entry_size(entry)) > limits_.member)
            return limits_.TooLarge();
        // The first file of a name wins, without regard to case. Only whole files are in this
        // list, so a later copy can still replace one that turned out damaged.
        for (const std::string& earlier : outcome_.written) {
            if (platform::EqualNoCase(earlier, name)) return "the archive holds a file of this name already";
        }
        return {};
    }

    std::string NoRoom(const std::string& name, std::uint64_t needed) const {
        return "there is not enough free space in " + directory_.parent_path().string() + " to unpack " +
               archivePath_.string() + ": " + name + " needs " + std::to_string(needed) + " bytes, " +
               std::to_string(limits_.room) + " were free";
    }

    // Reads one member's data in chunks, handing them to `take` (which
    // answers false to stop), and tells how the reading ended.
    enum class Read { Whole, Stopped, Damaged, TooLarge };
    // A member passed over (`keep` false) is read to its end whatever its size.
    template <typename Take>
    Read ReadData(bool keep, Take take) {
        std::uint64_t size = 0;
        for (;;) {
            // Looked at before each chunk, so a stop takes effect after at most 1 MiB more of
            // data.
            if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
                stop_ = "unpacking was stopped";
                return Read::Stopped;
            }
            const la_ssize_t n = archive_read_data(reader_.handle, buffer_.data(), buffer_.size());
            if (n < 0) return Read::Damaged;
            if (n == 0) return Read::Whole;
            const auto bytes = static_cast<std::uint64_t>(n);
            // Here size is this member's count, while inflated_ runs on over all members whose
            // data is read, refused ones included. Reaching a limit exactly is allowed; one byte
            // more is not. Passing the total ends the walk, passing the member limit costs only
            // that member.
            size += bytes;
            // What is inflated counts, whatever the member declared.
            if ((inflated_ += bytes) > limits_.total) {
                stop_ = limits_.TooMuch();
                return Read::Stopped;
            }
            if (keep && size > limits_.member) return Read::TooLarge;
            if (!take(static_cast<std::size_t>(n), size)) return Read::Stopped;
        }
    }

    // Skipping a member of a stream (tar, 7Z) inflates it all the same:
    // its bytes count, and cancelling reaches it.
    bool Pass() {
        if ((archive_format(reader_.handle) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP) return true;
        const Read read = ReadData(false, [](std::size_t, std::uint64_t) { return true; });
        if (read == Read::Stopped) return false;
        // Damage met while passing over a member ends the walk, unlike damage in a member being
        // written, after which Member carries on with the next header.
        if (read == Read::Damaged)
            return Stop("cannot unpack " + archivePath_.string() + ": " + ArchiveError(reader_.handle));
        return true;
    }

    // Unpacks one member; false when the walk must end.
    bool Member(archive_entry* entry, const std::string& name) {
        if (std::string refusal = Refusal(entry, name); !refusal.empty()) {
            // Matches the wording of the duplicate refusal in Refusal, so the two texts must
            // change together; otherwise a second CONTROL.DAT would no longer be reported by
            // Finish.
            if (refusal.starts_with("the archive holds a file") && IsPacketFile(name)) twice_.push_back(name);
            Skip(name, std::move(refusal));
            return Pass();
        }
        const std::uint64_t declared =
            archive_entry_size_is_set(entry) ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
        // The inner minimum keeps the unsigned subtraction from wrapping. With 100 bytes of room
        // and 60 used, a declared 50 exceeds the remaining 40 and stops the walk before a file is
        // made.
        if (declared > limits_.room - std::min(limits_.room, used_)) return Stop(NoRoom(name, declared));
        if (const int error = target_.Create(name); error != 0) {
            if (IsDiskError(error)) return Stop(platform::DescribeError("cannot create", directory_ / name, error));
            Skip(name, platform::DescribeError("cannot create", name, error));
            return Pass();
        }
        int writeError = 0;
        std::uint64_t written = 0;
        const Read read = ReadData(true, [&](std::size_t n, std::uint64_t size) {
            // Tested before the write, with size already including this chunk. A false here leaves
            // both stop_ and writeError unset, which is how the code below recognises a full disk
            // it foresaw.
            if (used_ + size > limits_.room) return false;
            writeError = target_.Write(buffer_.data(), n);
            written = size;
            return writeError == 0;
        });
        // The closing can be what reveals a failed write, so a member counts as written only once
        // Finish succeeds. If it fails, the file is removed and the switch falls to its default
        // case.
        if (read == Read::Whole) writeError = target_.Finish();
        if (read == Read::Whole && writeError == 0) {
            used_ += written;
            outcome_.written.push_back(name);
            return true;
        }
        target_.Remove();
        switch (read) {
            case Read::TooLarge:
                // The size the archive claimed was a lie.
                Skip(name, limits_.TooLarge());
                return Pass();
            case Read::Damaged:
                Skip(name, "it is damaged: " + ArchiveError(reader_.handle));
                Damaged(name + ": it is damaged: " + ArchiveError(reader_.handle));
                return true;
            default:
                break;
        }
        // Cancelling and the total limit have set stop_ already. What remains is a write error or
        // lack of room; with no declared size, the need is given as one byte more than was
        // written, the least that is certain.
        if (stop_.empty()) {
            stop_ = writeError != 0 ? platform::DescribeError("cannot write", directory_ / name, writeError)
                                    : NoRoom(name, std::max(declared, written + 1));
        }
        Skip(name, stop_);
        return false;
    }

    // Joins the faults in the order stop, damage, duplicates, and sets status 2 if there is any
    // text. Ordinary skipped members alone do not make a run fail.
    UnpackOutcome Finish() {
        std::string report;
        auto add = [&](const std::string& text) {
            if (!report.empty()) report += "; ";
            report += text;
        };
        if (!stop_.empty()) add(stop_);
        if (!damaged_.empty()) add("cannot unpack " + archivePath_.string() + ": " + damaged_);
        for (const std::string& name : twice_) add("the packet holds " + name + " twice");
        // A packet file left out matters unless something worse was said.
        const bool faulty = !report.empty();
        for (const SkippedEntry& member : outcome_.skipped) {
            if (!IsPacketFile(member.name) || faulty) continue;
            // A refused SUB/CONTROL.DAT does no harm when a CONTROL.DAT was written from the top
            // level; without one, its reason goes into the report.
            const bool written = std::any_of(
                outcome_.written.begin(), outcome_.written.end(),
                [&](const std::string& name) { return platform::EqualNoCase(name, BaseName(member.name)); });
            if (!written) add(member.name + " was not unpacked: " + member.reason);
        }
        if (!report.empty()) {
            outcome_.exitStatus = kFailed;
            outcome_.report = std::move(report);
        }
        return std::move(outcome_);
    }

    // Both paths are references, so the caller's objects must outlive the walk.
    const fs::path& archivePath_;
    const fs::path& directory_;
    Target target_;
    const std::atomic<bool>* cancel_;
    Reader reader_;
    Limits limits_{};
    std::vector<char> buffer_;
    UnpackOutcome outcome_;
    std::uint64_t inflated_ = 0;  // bytes inflated, written or passed over
    // Grows only when a file is complete, so a damaged and removed file gives its space back here
    // while its bytes stay counted in inflated_.
    std::uint64_t used_ = 0;      // bytes written
    std::string damaged_;
    std::string stop_;
    std::vector<std::string> twice_;
};

// An archive of 1,000 bytes allows 200,000 per member and 400,000 in all, provided that is below
// kLargestPacketFile. A knownSize of 500,000 raises this to 500,000 and 1,000,000 and turns
// byRatio off, so the messages name bytes instead of the ratio. The room is left boundless for a
// check; UnpackArchive fills in the real figure.
std::optional<Limits> LimitsFor(const fs::path& archivePath, std::uint64_t knownSize, std::string* why) {
    std::error_code sizeError;
    const std::uint64_t archiveSize = fs::file_size(archivePath, sizeError);
    if (sizeError) {
        *why = sizeError.message();
        return std::nullopt;
    }
    const std::uint64_t byRules = MemberSizeLimit(archiveSize);
    const std::uint64_t member = std::max(byRules, knownSize);
    return Limits{member, 2 * member, member == byRules && member < kLargestPacketFile,
                  std::numeric_limits<std::uint64_t>::max()};
}

// A run of the built-in archiver in a worker thread, ending like a child.
class WorkerRun : public platform::ChildProcess {
public:
    struct Result {
        int status;
        std::string report;
        std::vector<SkippedEntry> skipped = {};
    };
    using Job = std::function<Result(const std::atomic<bool>& cancel)>;

    explicit WorkerRun(Job job) {
        thread_ = std::thread([this, job = std::move(job)] {
            // The job runs without the lock, so the polling methods never wait for it. Its results
            // are then stored under one lock: whoever sees a status also sees the matching report
            // and skipped list.
            Result result = job(cancel_);
            std::lock_guard lock(mutex_);
            status_ = result.status;
            report_ = std::move(result.report);
            skipped_ = std::move(result.skipped);
            ended_.notify_all();
            // Makes the descriptor readable, so that an event loop can wait for the end as it
            // would for a child's.
            if (endFd_ >= 0) {
                const std::uint64_t one = 1;
                [[maybe_unused]] const ssize_t written = ::write(endFd_, &one, sizeof one);
            }
        });
    }
    ~WorkerRun() override {
        // The thread uses the members and the descriptor until it returns, so it must be joined
        // before anything is closed or destroyed. For a job that ignores the flag, this waits
        // until the job is done.
        cancel_ = true;
        thread_.join();
        if (endFd_ >= 0) ::close(endFd_);
    }

    int EndDescriptor() const override { return endFd_; }
    void Terminate() override { cancel_ = true; }

    bool HasEnded() override {
        std::lock_guard lock(mutex_);
        return status_.has_value();
    }
    void WaitForEnd() override {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return status_.has_value(); });
    }
    std::optional<int> ExitStatus() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }
    // Returns only when the job has ended, so a status is available afterwards.
    void Kill() override {
        cancel_ = true;
        WaitForEnd();
    }
    std::string FailureReason() const override {
        std::lock_guard lock(mutex_);
        return report_;
    }
    std::vector<SkippedEntry> Skipped() const {
        std::lock_guard lock(mutex_);
        return skipped_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::optional<int> status_;
    std::string report_;
    std::vector<SkippedEntry> skipped_;
    std::atomic<bool> cancel_{false};
    // Initialised before the constructor's body starts the thread. It is -1 if the eventfd could
    // not be made; the end is then seen only through HasEnded and WaitForEnd.
    const int endFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::thread thread_;
};

}  // namespace

std::uint64_t MemberSizeLimit(std::uint64_t archiveSize) {
    // Comparing by division first keeps the product from overflowing for a huge archive.
    return archiveSize > kLargestPacketFile / kArchiveRatio ? kLargestPacketFile : archiveSize * kArchiveRatio;
}

// Files written before a fault stay in the directory, so the caller must look at the exit status
// and not at the files alone. A knownSize above the ratio's limit raises what a member may hold.
UnpackOutcome UnpackArchive(const fs::path& archivePath, const fs::path& directory, const std::atomic<bool>* cancel,
                            std::uint64_t knownSize) {
    std::string why;
    std::optional<Limits> limits = LimitsFor(archivePath, knownSize, &why);
    if (!limits) {
        UnpackOutcome outcome;
        outcome.exitStatus = kUnreadable;
        outcome.report = "cannot unpack " + archivePath.string() + ": " + why;
        return outcome;
    }
    const Descriptor directoryFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct statvfs disk {};
    if (directoryFd.get() < 0 || ::fstatvfs(directoryFd.get(), &disk) != 0) {
        UnpackOutcome outcome;
        outcome.exitStatus = kUnreadable;
        outcome.report =
            "cannot unpack " + archivePath.string() + ": " + platform::DescribeError("cannot enter", directory, errno);
        return outcome;
    }
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. It is measured
    // once, before the first write; the walk subtracts its own use from it.
    limits->room = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    return Walk(archivePath, directoryFd.get(), directory, cancel).Run(*limits);
}

platform::Status CheckPacketArchive(const fs::path& archivePath) {
    std::string why;
    const std::optional<Limits> limits = LimitsFor(archivePath, 0, &why);
    if (!limits) return platform::Status::Error("cannot read " + archivePath.string() + ": " + why);
    // The parent path is a temporary that Walk keeps by reference. It lives until the end of this
    // statement, so construction and Run must stay in one expression.
    const UnpackOutcome outcome = Walk(archivePath, -1, archivePath.parent_path(), nullptr).Run(*limits);
    if (outcome.exitStatus != kDone) return platform::Status::Error(outcome.report);
    for (const char* name : {"CONTROL.DAT", "MESSAGES.DAT"}) {
        if (std::none_of(outcome.written.begin(), outcome.written.end(),
                         [&](const std::string& written) { return platform::EqualNoCase(written, name); })) {
            return platform::Status::Error(archivePath.string() + " holds no " + name + " at its top level");
        }
    }
    return platform::Status::Ok();
}

platform::Status PackFile(const fs::path& archivePath, const fs::path& file) { return PackFiles(archivePath, {file}); }

// Members are stored under their bare file names. Two files of the same name make the second
// zip_file_add fail, and with it the whole packing.
platform::Status PackFiles(const fs::path& archivePath, const std::vector<fs::path>& files) {
    auto fail = [&](std::string why) {
        return platform::Status::Error("cannot make " + archivePath.string() + ": " + why);
    };
    if (files.empty() || files.front().filename().empty()) return fail("no file to pack");
    // libzip writes ARCHIVE.XXXXXX beside it and renames that at the end.
    const platform::HeldLock packing = platform::HoldWhilePacking(fs::absolute(archivePath).parent_path());
    int openError = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (archive == nullptr) return fail(LibzipError(openError));
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        zip_source_t* source = zip_source_file(archive, file.c_str(), 0, 0);
        zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
        if (index < 0) {
            // The message is copied before the archive is discarded, since it belongs to it. A
            // source that was added belongs to the archive; one that was refused must be freed
            // here.
            const std::string why = zip_strerror(archive);
            if (source) zip_source_free(source);
            zip_discard(archive);
            return fail(why);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    // The files are read and compressed only now, so a missing or unreadable one may show up here.
    // A failed close leaves the handle open, hence the discard. The removal also takes an earlier
    // archive at that path.
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        std::error_code ignored;
        fs::remove(archivePath, ignored);
        return fail(why);
    }
    return platform::Status::Ok();
}

std::unique_ptr<platform::ChildProcess> StartBuiltinUnpack(fs::path archive, fs::path directory,
                                                           std::uint64_t knownSize) {
    // The job owns its copies of the paths, so the caller's may go away while the thread runs. The
    // flag it receives is the run's own, set by Terminate, Kill or the destructor.
    return std::make_unique<WorkerRun>(
        [archive = std::move(archive), directory = std::move(directory), knownSize](const std::atomic<bool>& cancel) {
            UnpackOutcome outcome = UnpackArchive(archive, directory, &cancel, knownSize);
            return WorkerRun::Result{outcome.exitStatus, std::move(outcome.report), std::move(outcome.skipped)};
        });
}

std::unique_ptr<platform::ChildProcess> StartBuiltinPack(fs::path archive, std::vector<fs::path> files) {
    return std::make_unique<WorkerRun>(
        [archive = std::move(archive), files = std::move(files)](const std::atomic<bool>&) {
            const platform::Status packed = PackFiles(archive, files);
            return WorkerRun::Result{packed ? kDone : kFailed, packed.message()};
        });
}

std::vector<SkippedEntry> SkippedBy(const platform::ChildProcess* run) {
    // Gives null for a null pointer and for a run of another kind, so both yield an empty list. So
    // does a worker that has not ended yet.
    const auto* worker = dynamic_cast<const WorkerRun*>(run);
    return worker != nullptr ? worker->Skipped() : std::vector<SkippedEntry>{};
}

// Compares base names without regard to case and gives the reason of the first match, so a file
// refused inside a folder is found by its plain name.
std::optional<std::string> WhySkipped(const platform::ChildProcess* run, std::string_view name) {
    for (const SkippedEntry& member : SkippedBy(run)) {
        if (platform::EqualNoCase(BaseName(member.name), name)) return member.reason;
    }
    return std::nullopt;
}

// Names at most three files: with five left out, three are given with their reasons, followed by
// "; and 2 more". Directories are not counted, and the text is empty when nothing else was
// skipped.
std::string LeftOutText(const std::vector<SkippedEntry>& skipped) {
    constexpr std::size_t kNamed = 3;
    std::vector<const SkippedEntry*> files;
    for (const SkippedEntry& member : skipped) {
        if (member.reason != kDirectory) files.push_back(&member);
    }
    if (files.empty()) return {};
    std::string text = "Left out of the packet: ";
    for (std::size_t i = 0; i < files.size() && i < kNamed; ++i) {
        if (i > 0) text += "; ";
        text += files[i]->name + " (" + files[i]->reason + ")";
    }
    if (files.size() > kNamed) text += "; and " + std::to_string(files.size() - kNamed) + " more";
    return text;
}

}  // namespace packet
