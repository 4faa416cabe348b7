#pragma once
// SearchResultsWindow: the messages a search found, in the client of an MDI
// child frame captioned with what was searched and how many were found. Its
// lines show the area, then the message list's columns; "Read" (or a
// double-click) shows the selected hit in the read window, which then steps
// through the hits with Next and Previous.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "find/Search.h"

class MessageListBox;
class QMdiArea;
class QPushButton;
struct SearchHits;

namespace packet {
class MessageData;
}

class SearchResultsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 24;

    static const QString kHeading;

    // The hits of `result`, the search for `query` just made.
    SearchResultsWindow(const QFont& listFont, QMdiArea* mdiClient, packet::MessageData* packet,
                        const find::SearchQuery& query, const find::SearchResult& result);
    ~SearchResultsWindow() override;

    // Find "TEXT": N found
    static QString Caption(const SearchHits& hits);

    void ReadSelectedHit();
    MessageListBox* Results() const { return results_; }
    QPushButton* ReadButton() const { return ReadButton_; }
    QPushButton* CloseButton() const { return CloseButton_; }
    const SearchHits& Hits() const { return *hits_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ForgetWindow();

    MessageListBox* results_;
    QPushButton* ReadButton_;
    QPushButton* CloseButton_;
    QPointer<QMdiArea> MdiClient_;
    packet::MessageData* Packet_;
    std::shared_ptr<const SearchHits> hits_;
};
