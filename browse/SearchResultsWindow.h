#pragma once
// SearchResultsWindow: the messages a search found, in the client of an MDI
// child frame captioned with what was searched and how many were found. Its
// lines show the area, then the message list's columns; "Read" (or a
// double-click) shows the selected hit in the read window, which then steps
// through the hits with Next and Previous. A click on a column's heading
// sorts the hits by that column, a second click reverses the order; a read
// window already open keeps stepping in the order it was opened in.
//
// A search still running when its first hits show goes on a little at a
// time between the program's events, the window filling and counting as it
// finds more; its Cancel button stops it, and closing the window does too.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "browse/MessageListModel.h"
#include "browse/SearchHits.h"

#include "find/Search.h"

class ButtonBand;
class MessageListView;
class QHeaderView;
class QMdiArea;
class QPushButton;

namespace model {
class PacketModel;
}
namespace packet {
class MessageData;
}

class SearchResultsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 24;

    // The heading's sections.
    enum Section {
        kArea = MessageListModel::kArea,
        kMark = MessageListModel::kMark,
        kStar = MessageListModel::kStar,
        kNumber = MessageListModel::kNumber,
        kDate = MessageListModel::kDate,
        kFrom = MessageListModel::kFrom,
        kTo = MessageListModel::kTo,
        kVotes = MessageListModel::kVotes,
        kSubject = MessageListModel::kSubject,
    };

    // The hits of `result`, the search for `query` just made in the packet `model` holds.
    SearchResultsWindow(const QFont& listFont, QMdiArea* mdiClient, model::PacketModel& model,
                        const find::SearchQuery& query, const find::SearchResult& result);
    ~SearchResultsWindow() override;

    // Goes on with the search that found the hits so far, as said above.
    void Continue(std::unique_ptr<find::Searcher> searcher);
    bool Searching() const { return searcher_ != nullptr; }
    // Stops the search; the hits found so far stay.
    void StopSearch();
    QPushButton* CancelButton() const { return CancelButton_; }

    // Find "TEXT": N found
    static QString Caption(const SearchHits& hits);

    void ReadSelectedHit();
    MessageListView* Results() const { return results_; }
    QPushButton* ReadButton() const { return ReadButton_; }
    QPushButton* CloseButton() const { return CloseButton_; }
    // The hits in the order the list shows them, for the read window to step through.
    const SearchHits& Hits() const;
    QHeaderView* Heading() const;
    ButtonBand* Band() const { return band_; }
    // Sorts the hits by the column of `section` (the mark's and the star's
    // count as the number's); the same section again reverses the order.
    void SortBy(int section);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ForgetWindow();
    // The lines of hits found.
    void AddHits(const std::vector<find::SearchHit>& found, bool fit);
    // One turn of a running search: as many messages as a short time allows.
    void SearchOn();
    void EndSearch();
    const QString& AreaName(int area);

    MessageListView* results_;
    QPushButton* ReadButton_;
    QPushButton* CloseButton_;
    QPointer<QMdiArea> MdiClient_;
    model::PacketModel& model_;
    packet::MessageData* Packet_;

    int sortSection_ = -1;
    bool descending_ = false;
    ButtonBand* band_;
    find::SearchQuery query_;
    QPushButton* CancelButton_;
    // Made again when asked for after the list changed.
    mutable std::shared_ptr<const SearchHits> hits_;
    std::unique_ptr<find::Searcher> searcher_;
    QTimer searchTurns_;
    std::vector<QString> areaNames_;
};
