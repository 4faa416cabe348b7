#pragma once
// SearchResultsWindow: the messages a search found, in the client of an MDI
// child frame captioned with what was searched and how many were found. Its
// lines show the area, then the message list's columns; "Read" (or a
// double-click) shows the selected hit in the read window, which then steps
// through the hits with Next and Previous. A click on a column's heading
// sorts the hits by that column, a second click reverses the order; a read
// window already open keeps stepping in the order it was opened in.
#include <QPointer>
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
        kSubject = MessageListModel::kSubject,
    };

    // The hits of `result`, the search for `query` just made in the packet `model` holds.
    SearchResultsWindow(const QFont& listFont, QMdiArea* mdiClient, model::PacketModel& model,
                        const find::SearchQuery& query, const find::SearchResult& result);
    ~SearchResultsWindow() override;

    // Find "TEXT": N found
    static QString Caption(const SearchHits& hits);

    void ReadSelectedHit();
    MessageListView* Results() const { return results_; }
    QPushButton* ReadButton() const { return ReadButton_; }
    QPushButton* CloseButton() const { return CloseButton_; }
    const SearchHits& Hits() const { return *hits_; }
    QHeaderView* Heading() const;
    ButtonBand* Band() const { return band_; }
    // Sorts the hits by the column of `section` (the mark's and the star's
    // count as the number's); the same section again reverses the order.
    void SortBy(int section);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ForgetWindow();
    // The hits in the order the list shows them, for the read window to step through.
    void TakeShownOrder();

    MessageListView* results_;
    QPushButton* ReadButton_;
    QPushButton* CloseButton_;
    QPointer<QMdiArea> MdiClient_;
    model::PacketModel& model_;
    packet::MessageData* Packet_;
    std::shared_ptr<const SearchHits> hits_;
    int sortSection_ = -1;
    bool descending_ = false;
    ButtonBand* band_;
};
