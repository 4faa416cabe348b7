// The temporary directory, the unpacker run and the clean-up.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "PacketTestSupport.h"
#include "packet/Archiver.h"

namespace packet_testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

// Splits at newlines and keeps empty lines in the middle, but a newline at the very end adds no
// empty entry. N lines written by a script therefore give exactly N strings, and empty text gives
// an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class UnpackTest : public PacketTest {
protected:
    // An unpacker that writes its working directory and its arguments, one a
    // line, into ARGS.TXT of its working directory.
    fs::path RecordingUnpacker() {
        // The first redirection truncates ARGS.TXT and the loop appends, so the working directory
        // is always the first line. The quoted "$@" and the fixed printf format write each
        // argument as plain data; only an argument holding a newline would spread over two lines.
        return home_.Write("bin/record-args",
                           "#!/bin/sh\n"
                           "pwd > ARGS.TXT\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> ARGS.TXT; done\n",
                           0755);
    }
};

TEST_F(UnpackTest, CommandLinesKeepTheirDisplayFormAndRunAsVectors) {
    auto unpack = packet::UnpackCommand("/util/unzip", "-o", "/qwk/MYBBS.QWK");
    EXPECT_EQ(unpack.display, "/util/unzip -o /qwk/MYBBS.QWK");
    EXPECT_EQ(unpack.argv, (std::vector<std::string>{"/util/unzip", "-o", "/qwk/MYBBS.QWK"}));

    // An empty argument string still leaves its separating blanks in the display form, but it must
    // not become an empty element of argv, which the program would take as a file name. The blank
    // in the packet path does not split it.
    unpack = packet::UnpackCommand("/util/unzip", "", "/my qwk/MYBBS.QWK");
    EXPECT_EQ(unpack.display, "/util/unzip  /my qwk/MYBBS.QWK") << "two blanks for empty arguments";
    EXPECT_EQ(unpack.argv, (std::vector<std::string>{"/util/unzip", "/my qwk/MYBBS.QWK"}));

    // Leading, trailing and repeated blanks only separate arguments: " -o  -qq " yields two
    // elements, not five.
    unpack = packet::UnpackCommand("/util/unzip", " -o  -qq ", "p.qwk");
    EXPECT_EQ(unpack.argv, (std::vector<std::string>{"/util/unzip", "-o", "-qq", "p.qwk"}));

    const auto pack = packet::PackCommand("/util/zip", "", "/rep/MYBBS.REP", "/rep/MYBBS.MSG");
    EXPECT_EQ(pack.display, "/util/zip  /rep/MYBBS.REP /rep/MYBBS.MSG");
    EXPECT_EQ(pack.argv, (std::vector<std::string>{"/util/zip", "/rep/MYBBS.REP", "/rep/MYBBS.MSG"}));
}

TEST_F(UnpackTest, HostilePacketPathArrivesAsOneArgumentAndRunsNothing) {
    const fs::path unpacker = RecordingUnpacker();
    settings::Write(settings::Pkunzip, unpacker.string());
    settings::Write(settings::PkunzipArgs, "-o -q");
    // The name holds quotes, blanks, command substitutions, a semicolon, an ampersand and a pipe.
    // It has no newline, because ARGS.TXT is compared line by line.
    const std::string packet =
        (packets() / "my \"odd\" it's; touch PWNED1 $(touch PWNED2) `touch PWNED3` & | MYBBS.QWK").string();

    auto model = Unpack(packet);
    ASSERT_NE(model->Unpacking().Child(), nullptr);
    EXPECT_TRUE(model->Unpacking().Child()->Succeeded());
    const fs::path dir = model->CopyTempDir();
    // Four lines are expected: the working directory, the two words split from the settings
    // string, and the whole packet path as a single argument.
    EXPECT_EQ(Lines(ReadFile(dir / "ARGS.TXT")),
              (std::vector<std::string>{dir.string(), "-o", "-q", packet}));
    EXPECT_EQ(model->Unpacking().CommandLine(), unpacker.string() + " -o -q " + packet);
    // Had a shell read the command line, the touch commands would have left files in the directory
    // it ran in, so each directory it could plausibly have used is searched.
    for (const fs::path& where : {dir, fs::current_path(), packets(), home_.path()}) {
        for (const char* name : {"PWNED1", "PWNED2", "PWNED3"}) EXPECT_FALSE(fs::exists(where / name)) << where;
    }
}

