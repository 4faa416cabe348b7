/*
 * Asks two short questions whose answers the caller reads from the dialog object: a row number
 * from ChooseBoardDlg, a text from PasswordDlg. Both build their controls in the constructor and
 * leave the boards they are given unchanged. What PasswordDlg says depends on the key file, the
 * URL and the board's settings.
 */
#include "app/BoardPrompts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "transfer/Passwords.h"
#include "ui/ControlId.h"
#include "ui/Text.h"

ChooseBoardDlg::ChooseBoardDlg(QWidget* parent, const QString& caption, const std::vector<transfer::Board>& boards,
                               const std::string& selected)
    : TCDialog(parent) {
    setWindowTitle(caption);
    list_ = new QListWidget;
    ui::SetControlId(list_, kListId);
    list_->setAccessibleName(ui::Text("Boards"));
    for (const transfer::Board& board : boards) list_->addItem(QString::fromStdString(board.name));
    // The first row is the fallback when `selected` matches no board. With an empty list no row
    // becomes current, and Chosen returns -1.
    list_->setCurrentRow(0);
    // Names are compared without regard to case, so "vert" selects "VERT". The loop does not stop
    // at a match: of several, the last one stays selected.
    for (std::size_t i = 0; i < boards.size(); ++i)
        if (QString::fromStdString(boards[i].name).compare(QString::fromStdString(selected), Qt::CaseInsensitive) == 0)
            list_->setCurrentRow(static_cast<int>(i));
    connect(list_, &QListWidget::itemDoubleClicked, this, &TCDialog::accept);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(ui::Text("&Board:"));
    label->setBuddy(list_);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Horizontal));
}

int ChooseBoardDlg::Chosen() const { return list_->currentRow(); }

// An empty `keyFile` means the board's password is wanted. The title, the label and the two notes
// below all follow from that one test.
PasswordDlg::PasswordDlg(QWidget* parent, const transfer::Board& board, const std::string& url,
                         const std::string& keyFile)
    : TCDialog(parent) {
    setWindowTitle(keyFile.empty() ? ui::Text("Password") : ui::Text("Passphrase"));
    auto* layout = new QVBoxLayout(this);
    // The names are the user's: an ampersand in them is shown, not taken for a mnemonic.
    const auto shown = [](const std::string& text) {
        // "R&D" becomes "R&&D", which the label with its buddy draws as "R&D".
        return QString::fromStdString(text).replace(u'&', QStringLiteral("&&"));
    };
    // The values go into one arg() call, which fills all places in a single pass, so a "%1" inside
    // a user's or board's name is left as it is.
    auto* label = new QLabel(keyFile.empty()
                                 ? ui::Text("The &password of %1 at %2 (%3):")
                                       .arg(shown(board.user), shown(transfer::UrlHost(url)), shown(board.name))
                                 : ui::Text("The &passphrase of the key %1 (%2):").arg(shown(keyFile), shown(board.name)));
    layout->addWidget(label);
    password_ = new QLineEdit;
    label->setBuddy(password_);
    password_->setEchoMode(QLineEdit::Password);
    ui::SetControlId(password_, kPasswordId);
    layout->addWidget(password_);
    if (keyFile.empty() && transfer::SendsPasswordInClear(url) &&
        (board.encryption == transfer::Encryption::None || board.clearPasswordAgreed))
        layout->addWidget(new QLabel(ui::Text("This board may get the password unencrypted.")));
    // An empty text means there is nothing to report. Like the note above, this one concerns the
    // password only and is left out when a key's passphrase is asked for.
    if (const std::string netrc = transfer::NetrcRefusal(); keyFile.empty() && !netrc.empty()) {
        auto* note = new QLabel(shown(netrc) + QStringLiteral("."));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addWidget(new QLabel(board.rememberPassword
                                     ? ui::Text("It is kept in the desktop's secret store once the board accepts it.")
                                     : ui::Text("It is kept in memory until the program ends.")));
    layout->addWidget(MakeButtons(kHelpContext, Qt::Horizontal));
}

// The text is returned as typed, in UTF-8 and not trimmed, since spaces may belong to a password.
std::string PasswordDlg::Password() const { return password_->text().toStdString(); }
