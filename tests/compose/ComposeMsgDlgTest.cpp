// The compose dialog with a real packet: its set-up (tag line, addressee,
// area), the message text it builds, Save into "Replies" with the area
// list's line, the close check, the editor and the Edit menu.
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextCursor>
#include <optional>

#include "platform/Settings.h"
#include "ComposeFixture.h"
#include "ui/Commands.h"
#include "model/PacketModel.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/TDEdit.h"
#include "packet/MessageData.h"
#include "ui/LogFont.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "platform/Trim.h"

namespace {

using packet::MessageData;
using packetbuilder::JoinLines;
using packetbuilder::PacketBuilder;

// The byte that ends a line in QWK message text. BuildMessageText puts it between lines and not
// after the last one. 0xE3 is above 127, so where char is signed the cast makes the change of
// value explicit.
constexpr char kSep = static_cast<char>(0xE3);

// What a caller passes: a new message by default.
struct Call {
    // Left out is a state of its own and not the same as an empty string: the optionals go to the
    // dialog as they are, and the dialog picks what to show for a missing value.
    std::optional<std::string> subject;
    std::optional<std::string> text;
    // Without it the dialog starts addressed to "All". Replies pass the sender as a header holds
    // it, filled with blanks to 25 characters.
    std::optional<std::string> to;
    int isPrivate = 0;
    // The position in the packet's area list, not the conference number. In the packet of SetUp
    // index 1 is "Zeta Talk", whose number is 7.
    int areaIndex = 0;
    // The number of the message answered, which ends up in the saved reply's ReferenceNumber; 0
    // means the message answers nothing.
    std::int32_t replyTo = 0;
};

// Fills a name with blanks to the width of a QWK header field, so "annlee" becomes 6 letters and
// 19 blanks. The parameter is taken by value because PadBlanks changes the string it is given.
std::string Padded(std::string text) {
    packet::PadBlanks(text, 25);
    return text;
}

// Runs the real dialog against a packet that was written, unpacked and read back for each test. A
// test hands Run a handler that works the open dialog, and afterwards looks at the replies in the
// packet for what was saved.
class ComposeMsgDlgTest : public ComposeFixture {
protected:
    // The order matters: the base class provides the temporary directory, the unpacker's settings
    // are written into it, and only then can Load unpack a packet. A failed assertion here keeps
    // the test body from running.
    void SetUp() override {
        ComposeFixture::SetUp();
        // The packet is unpacked by the system's own unzip, so a machine without it fails here
        // with a plain cause and not later with a missing control file.
        const QString unzip = QStandardPaths::findExecutable("unzip");
        ASSERT_FALSE(unzip.isEmpty());
        ASSERT_TRUE(QDir().mkpath(TempPath("tmp")));
        settings::Write(settings::Tmp, TempPath("tmp").toStdString());
        settings::Write(settings::Pkunzip, unzip.toStdString());
        // With -o unzip overwrites existing files without a prompt. A prompt would leave the child
        // process waiting for input while Load waits for the child to end.
        settings::Write(settings::PkunzipArgs, "-o");
        PacketBuilder builder("MYBBS");
        // The conference numbers 0, 7 and 3 are neither in order nor equal to the indexes 0, 1 and
        // 2. A mix-up of index, number and sorted row therefore shows up in the tests.
        builder.User("JOHN DOE")
            .Conference(0, "Main Board")
            .Message({.to = "JOHN DOE", .from = "ANN LEE", .subject = "Hello", .text = JoinLines({"Hi", "there"})})
            .Conference(7, "Zeta Talk")
            .Conference(3, "alpha");
        Load(builder);
        // Three conferences plus the two areas added to them. Replies() depends on this layout, in
        // which "Personal" has index 3 and "Replies" index 4.
        ASSERT_EQ(packet_->Areas().GetAreaCount(), 5);  // Main Board, Zeta Talk, alpha, Personal, Replies
        // Tests that want a tag line choose it; the default default matches nothing here.
        settings::Write(settings::UseRandomTags, 0);
    }
    // Replaces the packet under test. Tests that need area flags or an alias call it again with
    // their own builder, and from then on packet_ points to the new packet.
    void Load(const PacketBuilder& builder) {
        // The old packet is closed first because the new one is written to the same path.
        model_.Close();
        const std::string path = TempPath("MYBBS.QWK").toStdString();
        const platform::Status written = builder.WriteQwk(path);
        ASSERT_TRUE(written.ok()) << written.message();
        // The model owns the packet; packet_ is a plain pointer for the tests' convenience and is
        // good as long as the model holds that packet.
        packet_ = &model_.Hold(std::make_unique<MessageData>(path));
        ASSERT_TRUE(packet_->Unpacking().StartStatus().ok()) << packet_->Unpacking().StartStatus().message();
        // Unpacking runs in a child process. The files read next are complete only once it has
        // ended.
        packet_->Unpacking().Child()->WaitForEnd();
        // The control file comes first because it lists the conferences, and the messages refer to
        // those by number.
        ASSERT_TRUE(packet_->ReadControlFile().ok());
        ASSERT_TRUE(packet_->ReadMessageFile().ok());
    }
    void TearDown() override { model_.Close(); }

    // Runs the dialog as the caller would; `handler` gets it once it is set up.
    void Run(const Call& call, std::function<void(ComposeMsgDlg&)> handler, QWidget* parent = nullptr) {
        // Queued before the dialog runs, because RunDialog returns only when the dialog is done.
        // The cast holds as the next dialog to run is the one built just below. Capturing handler
        // by reference is enough, since the call comes before Run returns.
        dialogs_.dialogs.push_back([&](QDialog& d) { handler(static_cast<ComposeMsgDlg&>(d)); });
        // The dialog lives on the stack until Run returns. Checks on its controls belong in the
        // handler, while checks on what was saved can follow the call.
        ComposeMsgDlg dialog(parent, packet_->CopyUserName(), call.subject, call.text, call.to, call.isPrivate,
                             call.areaIndex, call.replyTo, model_);
        ui::RunDialog(dialog);
    }

    // This helper and the ones below take a plain QDialog, so they also serve handlers that are
    // not given a ComposeMsgDlg, such as the ways out and the dialog opened by ForEdit.
    static TDEdit* Editor(QDialog& d) { return Find<TDEdit>(d, 311); }
    // The label shows the name that will go into the header, which can differ from the text of the
    // To box: with "Lee, Ann" chosen there, the label reads "annlee" and its blanks.
    static QString Addressee(QDialog& d) { return Find<QLabel>(d, 317)->text(); }
    static QComboBox* To(QDialog& d) { return Find<QComboBox>(d, 315); }
    static QComboBox* Tags(QDialog& d) { return Find<QComboBox>(d, 314); }
    static QComboBox* Areas(QDialog& d) { return Find<QComboBox>(d, 324); }

