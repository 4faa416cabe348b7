#pragma once
// The short texts of the message records (To, From, Subject), each kept
// once per packet model: names repeat across a packet and subjects within
// their threads, so a record holds one pointer per field instead of the
// bytes.
//
// A PooledText either points at an entry of a TextPool, which the model
// owns and which outlives its records, or owns an allocation of its own
// (records built outside a model: replies, tests). Both hold the same entry:
// the text and, when it differs, the text as the packet wrote it (To and
// From are kept in lower case for sorting and matching).
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace packet {

class TextPool {
public:
    TextPool() = default;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // The pool's entry of `text` (at most 255 bytes) with its written form
    // (empty, or as long as the text), made when there is none yet.
    const char* Intern(std::string_view text, std::string_view written);
    // Frees every entry: no PooledText may point into the pool afterwards.
    void Clear();
    std::size_t EntryCount() const { return count_; }

private:
    void Grow();
    char* Place(std::size_t size);

    // Entries are placed one after another in blocks that grow with the pool.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockFree_ = 0;
    std::size_t blockUsed_ = 0;
    std::size_t allocated_ = 0;
    // Open addressing over the entries (half full at most): a pointer per
    // slot costs less than a node per text of a standard hashed set.
    std::vector<const char*> slots_;
    std::size_t count_ = 0;
};

// One entry's layout: its length, whether a written form follows, the text,
// then the written form of the same length. Entries are 2-aligned, which
// leaves a PooledText the low bit of its pointer to tell an owned entry.
namespace text_entry {
inline std::size_t Size(const char* entry) { return static_cast<unsigned char>(entry[0]); }
inline bool HasWritten(const char* entry) { return entry[1] != 0; }
inline std::size_t Bytes(std::size_t size, bool written) { return 2 + size * (written ? 2 : 1); }
// Fills `entry` (Bytes(...) long); a written form equal to the text is not kept.
std::size_t Write(char* entry, std::string_view text, std::string_view written);
}  // namespace text_entry

class PooledTextBase {
public:
    PooledTextBase() = default;
    PooledTextBase(const PooledTextBase& other) { CopyFrom(other); }
    PooledTextBase(PooledTextBase&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
    PooledTextBase& operator=(const PooledTextBase& other) {
        if (this != &other) {
            Free();
            CopyFrom(other);
        }
        return *this;
    }
    PooledTextBase& operator=(PooledTextBase&& other) noexcept {
        if (this != &other) {
            Free();
            bits_ = other.bits_;
            other.bits_ = 0;
        }
        return *this;
    }
    ~PooledTextBase() { Free(); }

    std::string_view view() const {
        const char* entry = Entry();
        return entry == nullptr ? std::string_view() : std::string_view(entry + 2, text_entry::Size(entry));
    }
    operator std::string_view() const { return view(); }  // NOLINT: reads as the text
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return view().size(); }
    bool empty() const { return bits_ == 0; }
    // The text as the packet wrote it: the same as view() unless the record
    // was read from a header that held capitals in To or From.
    std::string_view written() const {
        const char* entry = Entry();
        if (entry == nullptr || !text_entry::HasWritten(entry)) return view();
        return {entry + 2 + text_entry::Size(entry), text_entry::Size(entry)};
    }

    friend bool operator==(const PooledTextBase& a, const PooledTextBase& b) { return a.view() == b.view(); }
    friend bool operator==(const PooledTextBase& a, std::string_view b) { return a.view() == b; }
    friend std::strong_ordering operator<=>(const PooledTextBase& a, const PooledTextBase& b) {
        return a.view() <=> b.view();
    }

protected:
    // The text cut to `capacity` bytes, with its written form cut alike;
    // in the pool when one is given, else in an allocation of its own.
    void Set(std::size_t capacity, std::string_view text, std::string_view written, TextPool* pool);

private:
    static constexpr std::uintptr_t kOwned = 1;
    const char* Entry() const { return reinterpret_cast<const char*>(bits_ & ~kOwned); }
    void Free() {
        if ((bits_ & kOwned) != 0) delete[] const_cast<char*>(Entry());
        bits_ = 0;
    }
    void CopyFrom(const PooledTextBase& other);

    std::uintptr_t bits_ = 0;
};

// At most N bytes; a longer text keeps its first N. The bytes are the
// packet's own (CP437); nothing is decoded here.
template <std::size_t N>
class PooledText : public PooledTextBase {
    static_assert(N > 0 && N <= 255, "an entry keeps its length in one byte");

public:
    static constexpr std::size_t kCapacity = N;

    PooledText() = default;
    PooledText(std::string_view text) { Set(N, text, {}, nullptr); }  // NOLINT: implicit on purpose
    PooledText& operator=(std::string_view text) {
        Set(N, text, {}, nullptr);
        return *this;
    }
    // The text and the form the packet wrote it in, kept in `pool` (or on
    // its own when pool is null).
    void Assign(std::string_view text, std::string_view written, TextPool* pool) { Set(N, text, written, pool); }
};

}  // namespace packet
