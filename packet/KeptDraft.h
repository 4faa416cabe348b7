#pragma once
// The message being written when the program was told to end (SIGTERM, the
// desktop's logout), kept for the next opening of the board's packet to offer.
// One file per board, $XDG_DATA_HOME/zyvqwk/drafts/STEM.draft, written
// atomically: a few "Name: value" lines, a blank line, then the text as CP437
// bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace packet {

struct KeptDraft {
    std::int16_t conference = 0;  // the area's conference number
    bool isPrivate = false;
    std::int32_t reference = 0;  // the message answered, 0 for a new one
    std::string to;
    std::string subject;
    std::string text;

    bool operator==(const KeptDraft&) const = default;
};

// Where the draft of the board named by the reply file stem `stem` is kept.
std::filesystem::path KeptDraftPath(std::string_view stem);
platform::Status WriteKeptDraft(const std::filesystem::path& file, const KeptDraft& draft);
// Nothing when there is no such file or it is not a draft.
std::optional<KeptDraft> ReadKeptDraft(const std::filesystem::path& file);

}  // namespace packet
