#pragma once
// The user's own filter (a twit filter): rules on a message's sender,
// subject or text, each to hide or to mark the messages it matches, for one
// board or for all. The rules are kept in the archive; FilterSet judges
// messages by them.
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace archive {

enum class FilterField { From, Subject, Text };
enum class FilterAction { Hide, Mark };

struct FilterRule {
    std::int64_t id = 0;  // given by the archive
    std::string board;    // a BBSID (without regard to case); empty for every board
    FilterField field = FilterField::From;
    // A word or words that must stand whole in the field (without regard to
    // case), or with `regex` an ECMAScript regular expression found anywhere
    // in it (without regard to case).
    std::string pattern;
    bool regex = false;
    FilterAction action = FilterAction::Hide;
};

struct Verdict {
    bool hidden = false;
    bool marked = false;
};

// A rule that can be kept: a pattern that is not empty and, for a regular
// expression, one that compiles; the reason otherwise.
platform::Status CheckRule(const FilterRule& rule);

// The rules that hold for one board, ready to judge its messages.
class FilterSet {
public:
    FilterSet(const std::vector<FilterRule>& rules, std::string_view board);
    bool empty() const { return rules_.empty(); }
    // Whether a rule looks at the text (else Judge needs none).
    bool LooksAtText() const;
    // From, subject and text as the read window shows them (UTF-8).
    Verdict Judge(std::string_view from, std::string_view subject, std::string_view text) const;

private:
    struct Compiled {
        FilterRule rule;
        std::regex expression;  // with `rule.regex`
        std::string folded;     // the words, in small letters, without it
    };
    std::vector<Compiled> rules_;
};

}  // namespace archive
