#include "browse/AttachmentSaving.h"

#include <cerrno>
#include <string>

#include "packet/MessageData.h"
#include "packet/ReadOnlyFile.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kTitleLength = 127;

}  // namespace

platform::Status CopyAttachmentFile(const std::filesystem::path& source, const std::filesystem::path& destination) {
    // A plain file only, never through a link, and no more than its size
    // as opened: a device or a growing file cannot fill the memory.
    packet::ReadOnlyFile in;
    if (platform::Status opened = in.Open(source); !opened) return opened;
    std::string bytes(static_cast<std::size_t>(in.Size()), '\0');
    bytes.resize(in.ReadAt(0, bytes.data(), bytes.size()));
    return platform::WriteFileAtomically(destination, bytes);
}

void SaveAttachment(QWidget* owner, const packet::MessageData& packet, std::int32_t number,
                    const packet::MessageHeader* record) {
    // The attachment's name is matched without regard to case, as the packet search found it.
    const std::optional<std::filesystem::path> source =
        record != nullptr ? packet.AttachmentPath(*record) : packet.AttachmentPath(number);
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Save;
    request.title = resources::LoadString(kSaveAttachmentTitleString, kTitleLength);
    request.filter = QString::fromLatin1(kSaveAttachmentFilter);
    request.defaultExtension = QStringLiteral("*");
    request.initialDirectory = QString::fromStdString(settings::Read(settings::QwkPackets));
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    // The file's own name.
    request.fileName = QString::fromStdString(source ? source->filename().string() : std::to_string(number) + ".ATT");
    const std::optional<QString> chosen = ui::GetFileName(owner, request);
    if (!chosen) return;

    const platform::Status copied =
        source ? CopyAttachmentFile(*source, chosen->toStdString())
               : platform::Status::Error("the packet holds no attachment file " + std::to_string(number) + ".ATT");
    if (!copied) {
        ui::MessageBox(owner, ui::Text("The attachment could not be saved:\n%1").arg(QString::fromStdString(copied.message())),
                       ui::Text("Attachment Not Saved"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
    }
}
