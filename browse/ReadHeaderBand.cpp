#include "browse/ReadHeaderBand.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "browse/Bevel.h"
#include "browse/MessageFields.h"
#include "browse/PollText.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "ui/Cp437Text.h"
#include "ui/LogFont.h"
#include "ui/Text.h"

namespace {

constexpr int kValueFontHeight = 12;  // pixels: Courier -12

void DrawTopLeft(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// The header band's places. With a system font of about 12 pixels and the
// values in Courier -12 the band is at its smallest: labels at 15 and 300,
// values at 85 and 410, rows 15 apart from 30, the band 100 high. Larger
// fonts widen the columns and the rows so that no text runs into another;
// a window too narrow for both columns draws the right one in.
struct BandPlaces {
    int countX = 230;
    int countY = 6;
    int leftLabel = 15;
    int leftValue = 85;
    int rightLabel = 300;
    int rightValue = 410;
    int firstRow = 30;
    int pitch = 15;
    int valueDrop = 2;  // a value stands this far below its label
    int height = 100;
    int right = 0;      // where every text ends
    int Row(int row) const { return firstRow + row * pitch; }
};

constexpr int kGap = 12;         // after a label, and between the columns
// The room of a header's To, From or Subject, in value characters.
constexpr int kFieldChars = static_cast<int>(packet::qwk::HeaderLayout::To.width) + 2;
constexpr int kLeastChars = 10;  // what a narrow window leaves a value
constexpr int kRightMargin = 10;

// The labels of the fields a message may have beyond the header's, by the
// column they stand in: their widths count only when they are shown.
struct ExtraLabels {
    std::vector<QString> left;
    std::vector<QString> right;
    int rows = 0;  // rows below the subject's
};

BandPlaces PlaceBand(const QFontMetrics& system, const QFontMetrics& value, int width, const ExtraLabels& extra = {}) {
    BandPlaces p;
    const auto widest = [&system](std::initializer_list<QString> labels, const std::vector<QString>& more) {
        int most = 0;
        for (const QString& label : labels) most = std::max(most, system.horizontalAdvance(label));
        for (const QString& label : more) most = std::max(most, system.horizontalAdvance(label));
        return most;
    };
    p.pitch = std::max(p.pitch, std::max(system.height(), value.height()) + 1);
    p.firstRow = std::max(p.firstRow, p.countY + system.height() + 10);
    p.leftValue =
        std::max(p.leftValue,
                 p.leftLabel + widest({ui::Text("From:"), ui::Text("To:"), ui::Text("Subject:")}, extra.left) + kGap);
    const int labelToValue =
        std::max(p.rightValue - p.rightLabel,
                 widest({ui::Text("Area:"), ui::Text("Date/Time:"), ui::Text("RE Message#:")}, extra.right) + kGap);
    const int charWidth = value.averageCharWidth();
    p.rightLabel = std::max(p.rightLabel, p.leftValue + kFieldChars * charWidth + kGap);
    p.right = width - kRightMargin;
    const int least = kLeastChars * charWidth;
    const int overrun = p.rightLabel + labelToValue + least - p.right;
    if (overrun > 0) p.rightLabel = std::max(p.leftValue + least + kGap, p.rightLabel - overrun);
    p.rightValue = p.rightLabel + labelToValue;
    p.countX = std::max(p.leftValue, p.rightLabel - 70);
    p.height = std::max(p.height + extra.rows * p.pitch,
                        p.Row(3 + extra.rows) + std::max(system.height(), p.valueDrop + value.height()) + 9);
    return p;
}

// A field beyond the header's, with its label.
struct ExtraField {
    QString label;
    QString value;
};

// The fields of `fields` beyond the header's that the message has: the
// sender's address on the row under To, the others in rows of two under
// the subject, left then right.
struct ExtraPlaces {
    std::optional<ExtraField> address;
    std::vector<ExtraField> below;
    ExtraLabels labels;
};

ExtraPlaces PlaceExtras(const MessageFields& fields) {
    ExtraPlaces places;
    if (!fields.netAddress.isEmpty()) {
        places.address = ExtraField{ui::Text("Address:"), fields.netAddress};
        places.labels.left.push_back(places.address->label);
    }
    QString votes = fields.upVotes + fields.downVotes > 0
                        ? ui::Text("%1 up, %2 down").arg(fields.upVotes).arg(fields.downVotes)
                        : QString();
    if (!fields.queuedVote.isEmpty()) {
        const QString yours = ui::Text("yours %1, to send").arg(fields.queuedVote);
        votes = votes.isEmpty() ? yours : votes + QStringLiteral("; ") + yours;
    }
    for (ExtraField field :
         {ExtraField{ui::Text("Written:"), fields.written}, ExtraField{ui::Text("Organization:"), fields.organization},
          ExtraField{ui::Text("Votes:"), votes}}) {
        if (field.value.isEmpty()) continue;
        (places.below.size() % 2 == 0 ? places.labels.left : places.labels.right).push_back(field.label);
        places.below.push_back(std::move(field));
    }
    places.labels.rows = static_cast<int>((places.below.size() + 1) / 2);
    return places;
}

QString WithoutPadding(QString text) {
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

// `text` as it fits into `room` pixels: whole, or without its padding, or elided.
QString Fit(const QFontMetrics& metrics, const QString& text, int room) {
    if (metrics.horizontalAdvance(text) <= room) return text;
    return metrics.elidedText(WithoutPadding(text), Qt::ElideRight, std::max(0, room));
}

}  // namespace

QFont ReadHeaderBand::ValueFont() const {
    const int height = std::max(kValueFontHeight, QFontInfo(owner_.font()).pixelSize());
    return ui::FontFromLogFont({QStringLiteral("Courier"), -height, 400, 0});
}

int ReadHeaderBand::Height() const {
    const ExtraLabels extra =
        header_ != nullptr ? PlaceExtras(FieldsOf(*header_, model_.Packet())).labels : ExtraLabels{};
    return PlaceBand(owner_.fontMetrics(), QFontMetrics(ValueFont()), owner_.width(), extra).height;
}

const packet::Poll* ReadHeaderBand::ShownPoll() const {
    if (poll_ < 0 || model_.Packet() == nullptr) return nullptr;
    const std::vector<packet::Poll>& polls = model_.Packet()->Areas().Votes().Polls();
    return poll_ < static_cast<int>(polls.size()) ? &polls[static_cast<std::size_t>(poll_)] : nullptr;
}

const packet::QueuedVote* ReadHeaderBand::ShownQueuedVote() const {
    if (queuedVote_ < 0 || model_.Packet() == nullptr) return nullptr;
    for (const packet::QueuedVote& vote : model_.Packet()->Replies().QueuedVotes()) {
        if (vote.number == queuedVote_) return &vote;
    }
    return nullptr;
}

namespace {

// The name of the area of `conference`; empty for none.
QString AreaName(const packet::MessageData& packet, int conference) {
    const int area = packet.Areas().FindAreaByNumber(static_cast<std::int16_t>(conference));
    const std::optional<packet::AreaInfo> info = packet.Areas().GetAreaInfo(area);
    return info ? ui::FromCp437(info->name) : QString();
}

// A queued vote's fields where a message's stand: the voter as the sender,
// what it says as the subject, the area of what it votes on.
MessageFields VoteFields(const packet::QueuedVote& vote, const packet::MessageData& packet) {
    MessageFields fields;
    fields.from = ui::FromCp437(vote.sender);
    fields.subject = QueuedVoteSubject(vote);
    fields.area = AreaName(packet, vote.conference);
    fields.reference = QStringLiteral(" ");
    return fields;
}

// A poll's fields where a message's stand: its pollster as the sender, its
// question as the subject.
MessageFields PollFields(const packet::Poll& poll, const packet::MessageData& packet) {
    MessageFields fields;
    fields.from = QString::fromStdString(browse::PollField(poll, poll.sender));
    fields.subject = QString::fromStdString(browse::PollField(poll, poll.subject));
    fields.area = AreaName(packet, poll.conference);
    fields.reference = QStringLiteral(" ");
    return fields;
}

}  // namespace

std::vector<ReadHeaderBand::HeaderText> ReadHeaderBand::Texts() const {
    std::vector<HeaderText> texts;
    // A message's fields; a poll's or a queued vote's, with the word that marks it.
    MessageFields fields;
    QString mark;
    if (header_ != nullptr) {
        fields = FieldsOf(*header_, model_.Packet());
    } else if (const packet::Poll* poll = ShownPoll()) {
        fields = PollFields(*poll, *model_.Packet());
        mark = ui::Text("Poll");
    } else if (const packet::QueuedVote* vote = ShownQueuedVote()) {
        fields = VoteFields(*vote, *model_.Packet());
        mark = ui::Text("Vote");
    } else {
        return texts;
    }
    const QFontMetrics system = owner_.fontMetrics();
    const QFontMetrics value(ValueFont());
    const ExtraPlaces extras = PlaceExtras(fields);
    const BandPlaces p = PlaceBand(system, value, owner_.width(), extras.labels);
    auto add = [&](QString text, int x, int y, bool valueFont, int end) {
        const QFontMetrics& metrics = valueFont ? value : system;
        QString shown = Fit(metrics, text, end - x);
        const QRect box(x, y, metrics.horizontalAdvance(shown), metrics.height());
        texts.push_back({std::move(text), {x, y}, valueFont, false, std::move(shown), box, QString()});
    };
    add(ui::Text("%1  of  %2").arg(shownPosition_).arg(areaMessageCount_), p.countX, p.countY, false, p.right);
    add(ui::Text("From:"), p.leftLabel, p.Row(0), false, p.right);
    add(ui::Text("To:"), p.leftLabel, p.Row(1), false, p.right);
    add(ui::Text("Subject:"), p.leftLabel, p.Row(3), false, p.right);
    add(ui::Text("Area:"), p.rightLabel, p.Row(0), false, p.right);
    add(ui::Text("Date/Time:"), p.rightLabel, p.Row(1), false, p.right);
    add(ui::Text("RE Message#:"), p.rightLabel, p.Row(2), false, p.right);
    const int drop = p.valueDrop;
    add(fields.from, p.leftValue, p.Row(0) + drop, true, p.rightLabel - kGap);
    add(fields.to, p.leftValue, p.Row(1) + drop, true, p.rightLabel - kGap);
    // The subject's row has no label on the right: it may run on, up to "Private".
    add(fields.subject, p.leftValue, p.Row(3) + drop, true,
        fields.isPrivate || !mark.isEmpty() ? p.rightValue - kGap : p.right);
    add(fields.area, p.rightValue, p.Row(0) + drop, true, p.right);
    add(fields.dateTime, p.rightValue, p.Row(1) + drop, true, p.right);
    add(fields.reference, p.rightValue, p.Row(2) + drop, true, p.right);
    if (header_ != nullptr && originalReachable_) {
        texts.back().link = true;
    } else if (header_ != nullptr && !WithoutPadding(fields.reference).isEmpty()) {
        // Plain text: the original cannot be shown.
        texts.back().tip = ui::Text("The message this one answers is not in this packet");
    }
    if (fields.isPrivate) add(ui::Text("Private"), p.rightValue, p.Row(3) + drop, true, p.right);
    if (!mark.isEmpty()) add(mark, p.rightValue, p.Row(3) + drop, true, p.right);
    if (extras.address) {
        add(extras.address->label, p.leftLabel, p.Row(2), false, p.right);
        add(extras.address->value, p.leftValue, p.Row(2) + drop, true, p.rightLabel - kGap);
    }
    for (std::size_t i = 0; i < extras.below.size(); ++i) {
        const int row = p.Row(4 + static_cast<int>(i / 2));
        const bool left = i % 2 == 0;
        // A left field alone in its row may run on to the right.
        const bool alone = left && i + 1 == extras.below.size();
        add(extras.below[i].label, left ? p.leftLabel : p.rightLabel, row, false, p.right);
        add(extras.below[i].value, left ? p.leftValue : p.rightValue, row + drop, true,
            left && !alone ? p.rightLabel - kGap : p.right);
    }
    return texts;
}

QString ReadHeaderBand::ToolTipAt(QPoint point) const {
    for (const HeaderText& text : Texts()) {
        if (text.box.contains(point) && !text.tip.isEmpty()) return text.tip;
        // Only the padding left out is no reason for a tip.
        if (text.box.contains(point) && text.shown != text.text && text.shown != WithoutPadding(text.text)) {
            return text.text;
        }
    }
    return {};
}

QRect ReadHeaderBand::OriginalLinkRect() const {
    for (const HeaderText& text : Texts()) {
        if (text.link) return text.box;
    }
    return {};
}

void ReadHeaderBand::Paint(QPainter& painter) const {
    painter.save();
    DrawBand(painter, owner_.palette(), 0, owner_.width(), Height());
    const QFont systemFont = owner_.font();
    const QFont valueFont = ValueFont();
    QFont linkFont = valueFont;
    linkFont.setUnderline(true);
    for (const HeaderText& text : Texts()) {
        painter.setFont(text.link ? linkFont : text.valueFont ? valueFont : systemFont);
        painter.setPen(owner_.palette().color(text.link ? QPalette::Link : QPalette::ButtonText));
        DrawTopLeft(painter, text.position.x(), text.position.y(), text.shown);
    }
    painter.restore();
}