    // Collects the saved replies, oldest link first, by following Next from the area's first
    // record. The pointers refer to records of the packet and must not be used after another Load.
    std::vector<const packet::MessageHeader*> Replies() const {
        std::vector<const packet::MessageHeader*> records;
        // Index 4 is right only for a packet with three conferences. Tests with another number of
        // them ask RepliesArea() for the index.
        for (const auto* r = packet_->Areas().GetArea(4)->First; r != nullptr; r = r->Next) records.push_back(r);
        return records;
    }

    model::PacketModel model_;
    MessageData* packet_ = nullptr;  // the packet model_ holds
};

TEST_F(ComposeMsgDlgTest, SetUpShowsWhatTheCallerGave) {
    // Written before Run because the dialog takes its font from the settings while it is set up.
    // Only the height is set here; the face and the weight expected below are not written by this
    // test.
    settings::Write(settings::FontHeight, -14);
    Run({.subject = "RE: Hello", .text = "A> Hi\r\nA> there", .to = Padded("ann lee"), .isPrivate = 1},
        [&](ComposeMsgDlg& d) {
            EXPECT_EQ(d.windowTitle(), "Compose Message");
            EXPECT_EQ(Find<QLabel>(d, 316)->text(), "JOHN DOE");
            // The label keeps the fill: 7 letters and 18 blanks, just as the caller gave them.
            EXPECT_EQ(Addressee(d), QString::fromStdString(Padded("ann lee")));
            EXPECT_EQ(Find<QLineEdit>(d, 312)->text(), "RE: Hello");
            EXPECT_EQ(Find<QLineEdit>(d, 312)->maxLength(), 25);
            EXPECT_TRUE(Find<QCheckBox>(d, 313)->isChecked());
            EXPECT_TRUE(Find<QCheckBox>(d, 326)->isChecked());
            // Each CR LF pair in the caller's text becomes one line break, with no stray character
            // left at the end of a row.
            EXPECT_EQ(Editor(d)->DisplayedLines(), QStringList({"A> Hi", "A> there"}));
            EXPECT_EQ(Editor(d)->font(), ui::FontFromLogFont({"Courier", -14, 400, 0}));
            EXPECT_EQ(Tags(d)->lineEdit()->maxLength(), 70);
            EXPECT_TRUE(Find<QPushButton>(d, 308)->isDefault());
        });
    // A subject or addressee longer than a header field is cut to 25.
    Run({.subject = std::string(30, 's'), .to = std::string(30, 't')}, [&](ComposeMsgDlg& d) {
        EXPECT_EQ(Find<QLineEdit>(d, 312)->text(), QString(25, 's'));
        EXPECT_EQ(Addressee(d), QString(25, 't'));  // as much as the board takes
        EXPECT_FALSE(Find<QCheckBox>(d, 313)->isChecked());
        // With no text given the editor still has one row, an empty one, and not an empty list of
        // rows.
        EXPECT_EQ(Editor(d)->DisplayedLines(), QStringList({""}));
    });
}

TEST_F(ComposeMsgDlgTest, ANewMessageStartsToAllTakesATypedNameAndRefusesAnEmptyOne) {
    WriteFile(AddressFile(), "Lee\tAnn\tannlee\n");
    Run({}, [&](ComposeMsgDlg& d) {
        // "All" is plain text in the edit field, not a row of the list, hence no current index.
        EXPECT_EQ(To(d)->currentIndex(), -1);
        EXPECT_EQ(To(d)->currentText(), "All");
        EXPECT_EQ(Addressee(d), "All");
        // The "All" put in by the set-up does not count as a change by the user.
        EXPECT_FALSE(d.IsChanged());
        Editor(d)->setPlainText("Hello there");
        To(d)->lineEdit()->selectAll();
        // One key press removes the whole selection, and the label has to follow the field down to
        // an empty name.
        QTest::keyClick(To(d)->lineEdit(), Qt::Key_Backspace);
        EXPECT_EQ(Addressee(d), "");
        Click(d, 308);
        // A refused Save must leave the dialog open with its text, or the user would lose the
        // message over a missing name.
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "You must select a valid person to send this message to");
        EXPECT_EQ(Boxes()[0].caption, "Invalid Sendee!");
        EXPECT_EQ(Boxes()[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(Boxes()[0].buttons, ui::Buttons::Ok);
        EXPECT_EQ(Boxes()[0].owner, &d);
        EXPECT_EQ(Editor(d)->toPlainText(), "Hello there");
        EXPECT_TRUE(Replies().empty());

        // Typed key by key into the field emptied above, so the lookup runs after each letter. The
        // label changes from the typed text to the filled address once the text equals an entry.
        QTest::keyClicks(To(d)->lineEdit(), "Lee, Ann");  // a name of the address book stands for its address
        EXPECT_EQ(Addressee(d), QString::fromStdString(Padded("annlee")));
        To(d)->lineEdit()->selectAll();
        QTest::keyClicks(To(d)->lineEdit(), "Sysop Sam");
        EXPECT_EQ(Addressee(d), "Sysop Sam");
        Click(d, 308);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(Replies().size(), 1u);
    // A freely typed name reaches the header without fill, whereas an address taken from the book
    // is saved filled to 25.
    EXPECT_EQ(Replies()[0]->To.str(), "Sysop Sam");
}

TEST_F(ComposeMsgDlgTest, ANameLongerThanTheHeaderIsRefusedWithItsLimitUnlessTheBoardReadsQwke) {
    Run({}, [&](ComposeMsgDlg& d) {
        Editor(d)->setPlainText("Hi");
        To(d)->lineEdit()->selectAll();
        // One character over the limit. The 26 letters stay in the field and Save refuses them
        // with a box, so a long name is reported and not cut behind the user's back.
        QTest::keyClicks(To(d)->lineEdit(), QString(26, 'n'));
        Click(d, 308);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "A name has at most 25 characters.");
        EXPECT_EQ(Boxes()[0].caption, "Invalid Sendee!");
        To(d)->lineEdit()->selectAll();
        // Exactly at the limit, which is still accepted and arrives in the header uncut.
        QTest::keyClicks(To(d)->lineEdit(), QString(25, 'n'));
        Click(d, 308);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(Replies().size(), 1u);
    EXPECT_EQ(Replies()[0]->To.str(), std::string(25, 'n'));
}

// The "quote alone" case shows that text supplied by the caller does not count as the writer's
// own. Each case runs once with No and once with Yes as the answer.
TEST_F(ComposeMsgDlgTest, SaveAsksBeforeSendingAMessageWithNothingOfTheWritersOwn) {
    struct Case {
        const char* what;
        std::optional<std::string> text;
        const char* typed;
        bool asks;
    } cases[] = {
        {"empty", std::nullopt, "", true},
        {"blank lines", std::nullopt, "\n   \n", true},
        {"the quote alone", "A> Hi\r\nA> there", "", true},
        {"an answer below the quote", "A> Hi", "\nThanks", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
            // The list of requests grows over the whole test, so it is emptied for each round; the
            // check for exactly one box would fail otherwise.
            dialogs_.requests.clear();
            const std::size_t before = Replies().size();
            Run({.text = c.text, .to = Padded("ann lee"), .replyTo = 1}, [&](ComposeMsgDlg& d) {
                // Typing starts below whatever the dialog was opened with, so the quote lines stay
                // whole.
                Editor(d)->moveCursor(QTextCursor::End);
                // Line breaks are typed as Return presses between the pieces. "\nThanks" splits
                // into an empty piece and "Thanks", which gives one Return and then the word.
                const QStringList lines = QString::fromLatin1(c.typed).split('\n');
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (i > 0) QTest::keyClick(Editor(d), Qt::Key_Return);
                    QTest::keyClicks(Editor(d), lines[i]);
                }
                // Set before the click, because the question is asked and answered while Save is
                // still running.
                dialogs_.answers = {answer};
                Click(d, 308);
                if (!c.asks) {
                    EXPECT_TRUE(Boxes().empty());
                    return;
                }
                ASSERT_EQ(Boxes().size(), 1u);
                EXPECT_EQ(Boxes()[0].text, "Send an empty message?");
                EXPECT_EQ(Boxes()[0].caption, "Empty Message");
                EXPECT_EQ(Boxes()[0].icon, ui::Icon::Question);
                EXPECT_EQ(Boxes()[0].buttons, ui::Buttons::YesNoDefaultNo) << "Enter answers No";
                EXPECT_EQ(d.isVisible(), answer == ui::Answer::No);
                // After No the dialog is still open, and if something was typed, closing it brings
                // up the question about quitting. This answer is meant for that one.
                dialogs_.answers = {ui::Answer::Yes};  // leaving
            });
            // The condition as a whole picks 1 or 0. A case that asks adds a reply only in the Yes
            // round; the case that does not ask adds one in both rounds.
            EXPECT_EQ(Replies().size(), before + (answer == ui::Answer::Yes || !c.asks ? 1 : 0));
        }
    }
}

// Enter in the subject goes on to the text; only Save saves.
TEST_F(ComposeMsgDlgTest, EnterInTheSubjectMovesToTheTextAndSavesNothing) {
    const std::size_t before = Replies().size();
    Run({.to = Padded("ann lee")}, [&](ComposeMsgDlg& d) {
        d.activateWindow();
        // Qt reports a focus widget only for an active window, so the focus checks below would
        // fail at random without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* subject = Find<QLineEdit>(d, 312);
        subject->setFocus();
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == subject; }));
        QTest::keyClicks(subject, "Hello");
        // Return on the main keys and Enter on the keypad are two different keys to Qt. Either one
        // would press the default button, Save, if the dialog did not handle it.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            subject->setFocus();
            QTest::keyClick(subject, key);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), Editor(d));
        }
        EXPECT_TRUE(Boxes().empty());
    });
    EXPECT_EQ(Replies().size(), before);
}

