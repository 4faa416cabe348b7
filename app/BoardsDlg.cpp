/*
 * Edits a private copy of the boards, with a list on the left and one set of fields for the
 * selected board. Row numbers in list_ and indexes in boards_ must stay the same, and shown_ says
 * which board the fields belong to, or -1 for none. A change of row runs SelectBoard, which saves
 * the fields with KeepEdits before ShowBoard loads the new ones. Adding, removing and the test on
 * OK build on the same pair. ShowClearTextNote follows the fields as they change, before anything
 * is saved.
 */
#include "app/BoardsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Files.h"
#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

QLineEdit* AddField(QFormLayout* form, const QString& label, int id, const QString& placeholder = {}) {
    auto* edit = new QLineEdit;
    // The width is at most 320 pixels but gives way on a small screen: a room 1200 wide gives 320,
    // one 900 wide gives 300.
    edit->setMinimumWidth(std::min(320, TCDialog::Room().width() / 3));
    edit->setPlaceholderText(placeholder);
    ui::SetControlId(edit, id);
    form->addRow(label, edit);
    return edit;
}

}  // namespace

BoardsDlg::BoardsDlg(QWidget* parent, std::vector<transfer::Board> boards)
    : TCDialog(parent), boards_(std::move(boards)) {
    setWindowTitle(ui::Text("Boards"));
    list_ = new QListWidget;
    ui::SetControlId(list_, kListId);
    list_->setMinimumWidth(std::min(140, Room().width() / 6));
    list_->setAccessibleName(ui::Text("Boards"));
    auto* add = new QPushButton(ui::Text("&Add"));
    ui::SetControlId(add, kAddId);
    remove_ = new QPushButton(ui::Text("&Remove"));
    ui::SetControlId(remove_, kRemoveId);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove_);
    auto* left = new QVBoxLayout;
    left->addWidget(list_, 1);
    left->addLayout(listButtons);

    auto* form = new QFormLayout;
    name_ = AddField(form, ui::Text("&Name:"), kNameId);
    bbsId_ = AddField(form, ui::Text("&BBS ID:"), kBbsIdId, QStringLiteral("VERT"));
    packetUrl_ = AddField(form, ui::Text("&Packet URL:"), kPacketUrlId, QStringLiteral("ftp://bbs.example.org/VERT.QWK"));
    replyUrl_ = AddField(form, ui::Text("Reply &URL:"), kReplyUrlId, QStringLiteral("ftp://bbs.example.org/VERT.REP"));
    user_ = AddField(form, ui::Text("U&ser:"), kUserId);
    keyFile_ = AddField(form, ui::Text("&Key File:"), kKeyFileId, ui::Text("sftp: ~/.ssh/id_ed25519 and the like"));
    encryption_ = new QComboBox;
    ui::SetControlId(encryption_, kEncryptionId);
    // In the order of transfer::Encryption.
    encryption_->addItems({ui::Text("TLS required"), ui::Text("TLS if offered"), ui::Text("None")});
    form->addRow(ui::Text("&Encryption:"), encryption_);
    clearAgreed_ = new QCheckBox(ui::Text("Send the password in clear if no &TLS"));
    ui::SetControlId(clearAgreed_, kClearAgreedId);
    form->addRow(QString(), clearAgreed_);
    caFile_ = AddField(form, ui::Text("CA F&ile:"), kCaFileId, ui::Text("the system's certificate authorities"));
    pinnedKey_ = AddField(form, ui::Text("Pinned Public Ke&y:"), kPinnedKeyId, QStringLiteral("sha256//..."));
    remember_ = new QCheckBox(ui::Text("Re&member the password in the desktop's secret store"));
    ui::SetControlId(remember_, kRememberId);
    form->addRow(QString(), remember_);
    clearText_ = new QLabel(ui::Text("ftp:// sends the user name and password unencrypted."));
    ui::SetControlId(clearText_, kClearTextId);
    clearText_->setStyleSheet(QStringLiteral("color: #a33;"));
    clearText_->setWordWrap(true);
    form->addRow(QString(), clearText_);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(form, 1);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Vertical), 0, Qt::AlignTop);
    // On a narrow screen the long check boxes take the whole row, the labels' column too.
    if (layout->minimumSize().width() > Room().width()) {
        for (QCheckBox* box : {clearAgreed_, remember_}) {
            int row = -1;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(box, &row, &role);
            if (row < 0) continue;
            // takeRow removes the row without deleting its widgets and leaves the two layout items
            // to the caller. The label item may be null, which delete accepts.
            const QFormLayout::TakeRowResult taken = form->takeRow(row);
            delete taken.labelItem;
            delete taken.fieldItem;  // the layout's item, not the check box
            // Inserted without a label, the box spans both columns. It goes back to the same row
            // number, so the order of the form does not change.
            form->insertRow(row, box);
        }
    }

    for (const transfer::Board& board : boards_) list_->addItem(Q(board.name));
    // Connected only after the list is filled and all fields exist, since SelectBoard reads and
    // writes every one of them.
    connect(list_, &QListWidget::currentRowChanged, this, &BoardsDlg::SelectBoard);
    connect(add, &QPushButton::clicked, this, &BoardsDlg::AddBoard);
    connect(remove_, &QPushButton::clicked, this, &BoardsDlg::RemoveBoard);
    connect(packetUrl_, &QLineEdit::textChanged, this, &BoardsDlg::ShowClearTextNote);
    connect(replyUrl_, &QLineEdit::textChanged, this, &BoardsDlg::ShowClearTextNote);
    connect(encryption_, &QComboBox::currentIndexChanged, this, &BoardsDlg::ShowClearTextNote);
    connect(clearAgreed_, &QCheckBox::toggled, this, &BoardsDlg::ShowClearTextNote);
    // textEdited reports the user's typing only, not the setText calls in ShowBoard, so loading a
    // board does not rename a list entry.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QListWidgetItem* item = list_->currentItem()) item->setText(text);
    });
    if (!boards_.empty()) list_->setCurrentRow(0);
    // With no boards the row is -1, and this call is what empties and disables the fields. With
    // boards it repeats what the row change just did.
    ShowBoard(list_->currentRow());
}

