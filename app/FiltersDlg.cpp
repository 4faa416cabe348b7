/*
 * Edits a copy of the filter rules in a dialog and hands it back to the archive after OK. Row n of
 * the list stands for rules_[n], so both are added to and removed from together, and shown_ is the
 * index of the rule the fields belong to, or -1 for none. A change in a field goes through
 * KeepEdits into the rule and its row, then through ShowReason, which checks the stored rule. A
 * change of row goes through SelectRule, which stores the old rule before ShowRule fills the
 * fields with the new one. EditFilters surrounds this with reading, writing and the model's
 * update.
 */
#include "app/FiltersDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "archive/Archive.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "platform/Cp437.h"
#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace {

// kListColumns comes last and so equals the number of columns, 4. The header labels in the
// constructor must keep this order.
enum ListColumn { kActionColumn, kFieldColumn, kPatternColumn, kBoardColumn, kListColumns };

QString Q(const std::string& text) { return QString::fromStdString(text); }

// In the order of archive::FilterField and archive::FilterAction.
QStringList FieldNames() { return {ui::Text("From"), ui::Text("Subject"), ui::Text("Text")}; }
QStringList ActionNames() { return {ui::Text("Hide"), ui::Text("Mark")}; }
// Doubles as a marker: KeepEdits turns this text back into an empty board, so the combo box and
// the comparison must use the same string.
QString AllBoards() { return ui::Text("All boards"); }

// Returns the widget with its own type, so that a member can be created and given its id in one
// initializer.
template <typename Widget>
Widget* Control(Widget* widget, int id) {
    ui::SetControlId(widget, id);
    return widget;
}

}  // namespace

// The widgets start without a parent; the layouts set on the dialog below take them over, and the
// dialog then deletes them.
FiltersDlg::FiltersDlg(QWidget* parent, std::vector<archive::FilterRule> rules, const std::vector<std::string>& boards)
    : TCDialog(parent),
      rules_(std::move(rules)),
      list_(Control(new QTreeWidget, kListId)),
      board_(Control(new QComboBox, kBoardId)),
      field_(Control(new QComboBox, kFieldId)),
      pattern_(Control(new QLineEdit, kPatternId)),
      regex_(Control(new QCheckBox(ui::Text("&Regular expression")), kRegexId)),
      action_(Control(new QComboBox, kActionId)),
      reason_(Control(new QLabel, kReasonId)),
      remove_(Control(new QPushButton(ui::Text("&Remove")), kRemoveId)) {
    setWindowTitle(ui::Text("Filters"));
    list_->setHeaderLabels({ui::Text("Action"), ui::Text("In"), ui::Text("Words or Expression"), ui::Text("Board")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAccessibleName(ui::Text("Filter rules"));
    // A third of the room, capped at 420: a width of 900 gives 300, and from 1260 on it stays 420.
    list_->setMinimumWidth(std::min(420, Room().width() / 3));
    list_->header()->setStretchLastSection(true);
    auto* add = Control(new QPushButton(ui::Text("&Add")), kAddId);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove_);
    listButtons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(list_, 1);
    left->addLayout(listButtons);

    // Editable, so a rule can name a board that is not offered. That is why KeepEdits reads the
    // text and not the index.
    board_->setEditable(true);
    board_->addItem(AllBoards());
    for (const std::string& board : boards) board_->addItem(Q(board));
    board_->setToolTip(ui::Text("A rule for one board holds only in that board's packets"));
    field_->addItems(FieldNames());
    action_->addItems(ActionNames());
    pattern_->setMinimumWidth(std::min(260, Room().width() / 4));
    pattern_->setPlaceholderText(ui::Text("words that must stand whole"));
    reason_->setWordWrap(true);
    reason_->setStyleSheet(QStringLiteral("color: #a33;"));
    auto* form = new QFormLayout;
    form->addRow(ui::Text("&Action:"), action_);
    form->addRow(ui::Text("&Look in:"), field_);
    form->addRow(ui::Text("&Words:"), pattern_);
    form->addRow(QString(), regex_);
    form->addRow(QString(), reason_);
    form->addRow(ui::Text("&Board:"), board_);
    auto* note = new QLabel(ui::Text("Hidden messages leave the message lists; the area list counts them on "
                                     "the line \"Hidden by filter\", which lists them. Marked messages stand "
                                     "out in the lists."));
    note->setWordWrap(true);
    form->addRow(note);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(form);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Vertical), 0, Qt::AlignTop);

    // Runs before the signals are connected. The item has to be in the list before ShowLine, which
    // does nothing for a row without one.
    for (std::size_t row = 0; row < rules_.size(); ++row) {
        list_->addTopLevelItem(new QTreeWidgetItem(kListColumns));
        ShowLine(static_cast<int>(row));
    }
    // Stops before the last column, which takes up the remaining width by itself.
    for (int column = 0; column + 1 < kListColumns; ++column) list_->resizeColumnToContents(column);
    // The item is null when the list has no current row left; -1 then empties and disables the
    // fields.
    connect(list_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { SelectRule(item != nullptr ? list_->indexOfTopLevelItem(item) : -1); });
    connect(add, &QPushButton::clicked, this, &FiltersDlg::AddRule);
    connect(remove_, &QPushButton::clicked, this, &FiltersDlg::RemoveRule);
    // KeepEdits must come first, since ShowReason checks the rule in rules_ and not the fields.
    const auto edited = [this] {
        KeepEdits();
        ShowReason();
    };
    // textEdited comes from typing alone, but the signals below also fire when code sets a value.
    // ShowRule holds shown_ at -1 against those.
    connect(pattern_, &QLineEdit::textEdited, this, edited);
    connect(regex_, &QCheckBox::toggled, this, edited);
    connect(field_, &QComboBox::currentIndexChanged, this, edited);
    connect(action_, &QComboBox::currentIndexChanged, this, edited);
    connect(board_, &QComboBox::currentTextChanged, this, edited);
    if (!rules_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
    // An empty list sends no change of row, so this call is what disables the fields when there
    // are no rules.
    ShowRule(rules_.empty() ? -1 : 0);
}

