/*
 * Turns an area's flag bits into posting rules and picks the sender's name by those same rules.
 */
#include "compose/AreaRules.h"

#include "packet/QwkeFiles.h"

namespace compose {

PostingRules PostingRulesOf(std::uint8_t flags) {
    PostingRules rules;
    const bool privateOnly = (flags & packet::kAreaPrivateOnly) != 0;
    const bool publicOnly = (flags & packet::kAreaPublicOnly) != 0;
    // The box is fixed only when exactly one of the two flags is set; both together, or
    // kAreaEither, leave the choice free.
    if ((flags & packet::kAreaEither) == 0 && privateOnly != publicOnly) {
        rules.privateFixed = true;
        rules.privateValue = privateOnly;
    }
    rules.readOnly = (flags & packet::kAreaReadOnly) != 0;
    rules.aliasSender = (flags & (packet::kAreaHandles | packet::kAreaAnyName)) != 0;
    return rules;
}

std::string SenderIn(std::uint8_t flags, std::string_view alias, std::string_view name) {
    return std::string(PostingRulesOf(flags).aliasSender && !alias.empty() ? alias : name);
}

}  // namespace compose