// The sender is compared with each address after the address is filled to 25. "annlee" in the file
// thus equals the filled "annlee" of the header, but "AnnLee" does not.
TEST_F(ComposeMsgDlgTest, AReplySelectsThePersonWhoseFilledAddressEqualsTheSenderExactly) {
    struct Case {
        std::string file;
        QString selected;
    } cases[] = {
        {"Brown\tBo\tbo@x\nLee\tAnn\tannlee\n", "Lee, Ann"},
        {"Brown\tBo\tbo@x\nLee\tAnn\tAnnLee\n", "annlee"},  // differs only in case: the field shows the sender
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(AddressFile(), c.file);
        Run({.subject = "RE: Hello", .text = "Thanks", .to = Padded("annlee"), .replyTo = 1}, [&](ComposeMsgDlg& d) {
            EXPECT_EQ(Items(To(d)), QStringList({"Brown, Bo", "Lee, Ann"}));
            EXPECT_EQ(To(d)->currentText(), c.selected);
            // Whether an entry was found or not changes only what the To box shows. The name sent
            // is the sender's own in both cases.
            EXPECT_EQ(Addressee(d), QString::fromStdString(Padded("annlee")));
            // "Thanks" also comes from the caller, but it carries no quote mark. Save therefore
            // goes through without asking about an empty message.
            Click(d, 308);
            EXPECT_FALSE(d.isVisible());
        });
        ASSERT_FALSE(Replies().empty());
        EXPECT_EQ(Replies().back()->To.str(), Padded("annlee"));
        EXPECT_EQ(Replies().back()->ReferenceNumber, 1);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ComposeMsgDlgTest, ChoosingAPersonTakesTheFirstEntryOfThatNameFilledTo25) {
    WriteFile(AddressFile(), "Lee\tAnn\tannlee\nSolo\t\tsolo@x\nLee\tAnn\tsecond@x\n");
    Run({.to = Padded("old sender")}, [&](ComposeMsgDlg& d) {
        // The rows are in order of name, and two people of the same name keep a row each. An entry
        // without a first name is shown without a comma.
        EXPECT_EQ(Items(To(d)), QStringList({"Lee, Ann", "Lee, Ann", "Solo"}));
        QTest::keyClick(To(d), Qt::Key_Down);  // the user moves to the first entry
        EXPECT_EQ(To(d)->currentText(), "Lee, Ann");
        EXPECT_EQ(Addressee(d), QString::fromStdString(Padded("annlee")));
        QTest::keyClick(To(d), Qt::Key_Down);
        // Two steps are needed: the first reaches the second "Lee, Ann", the other reaches "Solo".
        QTest::keyClick(To(d), Qt::Key_Down);
        EXPECT_EQ(Addressee(d), QString::fromStdString(Padded("solo@x")));
        // The search goes by the shown name, so of two equal names it returns the first one's
        // address. A name that is not found gives an empty string.
        EXPECT_EQ(d.FindAddress("Lee, Ann"), QString::fromStdString(Padded("annlee")));
        EXPECT_EQ(d.FindAddress("Lee, Nobody"), "");
        EXPECT_EQ(d.FindAddress("Lee"), "");  // "Lee" alone names an entry without a first name
    });
}

TEST_F(ComposeMsgDlgTest, TheMessageIsTheEditorsDisplayedLinesWithTheSignatureBlock) {
    WriteFile(TagFile(), "Ad astra\nCarpe diem\n");
    settings::Write(settings::DefaultTag, "Ad astra");
    Run({}, [&](ComposeMsgDlg& d) {
        auto* attach = Find<QCheckBox>(d, 326);
        ASSERT_EQ(Tags(d)->currentText(), "Ad astra");
        Editor(d)->setPlainText("Hi Ann,\nSee you soon.");
        // The block brings its own three separators: one ends the last line of the text and two
        // make blank lines above the "---".
        EXPECT_EQ(d.BuildMessageText(), std::string("Hi Ann,") + kSep + "See you soon." + kSep + kSep + kSep + "---" +
                                            kSep + "Zyvqwk 1.11: Ad astra");
        attach->setChecked(false);
        EXPECT_EQ(d.BuildMessageText(), std::string("Hi Ann,") + kSep + "See you soon.");

        Editor(d)->clear();
        EXPECT_EQ(d.BuildMessageText(), "");
        attach->setChecked(true);
        // The separators belong to the block and not to the text, so they come first even when the
        // message itself is empty.
        EXPECT_EQ(d.BuildMessageText(), std::string(3, kSep) + "---" + kSep + "Zyvqwk 1.11: Ad astra");
        // A tag line typed into the box is kept as typed, one of the entries or not; none when it is empty.
        Tags(d)->setEditText("Ad astr");
        EXPECT_EQ(d.BuildMessageText(), std::string(3, kSep) + "---" + kSep + "Zyvqwk 1.11: Ad astr");
        // Blanks alone count as no tag line, and then the ": " after the product name is left out
        // as well.
        Tags(d)->setEditText("  ");
        EXPECT_EQ(d.BuildMessageText(), std::string(3, kSep) + "---" + kSep + "Zyvqwk 1.11");
        Tags(d)->setEditText("Carpe diem");
        EXPECT_EQ(d.BuildMessageText(), std::string(3, kSep) + "---" + kSep + "Zyvqwk 1.11: Carpe diem");

        // Typed text is Unicode; the packet gets CP437 ("?" where it has no form).
        attach->setChecked(false);
        // The literal is split before the "e" because that letter is a hexadecimal digit and would
        // otherwise be read as part of the escape \x9F.
        Editor(d)->setPlainText(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"));
        // The two German letters become the single bytes 0x81 and 0xE1, and the euro sign, which
        // CP437 lacks, becomes "?".
        EXPECT_EQ(d.BuildMessageText(), "Gr\x81\xE1" "e ?");
    });
}

TEST_F(ComposeMsgDlgTest, AParagraphIsSentAsTheRowsTheEditorWrappedItInto) {
    QString paragraph;
    // The loop stops at exactly 200 characters: ten words of 6 with their blank and twenty of 7.
    // Trimming leaves 199. Broken at 79, that gives rows of 74, 77 and 48 characters.
    for (int i = 0; paragraph.size() < 200; ++i) paragraph += QStringLiteral("word%1 ").arg(i);
    paragraph = paragraph.trimmed();
    Run({}, [&](ComposeMsgDlg& d) {
        // Without the signature block the built text consists of the editor's rows and nothing
        // else.
        Find<QCheckBox>(d, 326)->setChecked(false);
        Editor(d)->setFocus();
        QTest::keyClicks(Editor(d), paragraph);
        QTest::keyClick(Editor(d), Qt::Key_Return);
        QTest::keyClicks(Editor(d), "end");
        const QStringList rows = Editor(d)->DisplayedLines();
        ASSERT_EQ(rows.size(), 4);  // 200-odd characters in rows of at most 79, then "end"
        // Joined with nothing in between, the rows give back the typed text. Wrapping neither
        // drops the blank at a break nor adds a character.
        EXPECT_EQ(rows.join(""), paragraph + "end");
        for (const QString& row : rows.mid(0, 3)) {
            EXPECT_LE(row.size(), TDEdit::kWrapColumn) << row.toStdString();
            EXPECT_FALSE(row.startsWith(' '));
        }
        EXPECT_TRUE(rows[0].endsWith(' '));  // broken after a blank, between words
        std::string expected;
        // The separator goes in front of each row but the first. A row made by wrapping is sent
        // just like one ended with Return.
        for (const QString& row : rows) expected += (expected.empty() ? "" : std::string(1, kSep)) + row.toStdString();
        EXPECT_EQ(d.BuildMessageText(), expected);
        // The rows do not depend on the dialog's size.
        d.resize(d.width() + 300, d.height());
        QApplication::processEvents();
        EXPECT_EQ(Editor(d)->DisplayedLines(), rows);
    });
}

TEST_F(ComposeMsgDlgTest, ATagLineIsChosenAtRandomOrByTheDefault) {
    struct Case {
        const char* name;
        std::string file;
        int random;
        std::optional<std::string> defaultTag;
        QString expected;  // "<any>": some entry
    } cases[] = {
        {"random", "Ad astra\nCarpe diem\nVeni vidi\n", 1, std::nullopt, "<any>"},
        {"random, empty file", "", 1, std::nullopt, ""},
        {"no Default Tag: the product name", "Another\nzyv qwk mail reader rocks\nZyv QWK\n", 0, std::nullopt,
         "zyv qwk mail reader rocks"},
        {"no Default Tag, no match", "Another\nZyv QWK\n", 0, std::nullopt, ""},
        {"the first entry beginning with it", "carpe diem\nAd astra\nad\n", 0, "AD", "ad"},
        {"an empty Default Tag", "Ad astra\n", 0, "", ""},
    };
    // In the "AD" case the expected "ad" stands after "Ad astra" in the file, so the order of the
    // lines does not decide which entry comes first. Upper and lower case make no difference to
    // the match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(TagFile(), c.file);
        settings::Write(settings::UseRandomTags, c.random);
        // The cases without "Default Tag" come first, before any case writes it.
        if (c.defaultTag) settings::Write(settings::DefaultTag, *c.defaultTag);
        Run({}, [&](ComposeMsgDlg& d) {
            // With no row selected the choice counts as empty, whatever the edit field may hold.
            const QString chosen = Tags(d)->currentIndex() < 0 ? QString() : Tags(d)->currentText();
            if (c.expected == "<any>") {
                // The draw cannot be foreseen, so only membership in the list is checked. The
                // exact arithmetic is tested through RandomTagIndex below.
                EXPECT_TRUE(Items(Tags(d)).contains(chosen)) << chosen.toStdString();
                EXPECT_FALSE(chosen.isEmpty());
            } else {
                EXPECT_EQ(chosen, c.expected);
            }
            if (chosen.isEmpty()) {
                const std::string text = d.BuildMessageText();
                // 11 is the length of "Zyvqwk 1.11". That the text ends right there shows that no
                // ": " follows when no tag line is chosen.
                EXPECT_EQ(text.substr(text.size() - 11), "Zyvqwk 1.11");
            }
        });
    }
}

TEST_F(ComposeMsgDlgTest, TheRandomEntryIsCountTimesTheValueOver32768) {
    const std::tuple<int, int, int> cases[] = {
        {3, 0, 0}, {3, 10922, 0}, {3, 10923, 1}, {3, 32767, 2}, {1, 32767, 0}, {0, 5, -1},
        {100000, 32767, 99996},  // no 32-bit overflow for a long list
    };
    // The division drops the remainder: 3 * 10922 = 32766 gives 0, 3 * 10923 = 32769 gives 1. As r
    // stays below 32768, the index stays below count. An empty list gives -1, no selection. For
    // 100000 entries the product is 3,276,700,000, more than a signed 32-bit integer holds.
    for (auto [count, r, index] : cases) EXPECT_EQ(ComposeMsgDlg::RandomTagIndex(count, r), index) << count << " " << r;
}

TEST_F(ComposeMsgDlgTest, TheAreaListOffersTheConferencesAndPreselectsAValidOne) {
    const std::pair<int, QString> cases[] = {
        {0, "Main Board"}, {1, "Zeta Talk"}, {2, "alpha"},
        {3, "Main Board"},   // "Personal"
        {4, "Main Board"},   // "Replies"
        {-1, "Main Board"}, {99, "Main Board"},
    };
    for (const auto& [area, expected] : cases) {
        SCOPED_TRACE(area);
        const QString wanted = expected;  // clang 14 lambdas cannot capture a structured binding
        Run({.areaIndex = area}, [&](ComposeMsgDlg& d) {
            // Sorted without regard to case, so "alpha" comes first although it is the last area
            // of the packet. A row in this box is therefore not an area index.
            EXPECT_EQ(Items(Areas(d)), QStringList({"alpha", "Main Board", "Zeta Talk"}));
            // An index outside the conferences falls back to area 0, "Main Board", and not to the
            // first row of the sorted list.
            EXPECT_EQ(Areas(d)->currentText(), wanted);
        });
    }
}

TEST_F(ComposeMsgDlgTest, SaveAddsTheReplyAndTellsTheWindowsOnceItIsThere) {
    std::vector<std::size_t> heard;  // the replies there each time the model tells of them
    QObject::connect(&model_, &model::PacketModel::RepliesChanged, [&] { heard.push_back(Replies().size()); });

    WriteFile(AddressFile(), "Lee\tAnn\tannlee\n");
    Run({.areaIndex = 0}, [&](ComposeMsgDlg& d) {
        // Nothing is selected at the start, so one press of Down lands on the first entry and sets
        // the addressee from the address book.
        QTest::keyClick(To(d), Qt::Key_Down);
        Find<QLineEdit>(d, 312)->setText(QString::fromUtf8("Caf\xC3\xA9 tonight"));
        Find<QCheckBox>(d, 313)->setChecked(true);
        Areas(d)->setCurrentIndex(Areas(d)->findText("Zeta Talk"));
        Editor(d)->setPlainText("See you there.");
        Click(d, 308);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), TCDialog::kOk);
    });
    EXPECT_TRUE(Boxes().empty());  // saved: no question on the way out
    const auto replies = Replies();
    ASSERT_EQ(replies.size(), 1u);
    const packet::MessageHeader& reply = *replies[0];
    EXPECT_EQ(reply.From.str(), "JOHN DOE");
    EXPECT_EQ(reply.To.str(), Padded("annlee"));
    EXPECT_EQ(reply.Subject.str(), "Caf\x82 tonight");
    // '+' is the status of a reply saved with Private checked; a public one gets a blank.
    EXPECT_EQ(reply.Status, '+');
    // The header carries the conference number 7, not the area's index 1 nor its row in the box.
    EXPECT_EQ(reply.Conference, 7);
    EXPECT_EQ(reply.ReferenceNumber, 0);
    EXPECT_EQ(packet_->MessageText(&reply), std::string("See you there.") + kSep + kSep + kSep + "---" + kSep +
                                                "Zyvqwk 1.11");

    // Exactly one signal, and the reply was already in the area when it came. A 0 here would mean
    // that the windows were told too early, a second element that they were told twice.
    EXPECT_EQ(heard, std::vector<std::size_t>{1});
}

