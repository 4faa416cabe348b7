#include "browse/SearchResultsWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "browse/ButtonBand.h"
#include "browse/ChildFrame.h"
#include "browse/MessageListView.h"
#include "browse/SearchHits.h"
#include "browse/TReadWindow.h"
#include "model/ArchiveMarks.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "ui/Cp437Text.h"
#include "ui/HelpKey.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kCaptionString = 1815;
constexpr int kButtonWidth = 87;
// A running search's turn between the program's events, and the messages it
// looks at between looks at the clock.
constexpr qint64 kTurnMs = 25;
constexpr std::size_t kTurnStep = 256;
// Hits a turn finds at most, so that their lines are made in a short time too.
constexpr std::size_t kTurnHits = 4096;

QString CaptionFor(const std::string& text, std::size_t count) {
    QString caption = resources::LoadString(kCaptionString);
    caption.replace(QLatin1String("%s"), QString::fromStdString(text));
    caption.replace(QLatin1String("%d"), QString::number(count));
    return caption;
}

}  // namespace

SearchResultsWindow::SearchResultsWindow(const QFont& listFont, QMdiArea* mdiClient, model::PacketModel& model,
                                         const find::SearchQuery& query, const find::SearchResult& result)
    : results_(new MessageListView(true, MessageListModel::Compare::ShownText, this)),
      ReadButton_(new QPushButton(ui::Text("&Read"), this)),
      CloseButton_(new QPushButton(ui::Text("&Close"), this)),
      MdiClient_(mdiClient),
      model_(model),
      Packet_(model.Packet()),
      band_(new ButtonBand(kButtonWidth, this)),
      query_(query),
      CancelButton_(new QPushButton(ui::Text("&Cancel"), this)) {
    QHeaderView* heading = results_->header();
    heading->setSectionsClickable(true);
    // No arrow until a heading is clicked, but room for one beside every label.
    heading->setSortIndicatorShown(true);
    heading->setSortIndicator(-1, Qt::AscendingOrder);
    connect(heading, &QHeaderView::sectionClicked, this, &SearchResultsWindow::SortBy);
    ui::OpenHelpOnF1(this, kHelpContext);
    results_->setFont(listFont);
    results_->setAccessibleName(ui::Text("Messages found"));
    band_->AddButton(CloseButton_);
    band_->AddButton(ReadButton_);
    band_->AddButton(CancelButton_);
    CancelButton_->hide();  // while a search runs
    connect(CancelButton_, &QPushButton::clicked, this, &SearchResultsWindow::StopSearch);
    connect(&searchTurns_, &QTimer::timeout, this, &SearchResultsWindow::SearchOn);
    // Whatever points into the packet goes when it closes.
    connect(&model_, &model::PacketModel::Closing, this, &SearchResultsWindow::StopSearch);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(results_, 1);
    layout->addWidget(band_);
    setTabOrder(CloseButton_, ReadButton_);  // left to right, as they stand
    // A double-click, or Enter on the selected line.
    connect(results_, &QAbstractItemView::activated, this, &SearchResultsWindow::ReadSelectedHit);
    connect(ReadButton_, &QPushButton::clicked, this, &SearchResultsWindow::ReadSelectedHit);
    connect(CloseButton_, &QPushButton::clicked, this, [this] { CloseWithFrame(*this); });
    connect(&model_, &model::PacketModel::StarChanged, this, [this](const packet::MessageHeader& record, bool starred) {
        results_->ShowStar(MessageKey(record), starred);
    });

    AddHits(result.hits, true);
    results_->SelectRow(0);
}

void SearchResultsWindow::AddHits(const std::vector<find::SearchHit>& found, bool fit) {
    // A reply's line keeps what it shows and sorts by: a reply deleted meanwhile leaves its line
    // sortable. The other records live as long as the packet, and with it these results.
    const int replies = Packet_->Areas().RepliesArea();
    std::vector<MessageListModel::Line> lines;
    lines.reserve(found.size());
    for (const find::SearchHit& hit : found) {
        MessageListModel::Line line =
            hit.area == replies ? MessageListModel::KeptLine(*hit.record, Packet_, hit.area, AreaName(hit.area))
                                : MessageListModel::MakeLine(*hit.record, Packet_, hit.area);
        line.starred = model_.Marks().IsStarred(hit.area, *hit.record);
        lines.push_back(std::move(line));
    }
    results_->AppendLines(std::move(lines), fit);
    hits_.reset();
}

