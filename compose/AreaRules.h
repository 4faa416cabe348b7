#pragma once
// What an area allows the compose dialog, from the flags of TOREADER.EXT:
// P private mail only (Private checked and fixed), O public mail only
// (Private cleared and fixed), R read-only (no posting at all). An area with
// both P and O, or with X, allows either.
#include <cstdint>

namespace compose {

struct PostingRules {
    bool privateFixed = false;  // the Private box cannot be changed
    bool privateValue = false;  // its value when fixed
    bool readOnly = false;      // Save refuses to post
};

PostingRules PostingRulesOf(std::uint8_t areaFlags);

}  // namespace compose
