// Options > Boards...: the list edited in the dialog and written to
// boards.ini only with OK, once every board passes its check.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "app/BoardsDlg.h"
#include "ui/Commands.h"
#include "transfer/Boards.h"

namespace {

using Kind = ui::Request::Kind;

// Plays the user in the boards dialog and checks what reaches the saved list. A test first saves
// one board, queues a callback in dialogs_.dialogs and only then sends cm::Boards, since the
// callback is what works the open dialog. Once Send returns, the test reads the outcome with
// LoadBoards(). Widgets are found by their numeric id, written as text in the object name; a miss
// is recorded as a failure and yields null without ending the test.
template <typename T>
T* Control(QDialog& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// setText alone emits textChanged but not textEdited, which Qt keeps for edits by the user. The
// signal is therefore emitted by hand, so that slots waiting for typed text run as well.
void Type(QDialog& dialog, int id, const QString& text) {
    QLineEdit* edit = Control<QLineEdit>(dialog, id);
    edit->setText(text);
    emit edit->textEdited(text);
}

class BoardsDlgTest : public AppFixture {
protected:
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the test that called it.
    void Send(int command) { ASSERT_TRUE(Frame()->Router().Send(command)) << command; }
};

// Dove is saved beforehand, so it holds row 0 and the added board row 1. The test then checks both
// that the new board is stored in full and that the old one comes through unchanged.
TEST_F(BoardsDlgTest, ABoardAddedAndCheckedIsWrittenWithOk) {
    ASSERT_TRUE(transfer::SaveBoards({{"Dove", "DOVE", "https://dove.example/DOVE.QWK", "", "", false}}).ok());
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        auto* list = Control<QListWidget>(dialog, BoardsDlg::kListId);
        ASSERT_EQ(list->count(), 1);
        QLabel* clearText = Control<QLabel>(dialog, BoardsDlg::kClearTextId);
        // isVisibleTo asks whether the label would show if the dialog did, so the answer does not
        // depend on the dialog being on screen at that moment.
        EXPECT_FALSE(clearText->isVisibleTo(&dialog)) << "https:// is encrypted";

        // Adding also makes the new row current: the name typed next appears in item(1), not over
        // Dove.
        Control<QPushButton>(dialog, BoardsDlg::kAddId)->click();
        EXPECT_EQ(list->count(), 2);
        Type(dialog, BoardsDlg::kNameId, "Vert");
        EXPECT_EQ(list->item(1)->text(), "Vert");
        Type(dialog, BoardsDlg::kBbsIdId, "VERT");
        Type(dialog, BoardsDlg::kPacketUrlId, "ftp://bbs.example.org/VERT.QWK");
        auto* encryption = Control<QComboBox>(dialog, BoardsDlg::kEncryptionId);
        auto* agreed = Control<QCheckBox>(dialog, BoardsDlg::kClearAgreedId);
        // The combo index is compared with the enum value itself, so the entries must stay in the
        // order of transfer::Encryption.
        EXPECT_EQ(encryption->currentIndex(), static_cast<int>(transfer::Encryption::Required)) << "a new board asks for TLS";
        EXPECT_FALSE(clearText->isVisibleTo(&dialog)) << "ftp:// with TLS required";
        // When the password may go in clear, the dialog says so.
        const struct {
            transfer::Encryption encryption;
            bool agreed;
            const char* url;
            const char* note;  // nullptr: none shown
        } notes[] = {
            {transfer::Encryption::None, false, "ftp://bbs.example.org/VERT.QWK", "may travel unencrypted"},
            {transfer::Encryption::IfOffered, false, "ftp://bbs.example.org/VERT.QWK", nullptr},
            {transfer::Encryption::IfOffered, true, "ftp://bbs.example.org/VERT.QWK", "may travel unencrypted"},
            {transfer::Encryption::Required, false, "http://bbs.example.org/VERT.QWK", "this board is refused"},
            {transfer::Encryption::IfOffered, false, "http://bbs.example.org/VERT.QWK", "asks before"},
        };
        for (const auto& n : notes) {
            SCOPED_TRACE(n.url);
            encryption->setCurrentIndex(static_cast<int>(n.encryption));
            agreed->setChecked(n.agreed);
            Type(dialog, BoardsDlg::kPacketUrlId, n.url);
            // A null note means the label is hidden. Otherwise only a fragment of its text is
            // compared, so the wording around it may change.
            EXPECT_EQ(clearText->isVisibleTo(&dialog), n.note != nullptr);
            if (n.note) {
                EXPECT_TRUE(clearText->text().contains(n.note)) << clearText->text().toStdString();
            }
        }
        Type(dialog, BoardsDlg::kPacketUrlId, "ftp://bbs.example.org/VERT.QWK");
        encryption->setCurrentIndex(static_cast<int>(transfer::Encryption::IfOffered));
        agreed->setChecked(true);
        Type(dialog, BoardsDlg::kCaFileId, "/etc/vert-ca.pem");
        Type(dialog, BoardsDlg::kPinnedKeyId, "sha256//AAAA");
        Type(dialog, BoardsDlg::kUserId, "joe");
        Type(dialog, BoardsDlg::kKeyFileId, "~/.ssh/vert_ed25519");
        Control<QCheckBox>(dialog, BoardsDlg::kRememberId)->setChecked(true);
        // Back to the first board and again: the edits of each are kept.
        list->setCurrentRow(0);
        EXPECT_EQ(Control<QLineEdit>(dialog, BoardsDlg::kNameId)->text(), "Dove");
        list->setCurrentRow(1);
        EXPECT_EQ(Control<QLineEdit>(dialog, BoardsDlg::kUserId)->text(), "joe");
        dialog.findChild<QPushButton*>(QString::number(TCDialog::kOk))->click();
    });
    Send(cm::Boards);
    // No message box at all means that OK refused neither board.
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());
    // The braces fill the first six fields in order; the others are set by name below, so a field
    // inserted among the first six would shift these values.
    transfer::Board vert{"Vert", "VERT", "ftp://bbs.example.org/VERT.QWK", "", "joe", true};
    vert.keyFile = "~/.ssh/vert_ed25519";
    vert.encryption = transfer::Encryption::IfOffered;
    vert.clearPasswordAgreed = true;
    vert.caFile = "/etc/vert-ca.pem";
    vert.pinnedPublicKey = "sha256//AAAA";
    // Comparing whole vectors checks the order and every compared field of both boards, not just
    // the new one.
    EXPECT_EQ(transfer::LoadBoards(),
              (std::vector<transfer::Board>{{"Dove", "DOVE", "https://dove.example/DOVE.QWK", "", "", false}, vert}));
}

