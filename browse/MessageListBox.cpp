/*
 * Shows message lines in columns that grow to fit their contents. MakeLine turns a record into a
 * Line, SetLines hands the lines to the model, and PlaceStops measures their fields and gives the
 * resulting tab stops to the delegate that draws them. ColumnsMoved then tells listeners, such as
 * a heading, that the columns lie elsewhere. Lookups by message read the number back out of the
 * stored text, so the tab layout of a line's rest is shared by MakeLine, PlaceStops and
 * StoredNumber and must change in all of them together.
 */
#include "browse/MessageListBox.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QPainter>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <cstdio>
#include <cstdlib>

#include "ui/TabbedLineDelegate.h"
#include "packet/MessageData.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "ui/Cp437Text.h"

namespace {

constexpr std::size_t kNameColumn = 15;  // characters of From and To
// The role under which the model tells the delegate of an attached file; the line's prefix travels
// under Qt::UserRole.
constexpr int kAttachedRole = Qt::UserRole + 1700;

// The paper clip's place: after the read mark, before the number's tab stop.
QRect ClipRect(const QRect& line, const QString& prefix, const QList<qreal>& stops, const QFont& font) {
    // The tabs in the prefix tell which column the mark stands in. Without a prefix it is at the
    // text margin; with "Area" and a tab it starts at stops[0].
    const qsizetype tabs = prefix.count(u'\t');
    qreal markX = ui::TabbedLineDelegate::kTextMargin;
    if (tabs > 0 && tabs <= stops.size()) markX += stops[tabs - 1];
    const int left = static_cast<int>(markX) + QFontMetrics(font).horizontalAdvance(MessageListBox::kSeenMark) + 1;
    const int height = std::min(line.height() - 2, 11);
    return QRect(line.left() + left, line.top() + (line.height() - height) / 2, 5, height);
}

// The lines of a message list, with a paper clip for a message that carries a file.
class MessageLineDelegate : public ui::TabbedLineDelegate {
public:
    using ui::TabbedLineDelegate::TabbedLineDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ui::TabbedLineDelegate::paint(painter, option, index);
        if (!index.data(kAttachedRole).toBool()) return;
        const QRect clip = ClipRect(option.rect, index.data(Qt::UserRole).toString(), TabStops(), option.font);
        // The pen and the antialiasing are set for the clip alone; without save and restore they
        // would carry over to whatever the view paints next with this painter.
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

}  // namespace

// Keeps each line as its parts and joins them only when asked for the display text, so that
// filling the list builds no strings. Row access through At and SetSeen isn't checked: callers
// test the row first, and a reference from At holds only until the next Reset.
class MessageLineModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void Reset(std::vector<MessageListBox::Line> lines) {
        beginResetModel();
        lines_ = std::move(lines);
        endResetModel();
    }
    const MessageListBox::Line& At(int row) const { return lines_[static_cast<std::size_t>(row)]; }
    void SetSeen(int row) {
        lines_[static_cast<std::size_t>(row)].seen = true;
        // Announcing the change is what makes the view redraw the line. The columns need no new
        // measuring, since PlaceStops leaves room for the mark whether or not a line has it.
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }

    QString Text(int row) const {
        const MessageListBox::Line& line = At(row);
        return line.prefix + (line.seen ? MessageListBox::kSeenMark : QChar(u' ')) + QString::fromStdString(line.rest);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: a line has no children, so a valid parent gets 0 rows.
        return parent.isValid() ? 0 : static_cast<int>(lines_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == kAttachedRole) return At(index.row()).attached;
        if (role == Qt::UserRole) return At(index.row()).prefix;
        if (role != Qt::DisplayRole) return {};
        return Text(index.row());
    }

private:
    std::vector<MessageListBox::Line> lines_;
};

MessageListBox::Line MessageListBox::MakeLine(const packet::MessageHeader& record, const packet::MessageData* packet,
                                              int depth) {
    constexpr int kIndentPerLevel = 2;
    constexpr int kMostIndent = 40;
    const std::string from = packet != nullptr ? packet->ShownFrom(&record) : platform::DecodeCp437(record.WrittenFrom());
    const std::string to = packet != nullptr ? packet->ShownTo(&record) : platform::DecodeCp437(record.WrittenTo());
    // The indent stops growing at 40 blanks so that deep threads keep their subjects in view:
    // depth 3 gives 6, depth 20 and beyond give 40. A negative depth gives none.
    const std::string subject =
        std::string(static_cast<std::size_t>(std::clamp(depth * kIndentPerLevel, 0, kMostIndent)), ' ') +
        (packet != nullptr ? packet->ShownSubject(&record) : platform::DecodeCp437(record.Subject));
    // Cutting and padding count characters, not bytes, as the text is UTF-8 by now. The padding
    // doesn't widen a column, because PlaceStops drops trailing blanks.
    auto column = [](const std::string& text) {
        return platform::PadCharacters(platform::CutCharacters(text, kNameColumn), kNameColumn);
    };
    // The values follow the order in which Line declares its members, so a new or moved member
    // there must be matched here. The prefix is left empty for the caller to fill.
    return {record.Read != 0,
            "\t" + std::to_string(record.Number) + "\t" + platform::DecodeCp437(record.Date) + "\t" + column(from) +
                "\t" + column(to) + "\t" + subject,
            QString(), record.HasAttachment != 0, record.Conference};
}

