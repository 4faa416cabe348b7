/*
 * Reads regular files by offset, either block by block through a movable buffer or whole as one
 * view. ReadOnlyFile owns the descriptor and notes the size once, in Open; BlockWindow and
 * FileView take their bounds from that size. BlockWindow keeps a reference to the file, so the
 * file must outlive it and stay open while blocks are asked for. FileView tries a mapping first
 * and falls back to a copy made by ReadAll.
 */
#include "packet/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/Files.h"

namespace packet {

ReadOnlyFile::~ReadOnlyFile() { Close(); }

// The source is left at -1 and 0, so its destructor closes nothing and the descriptor keeps a
// single owner.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        // Without this the descriptor held so far would leak; the test above keeps a self-move
        // from closing its own.
        Close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

platform::Status ReadOnlyFile::Open(const std::filesystem::path& path) {
    Close();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, so the type check below gets
    // to refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return platform::Status::Error(platform::DescribeError("cannot open", path, errno));
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        // Kept in a variable because ::close may change errno before the message is made.
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    }
    if (error != 0) {
        ::close(fd);
        return platform::Status::Error(platform::DescribeError("cannot open", path, error));
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    return platform::Status::Ok();
}

void ReadOnlyFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

std::size_t ReadOnlyFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t length) const {
    std::size_t done = 0;
    while (fd_ >= 0 && done < length) {
        const ssize_t n = ::pread(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::string ReadOnlyFile::ReadAll() const {
    std::string bytes(size_, '\0');
    bytes.resize(ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}

BlockWindow::BlockWindow(const ReadOnlyFile& file, std::size_t windowBytes)
    : file_(file), buffer_(std::max(windowBytes, qwk::kBlockSize), '\0') {}

std::optional<std::span<const char, qwk::kBlockSize>> BlockWindow::Block(std::uint64_t block) {
    if (block < 1 || block > BlockCount()) return std::nullopt;
    const std::uint64_t offset = (block - 1) * qwk::kBlockSize;
    // With 128-byte blocks and a 1 MiB window at offset 0, blocks 1 to 8192 are served from
    // memory; block 8193, at offset 1048576, moves the window.
    if (offset < start_ || offset + qwk::kBlockSize > start_ + filled_) {
        start_ = offset;
        filled_ = file_.ReadAt(offset, buffer_.data(), buffer_.size());
        if (filled_ < qwk::kBlockSize) {
            filled_ = 0;  // a read error: the block is not there
            return std::nullopt;
        }
    }
    return std::span<const char, qwk::kBlockSize>(buffer_.data() + (offset - start_), qwk::kBlockSize);
}

FileView::FileView(const ReadOnlyFile& file, bool populate) {
    // mmap refuses a length of 0, so an empty file simply leaves the view empty.
    if (!file.IsOpen() || file.Size() == 0 || file.Size() > SIZE_MAX) return;
    const auto size = static_cast<std::size_t>(file.Size());
    // The readers open only files of their own temporary directory, which
    // nothing writes any more once the unpacker has ended.
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | (populate ? MAP_POPULATE : 0), file.fd_, 0);
    if (p != MAP_FAILED) {
        mapping_ = p;
        bytes_ = std::string_view(static_cast<const char*>(p), size);
        return;
    }
    // mapping_ stays null here, so the destructor unmaps nothing and copy_ owns the bytes.
    copy_ = file.ReadAll();
    bytes_ = copy_;
}

FileView::~FileView() {
    if (mapping_ != nullptr) ::munmap(mapping_, bytes_.size());
}

}  // namespace packet
