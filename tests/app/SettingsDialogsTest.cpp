// The Directories and File Locations dialogs, their commands and the
// settings they write, and the dialog base: centring and the Help button.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "AppFixture.h"
#include "ui/Commands.h"
#include "app/DirectoriesDlg.h"
#include "ui/TCDialog.h"
#include "ui/ControlId.h"

namespace {

using Kind = ui::Request::Kind;

// The callers use the result without checking it, so the id must be that of a line edit in the
// dialog given.
QLineEdit* Edit(QDialog& dialog, int id) { return ui::FindControl<QLineEdit>(&dialog, id); }
// The click runs its handlers before it returns, so a test can look at the dialog or the recorded
// requests on the next line.
void Click(QDialog& dialog, int id) { ui::FindControl<QPushButton>(&dialog, id)->click(); }

// A test queues a function in dialogs_.dialogs and then sends the command. The function runs while
// the dialog is open and plays the user; message boxes, help calls and file dialogs are recorded
// in dialogs_ instead of being shown. The function has to be queued before Send.
class SettingsDialogsTest : public AppFixture {
protected:
    // These three directories really exist, so they pass the check made on OK. Tests that need a
    // missing one use another name.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(TempPath("qwk")));
        ASSERT_TRUE(QDir().mkpath(TempPath("rep")));
        ASSERT_TRUE(QDir().mkpath(TempPath("tmp")));
    }
    void Send(int command) { ASSERT_TRUE(Frame()->Router().Send(command)); }
    std::vector<ui::Request> Boxes() const { return dialogs_.Of(Kind::MessageBox); }
};

TEST_F(SettingsDialogsTest, DirectoriesShowsTheStoredValuesAndWritesAllThreeOnOk) {
    settings::Write(settings::QwkPackets, TempPath("qwk").toStdString());
    QStringList shown;
    // The function captures locals by reference. That works because it runs inside Send, before
    // the test returns.
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        shown = {Edit(dialog, 301)->text(), Edit(dialog, 302)->text(), Edit(dialog, 303)->text()};
        Edit(dialog, 302)->setText(TempPath("rep") + "/");  // a trailing slash is fine
        Edit(dialog, 303)->setText(TempPath("tmp"));
        // In these dialogs button 1 is OK and button 2 is Cancel.
        Click(dialog, 1);
        EXPECT_FALSE(dialog.isVisible());
    });
    Send(cm::Directories);
    EXPECT_EQ(shown, QStringList({TempPath("qwk"), "", ""}));  // "tmp" shows "" when missing
    EXPECT_EQ(dialogs_.Of(Kind::RunDialog)[0].dialogTitle, "Default Directories");
    EXPECT_EQ(dialogs_.Of(Kind::RunDialog)[0].owner, Frame());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(settings::Read(settings::QwkPackets), TempPath("qwk").toStdString());
    // The path is stored as typed: the trailing slash is accepted and also kept.
    EXPECT_EQ(settings::Read(settings::ReplyPackets), (TempPath("rep") + "/").toStdString());
    EXPECT_EQ(settings::Read(settings::Tmp), TempPath("tmp").toStdString());
}

TEST_F(SettingsDialogsTest, DirectoriesRefusesTheFirstMissingDirectoryThenTheNext) {
    const QString missingQwk = TempPath("no-qwk");
    const QString missingTmp = TempPath("no-tmp");
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        Edit(dialog, 301)->setText(missingQwk);
        // Two fields are wrong at once, but one OK gives one box, for the first in order. After
        // 301 is corrected, the next OK skips the empty 302 and complains about 303.
        Edit(dialog, 303)->setText(missingTmp);
        Click(dialog, 1);
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "The directory '" + missingQwk + "' does not exists!");
        EXPECT_EQ(Boxes()[0].owner, &dialog);
        EXPECT_EQ(Edit(dialog, 303)->text(), missingTmp);  // the user's texts stay

        Edit(dialog, 301)->setText(TempPath("qwk"));
        Click(dialog, 1);
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1].text, "The directory '" + missingTmp + "' does not exists!");
        Click(dialog, 2);  // Cancel after refused OKs
    });
    Send(cm::Directories);
    for (const ui::Request& box : Boxes()) {
        EXPECT_EQ(box.caption, "Invalid Directory!");
        EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        EXPECT_EQ(box.buttons, ui::Buttons::Ok);
    }
    // Each refused OK beeps once, so two refusals give two beeps.
    EXPECT_EQ(dialogs_.Of(Kind::Beep).size(), 2u);
    // The packet directory was valid at the second OK, yet it was not written either: all fields
    // must pass before any is stored.
    EXPECT_EQ(IniText(), "");
}

