/*
 * Fills an editable combo box with tag lines and decides which one a message starts with. Load
 * must run before StartAttach: it adds the file's lines and lets Choose pick one, and StartAttach
 * then overrides that pick when KeepEdited has stored a reply's own state. What the box shows at
 * the end, picked or typed, is what SelectedTagLine returns.
 */
#include "compose/TagLinePart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "compose/SortedEntries.h"
#include "compose/TagLineFile.h"
#include "platform/Settings.h"
#include "ui/ControlId.h"
#include "ui/Text.h"

namespace {

constexpr int kTagLength = static_cast<int>(compose::kTagLineLength);
constexpr int kTagComboId = 314;
constexpr int kAttachCheckId = 326;
constexpr const char kDefaultTag[] = "Zyv QWK Mail Reader";

}  // namespace

TagLinePart::TagLinePart(QGroupBox* group) {
    tagCombo_ = new QComboBox(group);
    tagCombo_->setEditable(true);
    tagCombo_->lineEdit()->setAccessibleName(ui::Text("Tag Line"));
    tagCombo_->setInsertPolicy(QComboBox::NoInsert);
    tagCombo_->lineEdit()->setMaxLength(kTagLength);
    tagCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    tagCombo_->setMinimumContentsLength(40);
    ui::SetControlId(tagCombo_, kTagComboId);
    attachCheck_ = new QCheckBox(ui::Text("Attac&h"), group);
    ui::SetControlId(attachCheck_, kAttachCheckId);
    auto* tagLayout = new QHBoxLayout(group);
    tagLayout->addWidget(tagCombo_, 1);
    tagLayout->addWidget(attachCheck_);
}

int TagLinePart::RandomTagIndex(int count, int r) {
    if (count <= 0) return -1;
    // r is below 32768, so the result stays below count: 10 entries and r = 32767 give 327670 /
    // 32768 = 9. The product is formed in 64 bits so that a large count cannot overflow it.
    return static_cast<int>(static_cast<std::int64_t>(count) * r / 32768);
}

void TagLinePart::Load() {
    for (const std::string& line : compose::ReadTagLineFile(settings::Read(settings::TagFile))) {
        compose::AddSorted(tagCombo_, QString::fromStdString(line));
    }
    // A combo box makes the first entry it receives current by itself; this undoes that.
    tagCombo_->setCurrentIndex(-1);
    Choose();
}

void TagLinePart::Choose() {
    int chosen = -1;
    if (settings::Read(settings::UseRandomTags) == 1) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        // The mask keeps r in the range 0 to 32767 that RandomTagIndex expects, however large
        // RAND_MAX is.
        chosen = RandomTagIndex(tagCombo_->count(), std::rand() & 0x7FFF);
    } else {
        const QString wanted = QString::fromStdString(settings::Read(settings::DefaultTag, kDefaultTag)).left(kTagLength);
        // A prefix is enough, so a default of "Read" also finds "Reading is fun". Every text
        // begins with an empty one, so without the check an empty default would pick the first
        // row.
        if (!wanted.isEmpty()) chosen = compose::FindPrefix(*tagCombo_->model(), wanted);
    }
    tagCombo_->setCurrentIndex(chosen);
}

void TagLinePart::StartAttach() {
    attachCheck_->setChecked(true);
    if (edited_) Restore(edited_->first, edited_->second);
}

void TagLinePart::Restore(bool signature, const QString& tagLine) {
    attachCheck_->setChecked(signature);
    if (tagLine.isEmpty()) {
        tagCombo_->setCurrentIndex(-1);
        return;
    }
    // Case counts here, so a saved line that differs from an entry only in case gets a row of its
    // own.
    int row = tagCombo_->findText(tagLine, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0) row = compose::AddSorted(tagCombo_, tagLine);  // offered for this message only
    tagCombo_->setCurrentIndex(row);
}

QString TagLinePart::SelectedTagLine() const {
    // An entry of the list, or a line the user typed into the box.
    const QString typed = tagCombo_->currentText().trimmed();
    return typed.left(kTagLength);
}

bool TagLinePart::Attached() const { return attachCheck_->isChecked(); }
