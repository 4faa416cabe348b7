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
#include "browse/ListHeading.h"
#include "browse/MessageListBox.h"
#include "browse/SearchHits.h"
#include "browse/TReadWindow.h"
#include "browse/WindowRefs.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "ui/TabbedLineDelegate.h"
#include "ui/Cp437Text.h"
#include "ui/HelpKey.h"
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

SearchResultsWindow::SearchResultsWindow(const QFont& listFont, QMdiArea* mdiClient, model::PacketModel& model,
                                         const find::SearchQuery& query, const find::SearchResult& result)
    : results_(new MessageListBox(this)),
      ReadButton_(new QPushButton(QStringLiteral("&Read"), this)),
      CloseButton_(new QPushButton(QStringLiteral("&Close"), this)),
      MdiClient_(mdiClient),
      model_(model),
      Packet_(model.Packet()),
      heading_(new ListHeading({{QStringLiteral("Area")},
                                {QString(), 0},
                                {QStringLiteral("Num"), 1},
                                {QStringLiteral("Date"), 2},
                                {QStringLiteral("From"), 3},
                                {QStringLiteral("To"), 4},
                                {QStringLiteral("Subject"), 5}},
                               this)) {
    heading_->setSectionsClickable(true);
    // No arrow until a heading is clicked, but room for one beside every label.
    heading_->setSortIndicatorShown(true);
    heading_->setSortIndicator(-1, Qt::AscendingOrder);
    connect(heading_, &QHeaderView::sectionClicked, this, &SearchResultsWindow::SortBy);
    connect(results_, &MessageListBox::ColumnsMoved, this, &SearchResultsWindow::AlignHeading);
    results_->SetColumnMinimums(heading_->ColumnMinimums());
    ui::OpenHelpOnF1(this, kHelpContext);
    results_->setFont(listFont);
    results_->setAccessibleName(QStringLiteral("Messages found"));
    const auto stops = ResultTabStops();
    results_->SetTabStops(stops);
    CloseButton_->setGeometry(10, 130, 87, 25);
    ReadButton_->setGeometry(102, 130, 87, 25);
    setTabOrder(CloseButton_, ReadButton_);  // left to right, as they stand
    // A double-click, or Enter on the selected line.
    connect(results_, &QAbstractItemView::activated, this, &SearchResultsWindow::ReadSelectedHit);
    connect(ReadButton_, &QPushButton::clicked, this, &SearchResultsWindow::ReadSelectedHit);
    connect(CloseButton_, &QPushButton::clicked, this, [this] { CloseWithFrame(*this); });

    hits_ = std::make_shared<SearchHits>(SearchHits{query, {}});
    found_.reserve(result.hits.size());
    for (const find::SearchHit& hit : result.hits) {
        const packet::MessageHeader& record = *hit.record;
        Found found{{hit.area, record.Number, record.Conference}, MessageListBox::MakeLine(record, Packet_), {}, {}, {}, {}, 0};
        found.area = ui::FromCp437(Packet_->Areas().GetArea(hit.area)->Name);
        found.from = QString::fromStdString(Packet_->ShownFrom(&record));
        found.to = QString::fromStdString(Packet_->ShownTo(&record));
        found.subject = QString::fromStdString(Packet_->ShownSubject(&record));
        found.date = packet::qwk::DateKey(record.Date.view(), record.Time.view());
        found.line.prefix = found.area + u'\t';
        found_.push_back(std::move(found));
    }
    ShowFound(0);
}

void SearchResultsWindow::ShowFound(int selected) {
    auto hits = std::make_shared<SearchHits>();
    hits->query = hits_->query;
    hits->hits.reserve(found_.size());
    std::vector<MessageListBox::Line> lines;
    lines.reserve(found_.size());
    for (const Found& found : found_) {
        hits->hits.push_back(found.hit);
        lines.push_back(found.line);
    }
    hits_ = std::move(hits);
    results_->SetLines(std::move(lines));
    results_->SelectRow(selected);
}

void SearchResultsWindow::SortBy(int section) {
    if (section < kArea || section > kSubject) return;
    if (section == kMark) section = kNumber;
    descending_ = section == sortSection_ && !descending_;
    sortSection_ = section;
    auto compare = [section](const Found& a, const Found& b) {
        switch (section) {
            case kArea: return a.area.compare(b.area, Qt::CaseInsensitive);
            case kNumber: return a.hit.number < b.hit.number ? -1 : a.hit.number > b.hit.number ? 1 : 0;
            case kDate: return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
            case kFrom: return a.from.compare(b.from, Qt::CaseInsensitive);
            case kTo: return a.to.compare(b.to, Qt::CaseInsensitive);
            default: return a.subject.compare(b.subject, Qt::CaseInsensitive);
        }
    };
    const bool descending = descending_;
    const int row = results_->SelectedRow();
    const std::optional<SearchHits::Hit> kept =
        row >= 0 && row < static_cast<int>(found_.size()) ? std::optional(found_[static_cast<std::size_t>(row)].hit)
                                                          : std::nullopt;
    std::stable_sort(found_.begin(), found_.end(), [&](const Found& a, const Found& b) {
        return descending ? compare(b, a) < 0 : compare(a, b) < 0;
    });
    heading_->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    int selected = 0;
    for (std::size_t i = 0; kept && i < found_.size(); ++i) {
        const SearchHits::Hit& hit = found_[i].hit;
        if (hit.area == kept->area && hit.number == kept->number && hit.conference == kept->conference) {
            selected = static_cast<int>(i);
        }
    }
    ShowFound(selected);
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
    if (TReadWindow* window = TReadWindow::Open(this, MdiClient_, model_, hit.area, hit.Key(), results_)) {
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
    const int band = heading_->BandHeight();
    results_->setGeometry(-1, band, w + 1, h - band - 40);
    CloseButton_->setGeometry(10, h - 32, 87, 25);
    ReadButton_->setGeometry(102, h - 32, 87, 25);
    heading_->PlaceInBand(w);
    AlignHeading();
    update();
}

void SearchResultsWindow::AlignHeading() {
    heading_->AlignTo(*results_, results_->TabStopPixels(), ui::TabbedLineDelegate::kTextMargin);
}

void SearchResultsWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = std::max(height(), kMinimumHeight);
    DrawBand(painter, palette(), h - 40, w, 40);
    DrawBand(painter, palette(), 0, w, heading_->BandHeight());
}
