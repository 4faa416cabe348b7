/*
 * Asks for a last name, a first name and an e-mail address and hands them back through three
 * strings of the caller. The constructor only keeps the pointers, and the fields start empty
 * whatever the strings hold. CanClose writes through the pointers unchecked, so they must be
 * non-null and the strings must still exist then.
 */
#include "compose/AddAddressDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include "compose/AddressFile.h"
#include "ui/ControlId.h"
#include "ui/Text.h"

namespace {

constexpr int kLastNameEditId = 301;
constexpr int kFirstNameEditId = 302;
constexpr int kEMailEditId = 303;

QLineEdit* MakeEdit(QWidget* parent, int id, std::size_t maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(static_cast<int>(maxLength));
    edit->setMinimumWidth(220);
    ui::SetControlId(edit, id);
    return edit;
}

}  // namespace

AddAddressDlg::AddAddressDlg(QWidget* parent, std::string* lastName, std::string* firstName, std::string* eMail)
    : TCDialog(parent), LastName(lastName), FirstName(firstName), EMail(eMail) {
    setWindowTitle(ui::Text("Add E-Mail Address"));
    auto* group = new QGroupBox(ui::Text("Information"), this);
    LastNameEdit = MakeEdit(group, kLastNameEditId, compose::kLastNameLength);
    FirstNameEdit = MakeEdit(group, kFirstNameEditId, compose::kFirstNameLength);
    EMailEdit = MakeEdit(group, kEMailEditId, compose::kEMailLength);
    auto* form = new QFormLayout(group);
    form->addRow(ui::Text("&Last Name"), LastNameEdit);
    form->addRow(ui::Text("&First Name"), FirstNameEdit);
    form->addRow(ui::Text("&E-Mail Address"), EMailEdit);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Vertical), 0, Qt::AlignTop);
}

// Agrees to close in every case, so empty fields are handed back as empty strings. The lengths
// count UTF-16 units while toStdString gives UTF-8: an "é" counts once but takes two bytes.
bool AddAddressDlg::CanClose() {
    *LastName = LastNameEdit->text().left(static_cast<int>(compose::kLastNameLength)).toStdString();
    *FirstName = FirstNameEdit->text().left(static_cast<int>(compose::kFirstNameLength)).toStdString();
    *EMail = EMailEdit->text().left(static_cast<int>(compose::kEMailLength)).toStdString();
    return true;
}
