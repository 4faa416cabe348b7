#include "browse/MessageListView.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "browse/ListColumns.h"
#include "browse/MessageFields.h"

namespace {

// The paper clip's place in the mark's cell `cell`: after the mark.
QRect ClipRect(const QRect& cell, const QFont& font, int margins) {
    const int left = cell.left() + margins / 2 + QFontMetrics(font).horizontalAdvance(MessageListModel::kSeenMark) + 1;
    const int height = std::min(cell.height() - 2, 11);
    return QRect(left, cell.top() + (cell.height() - height) / 2, 5, height);
}

// The read mark's cell, with a paper clip for a message that carries a file.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(MessageListModel::AttachedRole).toBool()) return;
        const QRect clip = ClipRect(option.rect, option.font, browse::CellMargins(*option.widget));
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1));
        painter->setRenderHint(QPainter::Antialiasing);
        // The wire: an outer loop, and an inner one from the top down.
        painter->drawRoundedRect(QRectF(clip).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        painter->drawLine(QPointF(clip.left() + 2.5, clip.top() + 2.5), QPointF(clip.left() + 2.5, clip.bottom() - 1.5));
        painter->restore();
    }
};

// The subject's cell, its text indented by the view's indentation for each
// step into its thread; the row's background fills the whole cell.
class SubjectDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int depth = index.data(MessageListModel::DepthRole).toInt();
        const auto* view = qobject_cast<const QTreeView*>(option.widget);
        if (depth <= 0 || view == nullptr) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem whole = option;
        initStyleOption(&whole, index);
        QStyle* style = view->style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &whole, painter, view);
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(std::min(option.rect.right(), option.rect.left() + depth * view->indentation()));
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

}  // namespace

MessageListView::MessageListView(bool withArea, MessageListModel::Compare compare, QWidget* parent)
    : QTreeView(parent), messages_(new MessageListModel(compare, this)), withArea_(withArea) {
    setModel(messages_);
    setItemDelegateForColumn(MessageListModel::kMark, new MarkDelegate(this));
    setItemDelegateForColumn(MessageListModel::kSubject, new SubjectDelegate(this));
    browse::ShowAsList(*this);
    setExpandsOnDoubleClick(false);
    header()->setMinimumSectionSize(1);  // the read mark's column is narrow
    if (!withArea_) header()->hideSection(MessageListModel::kArea);
    header()->hideSection(MessageListModel::kVotes);  // until a line has votes
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &MessageListView::SelectionChanged);
    FitColumns();
}

MessageListView::~MessageListView() = default;

void MessageListView::SetLines(std::vector<MessageListModel::Line> lines, bool threaded) {
    messages_->SetLines(std::move(lines), threaded);
    header()->setSectionHidden(MessageListModel::kVotes, !messages_->HasVotes());
    // Two blanks for each step into a thread.
    setIndentation(2 * QFontMetrics(font()).horizontalAdvance(u' '));
    FitColumns();
}

void MessageListView::AppendLines(std::vector<MessageListModel::Line> lines, bool fit) {
    messages_->AppendLines(std::move(lines));
    if (fit) FitColumns();
}

