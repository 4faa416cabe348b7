#pragma once
// PacketModel: the open packet, held for the program's windows, and what
// happens to it told as it happens. Windows keep a reference to the model
// (never to one another) and update themselves from its signals: the area
// list counts its lines again when the replies change, the lists mark a
// message read, every list refills when the read marks or the order change,
// and whatever points into the packet goes when it closes.
//
// The changes go through the model so that each is announced once, from one
// place: ChangeReplies and ChangeReadMarks run a change on the packet, then
// tell of it.
//
// What the archive says of the packet's messages (the user's filter, the
// stars) is kept by Marks(), read when first asked for.
#include <QObject>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

#include "find/Threads.h"
#include "packet/MessageData.h"

namespace model {

class ArchiveMarks;

class PacketModel : public QObject {
    Q_OBJECT
public:
    explicit PacketModel(QObject* parent = nullptr);
    ~PacketModel() override;

    // The open packet; null while none is open.
    packet::MessageData* Packet() const { return packet_.get(); }
    bool IsOpen() const { return packet_ != nullptr; }

    // Holds `packet` from now on (a packet still held is closed first). It is
    // being loaded: Opened follows once its windows are shown.
    packet::MessageData& Hold(std::unique_ptr<packet::MessageData> packet);
    // The held packet has been loaded and its windows shown.
    void AnnounceOpened();
    // Lets the packet go: Closing (whatever points into it goes), then the
    // packet with its temporary directory, then Closed. Nothing when none is held.
    void Close();

    // An area's threads as find::ThreadArea makes them, made when first asked
    // for and kept, for every window, until the packet's records change (its
    // replies or their order, another packet).
    const find::AreaThreads& ThreadsOf(int area);

    // Sets the record's read flag; MessageRead when it was not read before.
    // Its copy in "Personal" (or, for one of "Personal", in its conference)
    // is read with it, told by a MessageRead of its own.
    void MarkRead(packet::MessageHeader& record);
    // Runs `change` on the packet's replies ("Replies": a reply added,
    // replaced or deleted), then RepliesChanged; returns what `change` does.
    template <typename Change>
    auto ChangeReplies(Change&& change) {
        return Announcing(std::forward<Change>(change), &PacketModel::RepliesChanged);
    }
    // Runs `change` on the packet's read flags (many at once), then ReadMarksChanged.
    template <typename Change>
    auto ChangeReadMarks(Change&& change) {
        return Announcing(std::forward<Change>(change), &PacketModel::ReadMarksChanged);
    }
    // The lists' order; ListOrderChanged.
    void SetListOrder(const packet::ListOrder& order);
    // How the lists show the messages changed otherwise (threads shown or
    // not): ListOrderChanged, so that they show them again.
    void AnnounceListShape();

    // The filter's verdicts and the stars of the packet's messages.
    ArchiveMarks& Marks() { return *marks_; }
    // The user changed the filter rules: the verdicts are made again when
    // next asked for; FilterChanged.
    void ChangeFilter();
    // The archive now keeps the record's star so; StarChanged.
    void ChangeStar(const packet::MessageHeader& record, bool starred);

signals:
    void Opened();
    void Closing();
    void Closed();
    // The "Replies" area holds other replies or other texts.
    void RepliesChanged();
    // `record` has been read for the first time.
    void MessageRead(const packet::MessageHeader& record);
    // Read flags changed, possibly in every area.
    void ReadMarksChanged();
    // The lists show the messages in another order or shape.
    void ListOrderChanged();
    // The filter hides or marks other messages.
    void FilterChanged();
    // A message was starred or lost its star.
    void StarChanged(const packet::MessageHeader& record, bool starred);

private:
    template <typename Change, typename Signal>
    auto Announcing(Change&& change, Signal signal) {
        using Result = std::invoke_result_t<Change, packet::MessageData&>;
        if constexpr (std::is_void_v<Result>) {
            std::forward<Change>(change)(*packet_);
            emit(this->*signal)();
        } else {
            Result result = std::forward<Change>(change)(*packet_);
            emit(this->*signal)();
            return result;
        }
    }

    std::unique_ptr<packet::MessageData> packet_;
    std::unique_ptr<ArchiveMarks> marks_;
    std::map<int, find::AreaThreads> threads_;
};

}  // namespace model
