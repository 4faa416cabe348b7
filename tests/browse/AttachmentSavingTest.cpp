// Saving an attachment: the save dialog, the byte-for-byte copy, and copies
// that fail, which are reported and leave nothing half-written behind.
#include <signal.h>
#include <sys/resource.h>

#include <QPushButton>
#include <filesystem>

#include "BrowseFixture.h"
#include "platform/TestDirectory.h"
#include "browse/AttachmentSaving.h"
#include "platform/Settings.h"

namespace browse_testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

// Bytes of every value, zeros and line ends included.
std::string Binary() {
    // Forty rounds of 256 values make 10240 bytes, which is more than the 4096 the failing write
    // is allowed, so that copy breaks off after it has begun.
    std::string bytes;
    for (int round = 0; round < 40; ++round) {
        for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    }
    return bytes;
}

// Opens a message whose attachment is named after its number, and checks that the attach button is
// enabled, so each test can go straight to saving.
class AttachmentSavingTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        PacketBuilder builder("MYBBS");
        builder.Conference(1, "Files");
        builder.Message({.number = 1234, .subject = "With a file"});
        builder.Attachment("1234.att", Binary());
        Load(builder);
        window_ = ReadMessage(Area("Files"), 1234);
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(window_->Buttons().AttachButton()->isEnabled());
    }
    // The save dialog answers OK with `path`.
    void Choose(const fs::path& path) {
        // Queues one answer, which a single save uses up. With no answer queued the dialog counts
        // as cancelled.
        dialogs_.files.push_back({ui::FileResult::Outcome::Ok, QString::fromStdString(path.string()), 0});
    }
    std::vector<ui::Request> Boxes() const { return dialogs_.Of(ui::Request::Kind::MessageBox); }
    // Sorted, because a directory is read in no fixed order. Listing every name also reveals a
    // temporary file left behind by a copy.
    static std::vector<std::string> Entries(const fs::path& directory) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TReadWindow* window_ = nullptr;
};

TEST_F(AttachmentSavingTest, TheSaveDialogAsksForTheNameAndTheFileIsCopiedByteForByte) {
    // The configured packet directory must become the dialog's starting directory, although the
    // chosen destination lies elsewhere.
    settings::Write(settings::QwkPackets, "/home/user/qwk");
    // The name has two dots, so the test also shows that the chosen name is used as it stands,
    // with nothing added for the default extension "*".
    const fs::path destination = packets() / "chosen.name.txt";
    Choose(destination);
    window_->Buttons().AttachButton()->click();

    const auto files = dialogs_.Of(ui::Request::Kind::FileDialog);
    ASSERT_EQ(files.size(), 1u);
    const ui::FileRequest& request = files[0].file;
    EXPECT_EQ(files[0].owner, window_);
    EXPECT_EQ(request.kind, ui::FileRequest::Kind::Save);
    EXPECT_EQ(request.title, QStringLiteral("Save the Attachment As"));
    EXPECT_EQ(request.filter, QStringLiteral("All Files (*.*)|*.*|"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("*"));
    EXPECT_EQ(request.initialDirectory, QStringLiteral("/home/user/qwk"));
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_TRUE(request.hideReadOnly);
    // The file's own name, as unpacked.
    EXPECT_EQ(request.fileName.compare(QStringLiteral("1234.att"), Qt::CaseInsensitive), 0) << request.fileName.toStdString();

    EXPECT_TRUE(ReadFile(destination) == Binary());
    EXPECT_TRUE(Boxes().empty());
    // Besides the packet itself only the finished copy is there.
    EXPECT_EQ(Entries(packets()), std::vector<std::string>({"MYBBS.QWK", "chosen.name.txt"}));
}

// A QWKE packet names a message's file in TOREADER.EXT (ATTACH file conference number).
using AttachLineTest = BrowseTest;
TEST_F(AttachLineTest, TheFileAnAttachLineNamesIsSaved) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Files").Message({.number = 782, .subject = "Schematics"});
    builder.Conference(2, "Other").Message({.number = 782, .subject = "Same number"});
    // The line gives the file name in capitals while the packet holds it in small letters, so the
    // two must be matched without regard to case.
    builder.ToReader({"ATTACH SCHEMA.ZIP 1 782"}).Attachment("schema.zip", "zip bytes");
    Load(builder);
    TReadWindow* window = ReadMessage(Area("Other"), 782);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->Buttons().AttachButton()->isEnabled()) << "the line names conference 1 only";
    // The same window moves to the other conference, where the button must be enabled anew:
    // message number and conference together decide whether there is an attachment.
    window->SwitchToMessage(Area("Files"), 782, nullptr);
    ASSERT_TRUE(window->Buttons().AttachButton()->isEnabled());
    const fs::path destination = packets() / "schema.zip";
    dialogs_.files.push_back({ui::FileResult::Outcome::Ok, QString::fromStdString(destination.string()), 0});
    window->SaveAttachment();
    EXPECT_EQ(ReadFile(destination), "zip bytes");
    EXPECT_TRUE(dialogs_.Of(ui::Request::Kind::MessageBox).empty());
    // The dialog offers the name the line gives.
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::FileDialog).size(), 1u);
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::FileDialog)[0].file.fileName.toUpper(), QStringLiteral("SCHEMA.ZIP"));
}

