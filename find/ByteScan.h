#pragma once
// The search's pass over raw bytes: the places in a text where a lead byte
// stands (a colour code may start there), or where a match of a given
// length may start (its first and last bytes both among those a match can
// have), sixteen bytes at a time where the processor allows.
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace find {

class ByteSet {
public:
    void Add(unsigned char byte) {
        if (!in_[byte]) members_.push_back(byte);
        in_[byte] = true;
    }
    bool Has(unsigned char byte) const { return in_[byte]; }
    const std::vector<unsigned char>& Members() const { return members_; }

private:
    std::array<bool, 256> in_{};
    std::vector<unsigned char> members_;
};

class ByteScanner {
public:
    // `length` 0: leads only.
    ByteScanner(ByteSet leads, ByteSet first, ByteSet last, std::size_t length);

    // Calls stop(at) for each place `at` of `text`, in order, where a lead
    // stands or a match may start, until it returns true; true then.
    template <typename Stop>
    bool Scan(std::string_view text, Stop&& stop) const;

private:
    bool Flagged(std::string_view text, std::size_t at) const {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (leads_.Has(byte)) return true;
        return length_ > 0 && at + length_ <= text.size() && first_.Has(byte) &&
               last_.Has(static_cast<unsigned char>(text[at + length_ - 1]));
    }

    ByteSet leads_, first_, last_;
    std::size_t length_;
#if defined(__SSE2__)
    static constexpr std::size_t kMostVectors = 8;
    struct Vectors {
        __m128i bytes[kMostVectors];
        std::size_t count = 0;
        // Lanes equal to any of the bytes.
        __m128i Equal(__m128i v) const {
            __m128i any = _mm_setzero_si128();
            for (std::size_t i = 0; i < count; ++i) any = _mm_or_si128(any, _mm_cmpeq_epi8(v, bytes[i]));
            return any;
        }
    };
    static bool Fill(Vectors& vectors, const ByteSet& set);
    Vectors leadVectors_, firstVectors_, lastVectors_;
    bool vectors_ = false;  // every set fits
#endif
};

template <typename Stop>
bool ByteScanner::Scan(std::string_view text, Stop&& stop) const {
    const std::size_t size = text.size();
    std::size_t at = 0;
#if defined(__SSE2__)
    if (vectors_) {
        const std::size_t reach = length_ > 0 ? length_ - 1 : 0;
        const char* bytes = text.data();
        for (; at + 16 + reach <= size; at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            __m128i flagged = leadVectors_.Equal(v);
            if (length_ > 0) {
                const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + reach));
                flagged = _mm_or_si128(flagged, _mm_and_si128(firstVectors_.Equal(v), lastVectors_.Equal(end)));
            }
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(flagged)); mask != 0; mask &= mask - 1) {
                if (stop(at + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
            }
        }
    }
#endif
    for (; at < size; ++at) {
        if (Flagged(text, at) && stop(at)) return true;
    }
    return false;
}

}  // namespace find
