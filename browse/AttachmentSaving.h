#pragma once
// Saving a message's attachment: the file a TOREADER.EXT ATTACH line names
// for it, else NUMBER.ATT of the packet's temporary directory, copied byte
// for byte to a file the user chooses in the save dialog, which offers the
// file's own name. A copy that fails is reported; it never leaves a partial
// or empty file behind, and an existing file it was to replace stays as it was.
#include <QString>
#include <cstdint>
#include <filesystem>

#include "platform/Status.h"

namespace packet {
class MessageData;
struct MessageHeader;
}
class QWidget;

inline constexpr int kSaveAttachmentTitleString = 208;
inline constexpr char kSaveAttachmentFilter[] = "All Files (*.*)|*.*|";

// Runs the save dialog owned by `owner` and copies the attachment of message
// `number` to the chosen file; with the message's record, the file a
// TOREADER.EXT ATTACH line names for it counts too.
void SaveAttachment(QWidget* owner, const packet::MessageData& packet, std::int32_t number,
                    const packet::MessageHeader* record = nullptr);

// Copies `source` to `destination` through a temporary file beside it.
platform::Status CopyAttachmentFile(const std::filesystem::path& source, const std::filesystem::path& destination);