std::optional<std::int32_t> MessageListBox::LineNumber(const QString& line) {
    // Expects the mark and a tab as the first two characters, so it suits the text of a line
    // without a prefix; anything shorter than three has no room for a digit.
    if (line.size() < 3) return std::nullopt;
    const QString field = line.mid(2, line.indexOf(u'\t', 2) - 2);
    bool ok = false;
    const long number = field.toLong(&ok);
    if (!ok) return std::nullopt;
    return static_cast<std::int32_t>(number);
}

MessageListBox::MessageListBox(QWidget* parent)
    : QListView(parent),
      model_(new MessageLineModel(this)),
      delegate_(new MessageLineDelegate(kTabStops, this)),
      dialogUnits_(kTabStops.begin(), kTabStops.end()) {
    setModel(model_);
    setItemDelegate(delegate_);
    delegate_->SetColumns(true);
    // Lets the view take one line's height for all of them instead of measuring thousands.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &MessageListBox::SelectionChanged);
}

MessageListBox::~MessageListBox() = default;

void MessageListBox::SetTabStops(std::span<const int> dialogUnits) {
    // Copied, so the caller's array needn't outlive the call; PlaceStops starts from these units
    // again whenever lines, minimums or font change.
    dialogUnits_.assign(dialogUnits.begin(), dialogUnits.end());
    PlaceStops();
}

void MessageListBox::PlaceStops() {
    // The fields of each column but the last, told apart only by what sets
    // their width: a digit is as wide as any other, padding adds nothing.
    std::vector<std::unordered_set<std::string>> shapes;
    // Reduces a field to its shape and keeps each shape once per column: "815" and "942" both
    // become "000". A long list then has few distinct numbers and dates to measure.
    auto add = [&shapes](std::size_t column, std::string_view field) {
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        std::string shape(field);
        for (char& c : shape) {
            if (c >= '0' && c <= '9') c = '0';
        }
        if (shapes.size() <= column) shapes.resize(column + 1);
        shapes[column].insert(std::move(shape));
    };
    for (int row = 0; row < Count(); ++row) {
        const Line& line = model_->At(row);
        std::size_t column = 0;
        if (!line.prefix.isEmpty()) {
            const QStringList before = line.prefix.split(u'\t');
            // Only pieces that end in a tab are columns of their own. For "Area" and a tab the
            // split gives "Area" and an empty piece, and that last piece shares the mark's column.
            for (qsizetype i = 0; i + 1 < before.size(); ++i) add(column++, before[i].toStdString());
        }
        column++;  // the read mark
        std::string_view rest = line.rest;
        // The first tab of the rest closes the mark's column, already counted above. The loop then
        // takes fields that end in a tab, which leaves out the subject: no stop follows it, so its
        // width moves nothing.
        if (!rest.empty() && rest.front() == '\t') rest.remove_prefix(1);
        for (std::size_t tab = rest.find('\t'); tab != std::string_view::npos; tab = rest.find('\t')) {
            add(column++, rest.substr(0, tab));
            rest.remove_prefix(tab + 1);
        }
    }
    const QFontMetricsF metrics(font());
    // As long as the longer of the two, so that the minimums fit even when the list is empty or
    // has fewer columns.
    std::vector<qreal> widest(std::max(shapes.size(), minimums_.size()), 0);
    std::copy(minimums_.begin(), minimums_.end(), widest.begin());
    for (std::size_t column = 0; column < shapes.size(); ++column) {
        for (const std::string& shape : shapes[column]) {
            widest[column] = std::max(widest[column], metrics.horizontalAdvance(QString::fromStdString(shape)));
        }
    }
    // The read mark's column: the mark and the paper clip after it.
    const std::size_t markColumn = static_cast<std::size_t>(Count() > 0 ? model_->At(0).prefix.count(u'\t') : 0);
    // The first line's prefix speaks for all, so the lines of one list must have the same number
    // of tabs in theirs. With neither lines nor minimums there is no column to widen.
    if (markColumn < widest.size()) {
        // ClipRect starts the clip 1 pixel after the mark and makes it 5 wide; 7 leaves one more
        // pixel free.
        widest[markColumn] = std::max(widest[markColumn], metrics.horizontalAdvance(kSeenMark) + 7);
    }
    const QList<qreal> stops =
        ui::FitStops(ui::TabStopPixels(dialogUnits_), widest, metrics.horizontalAdvance(u' '));
    // Also ends the round trip when a listener answers ColumnsMoved with SetColumnMinimums:
    // unchanged stops send no further signal.
    if (stops == delegate_->TabStops()) return;
    // Stored before the signal goes out, since listeners read the new stops through TabStopPixels.
    delegate_->SetTabStopPixels(stops);
    viewport()->update();
    emit ColumnsMoved();
}

