/*
 * Unpacks and packs zip archives through libzip, either by direct call or in a thread that answers
 * the same calls as a child process. UnpackArchive judges each entry first (Refusal, then the
 * total size) and only then lets CopyEntry stream it through one shared buffer into the open
 * directory. What was left out is gathered in an UnpackOutcome, from which the exit status is
 * chosen at the end. WorkerRun runs such a job and publishes its status and report under a mutex,
 * while the stop flag is an atomic that the job polls without the lock.
 */
#include "packet/BuiltinArchiver.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/Files.h"

namespace packet {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;
constexpr std::uint64_t kArchiveRatio = 200;
// Far more than any packet holds (an index file per conference, attachments).
constexpr zip_int64_t kMostEntries = 65536;
// Also the grain of stopping: CopyEntry looks at the cancel flag once per chunk of this size.
constexpr std::size_t kChunk = 1 << 20;

// The codes as an unzip's: 0 done, 2 an error in the archive's contents, 3 an archive that cannot be read.
enum ExitStatus { kDone = 0, kFailed = 2, kUnreadable = 3 };

// For a failed zip_open, which leaves a code but no archive to ask. The text belongs to the
// zip_error_t, so it is copied before zip_error_fini frees it.
std::string LibzipError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// The entry's own name, after any folders.
std::string_view BaseName(std::string_view name) {
    // Both slashes count, as DOS tools write either: "sub\CONTROL.DAT" gives "CONTROL.DAT", and
    // "sub/" gives an empty name.
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Looks past folders on purpose, so that a CONTROL.DAT refused for its path is still recognised as
// a packet file.
bool IsPacketFile(std::string_view name) {
    const std::string_view base = BaseName(name);
    return platform::EqualNoCase(base, "CONTROL.DAT") || platform::EqualNoCase(base, "MESSAGES.DAT");
}

// Owns one file descriptor; a negative one stands for a failed open and is never closed.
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
        // The member is emptied before the close, so the destructor cannot close the same number
        // again after it may have gone to another file. Having nothing to close counts as success.
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// A write may take fewer bytes than asked, so the rest is offered again; a signal's interruption
// is retried. On false, part of the data may already be in the file.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Why an entry is no file of a packet; nullopt when it is one.
std::optional<std::string> Refusal(zip_t* archive, zip_uint64_t index, std::string_view name,
                                   const zip_stat_t& stat, std::uint64_t limit) {
    if (name.empty()) return "it has no name";
    // Must come before the path test, which would also match the slash in "docs/" and give the
    // less exact reason.
    if (name.back() == '/' || name.back() == '\\') return "it is a directory";
    if (name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..")
        return "it has a path";
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        // Unix zips keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, octal
        // 120777, whose type bits say link. A type of 0 means none was recorded, and such an entry
        // passes as a plain file.
        const mode_t type = (attributes >> 16) & S_IFMT;
        if (type == S_IFLNK) return "it is a link";
        if (type != 0 && type != S_IFREG) return "it is not a plain file";
    }
    // Only a first sieve on the size the archive states; CopyEntry counts the real bytes against
    // the same limit.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit)
        return "it is larger than " + std::to_string(limit) + " bytes";
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return "it is encrypted";
    return std::nullopt;
}

// Copies one entry into the file `name` of the directory `directoryFd`.
// Returns the reason it was not written; nullopt when it was.
struct EntryFault {
    std::string reason;
    bool damaged = false;  // a fault of the archive or the disk, not of policy
};

std::optional<EntryFault> CopyEntry(zip_t* archive, zip_uint64_t index, int directoryFd, const std::string& name,
                                    std::uint64_t limit, std::vector<char>& buffer,
                                    const std::atomic<bool>* cancel) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (entry == nullptr) return EntryFault{"it cannot be read: " + std::string(zip_strerror(archive)), true};
    // O_NOFOLLOW makes the open fail if the name is already a link in the directory, rather than
    // write through it. The new file is readable by its owner only.
    Descriptor out(::openat(directoryFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    std::optional<EntryFault> fault;
    if (out.get() < 0) fault = EntryFault{platform::DescribeError("cannot create", name, errno), true};
    std::uint64_t total = 0;
    while (!fault) {
        // Relaxed order is enough, since the flag carries no other data with it.
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            fault = EntryFault{"unpacking was stopped", true};
            break;
        }
        const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
        if (n < 0) {
            fault = EntryFault{"it is damaged: " + std::string(zip_file_strerror(entry)), true};
        } else if (n == 0) {
            break;
        } else if ((total += static_cast<std::uint64_t>(n)) > limit) {
            // The size the archive claimed was a lie.
            fault = EntryFault{"it is larger than " + std::to_string(limit) + " bytes"};
        } else if (!WriteAll(out.get(), buffer.data(), static_cast<std::size_t>(n))) {
            // Still inside the branch where WriteAll failed, so errno is that of the write.
            fault = EntryFault{platform::DescribeError("cannot write", name, errno), true};
        }
    }
    zip_fclose(entry);
    if (!out.Close() && !fault) fault = EntryFault{platform::DescribeError("cannot write", name, errno), true};
    // No half-written file stays behind to pass for an unpacked one. An earlier file of that name
    // is lost as well, as O_TRUNC had emptied it.
    if (fault) ::unlinkat(directoryFd, name.c_str(), 0);
    return fault;
}

// The skipped entries a packet cannot do without, unless a file of the same
// name was written after all.
std::string NameSkippedPacketFiles(const UnpackOutcome& outcome) {
    std::string text;
    for (const SkippedEntry& entry : outcome.skipped) {
        if (!IsPacketFile(entry.name)) continue;
        // With "old/CONTROL.DAT" skipped for its path but "control.dat" written, the packet has
        // what it needs and nothing is reported.
        const bool written = std::any_of(outcome.written.begin(), outcome.written.end(), [&](const std::string& name) {
            return platform::EqualNoCase(name, BaseName(entry.name));
        });
        if (written) continue;
        if (!text.empty()) text += "; ";
        text += entry.name + " was not unpacked: " + entry.reason;
    }
    return text;
}

// A run of the built-in archiver in a worker thread, ending like a child.
class WorkerRun : public platform::ChildProcess {
public:
    struct Result {
        int status;
        std::string report;
    };
    using Job = std::function<Result(const std::atomic<bool>& cancel)>;

    // The thread holds `this`, so the object must stay where it is until the thread is joined. The
    // job itself runs without the lock, which keeps HasEnded and Terminate from waiting on it.
    explicit WorkerRun(Job job) {
        thread_ = std::thread([this, job = std::move(job)] {
            Result result = job(cancel_);
            std::lock_guard lock(mutex_);
            // Setting the status is what marks the run as ended. The lock is held until the
            // descriptor is signalled, so whoever wakes on the descriptor and then asks finds
            // status and report in place.
            status_ = result.status;
            report_ = std::move(result.report);
            ended_.notify_all();
            if (endFd_ >= 0) {
                const std::uint64_t one = 1;
                [[maybe_unused]] const ssize_t written = ::write(endFd_, &one, sizeof one);
            }
        });
    }
    ~WorkerRun() override {
        // Destroying a run blocks until its job returns. The descriptor is closed only after the
        // join, because the worker writes to it last.
        cancel_ = true;
        thread_.join();
        if (endFd_ >= 0) ::close(endFd_);
    }

    int EndDescriptor() const override { return endFd_; }
    // Only asks, and returns at once. An unpack stopped in the middle of an entry ends with status
    // 2, since CopyEntry counts the stop as damage.
    void Terminate() override { cancel_ = true; }

    bool HasEnded() override {
        std::lock_guard lock(mutex_);
        return status_.has_value();
    }
    void WaitForEnd() override {
        std::unique_lock lock(mutex_);
        // The predicate covers a run that ended before the call as well as a spurious wakeup.
        ended_.wait(lock, [this] { return status_.has_value(); });
    }
    std::optional<int> ExitStatus() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }
    // A thread cannot be killed, so this asks it to stop and waits; on return the job has finished
    // with its files.
    void Kill() override {
        cancel_ = true;
        WaitForEnd();
    }
    std::string FailureReason() const override {
        std::lock_guard lock(mutex_);
        return report_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    // Empty while the job runs.
    std::optional<int> status_;
    std::string report_;
    std::atomic<bool> cancel_{false};
    // Negative if the system gives none; signalling and closing are then left out, and the end
    // shows only through the status.
    const int endFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::thread thread_;
};

}  // namespace

std::uint64_t EntrySizeLimit(std::uint64_t archiveSize) {
    // The size is compared before multiplying, so a huge archive cannot overflow the product. An
    // archive of 1,000,000 bytes allows entries of 200,000,000; from 5,368,710 bytes on, the limit
    // is 1 GiB.
    return std::min(kGiB, archiveSize > kGiB / kArchiveRatio ? kGiB : archiveSize * kArchiveRatio);
}

UnpackOutcome UnpackArchive(const fs::path& archivePath, const fs::path& directory,
                            const std::atomic<bool>* cancel) {
    UnpackOutcome outcome;
    auto unreadable = [&](std::string why) {
        outcome.exitStatus = kUnreadable;
        outcome.report = "cannot unpack " + archivePath.string() + ": " + why;
        return outcome;
    };
    std::error_code sizeError;
    const std::uint64_t archiveSize = fs::file_size(archivePath, sizeError);
    if (sizeError) return unreadable(sizeError.message());
    const std::uint64_t limit = EntrySizeLimit(archiveSize);
    // A bomb of many entries each under the limit is stopped by the total.
    const std::uint64_t totalLimit = 2 * limit;

    int openError = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (archive == nullptr) return unreadable(LibzipError(openError));
    // Opened once, and each file is made relative to it, so all land in the same directory even if
    // its path is renamed meanwhile.
    const Descriptor directoryFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directoryFd.get() < 0) {
        zip_discard(archive);
        return unreadable(platform::DescribeError("cannot enter", directory, errno));
    }