const QString& SearchResultsWindow::AreaName(int area) {
    // One name for all the lines of an area, shared.
    if (areaNames_.empty()) areaNames_.resize(static_cast<std::size_t>(Packet_->Areas().GetAreaCount()));
    QString& name = areaNames_[static_cast<std::size_t>(area)];
    if (name.isNull()) name = ui::FromCp437(Packet_->Areas().GetArea(area)->Name);
    return name;
}

const SearchHits& SearchResultsWindow::Hits() const {
    if (hits_ == nullptr) {
        // A read window already stepping through the hits keeps the order it had.
        auto hits = std::make_shared<SearchHits>();
        hits->query = query_;
        hits->hits.reserve(static_cast<std::size_t>(results_->Count()));
        for (int row = 0; row < results_->Count(); ++row) {
            const MessageKey key = *results_->KeyAt(row);
            hits->hits.push_back({results_->AreaAt(row), key.number, key.conference.value_or(0)});
        }
        hits_ = std::move(hits);
    }
    return *hits_;
}

void SearchResultsWindow::Continue(std::unique_ptr<find::Searcher> searcher) {
    searcher_ = std::move(searcher);
    if (searcher_ == nullptr) return;
    CancelButton_->show();
    searchTurns_.start(0);
}

void SearchResultsWindow::SearchOn() {
    if (searcher_ == nullptr) return;
    QElapsedTimer clock;
    clock.start();
    std::vector<find::SearchHit> found;
    bool more = true;
    while (more && clock.elapsed() < kTurnMs && found.size() < kTurnHits) more = searcher_->Step(kTurnStep, found);
    // The columns fit the first lines; the rest once the search ends.
    AddHits(found, false);
    if (QMdiSubWindow* frame = ChildFrame(*this)) {
        frame->setWindowTitle(CaptionFor(query_.text, static_cast<std::size_t>(results_->Count())));
    }
    if (!more) EndSearch();
}

void SearchResultsWindow::StopSearch() {
    if (searcher_ != nullptr) EndSearch();
}

void SearchResultsWindow::EndSearch() {
    searchTurns_.stop();
    searcher_.reset();
    CancelButton_->hide();
    results_->Messages().ShrinkToFit();
    results_->FitColumns();
}

void SearchResultsWindow::SortBy(int section) {
    if (section < kArea || section > kSubject) return;
    if (section == kMark || section == kStar) section = kNumber;
    descending_ = section == sortSection_ && !descending_;
    sortSection_ = section;
    const Qt::SortOrder order = descending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
    results_->header()->setSortIndicator(section, order);
    results_->Messages().sort(section, order);
    hits_.reset();
    if (results_->SelectedRow() < 0) results_->SelectRow(0);
}

// A read window that follows these results holds their list by a QPointer:
// it lets go by itself as the list goes (the MDI client may be going already).
SearchResultsWindow::~SearchResultsWindow() = default;

QHeaderView* SearchResultsWindow::Heading() const { return results_->header(); }

QString SearchResultsWindow::Caption(const SearchHits& hits) { return CaptionFor(hits.query.text, hits.hits.size()); }

void SearchResultsWindow::ReadSelectedHit() {
    const int row = results_->SelectedRow();
    if (row < 0 || row >= static_cast<int>(Hits().hits.size())) return;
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
    if (TReadWindow* read = TReadWindow::In(MdiClient_); read != nullptr && read->SourceList() == results_) {
        read->ForgetSourceList();
    }
}

void SearchResultsWindow::closeEvent(QCloseEvent* event) {
    StopSearch();
    ForgetWindow();
    event->accept();
}

