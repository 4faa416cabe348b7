// The address book and add-address dialogs: reading the address file, the
// list lines, Add with its limit, Delete with its last-entry move, and Close
// writing the file.
#include "ComposeFixture.h"
#include "compose/AddAddressDlg.h"
#include "compose/AddressBookDlg.h"

namespace {

// Drives the address book dialog through scripted handlers and checks both its list and the bytes
// of the address file. Run queues a handler for the dialog and blocks until it closes, so
// expectations inside the handler see the live list and those after Run see the result on disk.
// ScriptAdd queues answers for the nested add dialogs, which are used up in the order of the
// clicks on 307. The address file has to be written before Run. In the book, 320 is the list, 307
// adds, 308 deletes and 1 closes and saves.
class AddressBookDlgTest : public ComposeFixture {
protected:
    // Runs the dialog; `handler` gets it once it is set up (before any scripted Add).
    void Run(std::function<void(QDialog&)> handler) {
        // Tests call ScriptAdd before Run, so the book's own handler has to go in front of those
        // already queued. At the back, the book would be handed to a handler meant for an add
        // dialog.
        dialogs_.dialogs.push_front(std::move(handler));
        AddressBookDlg dialog(nullptr);
        ui::RunDialog(dialog);
    }
    static QListWidget* List(QDialog& d) { return Find<QListWidget>(d, 320); }
    static void Select(QDialog& d, const QString& line) { ClickLine(List(d), line); }
    // Answers the next Add with these fields and OK (or Cancel).
    void ScriptAdd(QString last, QString first, QString eMail, bool ok = true) {
        // The fields are captured by copy because the handler runs long after ScriptAdd has
        // returned.
        dialogs_.dialogs.push_back([=](QDialog& add) {
            EXPECT_EQ(add.windowTitle(), "Add E-Mail Address");
            // The fields have to start empty on a second or third Add too, with nothing left from
            // the dialog before.
            for (int id : {301, 302, 303}) EXPECT_EQ(Find<QLineEdit>(add, id)->text(), "");
            Find<QLineEdit>(add, 301)->setText(last);
            Find<QLineEdit>(add, 302)->setText(first);
            Find<QLineEdit>(add, 303)->setText(eMail);
            Click(add, ok ? 1 : 2);
        });
    }
};

TEST_F(AddressBookDlgTest, ListLinesAreSortedWithoutRegardToCaseAndCloseWritesFileOrder) {
    // The input mixes LF, CRLF and a last line without an end, and gives Clark an address of 30
    // characters where 25 fit.
    WriteFile(AddressFile(),
              "brown\tBob\tbob@example.org\n"
              "Adams\t\tadams@example.org\r\n" +
                  std::string("Clark\tCid\t") + std::string(30, 'c') + "\n"
                  "Lee\tAnn\tannlee");  // no line end
    QStringList shown;
    bool deleteEnabled = true;
    Run([&](QDialog& d) {
        shown = Lines(List(d));
        deleteEnabled = Find<QPushButton>(d, 308)->isEnabled();
        EXPECT_EQ(Selected(List(d)), "<none>");
        Click(d, 1);
        EXPECT_FALSE(d.isVisible());
    });
    // With case ignored, "brown" falls between Adams and Clark; by byte value it would come after
    // Lee. An entry without a first name shows no comma.
    EXPECT_EQ(shown, QStringList({"Adams\tadams@example.org", "brown,Bob\tbob@example.org",
                                  "Clark,Cid\t" + QString(25, 'c'), "Lee,Ann\tannlee"}));
    EXPECT_FALSE(deleteEnabled);
    // Close keeps the order of the file, so brown stays first although the list shows Adams first.
    // CRLF becomes LF, the last line gains its end, and the cut address is written with 25
    // characters.
    EXPECT_EQ(FileText(AddressFile()), "brown\tBob\tbob@example.org\nAdams\t\tadams@example.org\nClark\tCid\t" +
                                           std::string(25, 'c') + "\nLee\tAnn\tannlee\n");
    EXPECT_EQ(AddressBookDlg::TabStops(), QList<int>({120, 150, 200}));
}

TEST_F(AddressBookDlgTest, AFileOf205LinesShows200AndAddReportsTheLimit) {
    std::string text;
    // Counting from 1000 keeps the names equally long, so sorting as text gives the same order as
    // the file.
    for (int i = 0; i < 205; ++i) text += "Name" + std::to_string(1000 + i) + "\tF\tn" + std::to_string(i) + "\n";
    WriteFile(AddressFile(), text);
    Run([&](QDialog& d) {
        EXPECT_EQ(List(d)->count(), 200);
        Click(d, 307);
        // A failed ASSERT returns from this handler and not from the test, so the checks after Run
        // still execute.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text,
                  "You have reached the maximum number of allowable E-Mail\naddresses.  If you wish to add more, "
                  "you should delete some first");
        EXPECT_EQ(Boxes()[0].caption, "E-Mail Address Limit Reached");
        EXPECT_EQ(Boxes()[0].icon, ui::Icon::Information);
        EXPECT_EQ(dialogs_.Of(Kind::RunDialog).size(), 1u);  // the add dialog never ran
        Click(d, 1);
    });
    const std::string written = FileText(AddressFile());
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 200);
    // Together with the 200 line ends this shows that Name1000 to Name1199 were kept unchanged and
    // in order, and that the cut took Name1200 to Name1204.
    EXPECT_EQ(written, text.substr(0, written.size()));
    // The five cut entries are told, and the file as it was is kept beside it.
    ASSERT_EQ(Boxes().size(), 2u);
    // Box 0 is still the limit message from the Add click; this one came with Close.
    EXPECT_EQ(Boxes()[1].caption, "Address File Cut");
    EXPECT_TRUE(Boxes()[1].text.contains("held 5 more entries")) << Boxes()[1].text.toStdString();
    EXPECT_EQ(FileText(AddressFile() + "~"), text);

    // A file within the limit is rewritten without a copy or a word.
    std::filesystem::remove(AddressFile() + "~");
    // The two earlier boxes would otherwise still be counted below.
    dialogs_.requests.clear();
    Run([&](QDialog& d) { Click(d, 1); });
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(AddressFile() + "~"));
}

