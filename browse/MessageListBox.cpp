#include "browse/MessageListBox.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/TabbedLineDelegate.h"
#include "packet/MessageData.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "platform/ui/Cp437Text.h"

namespace {

constexpr std::size_t kNameColumn = 15;  // characters of From and To

}  // namespace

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
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }

    QString Text(int row) const {
        const MessageListBox::Line& line = At(row);
        return line.prefix + (line.seen ? MessageListBox::kSeenMark : QChar(u' ')) + QString::fromStdString(line.rest);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(lines_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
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
    const std::string subject =
        std::string(static_cast<std::size_t>(std::clamp(depth * kIndentPerLevel, 0, kMostIndent)), ' ') +
        (packet != nullptr ? packet->ShownSubject(&record) : platform::DecodeCp437(record.Subject));
    auto column = [](const std::string& text) {
        return platform::PadCharacters(platform::CutCharacters(text, kNameColumn), kNameColumn);
    };
    return {record.Read != 0,
            "\t" + std::to_string(record.Number) + "\t" + platform::DecodeCp437(record.Date) + "\t" + column(from) +
                "\t" + column(to) + "\t" + subject,
            QString()};
}

std::optional<std::int32_t> MessageListBox::LineNumber(const QString& line) {
    if (line.size() < 3) return std::nullopt;
    const QString field = line.mid(2, line.indexOf(u'\t', 2) - 2);
    bool ok = false;
    const long number = field.toLong(&ok);
    if (!ok) return std::nullopt;
    return static_cast<std::int32_t>(number);
}

MessageListBox::MessageListBox(QWidget* parent)
    : QListView(parent), model_(new MessageLineModel(this)), delegate_(new ui::TabbedLineDelegate(kTabStops, this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &MessageListBox::SelectionChanged);
}

MessageListBox::~MessageListBox() = default;

void MessageListBox::SetTabStops(std::span<const int> dialogUnits) {
    delegate_->SetTabStops(dialogUnits);
    viewport()->update();
}

const QList<qreal>& MessageListBox::TabStopPixels() const { return delegate_->TabStops(); }

void MessageListBox::SetLines(std::vector<Line> lines) { model_->Reset(std::move(lines)); }

int MessageListBox::Count() const { return model_->rowCount(); }

QString MessageListBox::LineText(int row) const {
    if (row < 0 || row >= Count()) return {};
    return model_->Text(row);
}

bool MessageListBox::IsSeen(int row) const { return row >= 0 && row < Count() && model_->At(row).seen; }

int MessageListBox::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void MessageListBox::SelectRow(int row) {
    if (row < 0 || row >= Count()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

bool MessageListBox::MarkSeen(std::int32_t number) {
    for (int row = 0; row < Count(); ++row) {
        const Line& line = model_->At(row);
        if (line.seen) continue;
        // The number field of the stored bytes: after the first tab, up to the next.
        const char* digits = line.rest.c_str() + 1;
        char* end = nullptr;
        const long value = std::strtol(digits, &end, 10);
        if (end == digits || *end != '\t' || value != number) continue;
        model_->SetSeen(row);
        selectionModel()->select(model_->index(row), QItemSelectionModel::Deselect);
        return true;
    }
    return false;
}