TEST_F(SettingsDialogsTest, DirectoriesStoresEmptyFieldsAsEmptyValues) {
    settings::Write(settings::ReplyPackets, "/somewhere");
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        Edit(dialog, 302)->clear();
        Click(dialog, 1);
    });
    Send(cm::Directories);
    EXPECT_TRUE(Boxes().empty());
    // The fallback tells an empty value from a missing key: a missing key would return "default",
    // so "" proves that the key was written.
    EXPECT_EQ(settings::Read(settings::ReplyPackets, "default"), "");
    EXPECT_EQ(settings::Read(settings::Tmp, "C:"), "");  // the unpacker now gets "", not its default
}

TEST_F(SettingsDialogsTest, DirectoryExistsWhenItCanBeListed) {
    // The temporary QFile creates the file and closes it again at the end of the statement. It is
    // there to show that an existing path that is not a directory is refused.
    ASSERT_TRUE(QFile(TempPath("file.txt")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir().mkpath(TempPath("empty")));
    EXPECT_TRUE(DirectoryExists(""));  // the current directory
    EXPECT_TRUE(DirectoryExists(TempPath("empty").toStdString()));  // "." and ".." are entries
    EXPECT_TRUE(DirectoryExists((TempPath("empty") + "/").toStdString()));
    EXPECT_TRUE(DirectoryExists("/"));
    EXPECT_FALSE(DirectoryExists(TempPath("file.txt").toStdString()));
    EXPECT_FALSE(DirectoryExists(TempPath("missing").toStdString()));
}

TEST_F(SettingsDialogsTest, FileLocationsOnAFirstRunShowsTheDefaultsAndOkStoresAllSix) {
    QStringList shown;
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        for (int id : {301, 302, 303, 304, 305, 306}) shown << Edit(dialog, id)->text();
        Click(dialog, 1);
    });
    Send(cm::FileLocations);
    const QString data = QString::fromStdString(settings::DataDirectory().string());
    // The fields start with the values used when nothing is set: no programs, their default
    // arguments, and two files in the data directory.
    EXPECT_EQ(shown, QStringList({"", "-o", "", "-j", data + "/address.zyv", data + "/taglines.zyv"}));
    EXPECT_EQ(dialogs_.Of(Kind::RunDialog)[0].dialogTitle, "File Location and Names");
    // The fallback "x" would come back if the key were missing, so this checks that the empty
    // program name was really stored.
    EXPECT_EQ(settings::Read(settings::Pkunzip, "x"), "");
    EXPECT_EQ(settings::Read(settings::PkunzipArgs), "-o");
    EXPECT_EQ(settings::Read(settings::Pkzip, "x"), "");
    EXPECT_EQ(settings::Read(settings::PkzipArgs, "x"), "-j");
    EXPECT_EQ(settings::Read(settings::AddressFile, ""), (data + "/address.zyv").toStdString());
    EXPECT_EQ(settings::Read(settings::TagFile, ""), (data + "/taglines.zyv").toStdString());
    // Every stored key has one equals sign, so six of them mean that the six fields were written
    // and nothing else.
    EXPECT_EQ(IniText().count('='), 6);
}