void MessageListView::FitColumns() {
    // The fields of each column but the last, told apart only by what sets
    // their width: a digit is as wide as any other. A field's shape is kept
    // by a hash of what it is made of with the digits folded, and the first
    // line of each shape is measured, its field made only then.
    constexpr int kFitted = MessageListModel::kSubject;
    std::vector<std::unordered_map<std::uint64_t, int>> shapes(kFitted);
    auto add = [&shapes](MessageListModel::Column column, const MessageListModel::Line& line, int index) {
        const MessageListModel::Source source = MessageListModel::SourceOf(line, column);
        std::uint64_t hash = 14695981039346656037ull ^ static_cast<std::uint64_t>(source.reading);  // FNV-1a
        for (const char c : source.bytes) {
            hash = (hash ^ static_cast<unsigned char>(c >= '0' && c <= '9' ? '0' : c)) * 1099511628211ull;
        }
        shapes[static_cast<std::size_t>(column)].try_emplace(hash, index);
    };
    std::int64_t widestNumber = 0;
    for (int line = 0; line < messages_->LineCount(); ++line) {
        const MessageListModel::Line& l = messages_->LineAt(line);
        if (withArea_) add(MessageListModel::kArea, l, line);
        add(MessageListModel::kDate, l, line);
        add(MessageListModel::kFrom, l, line);
        add(MessageListModel::kTo, l, line);
        if (l.upVotes + l.downVotes > 0) add(MessageListModel::kVotes, l, line);
        if (!l.IsMessage()) continue;  // "Poll" or "Vote" in the number's column, measured below
        widestNumber = std::max(widestNumber, static_cast<std::int64_t>(l.key.number < 0 ? -10LL * l.key.number
                                                                                          : l.key.number));
    }
    const qsizetype digits = QString::number(widestNumber).size();
    // Measured in bold, as the lines not read yet stand.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    std::vector<qreal> widest(kFitted, 0);
    for (int column = 0; column < kFitted; ++column) {
        for (const auto& [hash, line] : shapes[static_cast<std::size_t>(column)]) {
            const std::string field =
                MessageListModel::Field(messages_->LineAt(line), static_cast<MessageListModel::Column>(column));
            const QString shape = QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
            widest[static_cast<std::size_t>(column)] =
                std::max(widest[static_cast<std::size_t>(column)], metrics.horizontalAdvance(shape));
        }
    }
    widest[MessageListModel::kNumber] = metrics.horizontalAdvance(QString(digits, u'0'));
    for (int line = 0; line < messages_->LineCount(); ++line) {
        if (messages_->LineAt(line).IsMessage()) continue;
        const QString item = messages_->index(messages_->PlaceOf(line), MessageListModel::kNumber).data().toString();
        widest[MessageListModel::kNumber] =
            std::max(widest[MessageListModel::kNumber], metrics.horizontalAdvance(item));
    }
    // The read mark's column: the mark and the paper clip after it.
    widest[MessageListModel::kMark] = metrics.horizontalAdvance(MessageListModel::kSeenMark) + 7;
    widest[MessageListModel::kStar] = metrics.horizontalAdvance(MessageListModel::kStarMark);
    // The area's column first (hidden in a list of one area), the others after it.
    std::vector<int> starts{0};
    for (int start : kColumnStarts) starts.push_back(start + (withArea_ ? kAreaColumn : 0));
    // The votes' column where the subject would start, the subject after it.
    starts.insert(starts.begin() + MessageListModel::kVotes, starts[MessageListModel::kVotes]);
    if (!header()->isSectionHidden(MessageListModel::kVotes)) starts[MessageListModel::kSubject] += kVotesColumn;
    browse::FitColumns(*this, starts, widest);
}

void MessageListView::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange) browse::KeepHeadingFont(*this);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        setIndentation(2 * QFontMetrics(font()).horizontalAdvance(u' '));
        FitColumns();
    }
}

int MessageListView::Count() const { return messages_->rowCount(); }

int MessageListView::LineAtRow(int row) const { return messages_->LineAtRow(row); }

int MessageListView::RowOfLine(int line) const { return messages_->PlaceOf(line); }

QString MessageListView::LineText(int row) const {
    if (LineAtRow(row) < 0) return {};
    QStringList cells;
    for (int column = 0; column < MessageListModel::kColumns; ++column) {
        if (header()->isSectionHidden(column) || column == MessageListModel::kStar) continue;
        cells << messages_->index(row, column).data().toString();
    }
    return cells.join(u'\t');
}

bool MessageListView::IsSeen(int row) const {
    const int line = LineAtRow(row);
    return line >= 0 && messages_->LineAt(line).seen;
}

