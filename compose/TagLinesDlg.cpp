/*
 * Lets the user edit the list of tag lines and choose between a fixed default and a random one.
 * SetupWindow loads the file and the settings into the controls; after that the handlers change
 * only the controls and DefaultTag, and nothing is stored until CanClose writes the file and then
 * the settings. Code that changes the list does so with its signals blocked, so EvTagSelChange
 * answers the user's own selections and SelectRow has to set the Delete button itself.
 */
#include "compose/TagLinesDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "compose/DialogTexts.h"
#include "compose/SortedEntries.h"
#include "compose/TagLineFile.h"
#include "platform/Settings.h"
#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kTagLength = static_cast<int>(compose::kTagLineLength);
constexpr int kDeleteQuestionString = 319;
constexpr int kNoSelectionString = 320;
constexpr int kDefaultSetString = 321;
// Controls.
constexpr int kNewTagEditId = 301;
constexpr int kAddButtonId = 307;
constexpr int kDeleteButtonId = 308;
constexpr int kSetDefaultButtonId = 309;
constexpr int kDefaultTagTextId = 314;
constexpr int kTagListId = 320;
constexpr int kChoiceGroupId = 321;
constexpr int kUseDefaultRadioId = 322;
constexpr int kRandomRadioId = 323;

}  // namespace

TagLinesDlg::TagLinesDlg(QWidget* parent) : TCDialog(parent) {
    setWindowTitle(ui::Text("Tag Lines"));

    auto* existing = new QGroupBox(ui::Text("E&xisting Tags"), this);
    TagList = new QListWidget(existing);
    TagList->setAccessibleName(ui::Text("Tag Lines"));
    TagList->setSelectionMode(QAbstractItemView::SingleSelection);
    TagList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The fixed size gives way when Room() is small: with a width of 700 the list asks for 420
    // instead of 460.
    TagList->setMinimumSize(std::min(460, Room().width() * 6 / 10), std::min(160, Room().height() / 5));
    ui::SetControlId(TagList, kTagListId);
    DeleteButton = ui::MakeButton(existing, ui::Text("&Delete"), kDeleteButtonId);
    auto* existingLayout = new QVBoxLayout(existing);
    existingLayout->addWidget(TagList, 1);
    existingLayout->addWidget(DeleteButton, 0, Qt::AlignLeft);

    auto* defaultGroup = new QGroupBox(ui::Text("Default Tag Line"), this);
    DefaultTagText = new QLabel(defaultGroup);
    DefaultTagText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A tag line may contain characters that look like markup; as plain text they are shown just
    // as typed.
    DefaultTagText->setTextFormat(Qt::PlainText);
    // Keeps the frame one text line high while there is no default to show.
    DefaultTagText->setMinimumHeight(DefaultTagText->fontMetrics().height() + 6);
    ui::SetControlId(DefaultTagText, kDefaultTagTextId);
    (new QVBoxLayout(defaultGroup))->addWidget(DefaultTagText);

    auto* newGroup = new QGroupBox(ui::Text("&New Tag Line"), this);
    NewTagEdit = new QLineEdit(newGroup);
    NewTagEdit->setMaxLength(kTagLength);
    ui::SetControlId(NewTagEdit, kNewTagEditId);
    AddButton = ui::MakeButton(newGroup, ui::Text("&Add"), kAddButtonId);
    auto* newLayout = new QHBoxLayout(newGroup);
    newLayout->addWidget(NewTagEdit, 1);
    newLayout->addWidget(AddButton);

    ChoiceGroup = new QGroupBox(this);
    ui::SetControlId(ChoiceGroup, kChoiceGroupId);
    UseDefaultRadio = new QRadioButton(ui::Text("&Use a Default Tag Line"), ChoiceGroup);
    ui::SetControlId(UseDefaultRadio, kUseDefaultRadioId);
    RandomRadio = new QRadioButton(ui::Text("&Randomly Select a tag Line"), ChoiceGroup);
    ui::SetControlId(RandomRadio, kRandomRadioId);
    SetDefaultButton = ui::MakeButton(ChoiceGroup, ui::Text("&Set Default"), kSetDefaultButtonId);
    auto* choiceLayout = new QHBoxLayout(ChoiceGroup);
    auto* radios = new QVBoxLayout;
    radios->addWidget(UseDefaultRadio);
    radios->addWidget(RandomRadio);
    choiceLayout->addLayout(radios, 1);
    choiceLayout->addWidget(SetDefaultButton, 0, Qt::AlignVCenter);

    QPushButton* done = ui::MakeButton(this, ui::Text("D&one"), kOk);
    done->setDefault(true);
    // The focus starts on Done, so that no line of the list looks chosen before the user chooses one.
    done->setFocus();
    QPushButton* help = MakeHelpButton(this, kHelpContext);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(done);
    buttons->addWidget(help);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(existing, 1);
    left->addWidget(defaultGroup);
    left->addWidget(newGroup);
    left->addWidget(ChoiceGroup);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(done, &QPushButton::clicked, this, &TagLinesDlg::accept);
    connect(AddButton, &QPushButton::clicked, this, &TagLinesDlg::CmAdd);
    connect(DeleteButton, &QPushButton::clicked, this, &TagLinesDlg::CmDelete);
    connect(SetDefaultButton, &QPushButton::clicked, this, &TagLinesDlg::CmSetDefault);
    // A click on the line already selected selects it again.
    connect(TagList, &QListWidget::itemSelectionChanged, this, &TagLinesDlg::EvTagSelChange);
    connect(TagList, &QListWidget::itemPressed, this, &TagLinesDlg::EvTagSelChange);
    // The filter sees a key before the line edit does, so Enter can be taken there before it
    // reaches the dialog's default button.
    NewTagEdit->installEventFilter(this);
}