// A character the board cannot be sent is never lost unasked: a CP437
// packet asks first (No keeps the dialog and saves nothing, Yes saves "?"
// for it); a QWKE board takes the reply as typed, as UTF-8.
TEST_F(ComposeMsgDlgTest, ACharacterTheBoardCannotBeSentIsLostOnlyOnceTheUserAgrees) {
    // Makes sure the first half really runs on a plain packet; a QWKE one would take the euro sign
    // and ask nothing.
    ASSERT_FALSE(packet_->IsQwke());
    const QString typed = QString::fromUtf8("Costs 5 \xE2\x82\xAC");
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        dialogs_.requests.clear();
        const std::size_t before = Replies().size();
        Run({.to = Padded("ann lee")}, [&](ComposeMsgDlg& d) {
            Find<QCheckBox>(d, 326)->setChecked(false);
            Editor(d)->setPlainText(typed);
            dialogs_.answers = {answer};
            Click(d, 308);
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].caption, "Characters Lost");
            EXPECT_EQ(Boxes()[0].buttons, ui::Buttons::YesNoDefaultNo) << "Enter answers No";
            EXPECT_EQ(d.isVisible(), answer == ui::Answer::No);
            dialogs_.answers = {ui::Answer::Yes};  // leaving
        });
        ASSERT_EQ(Replies().size(), before + (answer == ui::Answer::Yes ? 1 : 0));
    }
    // The last record is the one saved by the Yes round. Trailing blanks are cut from the stored
    // text before comparing.
    EXPECT_EQ(platform::TrimEnd(packet_->MessageText(Replies().back())), "Costs 5 ?");

    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE").Conference(1, "Mail").Conference(2, "Chat").Conference(3, "News");  // "Replies" is area 4
    // Adding TOREADER.EXT is what turns the packet into a QWKE one, as the check after Load
    // confirms.
    builder.ToReader({"AREA 1 aX", "AREA 2 aX", "AREA 3 aX"});
    Load(builder);
    ASSERT_TRUE(packet_->IsQwke());
    dialogs_.requests.clear();
    Run({.to = Padded("ann lee"), .areaIndex = 0}, [&](ComposeMsgDlg& d) {
        Find<QCheckBox>(d, 326)->setChecked(false);
        Editor(d)->setPlainText(typed + QStringLiteral("\nand more"));
        Click(d, 308);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(Replies().size(), 1u);
    // ShownText gives UTF-8 with "\n" between lines, unlike MessageText, which hands back the
    // packet's own separator bytes.
    EXPECT_EQ(platform::TrimEnd(packet_->ShownText(Replies()[0])), "Costs 5 \xE2\x82\xAC\nand more");
}

// TOREADER.EXT's area flags: P fixes Private on, O fixes it off, R refuses
// Save with a box naming the area and keeps the text; moving to another
// area applies that area's rule. A QWKE packet takes longer fields.
TEST_F(ComposeMsgDlgTest, TheAreaFlagsRuleThePrivateBoxAndSave) {
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE").Conference(1, "Mail").Conference(2, "Public").Conference(3, "News").Conference(4, "Chat");
    builder.ToReader({"AREA 1 pP", "AREA 2 aO", "AREA 3 aR", "AREA 4 aX"});
    Load(builder);
    ASSERT_TRUE(packet_->IsQwke());
    WriteFile(AddressFile(), "Lee\tAnn\tannlee\n");
    Run({}, [&](ComposeMsgDlg& d) {
        EXPECT_EQ(Items(Areas(d)), QStringList({"Chat", "Mail", "News (read-only)", "Public"}));
        // Nothing was changed, so the dialog closes without a question and no answer has to be
        // queued.
        d.reject();
    });
    const struct Case {
        const char* area;
        int isPrivate;  // what the caller asks for
        bool checked, enabled;
    } cases[] = {
        {"Mail", 0, true, false}, {"Public", 1, false, false}, {"News", 1, true, true}, {"Chat", 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        // Areas are looked up by their plain name. The "(read-only)" mark is part of the box's
        // text only.
        const int index = packet_->Areas().FindAreaByName(c.area);
        Run({.isPrivate = c.isPrivate, .areaIndex = index}, [&](ComposeMsgDlg& d) {
            // P and O override what the caller asked for: Mail is checked despite 0 and Public
            // unchecked despite 1. News and Chat keep the caller's wish and leave the box usable.
            EXPECT_EQ(Find<QCheckBox>(d, 313)->isChecked(), c.checked);
            EXPECT_EQ(Find<QCheckBox>(d, 313)->isEnabled(), c.enabled);
            // The plain packet of SetUp allows 25 characters here.
            EXPECT_EQ(Find<QLineEdit>(d, 312)->maxLength(), 71);
            d.reject();
        });
    }
    const std::string longSubject = "A subject much longer than twenty-five characters";
    Run({.areaIndex = packet_->Areas().FindAreaByName("News")}, [&](ComposeMsgDlg& d) {
        QTest::keyClick(To(d), Qt::Key_Down);
        Find<QLineEdit>(d, 312)->setText(QString::fromStdString(longSubject));
        Editor(d)->setPlainText("Breaking news");
        Click(d, 308);
        EXPECT_TRUE(d.isVisible()) << "a read-only area takes no message";
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, "Read-Only Area");
        EXPECT_TRUE(Boxes()[0].text.contains("'News' is read-only")) << Boxes()[0].text.toStdString();
        EXPECT_EQ(Boxes()[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(Editor(d)->toPlainText(), "Breaking news");
        // Another area: Public fixes Private off, and Save posts there.
        Find<QCheckBox>(d, 313)->setChecked(true);
        Areas(d)->setCurrentIndex(Areas(d)->findText("Public"));
        // The rule of the new area wins over the user's own tick and also locks the box. Moving on
        // to Chat must unlock it again.
        EXPECT_FALSE(Find<QCheckBox>(d, 313)->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(d, 313)->isEnabled());
        Areas(d)->setCurrentIndex(Areas(d)->findText("Chat"));
        EXPECT_TRUE(Find<QCheckBox>(d, 313)->isEnabled());
        Areas(d)->setCurrentIndex(Areas(d)->findText("Public"));
        Click(d, 308);
        EXPECT_FALSE(d.isVisible());
    });
    // Four conferences put "Replies" at index 5, so Replies() with its fixed index 4 would look
    // into the wrong area.
    const packet::AreaRecord* replies = packet_->Areas().GetArea(packet_->Areas().RepliesArea());
    // One reply in all: the refused Save in News left nothing behind.
    ASSERT_EQ(replies->MessageCount, 1);
    EXPECT_EQ(replies->First->Status, ' ');
    EXPECT_EQ(replies->First->Conference, 2);
    // The subject has 49 characters, too many for the header's 25 but within the 71 the dialog
    // allows here. It is read through LongSubject because the header field alone could not hold
    // it.
    EXPECT_EQ(packet_->LongSubject(replies->First), longSubject);
}

// TOREADER.EXT's ALIAS is the sender in areas marked H (handles only) or A
// (any name): the From shown follows the chosen area, and Save, a later
// edit and a reply to the saved message all use the name it went out under.
TEST_F(ComposeMsgDlgTest, TheAliasIsTheSenderWhereTheAreaTakesIt) {
    settings::Write(settings::QuoteAttribution, "");  // the quote alone, without its attribution line
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE")
        .Conference(1, "Handles")
        .Conference(2, "Any Name")
        .Conference(3, "Real Names")
        .Conference(4, "News")
        .ToReader({"ALIAS Rawhide", "AREA 1 aH", "AREA 2 aA", "AREA 3 aX", "AREA 4 aRH"});
    Load(builder);
    auto from = [](QDialog& d) { return Find<QLabel>(d, 316)->text(); };
    const std::pair<const char*, const char*> cases[] = {
        {"Handles", "Rawhide"}, {"Any Name", "Rawhide"}, {"Real Names", "JOHN DOE"}};
    for (const auto& [area, sender] : cases) {
        SCOPED_TRACE(area);
        const QString expected = sender;
        Run({.areaIndex = packet_->Areas().FindAreaByName(area)}, [&](ComposeMsgDlg& d) {
            EXPECT_EQ(from(d), expected);
            d.reject();
        });
    }
    // Starts in an area of real names and switches, so the alias seen afterwards must come from
    // the change of area and not from the set-up.
    Run({.to = "ANN LEE", .areaIndex = packet_->Areas().FindAreaByName("Real Names")}, [&](ComposeMsgDlg& d) {
        EXPECT_EQ(Items(Areas(d)), QStringList({"Any Name", "Handles", "News (read-only)", "Real Names"}));
        Areas(d)->setCurrentIndex(Areas(d)->findText("Handles"));
        EXPECT_EQ(from(d), "Rawhide");
        Editor(d)->setPlainText("Howdy");
        Click(d, 308);
        EXPECT_FALSE(d.isVisible());
    });
    const packet::AreaRecord* replies = packet_->Areas().GetArea(packet_->Areas().RepliesArea());
    ASSERT_EQ(replies->MessageCount, 1);
    const packet::MessageHeader* reply = replies->First;
    EXPECT_EQ(reply->From.str(), "Rawhide");
    // Answers the user's own saved message. The addressee and the initial in the quote mark both
    // come from the name stored in that message's header.
    const ReplyDraft draft = compose::MakeReplyDraft(*packet_, *reply);
    EXPECT_EQ(draft.addressee, "Rawhide");
    // Ten characters are "R> Howdy" and its CR LF. The signature block that follows is left out of
    // the comparison.
    EXPECT_EQ(draft.text.substr(0, 10), "R> Howdy\r\n") << "the quote mark of the name it was sent under";

    // Edited and moved to an area of real names, it goes out under the user's name.
    dialogs_.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(from(d), "Rawhide");
        Areas(d)->setCurrentIndex(Areas(d)->findText("Real Names"));
        EXPECT_EQ(from(d), "JOHN DOE");
        Click(d, 308);
    });
    {
        ComposeMsgDlg dialog = ComposeMsgDlg::ForEdit(nullptr, compose::MakeReplyEdit(*packet_, *reply), model_);
        ui::RunDialog(dialog);
    }
    // Still one: saving an edit takes the place of the reply and adds no second one. The record is
    // read again through First and not through the earlier pointer.
    ASSERT_EQ(replies->MessageCount, 1);
    EXPECT_EQ(replies->First->From.str(), "JOHN DOE");
    EXPECT_EQ(replies->First->Conference, 3);

    // Without an alias every area takes the user's name.
    PacketBuilder plain("MYBBS");
    plain.User("JOHN DOE").Conference(1, "Handles").ToReader({"AREA 1 aH"});
    Load(plain);
    // The area is marked H, but with no ALIAS line there is no handle to use.
    Run({}, [&](ComposeMsgDlg& d) {
        EXPECT_EQ(from(d), "JOHN DOE");
        d.reject();
    });
}

// Tries each way out with each kind of change. A changed message is left twice, first answered No
// and then Yes; an unchanged one is left once.
TEST_F(ComposeMsgDlgTest, EveryWayOutAsksOnceWhenSomethingChangedAndNeverWhenNothingDid) {
    struct Way {
        const char* name;
        // Gets a plain QDialog, so a way out can use nothing but what a user has: keys, buttons
        // and the close box.
        std::function<void(QDialog&)> leave;
    } ways[] = {
        {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Escape in the editor", [](QDialog& d) { QTest::keyClick(Editor(d), Qt::Key_Escape); }},
        {"Cancel", [](QDialog& d) { Click(d, 1); }},
        {"the close box", [](QDialog& d) { d.close(); }},
    };
    struct Change {
        const char* name;
        std::function<void(QDialog&)> make;  // null: nothing changed
    } changes[] = {
        {"unchanged reply", nullptr},
        {"text typed", [](QDialog& d) { QTest::keyClicks(Editor(d), "Draft"); }},
        {"subject changed", [](QDialog& d) { Find<QLineEdit>(d, 312)->setText("Other"); }},
    };
    for (const Way& way : ways) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(way.name) + ", " + change.name);
            dialogs_.requests.clear();
            // Opened as a reply with subject and text filled in, so the unchanged case shows that
            // the caller's values do not count as changes.
            Run({.subject = "RE: Hello", .text = "A> Hi", .to = Padded("ann lee"), .replyTo = 1}, [&](ComposeMsgDlg& d) {
                if (change.make) {
                    change.make(d);
                    EXPECT_TRUE(d.IsChanged());
                    const QString text = Editor(d)->toPlainText();
                    const QFont font = Editor(d)->font();
                    dialogs_.answers = {ui::Answer::No};
                    // Answered No, this try must leave the dialog open with text and font as they
                    // were.
                    way.leave(d);
                    ASSERT_TRUE(d.isVisible());
                    ASSERT_EQ(Boxes().size(), 1u);
                    EXPECT_EQ(Boxes()[0].text, "Are you sure you wish to quit composing this message?");
                    EXPECT_EQ(Boxes()[0].caption, "Abort Message");
                    EXPECT_EQ(Boxes()[0].icon, ui::Icon::Question);
                    EXPECT_EQ(Boxes()[0].buttons, ui::Buttons::YesNo);
                    EXPECT_EQ(Editor(d)->toPlainText(), text);
                    EXPECT_EQ(Editor(d)->font(), font);
                } else {
                    EXPECT_FALSE(d.IsChanged());
                }
                way.leave(d);  // Yes, when asked
                EXPECT_FALSE(d.isVisible());
                // Two boxes are one for each try, so no way out asks twice for a single attempt.
                EXPECT_EQ(Boxes().size(), change.make ? 2u : 0u);
            });
        }
    }
    EXPECT_TRUE(Replies().empty());
}