// Two refusals follow each other in one dialog: first the address, then the name. Only after both
// does the callback cancel.
TEST_F(BoardsDlgTest, AnInvalidBoardKeepsTheDialogOpenAndCancelWritesNothing) {
    ASSERT_TRUE(transfer::SaveBoards({{"Dove", "DOVE", "https://dove.example/DOVE.QWK", "", "", false}}).ok());
    // One answer for each message box expected while the dialog is open.
    dialogs_.answers = {ui::Answer::Ok, ui::Answer::Ok};
    dialogs_.dialogs.push_back([this](QDialog& dialog) {
        Control<QPushButton>(dialog, BoardsDlg::kAddId)->click();
        // The name differs from the saved "Dove" only in case, while the id differs outright, so
        // the later refusal shows that names are compared without regard to case.
        Type(dialog, BoardsDlg::kNameId, "dove");
        Type(dialog, BoardsDlg::kBbsIdId, "DOVE2");
        Type(dialog, BoardsDlg::kPacketUrlId, "ftp://joe:hunter2@h/DOVE.QWK");
        auto* ok = dialog.findChild<QPushButton*>(QString::number(TCDialog::kOk));
        ok->click();
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_EQ(dialogs_.Of(Kind::MessageBox).size(), 1u);
        EXPECT_TRUE(dialogs_.Of(Kind::MessageBox)[0].text.contains("holds a password"));
        // The message must say that there is a password without repeating it.
        EXPECT_FALSE(dialogs_.Of(Kind::MessageBox)[0].text.contains("hunter2"));
        // With the password gone from the address, the next OK gets as far as the clash of names.
        Type(dialog, BoardsDlg::kPacketUrlId, "ftp://h/DOVE.QWK");
        ok->click();
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialogs_.Of(Kind::MessageBox)[1].text.contains("Two boards are named dove"));
        dialog.reject();
    });
    Send(cm::Boards);
    // Neither the two refused OKs nor the cancel has added the second board to the file.
    EXPECT_EQ(transfer::LoadBoards().size(), 1u);
}

}  // namespace
