/*
 * Turns an area's flag bits into posting rules: exactly one of private-only and public-only fixes
 * the Private box, unless the area allows either kind anyway.
 */
#include "compose/AreaRules.h"

#include "packet/QwkeFiles.h"

namespace compose {

PostingRules PostingRulesOf(std::uint8_t flags) {
    PostingRules rules;
    const bool privateOnly = (flags & packet::kAreaPrivateOnly) != 0;
    const bool publicOnly = (flags & packet::kAreaPublicOnly) != 0;
    if ((flags & packet::kAreaEither) == 0 && privateOnly != publicOnly) {
        rules.privateFixed = true;
        rules.privateValue = privateOnly;
    }
    rules.readOnly = (flags & packet::kAreaReadOnly) != 0;
    return rules;
}

}  // namespace compose
