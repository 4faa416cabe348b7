// The tag lines dialog: reading the tag-line file, Add, Delete, Set Default,
// the two radio buttons, and Done writing the file and the three settings.
#include <string_view>

#include "ComposeFixture.h"
#include "ui/Commands.h"
#include "compose/TagLinesDlg.h"

namespace {

// Each test here seeds the tag file and the settings, then passes Run a handler that works the
// live dialog by control id and checks what it shows. Run returns once the dialog is over, and the
// test then reads the file and settings to see what was kept. Edits live in the dialog until Done
// (id 1) writes the list first and the settings after it. The tests share the fixture's scripted
// answers and its record of message boxes, so counts from Boxes() add up across clicks within a
// test.
class TagLinesDlgTest : public ComposeFixture {
protected:
    // Runs the dialog; `handler` gets it once it is set up.
    void Run(std::function<void(QDialog&)> handler) {
        // The handler is queued before RunDialog, which blocks until the dialog ends; queued later
        // it would come too late to drive it. The dialog is built in here too, so a test must
        // write its file and settings before it calls Run. Locals the handler captures by
        // reference are still alive while it runs.
        dialogs_.dialogs.push_back(std::move(handler));
        TagLinesDlg dialog(nullptr);
        ui::RunDialog(dialog);
    }
    static QListWidget* List(QDialog& d) { return Find<QListWidget>(d, 320); }
    static QString DefaultShown(QDialog& d) { return Find<QLabel>(d, 314)->text(); }
    static bool Enabled(QDialog& d, int id) { return Find<QPushButton>(d, id)->isEnabled(); }
    static void Select(QDialog& d, const QString& text) { ClickLine(List(d), text); }
};

// Covers the reading limits, the order of the list and the form of the written file in one pass.
TEST_F(TagLinesDlgTest, TheFileIsReadInPiecesCutTo70SortedAndWrittenBackByDone) {
    const std::string line80(80, 'q');
    // Longer than one read takes: the 199 a's come in as one piece and are cut to 70, and the 51
    // b's left over become an entry of their own. The 80 q's fit one piece, so their last 10
    // characters are dropped and make no second entry.
    const std::string line250 = std::string(199, 'a') + std::string(51, 'b');
    WriteFile(TagFile(), "zebra\n" + line80 + "\n\nApple\r\n" + line250 + "\nmango without line end");
    QStringList shown;
    Run([&](QDialog& d) {
        shown = Lines(List(d));
        // Random mode: random on, no default, Set Default and Delete greyed.
        EXPECT_TRUE(Find<QRadioButton>(d, 323)->isChecked());
        EXPECT_FALSE(Find<QRadioButton>(d, 322)->isChecked());
        EXPECT_EQ(DefaultShown(d), "");
        EXPECT_FALSE(Enabled(d, 309));
        EXPECT_FALSE(Enabled(d, 308));
        EXPECT_EQ(Selected(List(d)), "<none>");
        Click(d, 1);
        EXPECT_FALSE(d.isVisible());
    });
    // The order ignores case: the run of a's stands before "Apple" because 'a' sorts before 'p' in
    // second place, while plain byte order would put the capital first. The blank line of the file
    // is kept as an empty entry and sorts to the top.
    EXPECT_EQ(shown, QStringList({"", QString(70, 'a'), "Apple", QString(51, 'b'), "mango without line end",
                                  QString(70, 'q'), "zebra"}));
    // Every entry is written with one "\n" after it, so the carriage return after "Apple" is gone
    // and the last line gains the end it lacked. The leading "\n" is the empty entry. What was cut
    // on reading is lost from the file as well.
    EXPECT_EQ(FileText(TagFile()), "\n" + std::string(70, 'a') + "\nApple\n" + std::string(51, 'b') +
                                       "\nmango without line end\n" + std::string(70, 'q') + "\nzebra\n");
    // The fallbacks "unset" and -1 differ from the expected values, so a key that Done failed to
    // write would show up here instead of passing as an empty or zero setting.
    EXPECT_EQ(settings::Read(settings::TagFile, "unset"), TagFile());
    EXPECT_EQ(settings::Read(settings::UseRandomTags, -1), 1);
    EXPECT_EQ(settings::Read(settings::DefaultTag, "unset"), "");
    EXPECT_TRUE(Boxes().empty());
}

// The label shows the stored text whether or not the list has it, but a row is selected only on an
// exact match.
TEST_F(TagLinesDlgTest, TheStoredDefaultIsShownAndSelectedOnlyWhenAnEntryEqualsItExactly) {
    WriteFile(TagFile(), "Ad astra\nCarpe diem\n");
    settings::Write(settings::UseRandomTags, 0);
    const struct {
        const char* stored;
        const char* selected;
    } cases[] = {{"Carpe diem", "Carpe diem"}, {"carpe diem", "<none>"}};
    // The second pass reads the file that Done wrote in the first. Its stored tag differs from the
    // entry in one capital, which is enough to leave the list without a selection.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        settings::Write(settings::DefaultTag, c.stored);
        Run([&](QDialog& d) {
            EXPECT_TRUE(Find<QRadioButton>(d, 322)->isChecked());
            EXPECT_FALSE(Find<QRadioButton>(d, 323)->isChecked());
            EXPECT_EQ(DefaultShown(d), c.stored);
            EXPECT_EQ(Selected(List(d)), c.selected);
            // In default mode Set Default is enabled even with nothing selected, unlike Delete,
            // which needs a row.
            EXPECT_TRUE(Enabled(d, 309));
            EXPECT_EQ(Enabled(d, 308), std::string_view(c.selected) != "<none>");  // Delete goes with a selection
            Click(d, 1);
        });
        EXPECT_EQ(settings::Read(settings::UseRandomTags, -1), 0);
        EXPECT_EQ(settings::Read(settings::DefaultTag), c.stored);  // written back unchanged
    }
}

