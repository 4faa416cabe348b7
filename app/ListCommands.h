#pragma once
// ListCommands: the commands of the main frame that choose which lists come
// up and in what order: Messages > Sort By (Number, From, To, Subject, Date)
// and File's recent packets (1 ... 5). The application asks it after its own
// commands, as it asks the packet's commands.
#include <cstddef>

#include "packet/ListOrder.h"
#include "ui/CommandRouter.h"

class TQWKApp;

class ListCommands : public ui::Responder<ListCommands> {
public:
    explicit ListCommands(TQWKApp& app) : app_(app) {}

    static const ui::ResponseTable<ListCommands>& Responses();

    // File > 1 ... 5: opens the recent packet at `index` (0 the newest) as
    // Open does; one that is gone is dropped from the list with a box.
    void OpenRecentPacket(std::size_t index);

    // Writes "Messages"/"Sort By" and says when the order takes effect.
    void SetSortOrder(packet::SortKey key);
    // Writes the order ("Sort By" for its plain columns, "List Order" for
    // the rest) and moves the check mark of "Sort By". With a packet open
    // its lists follow at once; otherwise the box says when they will.
    void SetListOrder(const packet::ListOrder& order);

    void CmRecentPacket1() { OpenRecentPacket(0); }
    void CmRecentPacket2() { OpenRecentPacket(1); }
    void CmRecentPacket3() { OpenRecentPacket(2); }
    void CmRecentPacket4() { OpenRecentPacket(3); }
    void CmRecentPacket5() { OpenRecentPacket(4); }
    void CmSortByNumber();
    void CmSortByFrom();
    void CmSortByTo();
    void CmSortBySubject();
    void CmSortByDate();

private:
    void SortBy(packet::SortKey key);

    TQWKApp& app_;
};