    std::vector<char> buffer(kChunk);
    std::vector<std::string> damaged;
    std::uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The raw bytes, not converted to UTF-8 by libzip. A missing name becomes an empty one,
        // which Refusal turns down.
        const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        const std::string name = rawName ? rawName : "";
        if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0) {
            outcome.skipped.push_back({name, "it cannot be read"});
            damaged.push_back(name);
            continue;
        }
        std::optional<std::string> refusal;
        if (i >= kMostEntries) {
            refusal = "the archive holds more than " + std::to_string(kMostEntries) + " entries";
        } else if (refusal = Refusal(archive, index, name, stat, limit); !refusal && (stat.valid & ZIP_STAT_SIZE) &&
                                                                       total + stat.size > totalLimit) {
            // Refusal has already held the stated size to the limit, so the sum in this test
            // cannot wrap around.
            refusal = "the archive unpacks to more than " + std::to_string(totalLimit) + " bytes";
        }
        if (refusal) {
            outcome.skipped.push_back({name, *refusal});
            continue;
        }
        if (auto fault = CopyEntry(archive, index, directoryFd.get(), name, limit, buffer, cancel)) {
            outcome.skipped.push_back({name, fault->reason});
            // Entries refused by rule do not come here: an archive with a stray link still ends
            // with 0, unless the link is named as a packet file.
            if (fault->damaged) damaged.push_back(name + ": " + fault->reason);
            continue;
        }
        total += (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        outcome.written.push_back(name);
    }
    zip_discard(archive);

    std::string packetFiles = NameSkippedPacketFiles(outcome);
    // Damage outranks a skipped packet file, and the report names only the first damaged entry;
    // the others are in `skipped`.
    if (!damaged.empty()) {
        outcome.exitStatus = kFailed;
        outcome.report = "cannot unpack " + archivePath.string() + ": " + damaged.front();
    } else if (!packetFiles.empty()) {
        outcome.exitStatus = kFailed;
        outcome.report = std::move(packetFiles);
    }
    return outcome;
}

