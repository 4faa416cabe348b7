// The platform stand-ins: filter strings, logical fonts, Qt's file dialog as
// set up for a request, and the help window.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <csignal>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

#include "support/QtTestSupport.h"
#include "ui/FileFilter.h"
#include "ui/HelpViewer.h"
#include "ui/LogFont.h"
#include "ui/QtDialogService.h"
#include "ui/TerminationSignals.h"
#include "ui/Text.h"

namespace {

// A translation of two texts of the program, as a translator file would hold them.
class TwoTexts : public QTranslator {
public:
    // Nothing is loaded from a file here, so the base class would report an empty translator and
    // installTranslator in the test would return false.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // An empty result tells Qt that this translator has no such text; the search then falls
        // back to the source text. Texts of another context, such as those of Qt's own dialogs,
        // take this way out.
        if (QByteArray(context) != ui::kTextContext) return {};
        if (QByteArray(source) == "&Cancel") return QStringLiteral("&Abbrechen");
        if (QByteArray(source) == "Got %1 from %2") return QStringLiteral("%1 von %2 geholt");
        return {};
    }
};

TEST(TextTest, TextsAreShownAsWrittenUntilATranslationIsInstalledAndThenTranslated) {
    EXPECT_EQ(ui::Text("&Cancel"), "&Cancel");
    // The literal is split before the last letter because a hex escape takes in as many hex digits
    // as follow, and e is one of them.
    EXPECT_EQ(ui::Text("Gr\xC3\xBC\xC3\x9F" "e"), QString::fromUtf8("Grüße")) << "UTF-8 as written";
    TwoTexts german;
    ASSERT_TRUE(QCoreApplication::installTranslator(&german));
    EXPECT_EQ(ui::Text("&Cancel"), "&Abbrechen");
    // The lookup uses the text with its place markers still in it; the arguments are filled into
    // the translation afterwards. Filling them in first would give a text the translator does not
    // know.
    EXPECT_EQ(ui::Text("Got %1 from %2").arg("VERT.QWK", "Vertrauen"), "VERT.QWK von Vertrauen geholt");
    EXPECT_EQ(ui::Text("&OK"), "&OK") << "a text the translation lacks stays as written";
    // Taking the translator out brings the source text back, which shows that Text looks the
    // translation up at each call and keeps no earlier result.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(ui::Text("&Cancel"), "&Cancel");
}

TEST(FileFilterTest, PairsBecomeQtFiltersWithThisPlatformsPatterns) {
    // The string is a row of name and pattern pairs with a bar after each part, the last one
    // included, so four parts make two entries.
    const auto entries = ui::ParseFilter("QWK Mail (*.qwk)|*.qwk|All Files (*.*)|*.*|");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].QtFilter(), "QWK Mail (*.qwk) (*.qwk)");
    EXPECT_FALSE((*entries)[0].executables);
    // The name is kept as written, while its pattern *.* becomes *. In Qt the former would miss
    // names without a dot, such as unzip in the dialog tests.
    EXPECT_EQ((*entries)[1].QtFilter(), "All Files (*.*) (*)");

    const auto programs = ui::ParseFilter("EXE Files (*.exe)|*.exe|All Files (*.*)|*.*|");
    ASSERT_TRUE(programs);
    // Programs have no .exe ending on this platform. The pattern is widened to * and the flag
    // carries the restriction instead, for the dialog to apply.
    EXPECT_TRUE((*programs)[0].executables);
    EXPECT_EQ((*programs)[0].patterns, QStringList{"*"});
    EXPECT_FALSE((*programs)[1].executables);

    const auto several = ui::ParseFilter("Text|*.txt;*.TXT; *.doc|");
    ASSERT_TRUE(several);
    // Semicolons separate the patterns and the blank before *.doc is dropped. Patterns that differ
    // only in case are both kept.
    EXPECT_EQ((*several)[0].patterns, QStringList({"*.txt", "*.TXT", "*.doc"}));
}

