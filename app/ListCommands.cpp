/*
 * Answers the menu commands for recent packets and for the sort order of the lists. The response
 * table leads each command to a small handler; the recent ones pass an index to OpenRecentPacket,
 * the sort ones build an order for SetListOrder. That method moves the check mark, writes the
 * settings and then either has the open packet's lists follow or shows a box.
 */
#include "app/ListCommands.h"

#include <QAction>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/MainFrame.h"
#include "app/RecentPackets.h"
#include "app/TQWKApp.h"
#include "platform/Settings.h"
#include "resources/StringTable.h"
#include "ui/Commands.h"
#include "ui/Dialogs.h"
#include "ui/PacketCommands.h"
#include "ui/Text.h"

namespace {

constexpr int kSortChangedString = 305;
constexpr int kRecentPacketGoneString = 1560;

}  // namespace

const ui::ResponseTable<ListCommands>& ListCommands::Responses() {
    // Built on the first call and shared afterwards; a new command needs its row here besides its
    // handler.
    static const ui::ResponseTable<ListCommands> table{
        {cm::RecentPacket1, &ListCommands::CmRecentPacket1},
        {cm::RecentPacket2, &ListCommands::CmRecentPacket2},
        {cm::RecentPacket3, &ListCommands::CmRecentPacket3},
        {cm::RecentPacket4, &ListCommands::CmRecentPacket4},
        {cm::RecentPacket5, &ListCommands::CmRecentPacket5},
        {cm::SortBySubject, &ListCommands::CmSortBySubject},
        {cm::SortByFrom, &ListCommands::CmSortByFrom},
        {cm::SortByNumber, &ListCommands::CmSortByNumber},
        {cm::SortByTo, &ListCommands::CmSortByTo},
        {cm::SortByDate, &ListCommands::CmSortByDate},
    };
    return table;
}

void ListCommands::OpenRecentPacket(std::size_t index) {
    const std::vector<std::string> packets = recent::Packets();
    // The menu can offer more entries than there are packets: with three of them, CmRecentPacket4
    // passes 3 and nothing happens.
    if (index >= packets.size()) return;
    const std::string path = packets[index];
    std::error_code error;
    // The error_code form returns false where the other would throw, so an unreachable path is
    // treated like a missing file. A directory fails too.
    if (!std::filesystem::is_regular_file(path, error)) {
        recent::Forget(path);
        MainFrame* frame = app_.MainWindow();
        if (frame != nullptr) frame->ShowRecentPackets();
        ui::MessageBox(frame, resources::LoadString(kRecentPacketGoneString).arg(QString::fromStdString(path)),
                       ui::Text("Packet Not Found"), ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    app_.OpenPacket(path);
}

void ListCommands::SortBy(packet::SortKey key) { SetListOrder({key, false, false}); }

void ListCommands::CmSortByNumber() { SortBy(packet::SortKey::Number); }
void ListCommands::CmSortByFrom() { SortBy(packet::SortKey::From); }
void ListCommands::CmSortByTo() { SortBy(packet::SortKey::To); }
void ListCommands::CmSortBySubject() { SortBy(packet::SortKey::Subject); }
// Number is a mere filler here, as byDate is looked at before the key.
void ListCommands::CmSortByDate() { SetListOrder({packet::SortKey::Number, true, false}); }

void ListCommands::SetListOrder(const packet::ListOrder& order) {
    MainFrame* frame = app_.MainWindow();
    // Indexed by the value of SortKey, so the entries must stay in the order of that enum.
    const int commands[] = {cm::SortByNumber, cm::SortByFrom, cm::SortByTo, cm::SortBySubject};
    // 0 matches none of the five commands, so an order that keeps arrival order clears every mark.
    const int checked = order.byDate ? cm::SortByDate
                        : order.KeepsArrivalOrder() ? 0
                                                    : commands[static_cast<int>(order.key)];
    for (int item : {cm::SortByNumber, cm::SortByFrom, cm::SortByTo, cm::SortBySubject, cm::SortByDate}) {
        if (QAction* action = frame != nullptr ? frame->CommandAction(item) : nullptr) {
            action->setChecked(item == checked);
        }
    }
    settings::Write(settings::ListOrderKey, order.Name());
    const bool plain = !order.byDate && !order.reversed;
    // ApplyListOrder is passed no order, so the settings are written before it is called.
    if (PacketCommands* packetCommands = app_.GetPacketCommands()) {
        if (plain) settings::Write(settings::SortBy, packet::SettingOfSortKey(order.key));
        packetCommands->ApplyListOrder();
        return;
    }
    // SetSortOrder writes the key and shows the box itself; without the return a second box would
    // follow.
    if (plain) {
        SetSortOrder(order.key);
        return;
    }
    // Reached without an open packet for an order by date or a reversed one, which has no plain
    // key to write.
    ui::MessageBox(frame, resources::LoadString(kSortChangedString, 199),
                   ui::Text("Sort Order Changed"), ui::Icon::Information, ui::Buttons::Ok);
}

void ListCommands::SetSortOrder(packet::SortKey key) {
    settings::Write(settings::SortBy, packet::SettingOfSortKey(key));
    ui::MessageBox(app_.MainWindow(), resources::LoadString(kSortChangedString, 199),
                   ui::Text("Sort Order Changed"), ui::Icon::Information, ui::Buttons::Ok);
}
