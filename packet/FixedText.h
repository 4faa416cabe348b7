#pragma once
// A text of at most N bytes kept inline, for the fixed-width fields of QWK
// headers and of the control file. Assigning a longer text keeps its first N
// bytes. The bytes are the packet's own (CP437); nothing is decoded here.
#include <array>
#include <compare>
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

}  // namespace packet