// No mode is stored, so this runs in random mode; the last checks rely on that.
TEST_F(TagLinesDlgTest, AddSelectsTheNewLineClearsTheFieldAndRefusesAnEmptyOne) {
    WriteFile(TagFile(), "Beta\n");
    Run([&](QDialog& d) {
        EXPECT_FALSE(Enabled(d, 308));
        // The field is still empty, so Add must complain and leave the list as it was.
        Click(d, 307);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "No new tag line to add");
        EXPECT_EQ(Boxes()[0].caption, "Data Entry Error");
        EXPECT_EQ(Boxes()[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(Lines(List(d)), QStringList({"Beta"}));

        auto* edit = Find<QLineEdit>(d, 301);
        EXPECT_EQ(edit->maxLength(), 70);
        edit->setText("alpha");
        Click(d, 307);
        EXPECT_EQ(edit->text(), "");  // ready for the next one
        edit->setText("alpha");
        Click(d, 307);  // an equal entry is held twice
        // Case is ignored here as well: in byte order "Beta" would come before "alpha".
        EXPECT_EQ(Lines(List(d)), QStringList({"alpha", "alpha", "Beta"}));
        // The twins have the same text, so only the row number can tell which one is selected. Row
        // 1 means the later line went in after its equal and took the selection.
        EXPECT_EQ(List(d)->currentRow(), 1);
        EXPECT_EQ(Selected(List(d)), "alpha");
        // In random mode a selection is what enables Set Default; before the first Add there was
        // none.
        EXPECT_TRUE(Enabled(d, 309));
        EXPECT_TRUE(Enabled(d, 308));  // the new line is selected
        Click(d, 1);
    });
    EXPECT_EQ(FileText(TagFile()), "alpha\nalpha\nBeta\n");
}

// In a Qt dialog Enter normally presses the default button, which could end the dialog in the
// middle of typing. Here it has to act as Add while the field has the focus.
TEST_F(TagLinesDlgTest, EnterInTheNewTagLineAddsItAndKeepsTheDialogOpen) {
    WriteFile(TagFile(), "Beta\n");
    Run([&](QDialog& d) {
        d.activateWindow();
        // Qt gives a widget real keyboard focus only in the active window, so setFocus has to wait
        // for this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* edit = Find<QLineEdit>(d, 301);
        edit->setFocus();
        QTest::keyClicks(edit, "Gamma");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "Delta");
        // Key_Enter is the keypad's key and Key_Return the main one; Qt reports them apart, so
        // both are tried.
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Lines(List(d)), QStringList({"Beta", "Delta", "Gamma"}));
        EXPECT_EQ(edit->text(), "");
        QTest::keyClick(edit, Qt::Key_Return);  // nothing to add: said so, and still open
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(d.isVisible());
        Click(d, 1);
    });
    EXPECT_EQ(FileText(TagFile()), "Beta\nDelta\nGamma\n");
}

