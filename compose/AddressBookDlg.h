#pragma once
// AddressBookDlg: the user's e-mail address book. Lists the entries of the
// address file ("last,first<TAB>address", sorted without regard to case),
// adds entries (at most 200) and deletes them. The entries keep file order:
// an added one goes to the end, a deleted one's place is taken by the last.
// Close writes the whole file; Escape and the close box discard the run's
// changes. When the file cannot be written, Close says why and the dialog
// stays open, so nothing is lost.
#include <QList>
#include <QString>
#include <string>
#include <vector>

#include "ui/TCDialog.h"
#include "compose/AddressEntry.h"

class QListWidget;
class QPushButton;

class AddressBookDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 14;

    explicit AddressBookDlg(QWidget* parent);

    // The list's tab stops in dialog units.
    static const QList<int>& TabStops();
    // An entry's list line: "%s,%s\t%s", or "%s\t%s" without a first name.
    static QString ListLine(const AddressEntry& entry);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void CmAdd();
    void CmDelete();
    void EvAddressSelChange();
    // Adds the entry at the end of Addresses and its line to the list; the line's row.
    int AddEntry(AddressEntry entry);

    QListWidget* AddressList;   // 320
    QPushButton* DeleteButton;  // 308
    std::vector<AddressEntry> Addresses;
    std::string AddressFileName;
};