bool MessageListView::IsPoll(int row) const {
    const int line = LineAtRow(row);
    return line >= 0 && messages_->LineAt(line).IsPoll();
}

bool MessageListView::IsAttached(int row) const {
    const int line = LineAtRow(row);
    return line >= 0 && messages_->LineAt(line).attached;
}

bool MessageListView::IsStarred(int row) const {
    const int line = LineAtRow(row);
    return line >= 0 && messages_->LineAt(line).starred;
}

bool MessageListView::IsMarked(int row) const {
    const int line = LineAtRow(row);
    return line >= 0 && messages_->LineAt(line).marked;
}

QRect MessageListView::RowRect(int row) const {
    if (LineAtRow(row) < 0) return {};
    const QRect first = visualRect(messages_->index(row, MessageListModel::kMark));
    return first.united(visualRect(messages_->index(row, MessageListModel::kSubject)));
}

QRect MessageListView::PaperClipRect(int row) const {
    if (LineAtRow(row) < 0) return {};
    const QRect cell = visualRect(messages_->index(row, MessageListModel::kMark));
    return ClipRect(cell, font(), browse::CellMargins(*this));
}

std::optional<MessageKey> MessageListView::KeyAt(int row) const {
    const int line = LineAtRow(row);
    if (line < 0) return std::nullopt;
    return messages_->LineAt(line).key;
}

const packet::MessageHeader* MessageListView::RecordAt(int row) const {
    const int line = LineAtRow(row);
    return line >= 0 ? messages_->LineAt(line).record : nullptr;
}

int MessageListView::DepthAt(int row) const {
    const int line = LineAtRow(row);
    return line >= 0 ? messages_->DepthOf(line) : 0;
}

bool MessageListView::ListsArea(int area) const {
    if (messages_->LineCount() == 0 || messages_->LineAt(0).area != area) return false;
    if (!withArea_) return true;
    // A list with an area column lists one area when every line is of it ("Replies").
    for (int line = 1; line < messages_->LineCount(); ++line) {
        if (messages_->LineAt(line).area != area) return false;
    }
    return true;
}

int MessageListView::AreaAt(int row) const {
    const int line = LineAtRow(row);
    return line >= 0 ? messages_->LineAt(line).area : -1;
}

int MessageListView::RowOf(const MessageKey& key) const {
    // A message of one conference has one line; a number alone may name
    // messages of several (in "Personal"): the first line shown.
    if (key.conference) return RowOfLine(messages_->LineOfKey(key));
    int first = -1;
    for (int line = 0; line < messages_->LineCount(); ++line) {
        if (!messages_->LineAt(line).key.Matches(key)) continue;
        const int row = RowOfLine(line);
        if (row >= 0 && (first < 0 || row < first)) first = row;
    }
    return first;
}

int MessageListView::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void MessageListView::SelectRow(int row) {
    if (LineAtRow(row) < 0) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = messages_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void MessageListView::ShowStar(const MessageKey& key, bool starred) {
    messages_->SetStarred(messages_->LineOfKey(key), starred);
}

bool MessageListView::MarkSeen(const MessageKey& key) {
    // The first line of the message without the mark; a message of one
    // conference has one line.
    int unmarked = -1;
    if (key.conference) {
        const int line = messages_->LineOfKey(key);
        if (line >= 0 && !messages_->LineAt(line).seen) unmarked = line;
    } else {
        for (int row = std::max(RowOf(key), 0); unmarked < 0 && row < Count(); ++row) {
            const MessageListModel::Line& line = messages_->LineAt(LineAtRow(row));
            if (line.key.Matches(key) && !line.seen) unmarked = LineAtRow(row);
        }
    }
    if (unmarked < 0) return false;
    messages_->SetSeen(unmarked);
    selectionModel()->select(messages_->index(RowOfLine(unmarked), 0),
                             QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}