// Removing an entry and changing the default are separate: the default stays even when its own
// entry is deleted.
TEST_F(TagLinesDlgTest, DeleteAsksFirstAndLeavesTheDefaultAlone) {
    WriteFile(TagFile(), "Ad astra\nCarpe diem\nVeni vidi\n");
    settings::Write(settings::UseRandomTags, 0);
    settings::Write(settings::DefaultTag, "Carpe diem");
    Run([&](QDialog& d) {
        Select(d, "Carpe diem");
        // One answer is scripted, for the first click. The second click finds the list used up and
        // gets Yes, so the same button is seen both refusing and deleting.
        dialogs_.answers = {ui::Answer::No};
        Click(d, 308);
        EXPECT_EQ(List(d)->count(), 3);
        Click(d, 308);  // Yes
        ASSERT_EQ(Boxes().size(), 2u);
        for (const ui::Request& box : Boxes()) {
            EXPECT_EQ(box.text, "Are you sure you wish to delete the selected tag?");
            EXPECT_EQ(box.caption, "Delete Tag");
            EXPECT_EQ(box.icon, ui::Icon::Question);
            EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
        }
        EXPECT_EQ(Lines(List(d)), QStringList({"Ad astra", "Veni vidi"}));
        EXPECT_EQ(Selected(List(d)), "<none>");
        // The label and the stored setting keep a tag that is no longer in the list. On the next
        // opening it would be shown without a selected row, as with any default that matches no
        // entry.
        EXPECT_EQ(DefaultShown(d), "Carpe diem");
        EXPECT_FALSE(Enabled(d, 308));  // nothing is selected any more
        Click(d, 1);
    });
    EXPECT_EQ(FileText(TagFile()), "Ad astra\nVeni vidi\n");
    EXPECT_EQ(settings::Read(settings::DefaultTag), "Carpe diem");
}

// Both outcomes of the button: a warning when no row is selected, then a new default that also
// changes the mode.
TEST_F(TagLinesDlgTest, SetDefaultNeedsASelectionAndSwitchesToTheDefault) {
    WriteFile(TagFile(), "Ad astra\nCarpe diem\n");
    settings::Write(settings::UseRandomTags, 0);  // "Set Default" is live in default mode
    Run([&](QDialog& d) {
        ASSERT_TRUE(Enabled(d, 309));
        Click(d, 309);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "You must first select a tag line");
        EXPECT_EQ(Boxes()[0].caption, "No Tag Line Selected");
        EXPECT_EQ(Boxes()[0].icon, ui::Icon::Exclamation);

        // The dialog opened in default mode, so it is put into random mode first; otherwise the
        // radio button checks below would hold without Set Default having switched anything.
        Find<QRadioButton>(d, 323)->click();
        Select(d, "Ad astra");
        EXPECT_TRUE(Enabled(d, 309));
        Click(d, 309);
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1].text, "The default tag is now:     \n'Ad astra'");
        EXPECT_EQ(Boxes()[1].caption, "Default Tag Set");
        EXPECT_EQ(Boxes()[1].icon, ui::Icon::Information);
        EXPECT_TRUE(Find<QRadioButton>(d, 322)->isChecked());
        EXPECT_FALSE(Find<QRadioButton>(d, 323)->isChecked());
        EXPECT_EQ(DefaultShown(d), "Ad astra");
        Click(d, 1);
    });
    EXPECT_EQ(settings::Read(settings::UseRandomTags, -1), 0);
    EXPECT_EQ(settings::Read(settings::DefaultTag), "Ad astra");
}

// Default mode without a default tag is accepted: Done raises no demand for one and stores an
// empty text.
TEST_F(TagLinesDlgTest, ChoosingTheDefaultInRandomModeWritesAnEmptyDefault) {
    WriteFile(TagFile(), "Ad astra\n");
    Run([&](QDialog& d) {
        Find<QRadioButton>(d, 322)->click();
        Click(d, 1);
    });
    EXPECT_EQ(settings::Read(settings::UseRandomTags, -1), 0);
    EXPECT_EQ(settings::Read(settings::DefaultTag, "unset"), "");
}

