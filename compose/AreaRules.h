#pragma once
// What an area allows the compose dialog, from the flags of TOREADER.EXT:
// P private mail only (Private checked and fixed), O public mail only
// (Private cleared and fixed), R read-only (no posting at all). An area with
// both P and O, or with X, allows either. H (handles only) and A (any name)
// take the user's alias (TOREADER.EXT's ALIAS) as the sender.
#include <cstdint>
#include <string>
#include <string_view>

namespace compose {

struct PostingRules {
    bool privateFixed = false;  // the Private box cannot be changed
    bool privateValue = false;  // its value when fixed
    bool readOnly = false;      // Save refuses to post
    bool aliasSender = false;   // the message goes out under the user's alias
};

PostingRules PostingRulesOf(std::uint8_t areaFlags);

// The name a message written in an area goes out under: `alias` where the
// area takes it and the packet gives one, else `name`.
std::string SenderIn(std::uint8_t areaFlags, std::string_view alias, std::string_view name);

}  // namespace compose