TEST(FileFilterTest, StringsThatAreNotPairsAreRefused) {
    // A missing bar at the end, a name without patterns and patterns without a name are each
    // refused. A good pair at the front does not save the string: A|*.a|B| gives no entries at
    // all.
    for (const char* bad : {"", "All Files (*.*)|*.*", "All Files|", "A|*.a|B|", "|*.a|"}) {
        EXPECT_FALSE(ui::ParseFilter(bad)) << bad;
    }
}

TEST(LogFontTest, HeightsMapToPixelSizes) {
    // The substitutions come first because a positive height is measured on the font that the old
    // face name resolves to.
    ui::InstallFontSubstitutions();
    // A negative height is the character height itself, so only the sign goes: -13 gives 13
    // pixels.
    EXPECT_EQ(ui::PixelSizeForHeight(-8, "Helv"), 8);
    EXPECT_EQ(ui::PixelSizeForHeight(-13, "Courier"), 13);
    // A cell height holds the character height plus the leading: a smaller pixel size.
    const int fromCell = ui::PixelSizeForHeight(16, "Courier");
    // The leading depends on the font found, so the result for a cell of 16 is held between two
    // bounds and not to one number.
    EXPECT_LT(fromCell, 16);
    EXPECT_GT(fromCell, 10);
    // Height 0 asks for a default size; it must not come through as 0, which is no valid pixel
    // size for a QFont.
    EXPECT_GT(ui::PixelSizeForHeight(0, "Courier"), 0);
}

TEST(LogFontTest, TheSettingsOldFaceNamesResolveToMetricCompatibleFonts) {
    // QFontInfo reports the font that was really matched and not the name asked for, so this test
    // needs the Liberation fonts on the machine.
    ui::InstallFontSubstitutions();
    EXPECT_EQ(QFontInfo(ui::FontFromLogFont({"Helv", -8, 700, 0})).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(ui::FontFromLogFont({"Courier", -10, 400, 0})).family(), "Liberation Mono");
    EXPECT_EQ(QFontInfo(ui::FontFromLogFont({"MS Sans Serif", -11, 400, 0})).family(), "Liberation Sans");
}

// The way back reads the family the font was asked for, so Courier returns as Courier although
// another face draws it. The font dialog test further down shows the other case.
TEST(LogFontTest, RoundTripKeepsNameHeightWeightAndItalic) {
    const ui::LogFont fonts[] = {{"Courier", -10, 400, 0}, {"Liberation Serif", -13, 700, 1}};
    for (const ui::LogFont& font : fonts) {
        EXPECT_EQ(ui::LogFontFromFont(ui::FontFromLogFont(font)), font) << font.faceName.toStdString();
    }
    QFont points("Liberation Sans");
    points.setPointSize(12);
    const ui::LogFont converted = ui::LogFontFromFont(points);
    // The bound is looser than 16 because the screen may have another resolution: anything above
    // 72 dots per inch makes 12 points more than 12 pixels.
    EXPECT_LT(converted.height, -12);  // 12 points are 16 pixels at 96 dots per inch
    // A Windows LOGFONT holds 32 characters for the face name with its closing null, so a name of
    // 40 letters is cut to 31.
    EXPECT_EQ(ui::LogFontFromFont(QFont(QString(40, 'x'))).faceName.size(), 31);
}

