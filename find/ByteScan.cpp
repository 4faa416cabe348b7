/*
 * Copies each byte of three sets across a sixteen-lane SSE2 vector, so that Scan can test whole
 * blocks at once.
 */
#include "find/ByteScan.h"

#include <utility>

namespace find {

ByteScanner::ByteScanner(ByteSet leads, ByteSet first, ByteSet last, std::size_t length)
    : leads_(std::move(leads)), first_(std::move(first)), last_(std::move(last)), length_(length) {
#if defined(__SSE2__)
    // One set with more than eight members leaves the whole scan to the byte-by-byte loop.
    vectors_ = Fill(leadVectors_, leads_) && Fill(firstVectors_, first_) && Fill(lastVectors_, last_);
#endif
}

#if defined(__SSE2__)
bool ByteScanner::Fill(Vectors& vectors, const ByteSet& set) {
    if (set.Members().size() > kMostVectors) return false;
    vectors.count = set.Members().size();
    for (std::size_t i = 0; i < vectors.count; ++i)
        vectors.bytes[i] = _mm_set1_epi8(static_cast<char>(set.Members()[i]));
    return true;
}
#endif

}  // namespace find
