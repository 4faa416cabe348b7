#pragma once
// A message's text as the archive keeps it: compressed (zstd) when that
// makes it smaller, else the packet's bytes as they are. Rows of earlier
// schemas hold the bytes as they are, format AsIs.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace archive {

enum class TextFormat : int { AsIs = 0, Zstd = 1 };

struct KeptText {
    std::string bytes;
    TextFormat format = TextFormat::AsIs;
};

// Keeps the texts of one thread: it holds the compressor's state, which
// costs more to make than a message's text takes to compress.
class TextKeeper {
public:
    TextKeeper();
    ~TextKeeper();
    TextKeeper(const TextKeeper&) = delete;
    TextKeeper& operator=(const TextKeeper&) = delete;

    KeptText Keep(std::string_view text);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// The text again; an error for bytes that do not decompress (a damaged row).
platform::Result<std::string> Restore(std::string_view bytes, TextFormat format);

}  // namespace archive
