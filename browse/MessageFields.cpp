/*
 * Turns a message's packet record into the strings that windows, printouts and saved files show.
 * FieldsOf gathers them into a MessageFields: with a packet it takes the long decoded forms and
 * adds the area name, extra fields and votes, and without one it falls back on the header's CP437
 * bytes. SavedMessageText then works from those finished fields alone, so it needs no packet. The
 * functions keep no state between calls, and a missing value mostly becomes an empty string
 * instead of an error.
 */
#include "browse/MessageFields.h"

#include <QDateTime>
#include <QStringList>
#include <cstdlib>
#include <string>

#include "packet/MessageData.h"
#include "platform/Trim.h"
#include "ui/Cp437Text.h"
#include "ui/Text.h"

namespace {

// An extra field of the message decoded per its character set.
QString Extra(const packet::MessageData& packet, const packet::MessageHeader& header,
              packet::MessageExtras::Field field) {
    const std::string_view bytes = packet.Extras(&header).Get(field);
    return bytes.empty() ? QString() : QString::fromStdString(packet.Decode(&header, bytes));
}

}  // namespace

QString ShownWrittenTime(const QString& iso) {
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODate);
    if (!time.isValid()) return {};
    // The signed offset in whole minutes: "-05:30" gives -330. The sign is taken once from this
    // number and both parts from its absolute value (330 / 60 = 5, 330 % 60 = 30), since C++
    // division would otherwise put a minus on the minutes too.
    const int offset = time.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? u'-' : u'+';
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + sign +
           QStringLiteral("%1:%2")
               .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
               .arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
}

QString QueuedVoteSubject(const packet::QueuedVote& vote) {
    const QString subject = QString::fromStdString(vote.subject);
    switch (vote.kind) {
        case packet::VoteKind::Up:
            return ui::Text("Up: %1").arg(subject);
        case packet::VoteKind::Down:
            return ui::Text("Down: %1").arg(subject);
        case packet::VoteKind::Answers:
            break;
    }
    // Bit i of the answers stands for answer i + 1: the value 5 has bits 0 and 2 set and gives "1,
    // 3".
    QStringList chosen;
    for (int i = 0; i < 16; ++i) {
        if ((vote.answers >> i) & 1u) chosen << QString::number(i + 1);
    }
    return ui::Text("Answers %1: %2").arg(chosen.join(QStringLiteral(", ")), subject);
}

QString VotesText(std::uint32_t up, std::uint32_t down) {
    QStringList parts;
    if (up > 0) parts << QStringLiteral("+%1").arg(up);
    if (down > 0) parts << QStringLiteral("-%1").arg(down);
    return parts.join(u' ');
}

MessageFields FieldsOf(const packet::MessageHeader& header, const packet::MessageData* packet) {
    MessageFields fields;
    if (packet != nullptr) {
        // The long fields of today's packets, decoded per the message's character set.
        fields.from = QString::fromStdString(packet->ShownFrom(&header));
        fields.to = QString::fromStdString(packet->ShownTo(&header));
        fields.subject = QString::fromStdString(packet->ShownSubject(&header));
    } else {
        fields.from = ui::FromCp437(header.WrittenFrom());
        fields.to = ui::FromCp437(header.WrittenTo());
        fields.subject = ui::FromCp437(header.Subject);
    }
    const std::optional<packet::AreaInfo> area =
        packet != nullptr ? packet->Areas().GetAreaInfo(packet->Areas().FindAreaByNumber(static_cast<std::int16_t>(header.Conference)))
                          : std::nullopt;
    fields.area = ui::FromCp437(area ? area->name : std::string());
    fields.dateTime = ui::FromCp437(header.Date) + QStringLiteral("  ") + ui::FromCp437(header.Time);
    // No reference is a single blank, not an empty string; SavedMessageText trims it before
    // deciding whether to write the line.
    fields.reference = header.ReferenceNumber != 0 ? QString::number(header.ReferenceNumber) : QStringLiteral(" ");
    fields.isPrivate = header.IsPrivate();
    if (packet != nullptr) {
        using packet::MessageExtras;
        fields.netAddress = Extra(*packet, header, MessageExtras::kNetAddress);
        fields.organization = Extra(*packet, header, MessageExtras::kOrganization);
        fields.written = ShownWrittenTime(Extra(*packet, header, MessageExtras::kWritten));
        // Votes are tied to a message by its id, so without one the counts stay 0 and no queued
        // vote is looked for.
        if (const std::string_view id = packet->Extras(&header).Get(MessageExtras::kMessageId); !id.empty()) {
            const packet::VoteCount votes = packet->Areas().Votes().VotesOn(id);
            fields.upVotes = votes.up;
            fields.downVotes = votes.down;
            for (const packet::QueuedVote& vote : packet->Replies().QueuedVotes()) {
                // Only the id is trimmed here; inReplyTo is compared as stored. Poll answers are
                // passed over. The loop runs on after a match, so the last matching vote in the
                // queue decides.
                if (vote.inReplyTo != platform::Trim(id) || vote.kind == packet::VoteKind::Answers) continue;
                fields.queuedVote = vote.kind == packet::VoteKind::Up ? ui::Text("up") : ui::Text("down");
            }
        }
    }
    return fields;
}

QString SavedMessageText(const MessageFields& fields, const QString& text) {
    QString saved;
    saved += ui::Text("From: ") + fields.from.trimmed() + '\n';
    saved += ui::Text("To: ") + fields.to.trimmed() + '\n';
    saved += ui::Text("Subject: ") + fields.subject.trimmed() + '\n';
    saved += ui::Text("Area: ") + fields.area + '\n';
    saved += ui::Text("Date/Time: ") + fields.dateTime + '\n';
    if (!fields.reference.trimmed().isEmpty()) saved += ui::Text("RE Message#: ") + fields.reference + '\n';
    if (fields.isPrivate) saved += ui::Text("Private\n");
    saved += '\n';
    // Without the blanks that pad the packet's last block, and the empty lines they leave.
    QStringList lines = text.split('\n');
    // The blanks must go before the empty lines: a last line of blanks counts as empty only once
    // it is cut. One line is kept in any case, so an empty text still ends in a line feed.
    for (QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && line[end - 1] == ' ') --end;
        line.truncate(end);
    }
    while (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    saved += lines.join('\n') + '\n';
    return saved;
}

QString SuggestedFileName(const QString& area, std::int32_t number) {
    QString stem;
    for (QChar c : area.trimmed()) {
        // isLetterOrNumber also accepts letters outside ASCII, hence the limit of 128: "é" becomes
        // "_".
        const bool kept = (c.isLetterOrNumber() && c.unicode() < 128) || c == '-' || c == '.';
        stem += kept ? c : QChar('_');
    }
    if (stem.isEmpty()) stem = QStringLiteral("message");
    // The stem can't hold a "%", which was turned to "_" above, so the second arg finds only the
    // %2 of the pattern.
    return QStringLiteral("%1-%2.txt").arg(stem).arg(number);
}