class FileDialogTest : public testing::Test {
protected:
    // Fills a fresh directory with one file for each question the filters raise: an executable
    // without an extension, a plain text file, and packets in upper and lower case. A fatal
    // failure directly in SetUp keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        MakeFile("unzip", true);
        MakeFile("readme.txt", false);
        MakeFile("MYBBS.QWK", false);
        MakeFile("other.qwk", false);
    }
    // The fatal check leaves only this function, and it needs a void return type to compile.
    void MakeFile(const QString& name, bool executable) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        // The owner's execute permission is what the EXE filter goes by, so it alone sets unzip
        // apart from the other files.
        if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    // The file names the dialog lists, once its model has read the directory.
    static QStringList Listed(QFileDialog& dialog) {
        // This is the object name Qt gives the list inside its own dialog. A native dialog has no
        // such child, and the result would then be an empty list.
        auto* view = dialog.findChild<QListView*>("listView");
        QStringList names;
        if (view == nullptr) return names;
        // The rows are read through the view's own model, so they are what the filters let through
        // and not the bare directory.
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) names << model->index(row, 0, root).data().toString();
        names.removeAll("..");  // the way up is always listed
        // Sorting makes the result independent of the dialog's order. Upper case sorts before
        // lower case, so the expected lists start with MYBBS.QWK.
        names.sort();
        return names;
    }
    QTemporaryDir dir_;
};

// Opens on the first filter, then switches to the second as a user would. The listing has to
// follow both times, so the restriction to executables must also be lifted again.
TEST_F(FileDialogTest, ExeFilterListsTheExecutableFilesAndAllFilesListsEverything) {
    ui::FileRequest request;
    request.title = "Select the Location and Name of the PKZIP File";
    request.filter = "EXE Files (*.exe)|*.exe|All Files (*.*)|*.*|";
    request.initialDirectory = dir_.path();
    request.fileMustExist = true;
    auto dialog = ui::MakeFileDialog(nullptr, request);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), request.title);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
    dialog->show();
    const QStringList expected({"unzip"});
    // Qt reads the directory in the background, and the names arrive through the event loop. The
    // list is therefore read again until it matches or the wait runs out.
    EXPECT_TRUE(WaitFor([&] { return Listed(*dialog) == expected; })) << Listed(*dialog).join(" ").toStdString();

    dialog->selectNameFilter(dialog->nameFilters()[1]);
    // Selecting a filter from code does not send the signal that a user's choice does, so the test
    // sends it for whatever in the dialog listens to it.
    emit dialog->filterSelected(dialog->nameFilters()[1]);
    const QStringList everything({"MYBBS.QWK", "other.qwk", "readme.txt", "unzip"});
    EXPECT_TRUE(WaitFor([&] { return Listed(*dialog) == everything; })) << Listed(*dialog).join(" ").toStdString();
}

// No filter is selected here, so the first one applies. Its pattern is in lower case and must
// still find MYBBS.QWK.
TEST_F(FileDialogTest, QwkFilterMatchesWithoutRegardToCase) {
    ui::FileRequest request;
    request.title = "Open a QWK Mail Packet";
    request.filter = "QWK Mail (*.qwk)|*.qwk|All Files (*.*)|*.*|";
    request.initialDirectory = dir_.path();
    auto dialog = ui::MakeFileDialog(nullptr, request);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    const QStringList expected({"MYBBS.QWK", "other.qwk"});
    EXPECT_TRUE(WaitFor([&] { return Listed(*dialog) == expected; })) << Listed(*dialog).join(" ").toStdString();
}

TEST_F(FileDialogTest, SaveRequestAsksBeforeOverwritingOnlyWhenTold) {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Save;
    request.filter = "All Files (*.*)|*.*|";
    request.defaultExtension = "*";
    auto dialog = ui::MakeFileDialog(nullptr, request);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Qt's option is the reverse of the request's flag: with overwritePrompt left unset the dialog
    // is told not to ask.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // An extension of * means any, so no suffix may be added to a name that the user typed without
    // one.
    EXPECT_EQ(dialog->defaultSuffix(), "");
    request.overwritePrompt = true;
    EXPECT_FALSE(ui::MakeFileDialog(nullptr, request)->testOption(QFileDialog::DontConfirmOverwrite));
    request.filter = "broken";
    // A filter string that ParseFilter refuses yields no dialog, so callers have to test the
    // pointer before they use it.
    EXPECT_EQ(ui::MakeFileDialog(nullptr, request), nullptr);
}

