#pragma once
// A text of at most N bytes kept inline, for the fixed-width fields of QWK
// headers and of the control file. Assigning a longer text keeps its first N
// bytes. The bytes are the packet's own (CP437); nothing is decoded here.
#include <algorithm>
#include <array>
#include <compare>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace packet {

template <std::size_t N>
class FixedText {
    static_assert(N > 0 && N <= 255, "the length is kept in one byte");

public:
    static constexpr std::size_t kCapacity = N;

    constexpr FixedText() = default;
    FixedText(std::string_view text) { Assign(text); }  // NOLINT: implicit on purpose

    FixedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }

    void Assign(std::string_view text) {
        size_ = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
        text.copy(bytes_.data(), size_);
    }

    // A file field: the bytes before its first zero byte, cut to N.
    static FixedText FromField(std::string_view field) {
        return FixedText(field.substr(0, field.find('\0')));
    }

    std::string_view view() const { return {bytes_.data(), size_}; }
    operator std::string_view() const { return view(); }  // NOLINT
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Byte-wise comparison, bytes taken as values 0 to 255.
    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
    friend std::strong_ordering operator<=>(const FixedText& a, const FixedText& b) {
        return a.view() <=> b.view();
    }

private:
    std::array<char, N> bytes_{};
    std::uint8_t size_ = 0;
};

// The same for the short fields of a message record, in N bytes without a
// length: the text ends at its first zero byte, as a header field does, so
// a text assigned with a zero byte inside keeps what comes before it.
template <std::size_t N>
class InlineText {
public:
    static constexpr std::size_t kCapacity = N;

    constexpr InlineText() = default;
    InlineText(std::string_view text) { Assign(text); }  // NOLINT: implicit on purpose

    InlineText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }

    void Assign(std::string_view text) {
        bytes_.fill('\0');
        text = text.substr(0, std::min(N, text.find('\0')));
        text.copy(bytes_.data(), text.size());
    }

    std::string_view view() const { return {bytes_.data(), size()}; }
    operator std::string_view() const { return view(); }  // NOLINT
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return ::strnlen(bytes_.data(), N); }
    bool empty() const { return bytes_[0] == '\0'; }

    friend bool operator==(const InlineText& a, const InlineText& b) { return a.bytes_ == b.bytes_; }
    friend bool operator==(const InlineText& a, std::string_view b) { return a.view() == b; }
    friend std::strong_ordering operator<=>(const InlineText& a, const InlineText& b) {
        return a.view() <=> b.view();
    }

private:
    std::array<char, N> bytes_{};
};

}  // namespace packet