TEST_F(SettingsDialogsTest, UseBuiltInEmptiesBothProgramsAndOkStoresThem) {
    settings::Write(settings::Pkunzip, "/usr/bin/unzip");
    settings::Write(settings::Pkzip, "/usr/bin/zip");
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        // Button 1505 clears the two program fields in the dialog only; the settings change when
        // OK is clicked.
        Click(dialog, 1505);
        EXPECT_EQ(Edit(dialog, 301)->text(), "");
        EXPECT_EQ(Edit(dialog, 303)->text(), "");
        Click(dialog, 1);
        EXPECT_FALSE(dialog.isVisible());
    });
    Send(cm::FileLocations);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(settings::Read(settings::Pkunzip, "x"), "");
    EXPECT_EQ(settings::Read(settings::Pkzip, "x"), "");
    // With both program names stored as empty, the built-in archiver is the one in use.
    EXPECT_TRUE(settings::UsesBuiltinArchiver());
}

TEST_F(SettingsDialogsTest, OkRefusesOneProgramWithoutTheOtherAndAProgramUnderArguments) {
    const QString tool = TempPath("bin/zip");
    ASSERT_TRUE(QDir().mkpath(TempPath("bin")));
    {
        // The inner block closes the file before the cases begin.
        QFile file(tool);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The execute permission is what makes this file count as a program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The arguments' boxes hold 79 characters, fewer than a temporary
    // directory's path may take: a program there has a short path of its own.
    const QString shell = "/bin/sh";
    ASSERT_TRUE(QFileInfo(shell).isExecutable());
    // The third case breaks both rules, as PKZIP is empty and its arguments name a program. It
    // must get the message about the arguments, so that check comes before the one for naming both
    // programs. Both fields empty, or both filled, is accepted.
    struct Case {
        QString pkunzip, pkunzipArgs, pkzip, pkzipArgs;
        QString refusal;  // the start of the box's text; empty: OK closes
    } cases[] = {
        {tool, "-o", "", "", "Name both PKUNZIP and PKZIP"},
        {"", "-o", tool, "-j", "Name both PKUNZIP and PKZIP"},
        {tool, "-o", "", shell + " -j", "The arguments of PKZIP hold the program " + shell + ". Put the program in the box after \"PKZIP\""},
        {"", shell + " -o", "", "", "The arguments of PKUNZIP hold the program " + shell},
        {"", "-o", "", "", ""},
        {tool, "-o", tool, "-j", ""},
        {tool, "-d /no/such/dir", tool, "-j", ""},  // a path that is no program is an argument
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // The requests of the previous case are dropped, so that the count of boxes below belongs
        // to this case alone.
        dialogs_.requests.clear();
        bool stayedOpen = false;
        dialogs_.dialogs.push_back([&](QDialog& dialog) {
            Edit(dialog, 301)->setText(c.pkunzip);
            Edit(dialog, 302)->setText(c.pkunzipArgs);
            Edit(dialog, 303)->setText(c.pkzip);
            Edit(dialog, 304)->setText(c.pkzipArgs);
            Click(dialog, 1);
            stayedOpen = dialog.isVisible();
            // A refused dialog is still open and has to be cancelled.
            if (stayedOpen) Click(dialog, 2);
        });
        // A known value is stored before the dialog opens. After a refusal it must still be there;
        // after an accepted OK it must be replaced by the text of the case.
        settings::Write(settings::Pkzip, "before");
        Send(cm::FileLocations);
        EXPECT_EQ(stayedOpen, !c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(settings::Read(settings::Pkzip), c.pkzip.toStdString());
            continue;
        }
        ASSERT_EQ(Boxes().size(), 1u);
        // Only the beginning is compared, as the message may go on after it.
        EXPECT_TRUE(Boxes()[0].text.startsWith(c.refusal)) << Boxes()[0].text.toStdString();
        EXPECT_EQ(Boxes()[0].caption, "File Locations");
        EXPECT_EQ(Boxes()[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(settings::Read(settings::Pkzip), "before") << "nothing is written";
    }
}

TEST_F(SettingsDialogsTest, FileLocationsCancelWritesNothing) {
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        Edit(dialog, 303)->setText("/usr/bin/zip");
        Click(dialog, 2);
    });
    Send(cm::FileLocations);
    EXPECT_EQ(IniText(), "");
}

TEST_F(SettingsDialogsTest, BrowseFillsOnlyItsOwnEdit) {
    struct Case {
        int button, edit;
        QString title, filter;
    };
    // Each Browse button belongs to one edit: 307 to 301, 308 to 303, 309 to 305 and 310 to 306.
    // The argument fields 302 and 304 have none.
    const Case cases[] = {
        {307, 301, "Select the Location and Name of the PKUNZIP File", "EXE Files (*.exe)|*.exe|All Files (*.*)|*.*|"},
        {308, 303, "Select the Location and Name of the PKZIP File", "EXE Files (*.exe)|*.exe|All Files (*.*)|*.*|"},
        {309, 305, "Select File Containing E-Mail Addresses", "All Files (*.*)|*.*|"},
        {310, 306, "Select File Containing Tag Lines", "All Files (*.*)|*.*|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        dialogs_.requests.clear();
        // The path contains the number of the button, so a file left over from another case could
        // not pass for the right one.
        const QString chosen = QString("/chosen/by/%1").arg(c.button);
        dialogs_.files.push_back({ui::FileResult::Outcome::Ok, chosen, 0});
        QStringList before, after;
        bool ownedByDialog = false;
        dialogs_.dialogs.push_back([&](QDialog& dialog) {
            for (int id : {301, 302, 303, 304, 305, 306}) before << Edit(dialog, id)->text();
            Click(dialog, c.button);
            // The owner is compared here, while the dialog still exists, and only the answer is
            // kept for the checks after Send.
            ownedByDialog = dialogs_.Of(Kind::FileDialog).back().owner == &dialog;
            for (int id : {301, 302, 303, 304, 305, 306}) after << Edit(dialog, id)->text();
            Click(dialog, 2);
        });
        Send(cm::FileLocations);
        const int index = (c.edit - 301);
        EXPECT_EQ(after[index], chosen);
        // The old text is put back in the one slot that was meant to change, so a single
        // comparison shows that the other five are untouched. For edit 305 the slot is 305 - 301 =
        // 4.
        after[index] = before[index];
        EXPECT_EQ(after, before);

        const auto asked = dialogs_.Of(Kind::FileDialog);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].file.title, c.title);
        EXPECT_EQ(asked[0].file.filter, c.filter);
        EXPECT_EQ(asked[0].file.initialDirectory, "");  // the current directory
        EXPECT_TRUE(asked[0].file.fileMustExist);
        EXPECT_TRUE(asked[0].file.pathMustExist);
        EXPECT_TRUE(asked[0].file.hideReadOnly);
        EXPECT_TRUE(ownedByDialog);
    }
}

