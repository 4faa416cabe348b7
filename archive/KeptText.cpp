/*
 * Packs message texts for storage and unpacks them again. Keep chooses between a zstd frame and
 * the plain bytes and records the choice as the format, which has to be stored beside the bytes
 * because Restore goes by it alone. The compression context is made once per TextKeeper and used
 * for each text.
 */
#include "archive/KeptText.h"

#include <zstd.h>

namespace archive {

namespace {

// A fast level: an import is bound by the time it takes. On mail, -1
// compresses a third faster than 1, to 2.9:1 rather than 3.2:1.
constexpr int kLevel = -1;
// Shorter texts do not shrink enough to be worth a frame header.
constexpr std::size_t kShortest = 128;

}  // namespace

struct TextKeeper::Context {
    Context() : compressor(ZSTD_createCCtx()) {}
    ~Context() { ZSTD_freeCCtx(compressor); }
    ZSTD_CCtx* compressor;
};

TextKeeper::TextKeeper() : context_(std::make_unique<Context>()) {}

// Defined here, where Context is complete, as unique_ptr needs to delete it.
TextKeeper::~TextKeeper() = default;

KeptText TextKeeper::Keep(std::string_view text) {
    KeptText kept;
    // Without a compressor (its creation failed) texts are still kept, as they are.
    if (text.size() >= kShortest && context_->compressor != nullptr) {
        // The bound is zstd's worst case, so the output always has room; the surplus is cut off
        // below.
        kept.bytes.resize(ZSTD_compressBound(text.size()));
        const std::size_t size = ZSTD_compressCCtx(context_->compressor, kept.bytes.data(), kept.bytes.size(),
                                                   text.data(), text.size(), kLevel);
        if (!ZSTD_isError(size) && size < text.size()) {
            kept.bytes.resize(size);
            kept.format = TextFormat::Zstd;
            return kept;
        }
    }
    kept.bytes.assign(text);
    kept.format = TextFormat::AsIs;
    return kept;
}

platform::Result<std::string> Restore(std::string_view bytes, TextFormat format) {
    if (format == TextFormat::AsIs) return std::string(bytes);
    if (format != TextFormat::Zstd) return platform::Status::Error("a message text of an unknown format");
    const unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
    // The size comes from the frame's header and is checked before memory is taken for it: a
    // damaged header cannot ask for more than 2 GiB.
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > (1ULL << 31)) {
        return platform::Status::Error("a damaged message text in the archive");
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    const std::size_t made = ZSTD_decompress(text.data(), text.size(), bytes.data(), bytes.size());
    if (ZSTD_isError(made) || made != text.size()) {
        return platform::Status::Error("a damaged message text in the archive");
    }
    return text;
}

}  // namespace archive
