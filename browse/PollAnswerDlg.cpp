/*
 * Builds the dialog for answering a poll and keeps its boxes in step with what is checked. The
 * constructor makes one box for each answer, and every toggle runs Follow, which sets what can
 * still be checked and whether OK can be pressed. Chosen reads the boxes themselves, so no
 * separate record of the choice can go stale.
 */
#include "browse/PollAnswerDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "browse/PollText.h"
#include "packet/Voting.h"
#include "ui/Text.h"

PollAnswerDlg::PollAnswerDlg(QWidget* parent, const packet::Poll& poll)
    : QDialog(parent),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      most_(std::max(poll.maxVotes, 1)) {
    setWindowTitle(ui::Text("Answer Poll"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(QString::fromStdString(browse::PollField(poll, poll.subject)), this);
    question->setWordWrap(true);
    layout->addWidget(question);
    layout->addWidget(new QLabel(
        most_ == 1 ? ui::Text("Choose one answer:") : ui::Text("Choose up to %1 answers:").arg(most_), this));
    auto* group = new QButtonGroup(this);
    group->setExclusive(most_ == 1);
    for (std::size_t i = 0; i < poll.answers.size(); ++i) {
        const QString text =
            QStringLiteral("&%1. ").arg(i + 1) + QString::fromStdString(browse::PollField(poll, poll.answers[i]));
        QAbstractButton* box = most_ == 1 ? static_cast<QAbstractButton*>(new QRadioButton(text, this))
                                          : static_cast<QAbstractButton*>(new QCheckBox(text, this));
        // Kept even for an empty answer, so that an index means the same answer in boxes_,
        // offered_ and poll.answers.
        offered_.push_back(!poll.answers[i].empty());  // else a gap in the answers' numbers
        box->setEnabled(offered_.back());
        group->addButton(box);
        layout->addWidget(box);
        boxes_.push_back(box);
        connect(box, &QAbstractButton::toggled, this, &PollAnswerDlg::Follow);
    }
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Nothing is checked yet, so this first call disables OK.
    Follow();
}

std::vector<int> PollAnswerDlg::Chosen() const {
    std::vector<int> chosen;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (boxes_[i]->isChecked()) chosen.push_back(static_cast<int>(i));
    }
    return chosen;
}

void PollAnswerDlg::Follow() {
    const int checked = static_cast<int>(Chosen().size());
    // With a most of 2, checking a second box disables the unchecked ones, and unchecking one
    // frees them again, except the gaps. Radio buttons need none of this, as their group is
    // exclusive.
    if (most_ > 1) {
        // At the most allowed, only a checked box can change.
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (!boxes_[i]->isChecked()) boxes_[i]->setEnabled(checked < most_ && offered_[i]);
        }
    }
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(checked > 0);
}
