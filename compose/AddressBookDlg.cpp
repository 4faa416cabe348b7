/*
 * Keeps the address book in two forms: a sorted list of text lines for the user and the vector
 * Addresses in file order. SetupWindow fills both from the address file, CmAdd and CmDelete change
 * both, and CanClose writes the vector back. A list row is therefore no index into Addresses, and
 * a deletion finds its entry by value. The list's signals are blocked around changes made by code,
 * so that Delete is enabled by the user's own selection or by a finished CmAdd.
 */
#include "compose/AddressBookDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "compose/AddAddressDlg.h"
#include "compose/AddressFile.h"
#include "compose/DataFile.h"
#include "compose/DialogTexts.h"
#include "compose/SortedEntries.h"
#include "ui/TabbedLineDelegate.h"
#include "platform/Settings.h"
#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kDeleteQuestionString = 302;
constexpr int kDeleteCaptionString = 303;
constexpr int kLimitString = 324;
constexpr int kLimitCaptionString = 325;
constexpr int kAddButtonId = 307;
constexpr int kDeleteButtonId = 308;
constexpr int kAddressListId = 320;
// The longest part of a list line that CmDelete takes apart.
constexpr int kLineLength = 199;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

const QList<int>& AddressBookDlg::TabStops() {
    static const QList<int> stops{120, 150, 200};
    return stops;
}

// CmDelete takes this text apart again, so the comma without a blank and the single TAB must stay
// as they are there: "Smith", "John" gives "Smith,John", then a TAB and the address.
QString AddressBookDlg::ListLine(const AddressEntry& entry) {
    // An entry with a last name only ("All") shows without a trailing comma.
    const QString name = entry.FirstName.empty() ? Text(entry.LastName) : Text(entry.LastName) + ',' + Text(entry.FirstName);
    return name + '\t' + Text(entry.EMail);
}

AddressBookDlg::AddressBookDlg(QWidget* parent) : TCDialog(parent) {
    setWindowTitle(ui::Text("E-Mail Addresses"));

    AddressList = new QListWidget(this);
    AddressList->setAccessibleName(ui::Text("E-Mail Addresses"));
    AddressList->setSelectionMode(QAbstractItemView::SingleSelection);
    AddressList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AddressList->setItemDelegate(new ui::TabbedLineDelegate(TabStops(), AddressList));
    ui::SetControlId(AddressList, kAddressListId);
    // The first tab stop in pixels is the width of the name column. The list's minimum width and
    // the Name heading both follow from it, so a change in TabStops moves them together.
    const int nameColumn = qRound(ui::DialogUnitsToPixels(TabStops().front()));
    AddressList->setMinimumSize(nameColumn * 2 + 24, 220);

    // The headings stand over the list's text: "E-Mail Address" at the first tab stop.
    auto* name = new QLabel(ui::Text("Name"), this);
    auto* eMail = new QLabel(ui::Text("&E-Mail Address"), this);
    eMail->setBuddy(AddressList);
    // Where an item's text begins inside the list: frame and item margin. It counts in both the
    // margin and the width of the Name label, so the address heading starts at textOrigin +
    // nameColumn, over the first tab stop.
    const int textOrigin = AddressList->frameWidth() + 2 +
                           AddressList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, AddressList) + 1;
    name->setContentsMargins(textOrigin, 0, 0, 0);
    name->setFixedWidth(textOrigin + nameColumn);
    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings->addWidget(name);
    headings->addWidget(eMail, 1);

    DeleteButton = ui::MakeButton(this, ui::Text("&Delete"), kDeleteButtonId);
    QPushButton* add = ui::MakeButton(this, ui::Text("&Add"), kAddButtonId);
    QPushButton* close = ui::MakeButton(this, ui::Text("&Close"), kOk);
    close->setDefault(true);
    // The focus starts on Close, so that no line of the list looks chosen before the user chooses one.
    close->setFocus();
    QPushButton* help = MakeHelpButton(this, kHelpContext);
    auto* buttons = new QVBoxLayout;
    // Moves the buttons down by the height of the headings, so that Close starts about level with
    // the list.
    buttons->addSpacing(name->sizeHint().height());
    QWidget* previous = AddressList;
    for (QPushButton* button : {close, add, DeleteButton, help}) {
        buttons->addWidget(button);
        setTabOrder(previous, button);
        previous = button;
    }
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addLayout(headings);
    left->addWidget(AddressList, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &AddressBookDlg::accept);
    connect(add, &QPushButton::clicked, this, &AddressBookDlg::CmAdd);
    connect(DeleteButton, &QPushButton::clicked, this, &AddressBookDlg::CmDelete);
    // A click on the line already selected selects it again.
    connect(AddressList, &QListWidget::itemSelectionChanged, this, &AddressBookDlg::EvAddressSelChange);
    connect(AddressList, &QListWidget::itemPressed, this, &AddressBookDlg::EvAddressSelChange);
}

