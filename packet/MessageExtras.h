#pragma once
// What today's packets tell about a message beyond its 128-byte header: the
// long To, From and Subject (from HEADERS.DAT, else from the kludge block at
// the top of the text), the message identifiers for threading, where the
// sender wrote from and when (HEADERS.DAT), the character set, and how many
// bytes of the text the kludge block takes.
// One pointer in a record; what there is, when there is anything, in one
// allocation of its own.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace packet {

class MessageExtras {
public:
    // kWritten holds the time as IsoTime gives it.
    enum Field : std::uint8_t {
        kTo,
        kFrom,
        kSubject,
        kMessageId,
        kInReplyTo,
        kNetAddress,
        kOrganization,
        kWritten,
        kFieldCount
    };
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
    // All the fields at once; a value longer than kMostField is not taken.
    void SetFields(const std::string_view (&values)[kFieldCount]) { SetAll(values, Utf8(), KludgeLength()); }
    // The fields, the character set and the kludge block's length together.
    void SetAll(const std::string_view (&values)[kFieldCount], bool utf8, std::uint32_t kludgeLength) {
        std::size_t total = 0;
        for (std::string_view v : values) total += v.size() <= kMostField ? v.size() : 0;
        std::uint16_t ends[kFieldCount];
        std::uint16_t end = 0;
        for (int f = 0; f < kFieldCount; ++f) {
            end = static_cast<std::uint16_t>(end + (values[f].size() <= kMostField ? values[f].size() : 0));
            ends[f] = end;
        }
        Rebuild(utf8, kludgeLength, ends, total, [&](char* bytes) {
            for (std::string_view v : values) {
                if (v.empty() || v.size() > kMostField) continue;
                std::memcpy(bytes, v.data(), v.size());
                bytes += v.size();
            }
        });
    }

    bool Utf8() const { return data_ && (Word(0) & kFlag) != 0; }
    void SetUtf8(bool on) { Rebuild(on, KludgeLength()); }
    // Bytes at the start of the stored text that the kludge block takes.
    std::uint32_t KludgeLength() const {
        std::uint32_t length = 0;
        if (HasKludge()) std::memcpy(&length, data_.get() + kEndsSize, sizeof length);
        return length;
    }
    void SetKludgeLength(std::uint32_t length) { Rebuild(Utf8(), length); }

    bool empty() const { return !data_; }

private:
    // The allocation: the ends of the fields, the kludge block's length
    // when there is one, then the fields' bytes; none at all while everything
    // is empty. The ends stay within 2^13, which leaves their top bits for
    // the flags: UTF-8 in the first, a kludge length in the second.
    static constexpr std::uint16_t kFlag = 0x8000;
    static constexpr std::size_t kEndsSize = kFieldCount * sizeof(std::uint16_t);
    static_assert(kFieldCount * kMostField < kFlag);

    std::uint16_t Word(int field) const {
        std::uint16_t word;
        std::memcpy(&word, data_.get() + field * sizeof word, sizeof word);
        return word;
    }
    std::uint16_t End(int field) const { return static_cast<std::uint16_t>(Word(field) & ~kFlag); }
    bool HasKludge() const { return data_ && (Word(1) & kFlag) != 0; }
    char* Bytes() const { return data_.get() + kEndsSize + (HasKludge() ? sizeof(std::uint32_t) : 0); }

    // The same fields with new flags.
    void Rebuild(bool utf8, std::uint32_t kludgeLength) {
        std::uint16_t ends[kFieldCount] = {};
        for (int f = 0; data_ && f < kFieldCount; ++f) ends[f] = End(f);
        const std::string_view bytes = data_ ? std::string_view(Bytes(), ends[kFieldCount - 1]) : std::string_view();
        const std::string kept(bytes);
        Rebuild(utf8, kludgeLength, ends, kept.size(),
                [&](char* to) { std::memcpy(to, kept.data(), kept.size()); });
    }
    template <typename Fill>
    void Rebuild(bool utf8, std::uint32_t kludgeLength, const std::uint16_t (&ends)[kFieldCount], std::size_t total,
                 Fill fill) {
        if (total == 0 && !utf8 && kludgeLength == 0) {
            data_.reset();
            return;
        }
        const std::size_t head = kEndsSize + (kludgeLength != 0 ? sizeof kludgeLength : 0);
        auto data = std::make_unique_for_overwrite<char[]>(head + total);
        std::uint16_t words[kFieldCount];
        std::copy(std::begin(ends), std::end(ends), words);
        if (utf8) words[0] |= kFlag;
        if (kludgeLength != 0) words[1] |= kFlag;
        std::memcpy(data.get(), words, kEndsSize);
        if (kludgeLength != 0) std::memcpy(data.get() + kEndsSize, &kludgeLength, sizeof kludgeLength);
        if (total != 0) fill(data.get() + head);
        data_ = std::move(data);
    }

    std::unique_ptr<char[]> data_;
};

}  // namespace packet