TEST_F(SettingsDialogsTest, BrowseErrorIsReportedAndCancelIsSilent) {
    // The results are used in the order they are queued: the first Browse gets the error, the
    // second the cancel.
    dialogs_.files.push_back({ui::FileResult::Outcome::Error, {}, ui::kBufferTooSmallError});
    dialogs_.files.push_back({ui::FileResult::Outcome::Cancelled, {}, 0});
    QString afterError, afterCancel;
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        Edit(dialog, 303)->setText("/kept");
        Click(dialog, 308);
        afterError = Edit(dialog, 303)->text();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].owner, &dialog);
        Click(dialog, 308);
        afterCancel = Edit(dialog, 303)->text();
        Click(dialog, 2);
    });
    Send(cm::FileLocations);
    EXPECT_EQ(afterError, "/kept");
    EXPECT_EQ(afterCancel, "/kept");
    // Still one box, the one for the error: the cancelled file dialog added none.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "An error occurred");
    EXPECT_EQ(Boxes()[0].caption, "Debugging Info");
    EXPECT_EQ(Boxes()[0].icon, ui::Icon::Exclamation);
}

TEST_F(SettingsDialogsTest, HelpButtonsAndF1OpenTheDialogsTopics) {
    // Each dialog asks for help twice, by its button and by F1, which gives the four requests
    // checked at the end. The first two carry topic 15 for Directories, the last two topic 16 for
    // File Locations.
    for (int command : {cm::Directories, cm::FileLocations}) {
        dialogs_.dialogs.push_back([this](QDialog& dialog) {
            Click(dialog, TCDialog::kHelpId);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialogs_.Of(Kind::Help).back().owner, &dialog);
            // F1 from the first edit, as the keyboard sends it.
            dialog.activateWindow();
            // The key is sent only once the dialog is the active window, as it would be for a user
            // at the keyboard.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(Edit(dialog, 301), Qt::Key_F1);
            Click(dialog, 2);
        });
        Send(command);
    }
    const auto help = dialogs_.Of(Kind::Help);
    ASSERT_EQ(help.size(), 4u);
    EXPECT_EQ(help[0].help, ui::HelpCommand::Context);
    EXPECT_EQ(help[0].context, 15);
    EXPECT_EQ(help[1].context, 15);
    EXPECT_EQ(help[2].context, 16);
    EXPECT_EQ(help[3].context, 16);
}