// The line is made before the entry is moved into Addresses, since the move may leave its texts
// empty. Blocked signals keep an insertion from enabling Delete.
int AddressBookDlg::AddEntry(AddressEntry entry) {
    const QSignalBlocker quiet(AddressList);
    const int row = compose::AddSorted(AddressList, ListLine(entry));
    Addresses.push_back(std::move(entry));
    return row;
}

void AddressBookDlg::SetupWindow() {
    DeleteButton->setEnabled(false);
    Addresses.clear();
    AddressFileName = settings::Read(settings::AddressFile);
    for (AddressEntry& entry : compose::ReadAddressFile(AddressFileName)) AddEntry(std::move(entry));
    const QSignalBlocker quiet(AddressList);
    // Inserting lines can leave a current row; the window opens with none.
    AddressList->setCurrentRow(-1, QItemSelectionModel::Clear);
}

// A full book is refused before the entry dialog opens: with 199 entries one more can be added,
// with 200 the user sees the limit message instead.
void AddressBookDlg::CmAdd() {
    if (Addresses.size() >= compose::kMaxAddresses) {
        ui::MessageBox(this, resources::LoadString(kLimitString), resources::LoadString(kLimitCaptionString),
                       ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    AddressEntry entry;
    {
        AddAddressDlg dialog(this, &entry.LastName, &entry.FirstName, &entry.EMail);
        if (ui::RunDialog(dialog) != kOk) return;
    }
    // Taken before the move below, because the new row is then looked up by this text.
    const QString line = ListLine(entry);
    AddEntry(std::move(entry));
    const int row = compose::FindPrefix(*AddressList->model(), line);
    {
        const QSignalBlocker quiet(AddressList);
        AddressList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    // The selection was made with signals blocked, so EvAddressSelChange did not run.
    DeleteButton->setEnabled(true);
}

// Rebuilds the entry from the selected line, asks, then removes it from the list and from
// Addresses. "Smith,John" becomes "Smith", TAB, "John", which SplitAtTabs turns into last and
// first name; the address is what follows the line's own TAB.
void AddressBookDlg::CmDelete() {
    const QList<QListWidgetItem*> selected = AddressList->selectedItems();
    // The button stays enabled after a deletion although nothing is selected then.
    if (selected.isEmpty()) return;
    const QString line = selected.front()->text().left(kLineLength);
    const qsizetype tab = line.indexOf('\t');
    // Without a TAB the index is -1 and left() returns the whole line, so all of it counts as the
    // name.
    QString name = line.left(tab);
    name.replace(',', '\t');
    AddressEntry parts = compose::SplitAtTabs(name.toStdString());
    parts.EMail = tab < 0 ? std::string() : line.mid(tab + 1).toStdString();
    const QString question =
        compose::FormatString(kDeleteQuestionString, {Text(parts.LastName), Text(parts.FirstName), Text(parts.EMail)});
    if (ui::MessageBox(this, question, resources::LoadString(kDeleteCaptionString), ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes) {
        return;
    }
    {
        const QSignalBlocker quiet(AddressList);
        // takeItem hands the item over to the caller, hence the delete. The pointer in `selected`
        // is dead from here on.
        delete AddressList->takeItem(AddressList->row(selected.front()));
        AddressList->setCurrentRow(-1, QItemSelectionModel::Clear);
    }
    const auto found = std::find(Addresses.begin(), Addresses.end(), parts);
    if (found == Addresses.end()) return;
    // Fills the gap with the last entry: A, B, C, D without B becomes A, D, C. When the match is
    // the last entry itself, it is only popped, which avoids moving it onto itself.
    if (found != Addresses.end() - 1) *found = std::move(Addresses.back());
    Addresses.pop_back();
}

void AddressBookDlg::EvAddressSelChange() { DeleteButton->setEnabled(true); }

bool AddressBookDlg::CanClose() {
    // A file longer than the book keeps is kept whole before it is cut.
    std::size_t dropped = 0;
    // Has to run before the write, which replaces the file's content with Addresses. If keeping
    // the old file fails, nothing is written and the dialog stays open.
    platform::Status written = compose::KeepBeforeCutting(AddressFileName, compose::kMaxAddresses, &dropped);
    if (written) written = compose::WriteAddressFile(AddressFileName, Addresses);
    if (!written) {
        compose::ReportWriteFailure(this, ui::Text("The e-mail addresses"), written);
        return false;
    }
    if (dropped > 0) {
        ui::MessageBox(this,
                       ui::Text("The address file held %1 more entries than the %2 the address book keeps; "
                                      "they were dropped from %3. The whole file as it was is kept as %3~.")
                           .arg(dropped)
                           .arg(compose::kMaxAddresses)
                           .arg(QString::fromStdString(AddressFileName)),
                       ui::Text("Address File Cut"), ui::Icon::Information, ui::Buttons::Ok);
    }
    return true;
}