// Qt's message box, answered the way a user does: by clicking a button.
TEST(QtDialogServiceTest, MessageBoxShowsTheRequestAndReturnsTheButtonPressed) {
    struct Case {
        ui::Buttons buttons;
        QMessageBox::StandardButton press;
        ui::Answer answer;
    };
    const Case cases[] = {{ui::Buttons::YesNo, QMessageBox::No, ui::Answer::No},
                          {ui::Buttons::YesNo, QMessageBox::Yes, ui::Answer::Yes},
                          {ui::Buttons::Ok, QMessageBox::Ok, ui::Answer::Ok},
                          {ui::Buttons::OkCancel, QMessageBox::Cancel, ui::Answer::Cancel}};
    ui::QtDialogService qt;
    for (const Case& c : cases) {
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // MessageBox does not return until the box is answered, so the answer has to come from
        // inside the box's own event loop. The timer is started before the call and ticks there.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box may not be up at the first tick; the timer then simply tries again 10 ms
            // later.
            if (box == nullptr) return;
            // Stopping comes first so that no later tick acts on the box again. The values are
            // copied before the click, because the box is not there to be asked once MessageBox
            // has returned.
            poll.stop();
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            box->button(c.press)->click();
        });
        poll.start();
        EXPECT_EQ(qt.MessageBox(nullptr, "Load them back?", "Old Replies", ui::Icon::Question, c.buttons), c.answer);
        EXPECT_EQ(text, "Load them back?");
        EXPECT_EQ(title, "Old Replies");
        EXPECT_EQ(icon, QMessageBox::Question);
        EXPECT_EQ(buttons, c.buttons == ui::Buttons::Ok ? 1 : 2);
    }
}

// Enter presses the default button: Yes, except where a Yes must be chosen.
TEST(QtDialogServiceTest, EnterAnswersYesOrNoWhereNoIsTheDefault) {
    const std::pair<ui::Buttons, ui::Answer> cases[] = {{ui::Buttons::YesNo, ui::Answer::Yes},
                                                        {ui::Buttons::YesNoDefaultNo, ui::Answer::No}};
    ui::QtDialogService qt;
    for (const auto& [buttons, answer] : cases) {
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            poll.stop();
            // The key goes to the box and not to a chosen button, so the default button decides
            // the answer: Yes for YesNo, No for YesNoDefaultNo.
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start();
        EXPECT_EQ(qt.MessageBox(nullptr, "Send an empty message?", "Empty Message", ui::Icon::Question, buttons),
                  answer);
    }
}

TEST(QtDialogServiceTest, FontDialogConfirmedUnchangedKeepsTheFont) {
    ui::InstallFontSubstitutions();
    ui::QtDialogService qt;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The cast is to QDialog, as the test needs nothing of the font dialog but to confirm it
        // unchanged.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            dialog->accept();
        }
    });
    poll.start();
    ui::LogFont font{"Courier", -10, 400, 0};
    // The font goes in as the starting choice and comes out as the result. Height, weight and
    // italic must survive; the face name becomes that of the font which stood in for Courier.
    ASSERT_TRUE(qt.ChooseFont(nullptr, font));
    EXPECT_EQ(font, (ui::LogFont{"Liberation Mono", -10, 400, 0}));  // the face the dialog showed
}