TEST_F(ComposeMsgDlgTest, TheEditorKeepsEnterAndItsLimitWhileTabMovesOn) {
    Run({}, [&](ComposeMsgDlg& d) {
        TDEdit* editor = Editor(d);
        editor->setFocus();
        QTest::keyClicks(editor, "a");
        // Tab alone moves the focus, so Ctrl+Tab is how a tab gets into the text.
        QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);  // types a tab
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(editor, "b");
        // Return and Shift+Return both come out as a plain "\n".
        EXPECT_EQ(editor->toPlainText(), "a\t\n\nb");
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Boxes().empty());  // Enter did not press Save
        // Tab and Shift+Tab move through the dialog as in every other control.
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->toPlainText(), "a\t\n\nb");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), editor);

        // Text set by the program is not cut; typing stops at 18,431 characters.
        EXPECT_EQ(editor->TextLimit(), 18431);
        editor->setPlainText(QString(18431, 'x'));
        editor->moveCursor(QTextCursor::End);
        // The text is exactly at the limit, so both letters are refused, each with a beep of its
        // own.
        QTest::keyClicks(editor, "yz");
        EXPECT_EQ(editor->TextLength(), 18431);
        EXPECT_EQ(dialogs_.Of(Kind::Beep).size(), 2u);
        // A paste takes what fits in place of the selection.
        editor->setPlainText(QString(18426, 'x'));
        editor->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText("0123456789");
        editor->paste();
        EXPECT_EQ(editor->toPlainText(), QString(18426, 'x') + "01234");
        // The selected text is about to be replaced, so its length counts as free room and all ten
        // characters fit.
        editor->selectAll();
        editor->paste();
        EXPECT_EQ(editor->toPlainText(), "0123456789");
        editor->setPlainText(QString(18500, 'x'));
        EXPECT_EQ(editor->TextLength(), 18500);
    });
}

