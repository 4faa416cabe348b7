/*
 * Builds the search dialog and turns the state of its controls into a find::SearchQuery. The
 * constructor fills the controls from an earlier query, and Query reads them back. Archived has to
 * be asked separately, since the query alone gives area -1 both for all areas and for the archive.
 * CanClose judges the result of the same Query the caller reads, so what passes is what is
 * searched.
 */
#include "browse/FindDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kNoTextString = 1816;
constexpr int kNoFieldString = 1817;
constexpr int kTextLength = 255;

// The parent given here owns the control and deletes it. For radio buttons it also forms the group
// in which one choice excludes the others.
template <typename Control>
Control* Make(const QString& text, int id, QWidget* parent) {
    auto* control = new Control(text, parent);
    ui::SetControlId(control, id);
    return control;
}

}  // namespace

FindDlg::FindDlg(QWidget* parent, const find::SearchQuery& initial, int area, const QString& areaName)
    : TCDialog(parent), area_(area) {
    setWindowTitle(ui::Text("Find Messages"));
    text_ = new QLineEdit(QString::fromStdString(initial.text), this);
    text_->setMaxLength(kTextLength);
    text_->setMinimumWidth(260);
    ui::SetControlId(text_, kTextId);

    auto* fields = new QGroupBox(ui::Text("Look In"), this);
    from_ = Make<QCheckBox>(ui::Text("&From"), kFromId, fields);
    to_ = Make<QCheckBox>(ui::Text("&To"), kToId, fields);
    subject_ = Make<QCheckBox>(ui::Text("&Subject"), kSubjectId, fields);
    messageText_ = Make<QCheckBox>(ui::Text("Message Te&xt"), kMessageTextId, fields);
    from_->setChecked(initial.inFrom);
    to_->setChecked(initial.inTo);
    subject_->setChecked(initial.inSubject);
    messageText_->setChecked(initial.inText);
    auto* fieldLayout = new QHBoxLayout(fields);
    for (QCheckBox* box : {from_, to_, subject_, messageText_}) fieldLayout->addWidget(box);

    auto* scope = new QGroupBox(ui::Text("Search"), this);
    selectedArea_ = Make<QRadioButton>(
        area >= 0 ? ui::Text("The &Area %1").arg(areaName) : ui::Text("The Selected &Area"),
        kSelectedAreaId, scope);
    allAreas_ = Make<QRadioButton>(ui::Text("A&ll Areas"), kAllAreasId, scope);
    archived_ = Make<QRadioButton>(ui::Text("Every Archi&ved Packet"), kArchivedId, scope);
    // The selected area is preset only if there is one now and the earlier query was limited to
    // one. A query for area 3 reopened with area 5 selected presets area 5; after a search of all
    // areas or the archive, All Areas is preset.
    selectedArea_->setEnabled(area >= 0);
    (area >= 0 && initial.area >= 0 ? selectedArea_ : allAreas_)->setChecked(true);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(selectedArea_);
    scopeLayout->addWidget(allAreas_);
    scopeLayout->addWidget(archived_);

    matchCase_ = Make<QCheckBox>(ui::Text("&Match Case"), kMatchCaseId, this);
    matchCase_->setChecked(initial.matchCase);

    auto* form = new QFormLayout;
    form->addRow(ui::Text("Fi&nd:"), text_);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(fields);
    left->addWidget(scope);
    left->addWidget(matchCase_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Vertical), 0, Qt::AlignTop);
}

find::SearchQuery FindDlg::Query() const {
    find::SearchQuery query;
    // Stored as UTF-8, which is how the search messages turn it back into a QString.
    query.text = text_->text().toStdString();
    query.inFrom = from_->isChecked();
    query.inTo = to_->isChecked();
    query.inSubject = subject_->isChecked();
    query.inText = messageText_->isChecked();
    query.matchCase = matchCase_->isChecked();
    // The area is the one given to the constructor, so a change of the active window does not
    // alter it.
    query.area = selectedArea_->isChecked() ? area_ : -1;
    return query;
}

bool FindDlg::Archived() const { return archived_->isChecked(); }

bool FindDlg::CanClose() {
    const find::SearchQuery query = Query();
    // The text is checked first, so with neither text nor field the message is about the text.
    // Zero means no problem.
    const int problem = query.text.empty()                                                       ? kNoTextString
                        : !(query.inFrom || query.inTo || query.inSubject || query.inText) ? kNoFieldString
                                                                                             : 0;
    if (problem == 0) return true;
    ui::MessageBox(this, resources::LoadString(problem), ui::Text("Find Messages"), ui::Icon::Exclamation,
                   ui::Buttons::Ok);
    return false;
}
