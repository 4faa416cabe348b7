#include "browse/SearchResultsWindow.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

#include <QMdiArea>

#include "browse/Bevel.h"
#include "browse/ChildFrame.h"
#include "browse/MessageListBox.h"
#include "browse/SearchHits.h"
#include "browse/TReadWindow.h"
#include "browse/WindowRefs.h"
#include "packet/MessageData.h"
#include "platform/ui/Cp437Text.h"
#include "platform/ui/HelpKey.h"
#include "resources/StringTable.h"

namespace {

constexpr int kMinimumHeight = 90;
constexpr int kCaptionString = 1815;
constexpr int kAreaColumn = 80;  // dialog units before the message list's columns

std::array<int, MessageListBox::kTabStops.size()> ResultTabStops() {
    std::array<int, MessageListBox::kTabStops.size()> stops{};
    std::transform(MessageListBox::kTabStops.begin(), MessageListBox::kTabStops.end(), stops.begin(),
                   [](int stop) { return stop + kAreaColumn; });
    return stops;
}

}  // namespace

const QString SearchResultsWindow::kHeading = QStringLiteral(
    "Area                    Num     Date          From                  To                      Subject");

SearchResultsWindow::SearchResultsWindow(const QFont& listFont, QMdiArea* mdiClient, packet::MessageData* packet,
                                         const find::SearchQuery& query, const find::SearchResult& result)
    : results_(new MessageListBox(this)),
      ReadButton_(new QPushButton(QStringLiteral("&Read"), this)),
      CloseButton_(new QPushButton(QStringLiteral("&Close"), this)),
      MdiClient_(mdiClient),
      Packet_(packet) {
    ui::OpenHelpOnF1(this, kHelpContext);
    results_->setFont(listFont);
    results_->setAccessibleName(QStringLiteral("Messages found"));
    const auto stops = ResultTabStops();
    results_->SetTabStops(stops);
    CloseButton_->setGeometry(10, 130, 87, 25);
    ReadButton_->setGeometry(102, 130, 87, 25);
    // A double-click, or Enter on the selected line.
    connect(results_, &QAbstractItemView::activated, this, &SearchResultsWindow::ReadSelectedHit);
    connect(ReadButton_, &QPushButton::clicked, this, &SearchResultsWindow::ReadSelectedHit);
    connect(CloseButton_, &QPushButton::clicked, this, [this] { CloseWithFrame(*this); });

    auto hits = std::make_shared<SearchHits>();
    hits->query = query;
    hits->hits.reserve(result.hits.size());
    std::vector<MessageListBox::Line> lines;
    lines.reserve(result.hits.size());
    for (const find::SearchHit& hit : result.hits) {
        hits->hits.push_back({hit.area, hit.record->Number});
        MessageListBox::Line line = MessageListBox::MakeLine(*hit.record, Packet_);
        line.prefix = ui::FromCp437(Packet_->GetArea(hit.area)->Name) + u'\t';
        lines.push_back(std::move(line));
    }
    hits_ = std::move(hits);
    results_->SetLines(std::move(lines));
    results_->SelectRow(0);
}

SearchResultsWindow::~SearchResultsWindow() { ForgetWindow(); }

QString SearchResultsWindow::Caption(const SearchHits& hits) {
    QString caption = resources::LoadString(kCaptionString);
    caption.replace(QLatin1String("%s"), QString::fromStdString(hits.query.text));
    caption.replace(QLatin1String("%d"), QString::number(hits.hits.size()));
    return caption;
}

void SearchResultsWindow::ReadSelectedHit() {
    const int row = results_->SelectedRow();
    if (row < 0 || row >= static_cast<int>(hits_->hits.size())) return;
    const SearchHits::Hit& hit = hits_->hits[static_cast<std::size_t>(row)];
    if (TReadWindow* window = TReadWindow::Open(this, MdiClient_, Packet_, hit.area, hit.number, results_)) {
        window->FollowHits(hits_, row);
        // The read window takes the keys: Next, Previous and F3 step through
        // the hits. Once the frame's activation has run.
        QTimer::singleShot(0, window->TextBox(), [box = window->TextBox()] {
            if (QMdiSubWindow* frame = ChildFrame(*box->parentWidget())) frame->mdiArea()->setActiveSubWindow(frame);
            box->setFocus();
        });
    }
}

void SearchResultsWindow::ForgetWindow() {
    if (CurrentReadWindow != nullptr && CurrentReadWindow->SourceList() == results_) {
        CurrentReadWindow->ForgetSourceList();
    }
}

void SearchResultsWindow::closeEvent(QCloseEvent* event) {
    ForgetWindow();
    event->accept();
}

void SearchResultsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = std::max(height(), kMinimumHeight);
    results_->setGeometry(-1, 30, w + 1, h - 70);
    CloseButton_->setGeometry(10, h - 32, 87, 25);
    ReadButton_->setGeometry(102, h - 32, 87, 25);
    update();
}

void SearchResultsWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = std::max(height(), kMinimumHeight);
    DrawBand(painter, h - 40, w, 40);
    DrawBand(painter, 0, w, 30);
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(18, 6 + painter.fontMetrics().ascent(), kHeading);
}
