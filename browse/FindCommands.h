#pragma once
#include <vector>

#include "archive/Archive.h"
// FindCommands: the open packet's commands that belong to no one window.
//   Find... (the Find dialog, the search with its progress, the results
//   window or a box saying nothing was found), Mark Area Read, Show Threads,
//   the list order applied to the open lists, and what is queued for the
//   board beside the replies (BoardCommands).
// The session makes one per packet and installs it on the application; it
// closes the results windows when it goes.
#include <QFont>
#include <QPointer>
#include <QProgressDialog>
#include <memory>
#include <optional>
#include <vector>

#include "browse/BoardCommands.h"
#include "ui/PacketCommands.h"
#include "find/Search.h"

class QMdiArea;
class QMdiSubWindow;
class QProgressDialog;

namespace model {
class PacketModel;
}
namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

// The progress of one search: nothing for its first half second, then a
// progress window whose Cancel (or Escape) stops it; the program's windows
// keep repainting meanwhile. Escape stops it from the start: until the
// window shows, the keys and clicks meant for the program's windows are
// held back from them (as the window would hold them), Escape among them.
class SearchProgressRun {
public:
    static constexpr int kShowAfterMs = 500;

    SearchProgressRun(QWidget* owner, const QString& label);
    ~SearchProgressRun();

    // The search's progress callback at `elapsedMs` into it; false stops the search.
    bool Step(std::size_t done, std::size_t total, qint64 elapsedMs);
    QProgressDialog* Window() const { return window_.get(); }

private:
    class InputHold;

    QWidget* owner_;
    QString label_;
    std::unique_ptr<InputHold> hold_;
    std::unique_ptr<QProgressDialog> window_;
    std::optional<qint64> lastEventsMs_;
};

class FindCommands : public PacketCommands {
public:
    // The commands of the packet `model` holds; what they change the model tells the windows.
    FindCommands(QMdiArea* mdiClient, model::PacketModel& model, const QFont& listFont);
    ~FindCommands() override;

    bool HasCommand(int command) const override;
    bool IsCommandEnabled(int command) const override;
    void Handle(int command) override;
    void ApplyListOrder() override;

    void CmFind();
    // Runs the search as the dialog would, with its progress; shows the
    // results (true) or says nothing was found. A cancelled search shows nothing.
    bool RunSearch(const find::SearchQuery& query);
    // The same over every archived packet (the text as a phrase in the
    // fields asked for, without regard to case).
    bool RunArchiveSearch(const find::SearchQuery& query);
    void CmMarkAreaRead();
    // The read window's message (or the active list's selected one) starred
    // in the archive, or its star taken away.
    void CmStarMessage();
    // The starred messages of every archived packet, in a results window.
    void CmStarredMessages();
    void CmShowThreads();
    // The whole thread of the read window's message, this packet's messages
    // and the archived ones of earlier packets, in a window of its own.
    void CmWholeThread();

    // The area of the active window: a message list's or read window's, the
    // area list's selected one; -1 for none.
    int ActiveArea() const;
    // Every message of `area` (and the same messages in other areas) read.
    void MarkAreaRead(int area);

    const std::vector<QPointer<QMdiSubWindow>>& ResultFrames() const { return results_; }

private:
    // The message Star Message is for; null for none.
    const packet::MessageHeader* StarTarget() const;
    // A results window of messages from the archive.
    void ShowArchived(std::vector<archive::Found> found, const QString& caption);

    QPointer<QMdiArea> mdiClient_;
    model::PacketModel& model_;
    BoardCommands board_;
    packet::MessageData* packet_;
    QFont listFont_;
    find::SearchQuery last_;
    std::vector<QPointer<QMdiSubWindow>> results_;
};
