#include "browse/AttachmentSaving.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "packet/MessageData.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/ui/Dialogs.h"
#include "resources/StringTable.h"

namespace {

constexpr int kTitleLength = 127;

}  // namespace

platform::Status CopyAttachmentFile(const std::filesystem::path& source, const std::filesystem::path& destination) {
    errno = 0;
    std::ifstream in(source, std::ios::binary);
    if (!in) return platform::Status::Error(platform::DescribeError("cannot open", source, errno ? errno : ENOENT));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return platform::Status::Error(platform::DescribeError("cannot read", source, errno ? errno : EIO));
    return platform::WriteFileAtomically(destination, bytes);
}

void SaveAttachment(QWidget* owner, const packet::MessageData& packet, std::int32_t number,
                    const packet::MessageHeader* record) {
    // The attachment's name is matched without regard to case, as the packet search found it.
    const std::filesystem::path source = (record != nullptr ? packet.AttachmentPath(*record) : packet.AttachmentPath(number)).value_or(
        packet.CopyTempDir() / (std::to_string(number) + ".ATT"));
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Save;
    request.title = resources::LoadString(kSaveAttachmentTitleString).left(kTitleLength);
    request.filter = QString::fromLatin1(kSaveAttachmentFilter);
    request.defaultExtension = QStringLiteral("*");
    request.initialDirectory = QString::fromStdString(settings::Read(settings::QwkPackets));
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    request.fileName = QString::fromStdString(source.filename().string());  // the file's own name
    const std::optional<QString> chosen = ui::GetFileName(owner, request);
    if (!chosen) return;

    const platform::Status copied = CopyAttachmentFile(source, chosen->toStdString());
    if (!copied) {
        ui::MessageBox(owner, QStringLiteral("The attachment could not be saved:\n%1").arg(QString::fromStdString(copied.message())),
                       QStringLiteral("Attachment Not Saved"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
    }
}
