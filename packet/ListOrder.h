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
            case SortKey::Subject: return a.Subject.view() < b.Subject.view();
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