// Writes the fields back to the board they were loaded from, which is boards_[shown_] and not
// necessarily the list's current row: during a row change the list has already moved on. Does
// nothing while no board is shown. Texts are stored trimmed.
void BoardsDlg::KeepEdits() {
    if (shown_ < 0 || shown_ >= static_cast<int>(boards_.size())) return;
    transfer::Board& board = boards_[shown_];
    board.name = S(name_);
    board.bbsId = S(bbsId_);
    board.packetUrl = S(packetUrl_);
    board.replyUrl = S(replyUrl_);
    board.user = S(user_);
    board.keyFile = S(keyFile_);
    // The cast holds only while the combo box lists its entries in the order of the enum;
    // ShowBoard relies on the same order the other way round.
    board.encryption = static_cast<transfer::Encryption>(encryption_->currentIndex());
    board.clearPasswordAgreed = clearAgreed_->isChecked();
    board.caFile = S(caFile_);
    board.pinnedPublicKey = S(pinnedKey_);
    board.rememberPassword = remember_->isChecked();
}

// Loads a board into the fields without saving what they held, so a caller that wants the old
// edits must run KeepEdits first. A row outside boards_ shows a default Board with the fields and
// the Remove button disabled; Add stays usable.
void BoardsDlg::ShowBoard(int row) {
    shown_ = row;
    const bool any = row >= 0 && row < static_cast<int>(boards_.size());
    const transfer::Board board = any ? boards_[row] : transfer::Board{};
    name_->setText(Q(board.name));
    bbsId_->setText(Q(board.bbsId));
    packetUrl_->setText(Q(board.packetUrl));
    replyUrl_->setText(Q(board.replyUrl));
    user_->setText(Q(board.user));
    keyFile_->setText(Q(board.keyFile));
    encryption_->setCurrentIndex(static_cast<int>(board.encryption));
    clearAgreed_->setChecked(board.clearPasswordAgreed);
    caFile_->setText(Q(board.caFile));
    pinnedKey_->setText(Q(board.pinnedPublicKey));
    remember_->setChecked(board.rememberPassword);
    for (QWidget* field : std::initializer_list<QWidget*>{name_, bbsId_, packetUrl_, replyUrl_, user_, keyFile_, encryption_,
                                                          clearAgreed_, caFile_, pinnedKey_, remember_, remove_})
        field->setEnabled(any);
    // The setters above may each have updated the note while the fields were a mix of two boards.
    // This call works it out once more from the complete set, and also covers the case where no
    // field changed.
    ShowClearTextNote();
}