TEST_F(SettingsDialogsTest, EditsTakeAtMost255CharactersAndArguments79) {
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        for (int id : {301, 303, 305, 306}) EXPECT_EQ(Edit(dialog, id)->maxLength(), 255) << id;
        // The argument fields take far less text than the paths, so a long path fits in a program
        // field but not here.
        for (int id : {302, 304}) EXPECT_EQ(Edit(dialog, id)->maxLength(), 79) << id;
    });
    Send(cm::FileLocations);
}

// (D.right - w) / 2 and (D.bottom - h) / 2, truncated toward zero.
TEST(CentringTest, Formula) {
    struct Case {
        QRect desktop;
        QSize outer;
        QPoint origin;
    };
    // In the first case (640 - 300) / 2 = 170 and (480 - 200) / 2 = 140. A dialog larger than the
    // desktop gets a negative origin: (640 - 645) / 2 is -5 / 2, which integer division makes -2.
    // A right shift would round down to -3, so it cannot replace the division.
    const Case cases[] = {
        {QRect(0, 0, 640, 480), QSize(300, 200), QPoint(170, 140)},
        {QRect(0, 0, 640, 480), QSize(301, 201), QPoint(169, 139)},   // odd: toward zero
        {QRect(0, 0, 640, 480), QSize(645, 483), QPoint(-2, -1)},     // larger than the desktop
        {QRect(0, 0, 1280, 1024), QSize(1283, 1024), QPoint(-1, 0)},  // -3 / 2 is -1, not -2
        {QRect(0, 0, 32767, 32767), QSize(7, 7), QPoint(16380, 16380)},
        // Past the 16-bit range the centre is still the centre.
        {QRect(0, 0, 40000, 2160), QSize(300, 200), QPoint(19850, 980)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TCDialog::CentredOrigin(c.desktop, c.outer), c.origin) << c.desktop.width() << "x" << c.outer.width();
    }
}

TEST_F(SettingsDialogsTest, ADialogIsCentredWhenShown) {
    QPoint at;
    QSize size;
    dialogs_.dialogs.push_back([&](QDialog& dialog) {
        // The frame geometry includes the title bar and borders, which is the outer size the
        // formula takes. Position and size are copied here because the dialog exists only during
        // the command.
        at = dialog.frameGeometry().topLeft();
        size = dialog.frameGeometry().size();
    });
    Send(cm::Directories);
    // Centring uses the whole screen, not the available area without panels that the main frame is
    // fitted into.
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(at, TCDialog::CentredOrigin(desktop, size));
}

}  // namespace
