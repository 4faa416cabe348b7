/*
 * Stores short texts as compact entries, either shared through a hash table or owned singly.
 * Intern builds a candidate on the stack, looks it up by its bytes and copies it into a block only
 * when it is new. Blocks do not move, so entry pointers hold until Clear, even while the slot
 * table grows. PooledTextBase keeps such a pointer in one word, whose low bit says that it must
 * free the entry itself.
 */
#include "packet/TextPool.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace packet {

namespace {

constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = 1 << 20;

std::string_view EntryBytes(const char* entry) {
    return {entry, text_entry::Bytes(text_entry::Size(entry), text_entry::HasWritten(entry))};
}

// The text alone: the written form seldom tells two entries apart.
std::size_t Hash(const char* entry) { return std::hash<std::string_view>()({entry + 2, text_entry::Size(entry)}); }

}  // namespace

// A kept written form must be as long as the text, whose length is used for both copies. "bob"
// written "Bob" takes 2 + 3 + 3 = 8 bytes; without a differing form it takes 5.
std::size_t text_entry::Write(char* entry, std::string_view text, std::string_view written) {
    const bool keepWritten = !written.empty() && written != text;
    entry[0] = static_cast<char>(text.size());
    entry[1] = keepWritten ? 1 : 0;
    std::memcpy(entry + 2, text.data(), text.size());
    if (keepWritten) std::memcpy(entry + 2 + text.size(), written.data(), text.size());
    return Bytes(text.size(), keepWritten);
}

const char* TextPool::Intern(std::string_view text, std::string_view written) {
    char candidate[text_entry::Bytes(255, true)];
    const std::size_t bytes = text_entry::Write(candidate, text, written);
    const std::string_view key(candidate, bytes);
    // Growing first leaves empty slots, without which the probe for a new text would not end, and
    // gives an empty table its first 64. With 32 entries in 64 slots, 66 > 64 doubles it.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = Hash(candidate) & mask;; slot = (slot + 1) & mask) {
        if (slots_[slot] == nullptr) {
            char* entry = Place(bytes);
            std::memcpy(entry, candidate, bytes);
            slots_[slot] = entry;
            ++count_;
            return entry;
        }
        if (EntryBytes(slots_[slot]) == key) return slots_[slot];
    }
}

void TextPool::Grow() {
    std::vector<const char*> old(std::max<std::size_t>(64, slots_.size() * 2), nullptr);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const char* entry : old) {
        if (entry == nullptr) continue;
        // Slots depend on the mask, so each entry is placed anew; only pointers move, and entries
        // are already distinct.
        std::size_t slot = Hash(entry) & mask;
        while (slots_[slot] != nullptr) slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

char* TextPool::Place(std::size_t size) {
    size += size & 1;  // the next entry stays 2-aligned
    if (size > blockFree_) {
        // Blocks double with the pool, so that a small packet's pool stays small.
        const std::size_t block = std::clamp(allocated_, std::max(kFirstBlock, size), std::max(kLargestBlock, size));
        // Block sizes run 4096, 4096, 8192, 16384 and on to 1 MiB; what was left of the previous
        // block stays unused.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
        allocated_ += block;
        blockFree_ = block;
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    blockUsed_ += size;
    blockFree_ -= size;
    return at;
}

void TextPool::Clear() {
    blocks_.clear();
    slots_.clear();
    slots_.shrink_to_fit();
    // Zero free space makes the next Place allocate a block before it touches blocks_.back().
    blockFree_ = blockUsed_ = allocated_ = count_ = 0;
}

void PooledTextBase::Set(std::size_t capacity, std::string_view text, std::string_view written, TextPool* pool) {
    text = text.substr(0, capacity);
    written = written.substr(0, text.size());
    // Write would read past a shorter written form, so that form is dropped.
    if (written.size() != text.size()) written = {};
    // The text may be this one's own: the old entry goes last.
    std::uintptr_t bits = 0;
    if (!text.empty() && pool != nullptr) {
        bits = reinterpret_cast<std::uintptr_t>(pool->Intern(text, written));
    } else if (!text.empty()) {
        char* entry = new char[text_entry::Bytes(text.size(), !written.empty() && written != text)];
        text_entry::Write(entry, text, written);
        bits = reinterpret_cast<std::uintptr_t>(entry) | kOwned;
    }
    Free();
    bits_ = bits;
}

void PooledTextBase::CopyFrom(const PooledTextBase& other) {
    bits_ = other.bits_;
    // A pool entry can be shared by copying the pointer; an owned one is duplicated, or both
    // objects would delete it.
    if ((bits_ & kOwned) == 0) return;
    const std::string_view bytes = EntryBytes(other.Entry());
    char* entry = new char[bytes.size()];
    std::memcpy(entry, bytes.data(), bytes.size());
    bits_ = reinterpret_cast<std::uintptr_t>(entry) | kOwned;
}

}  // namespace packet