bool TagLinesDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter in "New Tag Line" adds the line instead of pressing Done.
    if (watched == NewTagEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmAdd();
            return true;
        }
    }
    return TCDialog::eventFilter(watched, event);
}

// Selects `row`, or nothing when it is negative. The signals are blocked because even clearing the
// selection would reach EvTagSelChange, which enables both Delete and Set Default.
void TagLinesDlg::SelectRow(int row) {
    {
        const QSignalBlocker quiet(TagList);
        TagList->clearSelection();
        TagList->setCurrentRow(row, row < 0 ? QItemSelectionModel::Clear : QItemSelectionModel::ClearAndSelect);
    }
    DeleteButton->setEnabled(row >= 0);
}

void TagLinesDlg::SetupWindow() {
    DeleteButton->setEnabled(false);
    // The path is kept for the life of the dialog, so CanClose writes back to the file that was
    // read here.
    TagFileName = settings::Read(settings::TagFile);
    {
        const QSignalBlocker quiet(TagList);
        for (const std::string& line : compose::ReadTagLineFile(TagFileName)) {
            compose::AddSorted(TagList, QString::fromStdString(line));
        }
    }
    SelectRow(-1);
    // In random mode no default is shown, and Set Default stays off until the user selects a line
    // or adds one.
    if (settings::Read(settings::UseRandomTags) == 1) {
        SetDefaultButton->setEnabled(false);
        RandomRadio->setChecked(true);
        DefaultTag.clear();
        DefaultTagText->clear();
        return;
    }
    DefaultTag = QString::fromStdString(settings::Read(settings::DefaultTag)).left(kTagLength);
    if (!DefaultTag.isEmpty()) {
        // The whole text must match, case included, unlike the prefix search the compose dialog
        // uses. When no row matches, none is selected, but the default is still shown below and
        // kept.
        for (int row = 0; row < TagList->count(); ++row) {
            if (TagList->item(row)->text() == DefaultTag) {
                SelectRow(row);
                break;
            }
        }
    }
    DefaultTagText->setText(DefaultTag);
    SetDefaultButton->setEnabled(true);
    UseDefaultRadio->setChecked(true);
}

void TagLinesDlg::CmAdd() {
    const QString text = NewTagEdit->text().left(kTagLength);
    // Only an empty text is refused; blanks count as text and are not trimmed.
    if (text.isEmpty()) {
        ui::MessageBox(this, ui::Text("No new tag line to add"), ui::Text("Data Entry Error"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    int row;
    {
        const QSignalBlocker quiet(TagList);
        row = compose::AddSorted(TagList, text);
    }
    // The new line is selected at once, so Set Default can follow directly. That button is enabled
    // by hand below, because the blocked signals keep EvTagSelChange from doing it.
    SelectRow(row);
    SetDefaultButton->setEnabled(true);
    NewTagEdit->clear();
}

void TagLinesDlg::CmDelete() {
    const ui::Answer answer = ui::MessageBox(this, resources::LoadString(kDeleteQuestionString),
                                             ui::Text("Delete Tag"), ui::Icon::Question, ui::Buttons::YesNo);
    if (answer != ui::Answer::Yes) return;
    const QList<QListWidgetItem*> selected = TagList->selectedItems();
    // EvTagSelChange enables Delete without looking at the selection, so the list can be empty
    // here; front() below needs at least one item.
    if (selected.isEmpty()) return;
    {
        const QSignalBlocker quiet(TagList);
        // takeItem removes the row but leaves the item to the caller, who must delete it.
        delete TagList->takeItem(TagList->row(selected.front()));
    }
    // The view can make a neighbouring row current when the current one goes. Clearing that means
    // another Delete needs a new choice by the user.
    SelectRow(-1);
}

void TagLinesDlg::CmSetDefault() {
    const QList<QListWidgetItem*> selected = TagList->selectedItems();
    if (selected.isEmpty()) {
        ui::MessageBox(this, resources::LoadString(kNoSelectionString), ui::Text("No Tag Line Selected"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    // The radio button is switched as well, because CanClose saves DefaultTag only in default
    // mode; in random mode the choice made here would be dropped.
    UseDefaultRadio->setChecked(true);
    DefaultTag = selected.front()->text().left(kTagLength);
    DefaultTagText->setText(DefaultTag);
    ui::MessageBox(this, compose::FormatString(kDefaultSetString, {DefaultTag}), ui::Text("Default Tag Set"),
                   ui::Icon::Information, ui::Buttons::Ok);
}

void TagLinesDlg::EvTagSelChange() {
    SetDefaultButton->setEnabled(true);
    DeleteButton->setEnabled(true);
}

// The file goes first and the settings follow only when it was written. On a failure the dialog
// stays open with its list intact and the settings unchanged, so the user can try again.
bool TagLinesDlg::CanClose() {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(TagList->count()));
    // The lines are taken in list order, so the file comes out sorted whatever order it had
    // before. It is written even when nothing was changed.
    for (int row = 0; row < TagList->count(); ++row) lines.push_back(TagList->item(row)->text().toStdString());
    const platform::Status written = compose::WriteTagLineFile(TagFileName, lines);
    if (!written) {
        compose::ReportWriteFailure(this, ui::Text("The tag lines"), written);
        return false;
    }
    settings::Write(settings::TagFile, TagFileName);
    if (UseDefaultRadio->isChecked()) {
        settings::Write(settings::UseRandomTags, 0);
        settings::Write(settings::DefaultTag, DefaultTag.toStdString());
    } else {
        settings::Write(settings::UseRandomTags, 1);
        // Random mode stores an empty default, so a later return to a fixed tag line means
        // choosing it again with Set Default.
        settings::Write(settings::DefaultTag, "");
    }
    return true;
}