TEST_F(AddressBookDlgTest, AddAppendsTheEntrySelectsItsLineAndCancelAddsNothing) {
    WriteFile(AddressFile(), "Lee\tAnn\tannlee\n");
    // Three scripts for the three clicks on 307 below, the first ending in Cancel.
    ScriptAdd("Zed", "Zoe", "zoe@x", /*ok=*/false);
    ScriptAdd("adams", "", "adams@x");
    ScriptAdd("Adams", "Al", "al@x");
    Run([&](QDialog& d) {
        Click(d, 307);  // cancelled
        EXPECT_EQ(List(d)->count(), 1);
        EXPECT_FALSE(Find<QPushButton>(d, 308)->isEnabled());
        Click(d, 307);
        EXPECT_EQ(Selected(List(d)), "adams\tadams@x");
        EXPECT_TRUE(Find<QPushButton>(d, 308)->isEnabled());
        Click(d, 307);
        // Without regard to case the two names are equal up to the tab and the comma, and the tab
        // sorts first.
        EXPECT_EQ(Lines(List(d)), QStringList({"adams\tadams@x", "Adams,Al\tal@x", "Lee,Ann\tannlee"}));
        EXPECT_EQ(Selected(List(d)), "Adams,Al\tal@x");
        Click(d, 1);
    });
    // New entries go to the end of the file in the order they were added, wherever the list shows
    // them.
    EXPECT_EQ(FileText(AddressFile()), "Lee\tAnn\tannlee\nadams\t\tadams@x\nAdams\tAl\tal@x\n");
}

