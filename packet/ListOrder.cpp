#include "packet/ListOrder.h"

#include "platform/Settings.h"

namespace packet {

namespace {

constexpr const char* kColumnNames[] = {"number", "from", "to", "subject"};
constexpr SortKey kColumnKeys[] = {SortKey::Number, SortKey::From, SortKey::To, SortKey::Subject};

}  // namespace

SortKey SortKeyFromSetting(int value) { return value >= 0 && value <= 3 ? kColumnKeys[value] : SortKey::Arrival; }

int SettingOfSortKey(SortKey key) { return key == SortKey::Arrival ? -1 : static_cast<int>(key); }

ListOrder ListOrder::FromSettings() {
    ListOrder order{SortKeyFromSetting(settings::Read(settings::SortBy)), false, false};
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
    if (!byDate && KeepsArrivalOrder()) return {};
    return (reversed ? "-" : "") + std::string(byDate ? "date" : kColumnNames[static_cast<int>(key)]);
}

}  // namespace packet
