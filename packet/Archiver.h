#pragma once
// The runs of the outside archivers. Each is started as an argument vector,
// never through a shell: the program, its arguments setting split at blanks,
// then each path as one whole argument. The command line the settings' format
// makes ("%s %s %s") is kept as the display form.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Leftovers.h"
#include "platform/Process.h"
#include "platform/Status.h"

namespace packet {

struct ArchiverCommand {
    std::vector<std::string> argv;
    std::string display;
};

// Unpacking a packet or a reply packet: "%s %s %s" from the program, its
// arguments and the archive.
ArchiverCommand UnpackCommand(std::string_view program, std::string_view arguments, std::string_view archive);
// Packing the replies: "%s %s %s %s" from the program, its arguments, the
// reply packet and the reply message file.
// `more` names files beside the reply message file packed with it.
ArchiverCommand PackCommand(std::string_view program, std::string_view arguments, std::string_view replyPacket,
                            std::string_view replyFile, const std::vector<std::string>& more = {});

// Starts the command in `workingDirectory`; *process is null on failure.
platform::Status StartArchiver(const ArchiverCommand& command, const std::filesystem::path& workingDirectory,
                               std::unique_ptr<platform::ChildProcess>* process);

// The runs as the settings ask for them: "Packers"/"PKUNZIP" or "PKZIP" with
// its arguments, or the built-in archiver when both programs are empty.
// *display gets the command line (or the built-in archiver's name for it).
// `knownSize` is the size of the file a reply packet of our own making holds
// (StartBuiltinUnpack); 0 for any other archive.
platform::Status StartUnpacker(const std::filesystem::path& archive, const std::filesystem::path& directory,
                               std::string* display, std::unique_ptr<platform::ChildProcess>* process,
                               std::uint64_t knownSize = 0);
platform::Status StartPacker(const std::filesystem::path& replyPacket, const std::filesystem::path& replyFile,
                             std::string* display, std::unique_ptr<platform::ChildProcess>* process,
                             const std::vector<std::string>& more = {});

// Makes a fresh directory ZQWKAA.AAA, ZQWKAA.AAB, ... (owner only) inside
// "Directories"/"tmp" (the system's temporary directory when that is empty)
// for an unpacker to work in.
// *lock, when given, holds the directory as ours (platform::Leftovers) from
// its making on, so that a later start never takes it for a leftover.
platform::Status MakeUnpackDirectory(std::filesystem::path* made, platform::HeldLock* lock = nullptr);
// Where those directories are made.
std::filesystem::path UnpackParentDirectory();

// What an unpacker's end means. Info-ZIP's unzip ends with 0, or with 1
// when it only warned, after unpacking; any other status, being killed, or
// not having run at all is a failure, whose reason names the command and,
// when it can be told, why ("No space left on device" when `into`, where it
// unpacked, is full). Ok while the child still runs is never answered:
// call it once the child has ended.
platform::Status UnpackerOutcome(const platform::ChildProcess* child, std::string_view display,
                                 const std::filesystem::path& into);
// The same for the packer, whose only success is 0.
platform::Status PackerOutcome(const platform::ChildProcess* child, std::string_view display,
                               const std::filesystem::path& into);

}  // namespace packet
