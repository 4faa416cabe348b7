#include "packet/Archiver.h"

#include "packet/BuiltinArchiver.h"
#include "platform/Settings.h"

namespace packet {

namespace {

ArchiverCommand Build(std::string_view program, std::string_view arguments,
                      std::vector<std::string_view> paths) {
    ArchiverCommand command;
    command.argv.emplace_back(program);
    for (std::string& piece : platform::SplitArguments(arguments)) {
        command.argv.push_back(std::move(piece));
    }
    std::vector<std::string> display{std::string(program), std::string(arguments)};
    for (std::string_view path : paths) {
        command.argv.emplace_back(path);
        display.emplace_back(path);
    }
    command.display = platform::JoinCommandLine(display);
    return command;
}

}  // namespace

ArchiverCommand UnpackCommand(std::string_view program, std::string_view arguments,
                              std::string_view archive) {
    return Build(program, arguments, {archive});
}

ArchiverCommand PackCommand(std::string_view program, std::string_view arguments,
                            std::string_view replyPacket, std::string_view replyFile) {
    return Build(program, arguments, {replyPacket, replyFile});
}

platform::Status StartArchiver(const ArchiverCommand& command,
                               const std::filesystem::path& workingDirectory,
                               std::unique_ptr<platform::Process>* process) {
    std::string error;
    *process = platform::ChildProcess::Start(command.argv, workingDirectory, &error);
    if (!*process) {
        return platform::Status::Error("cannot start " + command.display + ": " + error);
    }
    return platform::Status::Ok();
}

platform::Status StartUnpacker(const std::filesystem::path& archive, const std::filesystem::path& directory,
                               std::string* display, std::unique_ptr<platform::Process>* process) {
    if (settings::UsesBuiltinArchiver()) {
        *display = "the built-in unpacker on " + archive.string();
        *process = StartBuiltinUnpack(archive, directory);
        return platform::Status::Ok();
    }
    const ArchiverCommand command =
        UnpackCommand(settings::Read(settings::Pkunzip), settings::Read(settings::PkunzipArgs), archive.string());
    *display = command.display;
    return StartArchiver(command, directory, process);
}

platform::Status StartPacker(const std::filesystem::path& replyPacket, const std::filesystem::path& replyFile,
                             std::string* display, std::unique_ptr<platform::Process>* process) {
    if (settings::UsesBuiltinArchiver()) {
        *display = "the built-in packer on " + replyPacket.string();
        *process = StartBuiltinPack(replyPacket, replyFile);
        return platform::Status::Ok();
    }
    const ArchiverCommand command = PackCommand(settings::Read(settings::Pkzip), settings::Read(settings::PkzipArgs),
                                                replyPacket.string(), replyFile.string());
    *display = command.display;
    return StartArchiver(command, {}, process);
}

}  // namespace packet
