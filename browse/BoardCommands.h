#pragma once
// BoardCommands: what the user queues for the board beside the replies,
// from the window in front. On the read window's message Vote Up and Vote
// Down, on its poll Answer Poll... (the answers chosen in PollAnswerDlg);
// on the area list's selected area Subscribe, Drop and Reset... (how many of
// its newest messages the board sends again). A command given again takes
// back what it queued; a queued vote is taken back in "Replies" too. Where
// the board would refuse, a box says why. Reply by Netmail... answers the
// read window's message from a networked sender in the compose dialog,
// privately to NAME@ADDRESS in the board's netmail area. FindCommands
// answers them for the open packet.
#include <QPointer>

class QMdiArea;
class QWidget;
class TMsgAreaWindow;
class TReadWindow;

namespace model {
class PacketModel;
}
namespace platform {
class Status;
}

class BoardCommands {
public:
    BoardCommands(QMdiArea* mdiClient, model::PacketModel& model) : mdiClient_(mdiClient), model_(model) {}

    static bool HasCommand(int command);
    bool IsCommandEnabled(int command) const;
    void Handle(int command);

    void CmVote(bool up);
    void CmAnswerPoll();
    void CmSubscribe(bool subscribe);
    void CmResetArea();
    void CmReplyByNetmail();

private:
    TReadWindow* ActiveRead() const;
    TMsgAreaWindow* ActiveAreas() const;
    // The conference of the area list's selected area; -1 where none is selected or it is no conference.
    int SelectedConference() const;
    // Keeps the queue on disk and tells the windows; a refusal or a failure in a box.
    void Queued(const platform::Status& status, const char* caption);

    QPointer<QMdiArea> mdiClient_;
    model::PacketModel& model_;
};
