/*
 * Starts the programs that unpack and pack archives, and turns their exit statuses into a result
 * with a reason. StartUnpacker and StartPacker choose by the settings between the built-in
 * archiver and an outside program; both ways hand back a child process and a display text. Once
 * the child has ended, the caller passes these two to UnpackerOutcome or PackerOutcome. Starting
 * well therefore says nothing yet of the archive itself.
 */
#include "packet/Archiver.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include "packet/BuiltinArchiver.h"
#include "platform/Settings.h"

namespace packet {

namespace {

// Makes two forms of one command: argv to run and display to show. With program "unzip", arguments
// "-o -q" and the path "/tmp/a b.qwk", argv gets four entries, the path whole despite its blank.
ArchiverCommand Build(std::string_view program, std::string_view arguments, std::vector<std::string_view> paths) {
    ArchiverCommand command;
    command.argv.emplace_back(program);
    for (std::string& piece : platform::SplitArguments(arguments)) {
        command.argv.push_back(std::move(piece));
    }
    // Here the arguments stay one unsplit piece, as the setting has them.
    std::vector<std::string> display{std::string(program), std::string(arguments)};
    for (std::string_view path : paths) {
        command.argv.emplace_back(path);
        display.emplace_back(path);
    }
    command.display = platform::JoinCommandLine(display);
    return command;
}

bool IsFull(const std::filesystem::path& directory) {
    struct statvfs info {};
    // When the file system cannot be asked, the answer is no: it serves only to explain a failure
    // that has already happened.
    if (directory.empty() || ::statvfs(directory.c_str(), &info) != 0) return false;
    // Blocks and inodes are looked at separately, since a new file needs an inode even where there
    // is room for its data. Both figures are those open to ordinary users.
    return info.f_bavail == 0 || info.f_favail == 0;
}

// Info-ZIP's own words for the statuses a user can do something about.
const char* InfoZipMeaning(int status) {
    switch (status) {
        case 9:
            return "not a ZIP archive";
        case 50:
            return std::strerror(ENOSPC);
        case 51:
            return "the archive ends too early";
        default:
            return nullptr;
    }
}

// Statuses from 0 to highestSuccess are success. With 1 as the limit for unpacking and 0 for
// packing, status 1 is Ok for the one and an error for the other.
platform::Status Outcome(const platform::ChildProcess* child, std::string_view display,
                         const std::filesystem::path& into, int highestSuccess, bool unzipCodes) {
    const std::string command(display);
    if (child == nullptr) return platform::Status::Error(command + " did not run");
    const std::optional<int> status = child->ExitStatus();
    if (!status) return platform::Status::Error(command + " is still running");
    if (*status >= 0 && *status <= highestSuccess) return platform::Status::Ok();
    std::string reason = command;
    // Statuses above 128 are read as 128 plus a signal number: 137 gives signal 9.
    if (*status > 128) {
        reason += " was ended by signal " + std::to_string(*status - 128);
    } else if (*status < 0) {
        reason += " ended, its exit status unknown";
    } else {
        reason += " ended with exit status " + std::to_string(*status);
    }
    // The reason is sought from the surest source down: what the child itself reported, then a
    // full disk, then the meaning of the status. A later source is asked only while the earlier
    // ones gave nothing.
    std::string why = child->FailureReason();
    if (why.empty() && IsFull(into)) why = std::strerror(ENOSPC);
    // unzipCodes is false for the packer, whose statuses are not looked up in unzip's table.
    if (why.empty() && unzipCodes && *status > 0 && *status < 128) {
        if (const char* meaning = InfoZipMeaning(*status)) why = meaning;
    }
    if (!why.empty()) reason += ": " + why;
    return platform::Status::Error(reason);
}

}  // namespace

platform::Status UnpackerOutcome(const platform::ChildProcess* child, std::string_view display,
                                 const std::filesystem::path& into) {
    return Outcome(child, display, into, 1, true);
}

platform::Status PackerOutcome(const platform::ChildProcess* child, std::string_view display,
                               const std::filesystem::path& into) {
    return Outcome(child, display, into, 0, false);
}

ArchiverCommand UnpackCommand(std::string_view program, std::string_view arguments, std::string_view archive) {
    return Build(program, arguments, {archive});
}

ArchiverCommand PackCommand(std::string_view program, std::string_view arguments, std::string_view replyPacket,
                            std::string_view replyFile, const std::vector<std::string>& more) {
    // These are views into the caller's strings; Build copies them into the command before the
    // call returns.
    std::vector<std::string_view> paths{replyPacket, replyFile};
    paths.insert(paths.end(), more.begin(), more.end());
    return Build(program, arguments, std::move(paths));
}

platform::Status StartArchiver(const ArchiverCommand& command, const std::filesystem::path& workingDirectory,
                               std::unique_ptr<platform::ChildProcess>* process) {
    std::string error;
    *process = platform::ChildProcess::Start(command.argv, workingDirectory, &error);
    // The display form goes into the message, so the user sees the command as the settings make
    // it.
    if (!*process) {
        return platform::Status::Error("cannot start " + command.display + ": " + error);
    }
    return platform::Status::Ok();
}

platform::Status StartUnpacker(const std::filesystem::path& archive, const std::filesystem::path& directory,
                               std::string* display, std::unique_ptr<platform::ChildProcess>* process,
                               std::uint64_t knownSize) {
    if (settings::UsesBuiltinArchiver()) {
        *display = "the built-in unpacker on " + archive.string();
        *process = StartBuiltinUnpack(archive, directory, knownSize);
        // Ok means only that the run was handed over. Should process be null all the same, Outcome
        // reports that the command did not run.
        return platform::Status::Ok();
    }
    const ArchiverCommand command =
        UnpackCommand(settings::Read(settings::Pkunzip), settings::Read(settings::PkunzipArgs), archive.string());
    *display = command.display;
    // The command names no destination; the directory is given as the child's working directory
    // instead.
    return StartArchiver(command, directory, process);
}

platform::Status StartPacker(const std::filesystem::path& replyPacket, const std::filesystem::path& replyFile,
                             std::string* display, std::unique_ptr<platform::ChildProcess>* process,
                             const std::vector<std::string>& more) {
    if (settings::UsesBuiltinArchiver()) {
        *display = "the built-in packer on " + replyPacket.string();
        std::vector<std::filesystem::path> files{replyFile};
        // The extra files are named relative to the reply file's directory. The built-in packer
        // gets full paths, while the outside one gets the names as they are and finds them from
        // its working directory.
        for (const std::string& name : more) files.push_back(replyFile.parent_path() / name);
        *process = StartBuiltinPack(replyPacket, std::move(files));
        return platform::Status::Ok();
    }
    // The packer runs beside the reply message file and is given its bare
    // name, so that it stores no directory however it is set up.
    const ArchiverCommand command = PackCommand(settings::Read(settings::Pkzip), settings::Read(settings::PkzipArgs),
                                                replyPacket.string(), replyFile.filename().string(), more);
    *display = command.display;
    return StartArchiver(command, replyFile.parent_path(), process);
}

}  // namespace packet