TEST(HelpViewerTest, RequestsShowTheirPagesInOneWindowAndQuitClosesIt) {
    EXPECT_EQ(ui::HelpViewer::PageFor(ui::HelpCommand::Context, 15), QUrl("qrc:/help/topic-15.html"));
    EXPECT_EQ(ui::HelpViewer::PageFor(ui::HelpCommand::Contents, 0), QUrl("qrc:/help/contents.html"));
    EXPECT_EQ(ui::HelpViewer::PageFor(ui::HelpCommand::HelpOnHelp, 0), QUrl("qrc:/help/using-help.html"));

    ui::QtDialogService qt;
    // Unlike the message boxes, this call returns with the window still open, so the window can be
    // examined straight away.
    qt.WinHelp(nullptr, ui::HelpCommand::Context, 16);
    ui::HelpViewer* viewer = ui::HelpViewer::Current();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Browser()->source(), QUrl("qrc:/help/topic-16.html"));
    EXPECT_FALSE(viewer->Browser()->toPlainText().trimmed().isEmpty());

    qt.WinHelp(nullptr, ui::HelpCommand::Contents, 0);
    // The same pointer means that the open window was given a new page and no second window was
    // made.
    EXPECT_EQ(ui::HelpViewer::Current(), viewer);
    EXPECT_EQ(viewer->Browser()->source(), QUrl("qrc:/help/contents.html"));

    qt.WinHelp(nullptr, ui::HelpCommand::Quit, 0);
    // The window may go only after further events have run, hence the wait. The viewer pointer is
    // not used from here on.
    EXPECT_TRUE(WaitFor([] { return ui::HelpViewer::Current() == nullptr; }));
    qt.WinHelp(nullptr, ui::HelpCommand::Quit, 0);  // nothing open: nothing happens
}

TEST(HelpViewerTest, EveryTopicOfTheDocumentExists) {
    // These are the pages PageFor builds from a context number, such as 15 for topic-15.html. A
    // path beginning with a colon and a qrc URL name the same built-in resource.
    for (int context = 13; context <= 18; ++context) {
        EXPECT_TRUE(QFile::exists(QString(":/help/topic-%1.html").arg(context))) << context;
    }
    EXPECT_TRUE(QFile::exists(":/help/contents.html"));
    EXPECT_TRUE(QFile::exists(":/help/using-help.html"));
}

}  // namespace

namespace {

// A window whose closing asks a question first, as the main frame's does.
class AskingWindow : public QWidget {
public:
    // Keeps what the question returned. NoButton afterwards means that neither Yes nor No was
    // pressed.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;

protected:
    // The question runs its own modal loop inside the close event. The base class accepts the
    // event afterwards, so the window closes whatever the answer was.
    void closeEvent(QCloseEvent* event) override {
        answer = QMessageBox::question(this, "Save?", "Save the replies?");
        QWidget::closeEvent(event);
    }
};

}  // namespace

// No box holds the end up: the work is kept while the box is still open,
// then the box, the closing's own question and the window go.
TEST(TerminationSignalsTest, ATerminationSignalKeepsTheWorkThenEndsEveryModalDialogAndClosesTheWindow) {
    auto window = std::make_unique<AskingWindow>();
    window->show();
    QDialog dialog;
    bool dialogOpenWhenKept = false;
    int kept = 0;
    // The callback notes whether the dialog was still visible when it ran, since the order of
    // keeping the work and ending the dialogs cannot be seen afterwards.
    ui::CloseOnTerminationSignals(window.get(), [&] {
        ++kept;
        dialogOpenWhenKept = dialog.isVisible();
    });
    dialog.setModal(true);
    // A timer of zero fires once exec has started its event loop, so the signal arrives while the
    // dialog is open.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    // exec returns only because the signal's handling rejects the dialog; nothing else in the test
    // ends it.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(dialogOpenWhenKept);
    // Closing the window opens a second modal box from closeEvent, after the first dialog has
    // gone. The window can disappear only when that one is ended as well.
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }, 3000)) << "the question was ended too";
    EXPECT_EQ(window->answer, QMessageBox::NoButton);
    EXPECT_LT(clock.elapsed(), ui::kTerminationGraceMs);
    window.reset();  // the program would have ended here: no exit is due now

    // The handler is spent: a second signal would end the program at once.
    struct sigaction current {};
    // A null new action changes nothing and only reads the present one.
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
    // Lets events run a little longer, to show that the work is not kept a second time.
    QTest::qWait(100);
    EXPECT_EQ(kept, 1);
}