TEST_F(TagLinesDlgTest, EscapeAndTheCloseBoxWriteNothing) {
    const std::string original = "zebra\nApple\n";
    WriteFile(TagFile(), original);
    const QString ini = IniText();
    // The second pass also proves the first: had Escape saved anything, the list would not start
    // from the original two entries, and the count below would differ.
    for (bool escape : {true, false}) {
        Run([&](QDialog& d) {
            Find<QLineEdit>(d, 301)->setText("new one");
            Click(d, 307);
            Select(d, "zebra");
            Click(d, 308);
            Click(d, 309);
            // Two entries, one added and one deleted, make two again, but they are now "Apple" and
            // "new one". There are changes to lose, so an unchanged file afterwards means they
            // were dropped.
            ASSERT_EQ(List(d)->count(), 2);
            if (escape) {
                QTest::keyClick(&d, Qt::Key_Escape);
            } else {
                d.close();
            }
            EXPECT_FALSE(d.isVisible());
        });
    }
    EXPECT_EQ(FileText(TagFile()), original);
    EXPECT_EQ(IniText(), ini);
}

// No tag file is written beforehand, and the assertion makes sure that the directory is missing
// too, so Done has to create both.
TEST_F(TagLinesDlgTest, ANewFileGoesIntoTheDataDirectoryWhichIsMadeForIt) {
    ASSERT_FALSE(QDir(QString::fromStdString(settings::DataDirectory().string())).exists());
    Run([&](QDialog& d) {
        Find<QLineEdit>(d, 301)->setText("First tag");
        Click(d, 307);
        Click(d, 1);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(FileText((settings::DataDirectory() / "taglines.zyv").string()), "First tag\n");
    // A tag file that does not exist yet opens as an empty list and is not reported.
    EXPECT_TRUE(Boxes().empty());
}

// Done must write the file before the settings and stop at a failure, so that the two cannot end
// up telling different stories.
TEST_F(TagLinesDlgTest, AFileThatCannotBeWrittenIsReportedAndTheDialogKeepsTheChanges) {
    // A regular file stands where the tag file's directory should be.
    WriteFile(TempPath("blocked").toStdString(), "a file");
    const std::string path = TempPath("blocked/taglines.zyv").toStdString();
    settings::Write(settings::TagFile, path);
    settings::Write(settings::UseRandomTags, 1);
    // Taken after the two writes above, so any later difference comes from the dialog.
    const QString ini = IniText();
    Run([&](QDialog& d) {
        Find<QLineEdit>(d, 301)->setText("Keep me");
        Click(d, 307);
        // Leaves a change of mode waiting, from the stored 1 to 0. It must not reach the settings
        // while the file fails, and must be written once the file succeeds.
        Find<QRadioButton>(d, 322)->click();
        Click(d, 1);
        ASSERT_TRUE(d.isVisible());
        // One box in all: opening with this unreachable path said nothing, and only Done reported
        // it.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, "File Not Saved");
        EXPECT_EQ(Boxes()[0].icon, ui::Icon::Exclamation);
        EXPECT_TRUE(Boxes()[0].text.contains(QString::fromStdString("cannot create " + path + ": Not a directory")))
            << Boxes()[0].text.toStdString();
        EXPECT_EQ(Boxes()[0].owner, &d);
        EXPECT_EQ(IniText(), ini);  // no setting changes while the file is not saved
        EXPECT_EQ(Lines(List(d)), QStringList({"Keep me"}));

        // The user makes room; Done now saves what was kept.
        QFile::remove(TempPath("blocked"));
        QDir().mkpath(TempPath("blocked"));
        Click(d, 1);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(FileText(path), "Keep me\n");
    EXPECT_EQ(settings::Read(settings::UseRandomTags, -1), 0);
}

// Starts the whole application, so the dialogs are reached through the frame's commands and not
// built directly.
class TagLinesCommandTest : public AppFixture {};

TEST_F(TagLinesCommandTest, TheApplicationRunsBothListDialogsOwnedByTheFrame) {
    for (auto [command, title] : {std::pair{cm::TagLines, "Tag Lines"}, std::pair{cm::EmailAddresses, "E-Mail Addresses"}}) {
        // Cleared on each pass, so that exactly one dialog run is counted for each command.
        dialogs_.requests.clear();
        ASSERT_TRUE(Frame()->Router().Send(command));
        const auto runs = dialogs_.Of(ui::Request::Kind::RunDialog);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].dialogTitle, title);
        EXPECT_EQ(runs[0].owner, Frame());
    }
    EXPECT_EQ(IniText(), "");  // cancelled: nothing written
}

}  // namespace
