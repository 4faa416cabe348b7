#pragma once
// ReadHeaderBand: the read window's header band. The shown message's
// fields with their labels, its place in the area's list ("n of m") and the
// "RE Message#" link; places and room follow the owner's fonts, long fields
// are elided and get their full text as a tool tip. A poll shown has its
// pollster, question and area in the same places, and "Poll" where a
// private message has "Private".
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

namespace model {
class PacketModel;
}
namespace packet {
struct MessageHeader;
struct Poll;
struct QueuedVote;
}  // namespace packet
class QPainter;
class QWidget;

class ReadHeaderBand {
public:
    // The band's texts, upper left corners, in the system font or the value font.
    struct HeaderText {
        QString text;
        QPoint position;
        bool valueFont;
        bool link = false;  // drawn as a link: "RE Message#" leads to the original
        QString shown;      // as drawn: `text` elided to the room it has
        QRect box;          // where `shown` is drawn
        QString tip;        // the tool tip when there is one besides an elided text's
    };

    // The band is drawn at the top of `owner`, in its fonts and width.
    ReadHeaderBand(const QWidget& owner, const model::PacketModel& model) : owner_(owner), model_(model) {}

    // The shown message; null while none is shown (the band is empty).
    packet::MessageHeader* Header() const { return header_; }
    void SetHeader(packet::MessageHeader* header) { header_ = header; }
    // The shown poll, by its place among the packet's polls; -1 while none is shown.
    int PollIndex() const { return poll_; }
    void SetPoll(int poll) { poll_ = poll; }
    // The shown poll; null while none is shown.
    const packet::Poll* ShownPoll() const;
    // The shown vote queued for the board (in "Replies"), by its number; -1 while none is shown.
    std::int32_t QueuedVoteNumber() const { return queuedVote_; }
    void SetQueuedVote(std::int32_t number) { queuedVote_ = number; }
    // The shown queued vote; null while none is shown (or it was taken back).
    const packet::QueuedVote* ShownQueuedVote() const;
    // The shown message's place in its area's list ("n" of "n of m").
    int ShownPosition() const { return shownPosition_; }
    void SetShownPosition(int position) { shownPosition_ = position; }
    // The messages of the shown area ("m" of "n of m").
    int AreaMessageCount() const { return areaMessageCount_; }
    void SetAreaMessageCount(int count) { areaMessageCount_ = count; }
    // Whether the shown message's original can be opened: only then is
    // "RE Message#" a link.
    bool OriginalReachable() const { return originalReachable_; }
    void SetOriginalReachable(bool reachable) { originalReachable_ = reachable; }

    // Places and room follow the fonts' metrics; at the default fonts the
    // band is at its smallest.
    std::vector<HeaderText> Texts() const;
    // The band's height; the text box begins below it.
    int Height() const;
    // The full text of an elided field at `point`; empty elsewhere.
    QString ToolTipAt(QPoint point) const;
    // The font of the values: "Courier", as large as the system font.
    QFont ValueFont() const;
    // Where the band shows the "RE Message#" link; empty when the message
    // answers none or its original cannot be reached.
    QRect OriginalLinkRect() const;
    void Paint(QPainter& painter) const;

private:
    const QWidget& owner_;
    const model::PacketModel& model_;
    packet::MessageHeader* header_ = nullptr;
    int poll_ = -1;
    std::int32_t queuedVote_ = -1;
    int areaMessageCount_ = 0;
    int shownPosition_ = 0;
    bool originalReachable_ = false;
};
