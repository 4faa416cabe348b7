#pragma once
// The model's message records, in chunks rather than one allocation each.
// A record keeps its address until Clear: windows keep plain pointers to
// records, and records are linked through Next and Previous.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "packet/MessageHeader.h"

namespace packet {

class RecordStore {
public:
    // A fresh record, default-constructed.
    MessageHeader* New() {
        if (free_ == 0) AddChunk(std::clamp<std::size_t>(count_ / 8, kSmallestChunk, kLargestChunk));
        --free_;
        ++count_;
        return &chunks_.back()[used_++];
    }
    // Makes room for `count` more records in one chunk (a load that knows
    // how many it reads takes no more than it needs).
    void Reserve(std::size_t count) {
        if (count > free_) AddChunk(count);
    }
    // Gives back what a record holds; its place stays taken until Clear.
    static void Release(MessageHeader* record) { *record = MessageHeader(); }
    void Clear() {
        chunks_.clear();
        free_ = used_ = count_ = 0;
    }

private:
    static constexpr std::size_t kSmallestChunk = 16;
    static constexpr std::size_t kLargestChunk = 4096;

    void AddChunk(std::size_t size) {
        chunks_.push_back(std::make_unique<MessageHeader[]>(size));
        free_ = size;
        used_ = 0;
    }

    std::vector<std::unique_ptr<MessageHeader[]>> chunks_;
    std::size_t free_ = 0;  // unused records of the last chunk
    std::size_t used_ = 0;  // used records of the last chunk
    std::size_t count_ = 0;
};

}  // namespace packet
