#include "packet/Archiver.h"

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
                               std::unique_ptr<platform::ChildProcess>* process) {
    std::string error;
    *process = platform::ChildProcess::Start(command.argv, workingDirectory, &error);
    if (!*process) {
        return platform::Status::Error("cannot start " + command.display + ": " + error);
    }
    return platform::Status::Ok();
}

}  // namespace packet
