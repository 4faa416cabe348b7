#pragma once
// A regular file opened for reading by descriptor, for the packet readers.
// Opening refuses anything but a regular file: a FIFO or a device planted in
// a packet would block or never end, and a symbolic link unpacked from a
// packet could point at any file of the user's. Reads go by offset, so a
// reader needs one system call per span rather than one per block.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "packet/QwkFormat.h"
#include "platform/Status.h"

namespace packet {

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    platform::Status Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The size when the file was opened.
    std::uint64_t Size() const { return size_; }

    // Up to `length` bytes from `offset`; fewer at the end of the file or on
    // a read error.
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t length) const;
    std::string ReadAll() const;

private:
    friend class FileView;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The 128-byte blocks of an open file, read through a window that moves to
// each block asked for outside it. A walk in file order so reads every byte
// at most once and holds no more than the window, however large the file.
class BlockWindow {
public:
    static constexpr std::size_t kWindowBytes = std::size_t{1} << 20;

    explicit BlockWindow(const ReadOnlyFile& file, std::size_t windowBytes = kWindowBytes);

    // Whole blocks in the file.
    std::uint64_t BlockCount() const { return file_.Size() / qwk::kBlockSize; }
    // Block `block` (1-based), when all of it is in the file. The span stays
    // valid until the next call.
    std::optional<std::span<const char, qwk::kBlockSize>> Block(std::uint64_t block);

private:
    const ReadOnlyFile& file_;
    std::string buffer_;
    std::uint64_t start_ = 0;  // file offset of buffer_[0]
    std::size_t filled_ = 0;
};

// The whole of an open file as one read-only view (mapped when possible).
class FileView {
public:
    // `populate`: every page read in at once, for a reader of the whole
    // file; else each as it is first touched.
    explicit FileView(const ReadOnlyFile& file, bool populate = true);
    ~FileView();
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    std::string_view bytes() const { return bytes_; }

private:
    void* mapping_ = nullptr;
    std::string copy_;  // used when the file cannot be mapped
    std::string_view bytes_;
};

}  // namespace packet