TEST_F(ComposeMsgDlgTest, TheEditMenuActsOnTheEditorWhereverTheFocusIsAndShowsItsHints) {
    // Stands in for the main window, whose status bar shows the hints of the dialog's menu.
    QMainWindow owner;
    owner.statusBar();
    owner.show();
    Run({}, [&](ComposeMsgDlg& d) {
        auto* bar = d.findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->actions().size(), 1);
        EXPECT_EQ(bar->actions()[0]->text(), "&Edit");
        QMenu* edit = bar->actions()[0]->menu();
        const std::tuple<QString, QString, QKeySequence> items[] = {
            {"&Undo", "Undo the last change to the message", QKeySequence::Undo},
            {"&Redo", "Redo the change undone last", QKeySequence::Redo},
            {"Cu&t", "Remove the selected text and put it in the Clipboard", QKeySequence::Cut},
            {"&Copy", "Place a copy of the selected text in the Clipboard", QKeySequence::Copy},
            {"&Paste", "Insert text from the Clipboard at the cursor position", QKeySequence::Paste},
            {"&Select All", "Select the entire contents of the E-Mail message text", QKeySequence::SelectAll},
        };
        QList<QAction*> actions;
        // Separators are actions too. Leaving them out lines up the indexes 0 to 5 with the table
        // above.
        for (QAction* action : edit->actions()) {
            if (!action->isSeparator()) actions << action;
        }
        ASSERT_EQ(actions.size(), 6);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(actions[i]->text(), std::get<0>(items[i]));
            EXPECT_EQ(actions[i]->statusTip(), std::get<1>(items[i]));
            EXPECT_EQ(actions[i]->shortcut(), std::get<2>(items[i]));
            EXPECT_TRUE(actions[i]->isEnabled());
        }
        // A highlighted item's hint shows in the owner's status bar.
        actions[5]->showStatusText(bar);  // as the open menu does
        // The hint has to travel from a menu bar inside the dialog to the status bar of another
        // window.
        EXPECT_EQ(owner.statusBar()->currentMessage(), std::get<1>(items[5]));

        Editor(d)->setPlainText("Hello");
        // The focus is put on the subject on purpose. Actions that went to the focused control
        // would change "subject", which is checked again at the end.
        Find<QLineEdit>(d, 312)->setFocus();
        Find<QLineEdit>(d, 312)->setText("subject");
        actions[5]->trigger();  // Select All
        EXPECT_EQ(Editor(d)->textCursor().selectedText(), "Hello");
        actions[3]->trigger();  // Copy
        EXPECT_EQ(QApplication::clipboard()->text(), "Hello");
        actions[2]->trigger();  // Cut
        EXPECT_EQ(Editor(d)->toPlainText(), "");
        // Pasted twice so that there are two steps to undo. One Undo must take back a single paste
        // and not both.
        actions[4]->trigger();  // Paste
        actions[4]->trigger();
        EXPECT_EQ(Editor(d)->toPlainText(), "HelloHello");
        actions[0]->trigger();  // Undo takes back the second paste
        EXPECT_EQ(Editor(d)->toPlainText(), "Hello");
        actions[1]->trigger();  // Redo puts it back
        EXPECT_EQ(Editor(d)->toPlainText(), "HelloHello");
        EXPECT_EQ(Find<QLineEdit>(d, 312)->text(), "subject");

        Click(d, 325);
        d.activateWindow();
        // The key press for help is sent to a window that is known to be active, so the result
        // does not depend on the window manager's timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(Editor(d), Qt::Key_F1);  // F1 opens the same page
        const auto help = dialogs_.Of(Kind::Help);
        // One request from the Help button and one from F1, both for the same context.
        ASSERT_EQ(help.size(), 2u);
        EXPECT_EQ(help[0].help, ui::HelpCommand::Context);
        EXPECT_EQ(help[0].context, 17);
        EXPECT_EQ(help[1].context, 17);
    }, &owner);
}

