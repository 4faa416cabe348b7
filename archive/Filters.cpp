/*
 * Prepares the filter rules that apply to one board and judges messages by them. The FilterSet
 * constructor drops rules of other boards and rules CheckRule refuses, then turns the rest into a
 * compiled expression or folded words, so Judge has only to search. Judge keeps its working copies
 * local, and a FilterSet does not change once built.
 */
#include "archive/Filters.h"

#include "platform/Files.h"

#include <algorithm>
#include <cctype>

namespace archive {

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values, which UTF-8 bytes
// give where char is signed.
std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Bytes from 0x80 up belong to UTF-8 characters beyond ASCII and count as letters: "caf" does not
// stand whole in "café".
bool WordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80; }

// `words` (folded) stands in `text` (folded) with no letter or digit right
// before or after it.
bool HasWhole(std::string_view text, std::string_view words) {
    // One occurrence inside a longer word does not settle it: in "party art", "art" fails at 1
    // after the "p", then matches at 6.
    for (std::size_t at = text.find(words); at != std::string_view::npos; at = text.find(words, at + 1)) {
        const std::size_t end = at + words.size();
        if ((at == 0 || !WordByte(text[at - 1])) && (end == text.size() || !WordByte(text[end]))) return true;
    }
    return false;
}

std::regex Compile(const std::string& pattern) {
    return std::regex(pattern, std::regex::ECMAScript | std::regex::icase);
}

}  // namespace

platform::Status CheckRule(const FilterRule& rule) {
    if (rule.pattern.empty()) return platform::Status::Error("a filter rule needs a word or a pattern");
    if (rule.regex) {
        try {
            (void)Compile(rule.pattern);
        } catch (const std::regex_error& error) {
            return platform::Status::Error("not a regular expression: " + rule.pattern + " (" + error.what() + ")");
        }
    }
    return platform::Status::Ok();
}

FilterSet::FilterSet(const std::vector<FilterRule>& rules, std::string_view board) {
    for (const FilterRule& rule : rules) {
        if (!rule.board.empty() && !platform::EqualNoCase(rule.board, board)) continue;
        if (!CheckRule(rule)) continue;  // kept rules were checked; a damaged one is left out
        Compiled compiled{rule, {}, {}};
        if (rule.regex) {
            compiled.expression = Compile(rule.pattern);
        } else {
            compiled.folded = Folded(rule.pattern);
        }
        rules_.push_back(std::move(compiled));
    }
}

bool FilterSet::LooksAtText() const {
    return std::any_of(rules_.begin(), rules_.end(),
                       [](const Compiled& c) { return c.rule.field == FilterField::Text; });
}

Verdict FilterSet::Judge(std::string_view from, std::string_view subject, std::string_view text) const {
    Verdict verdict;
    // Each field is folded at most once per call, and only when a word rule looks at it.
    std::string folded[3];
    bool foldedReady[3] = {false, false, false};
    const std::string_view fields[3] = {from, subject, text};
    for (const Compiled& c : rules_) {
        // The enum's order (From, Subject, Text) is the index into `fields`, so the two must
        // change together.
        const int f = static_cast<int>(c.rule.field);
        bool matches = false;
        if (c.rule.regex) {
            matches = std::regex_search(fields[f].begin(), fields[f].end(), c.expression);
        } else {
            if (!foldedReady[f]) {
                folded[f] = Folded(fields[f]);
                foldedReady[f] = true;
            }
            matches = HasWhole(folded[f], c.folded);
        }
        // The loop goes on after a match, since one message can be both hidden and marked by
        // different rules.
        if (!matches) continue;
        (c.rule.action == FilterAction::Hide ? verdict.hidden : verdict.marked) = true;
    }
    return verdict;
}

}  // namespace archive