void BoardsDlg::SelectBoard(int row) {
    KeepEdits();
    ShowBoard(row);
}

// Reads the widgets instead of boards_, which still holds the old values while the user types.
// "TLS if offered" counts as unencrypted only when the user agreed to that.
void BoardsDlg::ShowClearTextNote() {
    const auto encryption = static_cast<transfer::Encryption>(encryption_->currentIndex());
    const bool inClear = encryption == transfer::Encryption::None ||
                         (encryption == transfer::Encryption::IfOffered && clearAgreed_->isChecked());
    QString note;
    // The reply URL comes second and replaces the note of the packet URL when both have one. A URL
    // for which SendsPasswordInClear is false leaves the note alone.
    for (const std::string& url : {S(packetUrl_), S(replyUrl_)}) {
        if (!transfer::SendsPasswordInClear(url)) continue;
        const bool web = platform::EqualNoCase(url.substr(0, 5), "http:");
        if (web && encryption == transfer::Encryption::Required)
            note = ui::Text("http:// cannot be encrypted: with TLS required, this board is refused. Use https://.");
        else if (web && !inClear)
            note = ui::Text("http:// cannot be encrypted: Get Mail asks before it sends the password unencrypted.");
        else if (inClear)
            note = ui::Text("This board's user name and password may travel unencrypted.");
    }
    clearText_->setText(note);
    clearText_->setVisible(!note.isEmpty() && shown_ >= 0);
}

// The board must be in boards_ before its row becomes current, because setCurrentRow runs
// SelectBoard, which looks it up there. With two boards the new one gets index 2 and row 2. The
// name is then selected so that typing replaces it.
void BoardsDlg::AddBoard() {
    KeepEdits();
    transfer::Board board;
    board.name = "New Board";
    boards_.push_back(board);
    list_->addItem(Q(board.name));
    list_->setCurrentRow(static_cast<int>(boards_.size()) - 1);
    name_->setFocus();
    name_->selectAll();
}

void BoardsDlg::RemoveBoard() {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(boards_.size())) return;
    // A row change during takeItem would otherwise save the fields into the board that has moved
    // up to this index: on removing row 0, the former second board would be overwritten.
    shown_ = -1;  // the edits of the board that goes are not kept
    boards_.erase(boards_.begin() + row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list_->takeItem(row);
    // Taking the item can move the current row and run SelectBoard while list and boards_ differ
    // by one. The row is therefore read again now that they match, and ShowBoard is used because
    // it saves nothing from the fields.
    ShowBoard(list_->currentRow());
}

// Saves the open fields first, so the board on screen is tested as it now stands. The first board
// that fails is selected, its message is shown and the dialog stays open.
bool BoardsDlg::CanClose() {
    KeepEdits();
    for (std::size_t i = 0; i < boards_.size(); ++i) {
        platform::Status status = transfer::CheckBoard(boards_[i], false);
        // Each board is compared with the earlier ones only, so a pair is met once and reported at
        // the later one: with "Vert" and "VERT", row 1 is selected. The loop ends as soon as
        // status holds an error, which keeps the first message.
        for (std::size_t j = 0; status && j < i; ++j)
            if (QString::fromStdString(boards_[j].name).compare(Q(boards_[i].name), Qt::CaseInsensitive) == 0)
                status = platform::Status::Error("Two boards are named " + boards_[i].name);
        if (!status) {
            list_->setCurrentRow(static_cast<int>(i));
            ui::MessageBox(this, Q(status.message()), ui::Text("Invalid Board"), ui::Icon::Exclamation,
                           ui::Buttons::Ok);
            return false;
        }
    }
    return true;
}