TEST_F(ComposeMsgDlgTest, AfterTheAddressBookTheToListShowsTheFileAgain) {
    WriteFile(AddressFile(), "Brown\tBo\tbo@x\n");
    Run({.to = Padded("annlee")}, [&](ComposeMsgDlg& d) {
        EXPECT_EQ(To(d)->currentIndex(), -1);
        // Queued in the order in which the dialogs open: the address book first, then the entry
        // dialog that its Add button brings up.
        dialogs_.dialogs.push_back([](QDialog& book) {
            EXPECT_EQ(book.windowTitle(), "E-Mail Addresses");
            EXPECT_EQ(book.parentWidget()->windowTitle(), "Compose Message");
            // This click returns only after the entry dialog has been filled in and closed, so the
            // new entry is there before the book is closed. Control numbers belong to each dialog:
            // 307 is Add here, but opens the address book in the compose dialog.
            Click(book, 307);  // Add
            Click(book, 1);    // Close writes the file
        });
        dialogs_.dialogs.push_back([](QDialog& add) {
            Find<QLineEdit>(add, 301)->setText("Lee");
            Find<QLineEdit>(add, 302)->setText("Ann");
            Find<QLineEdit>(add, 303)->setText("annlee");
            Click(add, 1);
        });
        // Returns once the book is closed and its file written, so the checks below see the list
        // as read again.
        Click(d, 307);
        EXPECT_EQ(Items(To(d)), QStringList({"Brown, Bo", "Lee, Ann"}));
        EXPECT_EQ(To(d)->currentText(), "Lee, Ann");  // the addressee's entry, selected again
        EXPECT_EQ(Addressee(d), QString::fromStdString(Padded("annlee")));
    });
    // Each line holds last name, first name and address with tabs between them, the same form the
    // other tests write by hand.
    EXPECT_EQ(FileText(AddressFile()), "Brown\tBo\tbo@x\nLee\tAnn\tannlee\n");
}

}  // namespace