void MessageListBox::SetColumnMinimums(std::vector<qreal> widths) {
    minimums_ = std::move(widths);
    PlaceStops();
}

void MessageListBox::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    // The widths were measured in the old font; the base class has handled the event by now.
    if (event->type() == QEvent::FontChange) PlaceStops();
}

const QList<qreal>& MessageListBox::TabStopPixels() const { return delegate_->TabStops(); }

void MessageListBox::SetLines(std::vector<Line> lines) {
    // The lines must be in the model before PlaceStops measures them. The reset also drops the
    // selection, and Qt does that without selectionChanged, so SelectionChanged isn't emitted for
    // it.
    model_->Reset(std::move(lines));
    PlaceStops();
}

int MessageListBox::Count() const { return model_->rowCount(); }

QString MessageListBox::LineText(int row) const {
    if (row < 0 || row >= Count()) return {};
    return model_->Text(row);
}

bool MessageListBox::IsSeen(int row) const { return row >= 0 && row < Count() && model_->At(row).seen; }

bool MessageListBox::IsAttached(int row) const { return row >= 0 && row < Count() && model_->At(row).attached; }

QRect MessageListBox::PaperClipRect(int row) const {
    if (row < 0 || row >= Count()) return {};
    // Uses the same ClipRect as the painting, so the two agree. visualRect counts from the
    // viewport, so the result shifts as the list scrolls.
    return ClipRect(visualRect(model_->index(row)), model_->At(row).prefix, delegate_->TabStops(), font());
}

int MessageListBox::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void MessageListBox::SelectRow(int row) {
    if (row < 0 || row >= Count()) {
        // A row outside the list, such as the -1 that RowOf returns for no match, clears the
        // selection.
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row);
    // Clears and selects in one step, so listeners don't see a moment with nothing selected.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

namespace {

// The number field of a line's stored bytes: after the first tab, up to the next.
std::optional<std::int32_t> StoredNumber(const MessageListBox::Line& line) {
    const char* digits = line.rest.c_str() + 1;
    char* end = nullptr;
    const long value = std::strtol(digits, &end, 10);
    // The number has to fill its field up to the tab: "815" passes, while "815a" or a field
    // without digits gives nullopt.
    if (line.rest.empty() || end == digits || *end != '\t') return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool LineNames(const MessageListBox::Line& line, const MessageKey& key) {
    // A line without a readable number gives nullopt, which equals no number, so it is never
    // matched.
    if (StoredNumber(line) != key.number) return false;
    // The conference rules a line out only when both sides know theirs; otherwise the number
    // decides.
    return !key.conference || !line.conference || *line.conference == *key.conference;
}

}  // namespace

std::optional<MessageKey> MessageListBox::KeyAt(int row) const {
    if (row < 0 || row >= Count()) return std::nullopt;
    const Line& line = model_->At(row);
    const std::optional<std::int32_t> number = StoredNumber(line);
    if (!number) return std::nullopt;
    return line.conference ? MessageKey(*number, *line.conference) : MessageKey(*number);
}

int MessageListBox::RowOf(const MessageKey& key) const {
    for (int row = 0; row < Count(); ++row) {
        if (LineNames(model_->At(row), key)) return row;
    }
    return -1;
}

bool MessageListBox::MarkSeen(const MessageKey& key) {
    for (int row = 0; row < Count(); ++row) {
        const Line& line = model_->At(row);
        // Lines already marked are passed over, so a message listed twice gets its second mark
        // from a second call.
        if (line.seen || !LineNames(line, key)) continue;
        model_->SetSeen(row);
        // If the line was selected, this emits SelectionChanged; the mark is set first, so a
        // listener already finds the line seen.
        selectionModel()->select(model_->index(row), QItemSelectionModel::Deselect);
        return true;
    }
    return false;
}
