// The command line: the packet to open, --help and --version, refused options.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using Action = CommandLine::Action;

// Checks how arguments become an action and a packet, first by calling the parser directly, then
// by starting the built program and reading its exit code and output. Parse lays the arguments out
// as main receives them: program name first, a null pointer after the last, and a count that
// leaves the null out.
CommandLine Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "zyvqwk");
    std::vector<const char*> argv;
    // The pointers borrow from the strings in arguments, so the program name has to be inserted
    // before this loop; a later insertion could move the strings and leave the pointers dangling.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
}

// An argument that is too long is dropped, not reported: the action stays Run and the packet is
// empty.
TEST(CommandLineTest, TheFirstArgumentShorterThan255CharactersIsThePacket) {
    // 1 + 253 = 254 characters, the longest accepted. The case with one more "q" has 255 and
    // yields no packet.
    const std::string longest = "/" + std::string(253, 'q');
    // A limit counted in bytes would refuse this one, so the case pins the count to characters.
    const std::string accented = "/" + std::string(252, 'q') + "\xC3\xA9";  // 254 characters in 255 bytes
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::string packet;
    } cases[] = {
        {{}, Action::Run, ""},
        {{"/home/me/qwk/MYBBS.QWK"}, Action::Run, "/home/me/qwk/MYBBS.QWK"},
        {{"MYBBS.QWK", "OTHER.QWK"}, Action::Run, "MYBBS.QWK"},
        {{longest}, Action::Run, longest},
        {{accented}, Action::Run, accented},
        {{longest + "q"}, Action::Run, ""},
        {{"--help"}, Action::Help, ""},
        {{"--version", "MYBBS.QWK"}, Action::Version, ""},
        {{"-x"}, Action::UnknownOption, ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.arguments);
        EXPECT_EQ(line.action, c.action) << (c.arguments.empty() ? "" : c.arguments[0]);
        EXPECT_EQ(line.packet, c.packet);
    }
    EXPECT_EQ(Parse({"-x"}).option, "-x");
}

// The program itself, with no display at all: these options open no window.
TEST(CommandLineTest, HelpAndVersionAnswerWithoutADisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a test run that sets it to offscreen would let a GUI start without
    // a display and hide the failure.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    auto run = [&](const QString& option) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZYVQWK_PROGRAM), {option});
        EXPECT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        return program.readAllStandardOutput().toStdString();
    };
    EXPECT_EQ(run("--version"), "Zyvqwk 1.11\n");
    const std::string usage = run("--help");
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(usage.rfind("Usage: zyvqwk [PACKET.QWK]\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("--version"), std::string::npos);
}

TEST(CommandLineTest, AnUnknownOptionIsRefused) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform keeps the result independent of whether the machine has a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZYVQWK_PROGRAM), {"--frobnicate"});
    // An assertion, because the exit code means nothing until the process has ended.
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_NE(program.readAllStandardError().indexOf("unknown option '--frobnicate'"), -1);
}

}  // namespace
