#pragma once
// What today's packets tell about a message beyond its 128-byte header: the
// long To, From and Subject (from HEADERS.DAT, else from the kludge block at
// the top of the text), the message identifiers for threading, the
// character set, and how many bytes of the text the kludge block takes.
// Held only for messages that have any of it, the texts in one allocation.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace packet {

class MessageExtras {
public:
    enum Field : std::uint8_t { kTo, kFrom, kSubject, kMessageId, kInReplyTo, kFieldCount };

    // The field as the packet holds it (UTF-8 when Utf8()); empty when not given.
    std::string_view Get(Field field) const {
        const std::size_t begin = field == 0 ? 0 : ends_[field - 1];
        return std::string_view(bytes_).substr(begin, ends_[field] - begin);
    }
    void Set(Field field, std::string_view value) {
        std::array<std::string, kFieldCount> values;
        for (int f = 0; f < kFieldCount; ++f) values[f] = std::string(Get(static_cast<Field>(f)));
        values[field] = std::string(value);
        bytes_.clear();
        for (int f = 0; f < kFieldCount; ++f) {
            bytes_ += values[f];
            ends_[f] = static_cast<std::uint32_t>(bytes_.size());
        }
    }

    bool Utf8() const { return utf8_; }
    void SetUtf8(bool on) { utf8_ = on; }
    // Bytes at the start of the stored text that the kludge block takes.
    std::uint32_t KludgeLength() const { return kludgeLength_; }
    void SetKludgeLength(std::uint32_t length) { kludgeLength_ = length; }

    bool empty() const { return bytes_.empty() && !utf8_ && kludgeLength_ == 0; }

private:
    std::string bytes_;
    std::array<std::uint32_t, kFieldCount> ends_{};
    std::uint32_t kludgeLength_ = 0;
    bool utf8_ = false;
};

}  // namespace packet
