#include "browse/MessageFields.h"

#include <string>

#include "packet/MessageData.h"
#include "platform/ui/Cp437Text.h"

namespace {

constexpr int kAreaNameLength = 256;

}  // namespace

MessageFields FieldsOf(const packet::MessageHeader& header, const packet::MessageData* packet) {
    MessageFields fields;
    if (packet != nullptr) {
        // The long fields of today's packets, decoded per the message's character set.
        fields.from = QString::fromStdString(packet->ShownFrom(&header));
        fields.to = QString::fromStdString(packet->ShownTo(&header));
        fields.subject = QString::fromStdString(packet->ShownSubject(&header));
    } else {
        fields.from = ui::FromCp437(header.From);
        fields.to = ui::FromCp437(header.To);
        fields.subject = ui::FromCp437(header.Subject);
    }
    std::string area;
    int count = 0;
    if (packet == nullptr ||
        !packet->GetAreaInfo(packet->FindAreaByNumber(static_cast<std::int16_t>(header.Conference)), area,
                             kAreaNameLength, count)) {
        area.clear();
    }
    fields.area = ui::FromCp437(area);
    fields.dateTime = ui::FromCp437(header.Date) + QStringLiteral("  ") + ui::FromCp437(header.Time);
    fields.reference = header.ReferenceNumber != 0 ? QString::number(header.ReferenceNumber) : QStringLiteral(" ");
    fields.isPrivate = header.IsPrivate();
    return fields;
}