// Rewrites one row from its rule. The enum values serve as indexes into the name lists, so a new
// field or action needs its name at the same position.
void FiltersDlg::ShowLine(int row) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    if (item == nullptr || row >= static_cast<int>(rules_.size())) return;
    const archive::FilterRule& rule = rules_[static_cast<std::size_t>(row)];
    item->setText(kActionColumn, ActionNames()[static_cast<int>(rule.action)]);
    item->setText(kFieldColumn, FieldNames()[static_cast<int>(rule.field)]);
    // The slashes are for display: the expression ab+c is listed as /ab+c/ but stored without
    // them.
    item->setText(kPatternColumn, rule.regex ? u'/' + Q(rule.pattern) + u'/' : Q(rule.pattern));
    item->setText(kBoardColumn, rule.board.empty() ? AllBoards() : Q(rule.board));
}

// Does nothing while shown_ is -1, which lets the other methods fill the fields or drop a rule
// without writing stale text into rules_.
void FiltersDlg::KeepEdits() {
    if (shown_ < 0 || shown_ >= static_cast<int>(rules_.size())) return;
    archive::FilterRule& rule = rules_[static_cast<std::size_t>(shown_)];
    const QString board = board_->currentText().trimmed();
    rule.board = board.isEmpty() || board == AllBoards() ? std::string() : board.toStdString();
    // A combo box without a selection reports -1; it is raised to 0, the first entry, to keep the
    // cast within the enum.
    rule.field = static_cast<archive::FilterField>(std::max(field_->currentIndex(), 0));
    rule.pattern = pattern_->text().toStdString();
    rule.regex = regex_->isChecked();
    rule.action = static_cast<archive::FilterAction>(std::max(action_->currentIndex(), 0));
    ShowLine(shown_);
}

void FiltersDlg::ShowRule(int row) {
    shown_ = -1;  // the fields' signals change no rule while they are filled
    const bool any = row >= 0 && row < static_cast<int>(rules_.size());
    // Without a valid row the fields show the values of a default rule and are disabled below.
    const archive::FilterRule rule = any ? rules_[static_cast<std::size_t>(row)] : archive::FilterRule{};
    action_->setCurrentIndex(static_cast<int>(rule.action));
    field_->setCurrentIndex(static_cast<int>(rule.field));
    pattern_->setText(Q(rule.pattern));
    regex_->setChecked(rule.regex);
    board_->setCurrentText(rule.board.empty() ? AllBoards() : Q(rule.board));
    for (QWidget* field : std::initializer_list<QWidget*>{action_, field_, pattern_, regex_, board_, remove_}) {
        field->setEnabled(any);
    }
    // Set after the last field is filled; from here on, edits reach the rule again.
    shown_ = any ? row : -1;
    ShowReason();
}

