/*
 * Decides how message lists are sorted, and turns that choice into setting values and names and
 * back. FromSettings starts from the number in one setting and lets a valid name in the other
 * replace the whole order. SubjectCore and CompareSubjects serve the subject order, in which an
 * answer falls beside the message it answers.
 */
#include "packet/ListOrder.h"

#include <algorithm>

#include "platform/Settings.h"

namespace packet {

namespace {

// Both tables must follow the order of the SortKey enumerators, because Name uses the key's value
// as an index here.
constexpr const char* kColumnNames[] = {"number", "from", "to", "subject"};
constexpr SortKey kColumnKeys[] = {SortKey::Number, SortKey::From, SortKey::To, SortKey::Subject};

}  // namespace

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of the reply mark at the start of `text` ("Re:", "Re[2]:", "Re^2:"); 0 without one.
std::size_t ReplyMark(std::string_view text) {
    // The minimum of three bytes also makes text[2] readable below.
    if (text.size() < 3 || Folded(text[0]) != 'r' || Folded(text[1]) != 'e') return 0;
    std::size_t at = 2;
    if (text[at] == '[' || text[at] == '^') {
        // In "Re[2]:" the digits begin at 3, the scan stops at 4, the bracket moves it to 5, and
        // the colon there gives a length of 6.
        const std::size_t digits = ++at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        if (at == digits) return 0;
        if (text[digits - 1] == '[') {
            if (at >= text.size() || text[at] != ']') return 0;
            ++at;
        }
    }
    return at < text.size() && text[at] == ':' ? at + 1 : 0;
}

}  // namespace

std::string_view SubjectCore(std::string_view subject) {
    while (!subject.empty() && IsBlank(subject.front())) subject.remove_prefix(1);
    // "RE: Re[2]: Lunch" becomes "Re[2]: Lunch", then "Lunch", where no mark is left and the loop
    // ends.
    for (std::size_t mark = ReplyMark(subject); mark > 0; mark = ReplyMark(subject)) {
        subject.remove_prefix(mark);
        while (!subject.empty() && IsBlank(subject.front())) subject.remove_prefix(1);
    }
    while (!subject.empty() && IsBlank(subject.back())) subject.remove_suffix(1);
    return subject;
}

int CompareSubjects(std::string_view a, std::string_view b) {
    a = SubjectCore(a);
    b = SubjectCore(b);
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, bytes above 127 sort after ASCII even where plain char is signed.
        const auto x = static_cast<unsigned char>(Folded(a[i]));
        const auto y = static_cast<unsigned char>(Folded(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter core comes first: "Lunch" before "Lunch menu".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

SortKey SortKeyFromSetting(int value) { return value >= 0 && value <= 3 ? kColumnKeys[value] : SortKey::Arrival; }

// A plain cast would give 4 for Arrival; -1 is outside 0 to 3 as well, so SortKeyFromSetting turns
// it back into Arrival.
int SettingOfSortKey(SortKey key) { return key == SortKey::Arrival ? -1 : static_cast<int>(key); }

ListOrder ListOrder::FromSettings() {
    ListOrder order{SortKeyFromSetting(settings::Read(settings::SortBy)), false, false};
    // A name that Parse refuses, the empty one included, leaves the "Sort By" order in place.
    if (const auto named = Parse(settings::Read(settings::ListOrderKey))) order = *named;
    return order;
}

std::optional<ListOrder> ListOrder::Parse(std::string_view name) {
    ListOrder order;
    if (name.starts_with('-')) {
        order.reversed = true;
        name.remove_prefix(1);
    }
    if (name == "date") {
        order.byDate = true;
        return order;
    }
    for (int column = 0; column < 4; ++column) {
        if (name == kColumnNames[column]) {
            order.key = kColumnKeys[column];
            return order;
        }
    }
    return std::nullopt;
}

std::string ListOrder::Name() const {
    if (!byDate && !reversed) return {};
    // Arrival has no entry in the name table, so it must leave before the lookup, which would read
    // past the end.
    if (!byDate && KeepsArrivalOrder()) return {};
    return (reversed ? "-" : "") + std::string(byDate ? "date" : kColumnNames[static_cast<int>(key)]);
}

}  // namespace packet