TEST_F(AddressBookDlgTest, AddAddressTakesTheFieldsCutToTheirWidths) {
    // The buffers start with a marker, so the empty first name below proves that OK overwrites a
    // buffer even when its field was left blank.
    std::string last = "unchanged", first = "unchanged", eMail = "unchanged";
    dialogs_.dialogs.push_back([](QDialog& add) {
        EXPECT_EQ(Find<QLineEdit>(add, 301)->maxLength(), 25);
        EXPECT_EQ(Find<QLineEdit>(add, 302)->maxLength(), 15);
        EXPECT_EQ(Find<QLineEdit>(add, 303)->maxLength(), 25);
        Find<QLineEdit>(add, 301)->setText(QString(30, 'L'));
        // The umlaut is one character but two bytes in UTF-8, and both bytes have to come back in
        // the buffer.
        Find<QLineEdit>(add, 303)->setText(QString::fromUtf8("j\xC3\xB6rg@example.org"));
        Click(add, 1);
    });
    AddAddressDlg dialog(nullptr, &last, &first, &eMail);
    EXPECT_EQ(ui::RunDialog(dialog), 1);
    EXPECT_EQ(last, std::string(25, 'L'));
    EXPECT_EQ(first, "");
    EXPECT_EQ(eMail, "j\xC3\xB6rg@example.org");

    dialogs_.dialogs.push_back([](QDialog& add) {
        Find<QLineEdit>(add, 301)->setText("Other");
        Click(add, 2);
    });
    AddAddressDlg cancelled(nullptr, &last, &first, &eMail);
    EXPECT_EQ(ui::RunDialog(cancelled), 2);
    EXPECT_EQ(last, std::string(25, 'L'));  // the buffers are filled by OK only
}

TEST_F(AddressBookDlgTest, DeleteAsksThenMovesTheLastEntryIntoTheDeletedOnesPlace) {
    WriteFile(AddressFile(), "Adams\tAl\ta@x\nBrown\tBo\tb@x\nClark\tCy\tc@x\n");
    Run([&](QDialog& d) {
        Select(d, "Adams,Al\ta@x");
        // The single No answers the first question; the second click finds it used up and its
        // deletion goes through.
        dialogs_.answers = {ui::Answer::No};
        Click(d, 308);
        EXPECT_EQ(List(d)->count(), 3);
        Click(d, 308);
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[1].text, "Are you sure you wish to delete the following record?:\nAdams, Al: a@x");
        EXPECT_EQ(Boxes()[1].caption, "Delete an E-Mail Address");
        EXPECT_EQ(Boxes()[1].icon, ui::Icon::Question);
        EXPECT_EQ(Boxes()[1].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(Lines(List(d)), QStringList({"Brown,Bo\tb@x", "Clark,Cy\tc@x"}));
        EXPECT_TRUE(Find<QPushButton>(d, 308)->isEnabled());
        Click(d, 308);  // nothing selected: nothing happens
        EXPECT_EQ(Boxes().size(), 2u);
        Click(d, 1);
    });
    // Clark, the last of three, moves into place 0 where Adams was, and Brown keeps place 1. The
    // sorted list cannot show this move, the file can.
    EXPECT_EQ(FileText(AddressFile()), "Clark\tCy\tc@x\nBrown\tBo\tb@x\n");
}

TEST_F(AddressBookDlgTest, ANameWithACommaLosesItsLineButStaysInTheFile) {
    WriteFile(AddressFile(), "Smith, Jr\tJohn\tjohn@x\nLee\tAnn\tannlee\n");
    Run([&](QDialog& d) {
        Select(d, "Smith, Jr,John\tjohn@x");
        Click(d, 308);
        ASSERT_EQ(Boxes().size(), 1u);
        // The question is worded from the line on display: what follows its first comma counts as
        // the first name, here " Jr" with its blank, hence the two blanks.
        EXPECT_EQ(Boxes()[0].text, "Are you sure you wish to delete the following record?:\nSmith,  Jr: john@x");
        EXPECT_EQ(Lines(List(d)), QStringList({"Lee,Ann\tannlee"}));
        Click(d, 1);
    });
    EXPECT_EQ(FileText(AddressFile()), "Smith, Jr\tJohn\tjohn@x\nLee\tAnn\tannlee\n");
}