void FiltersDlg::ShowReason() {
    QString reason;
    // An empty pattern gets no message here, so a newly added rule does not open with a complaint.
    // CanClose still checks it.
    if (shown_ >= 0 && !rules_[static_cast<std::size_t>(shown_)].pattern.empty()) {
        const platform::Status checked = archive::CheckRule(rules_[static_cast<std::size_t>(shown_)]);
        if (!checked) reason = Q(checked.message());
    }
    reason_->setText(reason);
    reason_->setVisible(!reason.isEmpty());
}

// The order matters: KeepEdits writes to the rule in shown_, which ShowRule then changes.
void FiltersDlg::SelectRule(int row) {
    KeepEdits();
    ShowRule(row);
}

void FiltersDlg::AddRule() {
    KeepEdits();
    rules_.push_back({});
    list_->addTopLevelItem(new QTreeWidgetItem(kListColumns));
    const int row = static_cast<int>(rules_.size()) - 1;
    ShowLine(row);
    // Making the row current runs SelectRule through the signal, which fills the fields. With two
    // rules before, the new one is row 2, and both the rule and the item must exist by now.
    list_->setCurrentItem(list_->topLevelItem(row));
    pattern_->setFocus();
}

void FiltersDlg::RemoveRule() {
    const int row = shown_;
    if (row < 0) return;
    shown_ = -1;  // the edits of the rule that goes are not kept
    rules_.erase(rules_.begin() + row);
    // takeTopLevelItem gives up ownership, hence the delete. It can also change the current row
    // and so run SelectRule, when the rule is already gone from rules_.
    delete list_->takeTopLevelItem(row);
    QTreeWidgetItem* current = list_->currentItem();
    // The index is taken again after the removal, because one reported during it may still have
    // counted the removed row.
    ShowRule(current != nullptr ? list_->indexOfTopLevelItem(current) : -1);
}

// Stops at the first rule that fails and selects it, so the fields show the rule the box speaks
// of. Returning false keeps the dialog open.
bool FiltersDlg::CanClose() {
    KeepEdits();
    for (std::size_t row = 0; row < rules_.size(); ++row) {
        const platform::Status checked = archive::CheckRule(rules_[row]);
        if (checked) continue;
        list_->setCurrentItem(list_->topLevelItem(static_cast<int>(row)));
        ui::MessageBox(this, ui::Text("This rule cannot be kept: %1.").arg(Q(checked.message())), ui::Text("Filters"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        pattern_->setFocus();
        return false;
    }
    return true;
}

namespace app {

void EditFilters(QWidget* parent, model::PacketModel& model) {
    archive::Archive archive;
    platform::Status status = archive.Open(archive::DefaultPath());
    // Each step runs if the one before succeeded and otherwise passes its status on. A failed Open
    // thus reaches boards through rules, and one test below covers all three.
    platform::Result<std::vector<archive::FilterRule>> rules =
        status ? archive.Filters() : platform::Result<std::vector<archive::FilterRule>>(status);
    platform::Result<std::vector<std::string>> boards =
        rules ? archive.Boards() : platform::Result<std::vector<std::string>>(rules.status());
    if (!boards) {
        ui::MessageBox(parent, ui::Text("The filter rules could not be read: %1").arg(Q(boards.status().message())),
                       ui::Text("Filters"), ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    // The open packet's board first among the boards, archived yet or not.
    std::vector<std::string> offered = boards.value();
    if (const packet::MessageData* packet = model.Packet()) {
        const std::string open = platform::DecodeCp437(packet->GetBbsId());
        // Removed first and then put in front, so that it appears once: with A and B offered and B
        // open, the list becomes B, A.
        offered.erase(std::remove(offered.begin(), offered.end(), open), offered.end());
        if (!open.empty()) offered.insert(offered.begin(), open);
    }
    FiltersDlg dialog(parent, std::move(rules.value()), offered);
    // Anything but OK ends here with the archive as it was, since the dialog worked on its own
    // rules.
    if (ui::RunDialog(dialog) != TCDialog::kOk) return;
    if (status = archive.KeepFilters(dialog.Rules()); !status) {
        ui::MessageBox(parent, ui::Text("The filter rules could not be kept: %1").arg(Q(status.message())),
                       ui::Text("Filters"), ui::Icon::Exclamation, ui::Buttons::Ok);
    }
    model.ChangeFilter();
}

}  // namespace app
