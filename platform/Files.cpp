#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

// Closes a descriptor once, remembering the first error.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int Close() {  // 0, or the errno of close
        if (fd_ < 0) return 0;
        int result = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// A fresh name beside `path`, created with O_EXCL so that nothing planted
// there beforehand is ever written through.
int CreateTemporaryBeside(const fs::path& path, fs::path* temporary) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".";
        name += path.filename().string();
        for (unsigned part : {unsigned(::getpid()), unsigned(counter++), unsigned(random())}) {
            name += '.';
            name += std::to_string(part);
        }
        name += ".tmp";
        fs::path candidate = path;
        candidate.replace_filename(name);
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        0666);
        if (fd >= 0) {
            *temporary = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

bool CanOpen(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

std::optional<fs::path> FindNoCase(const fs::path& directory, std::string_view name) {
    std::error_code error;
    std::optional<fs::path> best;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (entry == name) return it->path();
        // Of several case variants take the least, so the choice never
        // depends on the directory's order.
        if (EqualNoCase(entry, name) && (!best || entry < best->filename().string()))
            best = it->path();
    }
    return best;
}

Status WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    fs::path temporary;
    Descriptor fd(CreateTemporaryBeside(path, &temporary));
    if (fd.get() < 0) return Status::Error(DescribeError("cannot create", path, errno));

    auto fail = [&](std::string_view what, int error) {
        fd.Close();
        ::unlink(temporary.c_str());
        return Status::Error(DescribeError(what, path, error));
    };
    // A replaced file keeps its permissions.
    struct stat old;
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd.get(), old.st_mode & 07777);
    if (int error = WriteAll(fd.get(), bytes)) return fail("cannot write", error);
    if (::fsync(fd.get()) != 0) return fail("cannot write", errno);
    if (int error = fd.Close()) return fail("cannot write", error);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);

    // Make the rename itself durable; a failure here changes nothing we could mend.
    fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    Descriptor dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return Status::Ok();
}

namespace {

// Empties the directory open as `fd` (which it closes), depth first; a link
// is removed as itself, never followed, and every step works on the open
// directory, so a name swapped for a link meanwhile leads nowhere else.
void EmptyDirectory(int fd) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            int inner = ::openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) EmptyDirectory(inner);
            ::unlinkat(fd, entry->d_name, AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

}  // namespace

void RemoveTree(const fs::path& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    EmptyDirectory(fd);
    ::rmdir(directory.c_str());
}

fs::path XdgBaseDirectory(const char* variable, std::string_view homeDefault) {
    // Relative values are invalid in the XDG scheme and are ignored.
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : "/";
    }
    return fs::path(home) / homeDefault;
}

std::string DescribeError(std::string_view what, const fs::path& path, int error) {
    std::string text(what);
    text += ' ';
    text += path.string();
    text += ": ";
    text += std::generic_category().message(error);
    return text;
}

}  // namespace platform
