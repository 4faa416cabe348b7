#pragma once
// The order of the message lists.
#include <optional>
#include <string>
#include <string_view>

#include "packet/MessageHeader.h"
#include "packet/QwkFormat.h"

namespace packet {

// The field a list is sorted by; Arrival keeps the records in the order
// they arrive. The "Sort By" setting holds 0 to 3 for Number to Subject, and
// any other value for Arrival.
enum class SortKey { Number, From, To, Subject, Arrival };
SortKey SortKeyFromSetting(int value);
int SettingOfSortKey(SortKey key);

// A subject as the discussion it belongs to: without the marks of replies
// before it ("Re:", "RE:", "Re[2]:", "Re^2:", repeated, blanks between) and
// the blanks around it.
std::string_view SubjectCore(std::string_view subject);
// Two subjects as discussions: their cores without regard to ASCII case;
// below 0 when `a` comes first, 0 when they are the same discussion.
int CompareSubjects(std::string_view a, std::string_view b);

// A sort key or the date and time; either of them possibly reversed. The
// setting "Messages"/"List Order" names the orders beyond "Sort By" ("date",
// "-number", "-date" ...); empty, the order is "Sort By".
struct ListOrder {
    SortKey key = SortKey::Number;
    bool byDate = false;
    bool reversed = false;
    bool operator==(const ListOrder&) const = default;

    // The order the settings name.
    static ListOrder FromSettings();
    // "number", "from", "to", "subject" or "date", with "-" before it when
    // reversed; nullopt for any other text.
    static std::optional<ListOrder> Parse(std::string_view name);
    // The name Parse reads; empty for an order of "Sort By" alone.
    std::string Name() const;
    // Whether the records keep the order they arrive in.
    bool KeepsArrivalOrder() const { return !byDate && key == SortKey::Arrival; }
    // The order's "less" (false for every pair in the arrival order).
    // Inline: the sorts of a load call it for every pair they compare.
    bool Before(const MessageHeader& a, const MessageHeader& b) const {
        if (reversed) return ListOrder{key, byDate, false}.Before(b, a);
        if (byDate) return qwk::DateKey(a.Date.view(), a.Time.view()) < qwk::DateKey(b.Date.view(), b.Time.view());
        switch (key) {
            case SortKey::Number: return a.Number < b.Number;
            case SortKey::From: return a.From.view() < b.From.view();
            case SortKey::To: return a.To.view() < b.To.view();
            case SortKey::Subject: {
                // A discussion together, in the order it was written.
                const int compared = CompareSubjects(a.Subject.view(), b.Subject.view());
                if (compared != 0) return compared < 0;
                return qwk::DateKey(a.Date.view(), a.Time.view()) < qwk::DateKey(b.Date.view(), b.Time.view());
            }
            case SortKey::Arrival: return false;
        }
        return false;
    }
    // Whether a record added to a list goes after the record in hand.
    bool GoesAfter(const MessageHeader& inHand, const MessageHeader& added) const {
        return KeepsArrivalOrder() || Before(inHand, added);
    }
};

}  // namespace packet