TEST_F(AttachmentSavingTest, AnExistingFileIsReplacedWhole) {
    // The old file is far longer than the 10240 new bytes, so any of it left at the end would show
    // in the comparison.
    const fs::path destination = home_.Write("packets/old.bin", std::string(100000, 'o'));
    Choose(destination);
    window_->SaveAttachment();
    EXPECT_TRUE(ReadFile(destination) == Binary());
}

TEST_F(AttachmentSavingTest, CancelWritesNothingAndADialogErrorIsReported) {
    // No answer has been queued, so the dialog is cancelled: no file appears and no box is shown.
    window_->SaveAttachment();
    EXPECT_EQ(Entries(packets()), std::vector<std::string>({"MYBBS.QWK"}));
    EXPECT_TRUE(Boxes().empty());

    // An error of the dialog itself differs from a cancel and gets its own box.
    dialogs_.files.push_back({ui::FileResult::Outcome::Error, {}, ui::kBufferTooSmallError});
    window_->SaveAttachment();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("An error occurred"));
    EXPECT_EQ(Boxes()[0].caption, QStringLiteral("Debugging Info"));
}

TEST_F(AttachmentSavingTest, AMissingSourceIsReportedAndNoFileIsMade) {
    const fs::path source = *model_->AttachmentPath(1234);
    // The file goes away after the message was opened, when the button is already enabled, so the
    // save has to notice it by itself.
    fs::remove(source);
    const fs::path destination = packets() / "copy.bin";
    Choose(destination);
    window_->SaveAttachment();
    // The destination must not be left behind as an empty file when the source can't be read.
    EXPECT_FALSE(fs::exists(destination));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].text.contains("1234.ATT", Qt::CaseInsensitive)) << Boxes()[0].text.toStdString();
    EXPECT_EQ(Boxes()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(Boxes()[0].owner, window_);
}

TEST_F(AttachmentSavingTest, ALinkNamedLikeTheAttachmentIsNeverFollowed) {
    // The plain file in lower case, the link under the name the search asks for.
    const fs::path plain = model_->AttachmentPath(1234)->parent_path() / "1234.att";
    // Fixes the plain file's name in small letters, so that the link in capitals can stand beside
    // it as a separate entry.
    fs::rename(*model_->AttachmentPath(1234), plain);
    const fs::path secret = home_.Write("secret.txt", "a local file");
    // With the plain file present the copy must have its contents. With the link alone there is no
    // attachment to copy, and the save reports that. The device never ends, so a copy that read
    // from it would not finish either.
    const struct {
        const char* name;
        fs::path target;
        bool plainStays;
    } cases[] = {
        {"a link to a device beside the plain file", "/dev/zero", true},
        {"a link to a local file beside the plain file", secret, true},
        {"a link to a local file alone", secret, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes() reads the recorded requests, so they are cleared to count only those of this
        // case.
        dialogs_.requests.clear();
        if (!c.plainStays) fs::remove(plain);
        const fs::path link = plain.parent_path() / "1234.ATT";
        // A link can't be created over an existing name, so the one from the case before is
        // removed first.
        fs::remove(link);
        fs::create_symlink(c.target, link);
        const fs::path destination = packets() / "copy.bin";
        // A copy from an earlier case would otherwise satisfy the check of this one.
        fs::remove(destination);
        Choose(destination);
        window_->SaveAttachment();
        if (c.plainStays) {
            EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text.toStdString();
            EXPECT_TRUE(ReadFile(destination) == Binary()) << "the plain file is the attachment";
        } else {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_FALSE(fs::exists(destination));
        }
    }
    // A plain file copied as opened: whatever it grows to later does not count.
    EXPECT_EQ(CopyAttachmentFile("/dev/zero", packets() / "zero").ok(), false);
    EXPECT_FALSE(fs::exists(packets() / "zero"));
}

TEST_F(AttachmentSavingTest, ADestinationThatCannotBeMadeIsReported) {
    const fs::path destination = packets() / "no such directory" / "copy.bin";
    Choose(destination);
    window_->SaveAttachment();
    // The missing directory must not be created on the way.
    EXPECT_FALSE(fs::exists(destination.parent_path()));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].text.contains(QString::fromStdString(destination.string())))
        << Boxes()[0].text.toStdString();
}

TEST_F(AttachmentSavingTest, AFailedWriteLeavesThePreviousFileAndNoPartialCopy) {
    const fs::path destination = home_.Write("packets/keep.bin", "the file that was there");
    Choose(destination);
    {
        // No file may grow beyond 4096 bytes while this object lives, so the copy of 10240 bytes
        // fails partway. The block ends before the checks, which then run without the limit.
        testing_support::ScopedFileSizeLimit limit(4096);
        window_->SaveAttachment();
    }
    EXPECT_EQ(ReadFile(destination), "the file that was there");
    // An unfinished copy under any other name would appear here as an extra entry.
    EXPECT_EQ(Entries(packets()), std::vector<std::string>({"MYBBS.QWK", "keep.bin"}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].text.contains(QString::fromStdString(destination.string())))
        << Boxes()[0].text.toStdString();
}

}  // namespace
}  // namespace browse_testing
