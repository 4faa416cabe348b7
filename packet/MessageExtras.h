#pragma once
// What today's packets tell about a message beyond its 128-byte header: the
// long To, From and Subject (from HEADERS.DAT, else from the kludge block at
// the top of the text), the message identifiers for threading, the
// character set, and how many bytes of the text the kludge block takes.
// Sixteen bytes in a record; the texts, when there are any, in one
// allocation of their own.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace packet {

class MessageExtras {
public:
    enum Field : std::uint8_t { kTo, kFrom, kSubject, kMessageId, kInReplyTo, kFieldCount };
    // Longest text kept of one field; a longer one is not taken.
    static constexpr std::size_t kMostField = 1024;

    MessageExtras() = default;
    MessageExtras(MessageExtras&&) noexcept = default;
    MessageExtras& operator=(MessageExtras&&) noexcept = default;

    // The field as the packet holds it (UTF-8 when Utf8()); empty when not given.
    std::string_view Get(Field field) const {
        if (!data_) return {};
        const std::uint16_t begin = field == 0 ? 0 : End(field - 1);
        return {Bytes() + begin, static_cast<std::size_t>(End(field) - begin)};
    }
    // Gives the field its value; false (and nothing changed) for a value
    // longer than kMostField.
    bool Set(Field field, std::string_view value) {
        if (value.size() > kMostField) return false;
        std::array<std::string, kFieldCount> kept;
        std::string_view values[kFieldCount];
        for (int f = 0; f < kFieldCount; ++f) values[f] = kept[f] = std::string(Get(static_cast<Field>(f)));
        values[field] = value;
        SetFields(values);
        return true;
    }
    // All five fields at once (one allocation; none when all are empty); a
    // value longer than kMostField is not taken.
    void SetFields(const std::string_view (&values)[kFieldCount]) {
        std::size_t total = 0;
        for (std::string_view v : values) total += v.size() <= kMostField ? v.size() : 0;
        if (total == 0) {
            data_.reset();
            return;
        }
        data_ = std::make_unique<char[]>(kHead + total);
        std::uint16_t end = 0;
        for (int f = 0; f < kFieldCount; ++f) {
            const std::string_view v = values[f].size() <= kMostField ? values[f] : std::string_view();
            if (!v.empty()) std::memcpy(Bytes() + end, v.data(), v.size());
            end = static_cast<std::uint16_t>(end + v.size());
            std::memcpy(data_.get() + f * sizeof end, &end, sizeof end);
        }
    }

    bool Utf8() const { return utf8_; }
    void SetUtf8(bool on) { utf8_ = on; }
    // Bytes at the start of the stored text that the kludge block takes.
    std::uint32_t KludgeLength() const { return kludgeLength_; }
    void SetKludgeLength(std::uint32_t length) { kludgeLength_ = length; }

    bool empty() const { return !data_ && !utf8_ && kludgeLength_ == 0; }

private:
    static constexpr std::size_t kHead = kFieldCount * sizeof(std::uint16_t);
    std::uint16_t End(int field) const {
        std::uint16_t end;
        std::memcpy(&end, data_.get() + field * sizeof end, sizeof end);
        return end;
    }
    char* Bytes() const { return data_.get() + kHead; }

    std::unique_ptr<char[]> data_;  // the ends of the five fields, then their bytes
    std::uint32_t kludgeLength_ = 0;
    bool utf8_ = false;
};

}  // namespace packet
