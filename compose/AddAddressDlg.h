#pragma once
// AddAddressDlg: asks for the three fields of one new address book entry.
// Its OK test copies them into the caller's texts (last name up to 25
// characters, first name up to 15, e-mail address up to 25); the run ends
// with 1 when they hold the new entry. The fields start empty.
#include <string>

#include "ui/TCDialog.h"

class QLineEdit;

class AddAddressDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 18;

    AddAddressDlg(QWidget* parent, std::string* lastName, std::string* firstName, std::string* eMail);

protected:
    bool CanClose() override;

private:
    QLineEdit* LastNameEdit;   // 301
    QLineEdit* FirstNameEdit;  // 302
    QLineEdit* EMailEdit;      // 303
    std::string* LastName;
    std::string* FirstName;
    std::string* EMail;
};