platform::Status PackFile(const fs::path& archivePath, const fs::path& file) {
    auto fail = [&](std::string why) {
        return platform::Status::Error("cannot make " + archivePath.string() + ": " + why);
    };
    const std::string name = file.filename().string();
    if (name.empty()) return fail("no file to pack");
    int openError = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (archive == nullptr) return fail(LibzipError(openError));
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, 0);
    zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
    if (index < 0) {
        // The text lives in the archive, so it is copied before zip_discard frees it. The source
        // is freed here because libzip takes it over only when zip_file_add succeeds.
        const std::string why = zip_strerror(archive);
        if (source) zip_source_free(source);
        zip_discard(archive);
        return fail(why);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    // The archive is written only now, so a full disk or an unreadable file can first show here. A
    // failed zip_close leaves the handle open, hence the discard.
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        std::error_code ignored;
        fs::remove(archivePath, ignored);
        return fail(why);
    }
    return platform::Status::Ok();
}

std::unique_ptr<platform::ChildProcess> StartBuiltinUnpack(fs::path archive, fs::path directory) {
    return std::make_unique<WorkerRun>([archive = std::move(archive), directory = std::move(directory)](
                                           const std::atomic<bool>& cancel) {
        // The flag belongs to the WorkerRun, whose destructor joins the thread, so the pointer
        // outlives the job.
        UnpackOutcome outcome = UnpackArchive(archive, directory, &cancel);
        return WorkerRun::Result{outcome.exitStatus, std::move(outcome.report)};
    });
}

std::unique_ptr<platform::ChildProcess> StartBuiltinPack(fs::path archive, fs::path file) {
    return std::make_unique<WorkerRun>(
        [archive = std::move(archive), file = std::move(file)](const std::atomic<bool>&) {
            // Packing does not look at the flag: Terminate has no effect on it, and Kill waits
            // until the archive is done.
            const platform::Status packed = PackFile(archive, file);
            return WorkerRun::Result{packed ? kDone : kFailed, packed.message()};
        });
}

}  // namespace packet