TEST_F(AddressBookDlgTest, OfTwoEqualEntriesTheFirstInFileOrderGoes) {
    // Removing the first "Dup" moves "Last" into its place; removing the
    // second would leave "Dup" first.
    WriteFile(AddressFile(), "Dup\tD\td@x\nMid\tM\tm@x\nDup\tD\td@x\nLast\tL\tl@x\n");
    Run([&](QDialog& d) {
        Select(d, "Dup,D\td@x");
        Click(d, 308);
        EXPECT_EQ(Lines(List(d)), QStringList({"Dup,D\td@x", "Last,L\tl@x", "Mid,M\tm@x"}));
        Click(d, 1);
    });
    // From Dup, Mid, Dup, Last, removing place 0 gives Last, Mid, Dup, while removing place 2
    // would give Dup, Mid, Last. The list looks alike in both cases, so the file decides.
    EXPECT_EQ(FileText(AddressFile()), "Last\tL\tl@x\nMid\tM\tm@x\nDup\tD\td@x\n");
}

TEST_F(AddressBookDlgTest, EscapeAfterAddingLeavesTheFileAsItWas) {
    const std::string original = "Lee\tAnn\tannlee\n";
    WriteFile(AddressFile(), original);
    ScriptAdd("New", "Person", "new@x");
    Run([&](QDialog& d) {
        Click(d, 307);
        // Proves that the entry was really added, so the unchanged file below is due to Escape.
        ASSERT_EQ(List(d)->count(), 2);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(FileText(AddressFile()), original);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(AddressBookDlgTest, AFileThatCannotBeWrittenIsReportedAndTheDialogKeepsTheChanges) {
    // A regular file stands where the path needs a directory, which makes creation fail whatever
    // the user's permissions are.
    WriteFile(TempPath("blocked").toStdString(), "a file");
    const std::string path = TempPath("blocked/address.zyv").toStdString();
    settings::Write(settings::AddressFile, path);
    ScriptAdd("Kept", "", "kept@x");
    Run([&](QDialog& d) {
        Click(d, 307);
        Click(d, 1);
        // Closing here would lose the entry just added, so a failed write has to leave the dialog
        // open.
        ASSERT_TRUE(d.isVisible());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, "File Not Saved");
        EXPECT_TRUE(Boxes()[0].text.startsWith("The e-mail addresses could not be saved:\n"));
        EXPECT_TRUE(Boxes()[0].text.contains(QString::fromStdString("cannot create " + path + ": Not a directory")));
        EXPECT_EQ(Lines(List(d)), QStringList({"Kept\tkept@x"}));

        // With the obstacle replaced by a real directory, the second Close of the same dialog
        // writes the entry it kept.
        QFile::remove(TempPath("blocked"));
        QDir().mkpath(TempPath("blocked"));
        Click(d, 1);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(FileText(path), "Kept\t\tkept@x\n");
}

TEST_F(AddressBookDlgTest, TheFirstCloseMakesTheDataDirectory) {
    ScriptAdd("Lee", "Ann", "annlee");
    Run([&](QDialog& d) {
        EXPECT_EQ(List(d)->count(), 0);  // no file yet: an empty list, no message
        Click(d, 307);
        Click(d, 1);
        EXPECT_FALSE(d.isVisible());
    });
    // Nothing in this test creates the directory beforehand, so it has to come from the write on
    // Close.
    EXPECT_EQ(FileText((settings::DataDirectory() / "address.zyv").string()), "Lee\tAnn\tannlee\n");
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