// Names run ZQWKAA.AAA, AAB, AAC and so on, and a name that exists in any form is passed over.
// With AAB and AAC planted, the second model therefore gets AAD.
TEST_F(UnpackTest, DirectoriesAreTakenInOrderOwnerOnlyNeverThroughAPlantedName) {
    // Planted names: a link to a directory elsewhere and a plain file.
    fs::create_directories(home_ / "elsewhere");
    fs::create_directory_symlink(home_ / "elsewhere", tmp() / "ZQWKAA.AAB");
    std::ofstream(tmp() / "ZQWKAA.AAC") << "x";

    auto first = Unpack(packets() / "A.QWK");
    auto second = Unpack(packets() / "B.QWK");
    EXPECT_EQ(first->CopyTempDir(), tmp() / "ZQWKAA.AAA");
    EXPECT_EQ(second->CopyTempDir(), tmp() / "ZQWKAA.AAD");
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link to a directory would fail the S_ISDIR
    // check, where stat would follow it and pass.
    ASSERT_EQ(::lstat(second->CopyTempDir().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The last letter varies fastest, then the one before it.
    for (char c = 'E'; c <= 'Z'; ++c) fs::create_directory(tmp() / (std::string("ZQWKAA.AA") + c));
    // AAA and AAD still belong to the two live models, AAB and AAC are planted and E to Z have
    // just been created. All 26 last letters are used up, so the search carries over to ABA.
    auto third = Unpack(packets() / "C.QWK");
    EXPECT_EQ(third->CopyTempDir(), tmp() / "ZQWKAA.ABA");
    EXPECT_TRUE(fs::is_empty(home_ / "elsewhere"));
}

// The unpacker runs inside its temporary directory, where a path relative to the test's own
// directory would lead elsewhere. The model has to make the path absolute before it starts the
// child.
TEST_F(UnpackTest, ARelativePacketPathIsFoundFromTheUnpackersDirectory) {
    PacketBuilder builder;
    builder.Conference(1, "Main");
    ASSERT_TRUE(builder.WriteQwk(packets() / "MYBBS.QWK").ok());
    const fs::path relative = fs::relative(packets() / "MYBBS.QWK", fs::current_path());
    ASSERT_TRUE(relative.is_relative());
    auto model = Unpack(relative);
    EXPECT_TRUE(fs::path(model->GetPacketPath()).is_absolute());
    // Compares the files rather than the spelling, so an absolute path that still contains ".."
    // parts passes too.
    EXPECT_TRUE(fs::equivalent(model->GetPacketPath(), packets() / "MYBBS.QWK"));
    EXPECT_TRUE(model->HasPacketFiles());
}

TEST_F(UnpackTest, EmptyTmpSettingMeansTheSystemTemporaryDirectory) {
    // The directory must exist before the model is made: a missing temporary directory is a start
    // failure, as the next test shows.
    fs::create_directories(home_ / "system-tmp");
    testing_support::ScopedEnv tmpdir("TMPDIR", (home_ / "system-tmp").string());
    settings::Write(settings::Tmp, "");
    auto model = Unpack(packets() / "A.QWK");
    EXPECT_EQ(model->CopyTempDir(), home_ / "system-tmp" / "ZQWKAA.AAA");
}

TEST_F(UnpackTest, FailuresToStartAreReported) {
    // A packer named beside an empty unpacker: no built-in archiver stands in.
    settings::Write(settings::Pkzip, Which("zip"));
    settings::Write(settings::Pkunzip, "");
    {
        MessageData model((packets() / "A.QWK").string());
        EXPECT_FALSE(model.Unpacking().StartStatus().ok());
        EXPECT_EQ(model.Unpacking().Child(), nullptr);
        // Without a child the run counts as ended, so code that polls for the end does not wait
        // for ever.
        EXPECT_TRUE(model.Unpacking().Ended());
        EXPECT_FALSE(model.HasPacketFiles());
    }
    settings::Write(settings::Pkunzip, (home_ / "no-such-program").string());
    {
        MessageData model((packets() / "A.QWK").string());
        EXPECT_FALSE(model.Unpacking().StartStatus().ok());
        EXPECT_NE(model.Unpacking().StartStatus().message().find("no-such-program"), std::string::npos)
            << model.Unpacking().StartStatus().message();
    }
    // A working unpacker is set again, so that the missing temporary directory is the only cause
    // left for the failure.
    settings::Write(settings::Pkunzip, Which("unzip"));
    settings::Write(settings::Tmp, (home_ / "missing").string());
    MessageData model((packets() / "A.QWK").string());
    EXPECT_NE(model.Unpacking().StartStatus().message().find("missing/ZQWKAA.AAA"), std::string::npos)
        << model.Unpacking().StartStatus().message();
    // No directory was made, so the path stays empty instead of naming the one that was tried.
    EXPECT_TRUE(model.CopyTempDir().empty());
    EXPECT_FALSE(model.ReadControlFile().ok());
    EXPECT_EQ(model.Areas().GetAreaCount(), 2) << "the pseudo-areas come all the same";
    EXPECT_FALSE(model.ReadMessageFile().ok());
}

TEST_F(UnpackTest, TheModelLearnsOfTheUnpackersEnd) {
    // This unpacker ends, with status 3, once the test lets it.
    settings::Write(settings::Pkunzip,
                    home_.Write("bin/slow", "#!/bin/sh\nwhile [ ! -e GO ]; do sleep 0.01; done\nexit 3\n", 0755)
                        .string());
    MessageData model((packets() / "A.QWK").string());
    ASSERT_NE(model.Unpacking().Child(), nullptr);
    // This cannot race with the script, which loops until GO exists in its working directory, and
    // the next statement is what creates it.
    EXPECT_FALSE(model.Unpacking().Ended());
    // The temporary stream closes at the end of the statement. The script tests only that the file
    // exists, so its content does not matter.
    std::ofstream(model.CopyTempDir() / "GO") << "";
    model.Unpacking().Child()->WaitForEnd();
    // Ended reports that the process is over, not that it did well: it is true here although the
    // exit status is 3.
    EXPECT_TRUE(model.Unpacking().Ended());
    EXPECT_EQ(model.Unpacking().Child()->ExitStatus(), 3);
}

TEST_F(UnpackTest, CleanUpRemovesTheDirectoryWithoutFollowingLinks) {
    PacketBuilder builder;
    builder.Conference(1, "Main").Message({}).Attachment("1.ATT", "attached");
    const fs::path outside = home_.Write("outside/keep.txt", "keep");
    fs::path dir;
    {
        auto model = Open(builder);
        dir = model->CopyTempDir();
        ASSERT_TRUE(model->HasPacketFiles());
        fs::create_symlink(outside, dir / "LINK.TXT");
        fs::create_directory_symlink(outside.parent_path(), dir / "LINKDIR");
    }
    // symlink_status does not follow links, so even a dangling link left under this name would
    // count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir)));
    // A removal that went through LINKDIR would have deleted this file.
    EXPECT_EQ(ReadFile(outside), "keep");
    EXPECT_TRUE(fs::is_empty(tmp()));
}

}  // namespace
}  // namespace packet_testing
