#pragma once
// PollAnswerDlg: the answers of a poll to choose from, each a box to check
// (one to pick where a ballot chooses one answer), no more than the poll
// allows: once that many are checked the others wait. OK takes one answer at
// least.
#include <QDialog>
#include <vector>

class QAbstractButton;
class QDialogButtonBox;

namespace packet {
struct Poll;
}

class PollAnswerDlg : public QDialog {
    Q_OBJECT
public:
    PollAnswerDlg(QWidget* parent, const packet::Poll& poll);

    // The answers checked, counted from 0.
    std::vector<int> Chosen() const;
    // The box of answer `answer` (counted from 0).
    QAbstractButton* AnswerBox(int answer) const { return boxes_[static_cast<std::size_t>(answer)]; }
    QDialogButtonBox* ButtonBox() const { return buttons_; }

private:
    void Follow();

    std::vector<QAbstractButton*> boxes_;
    std::vector<bool> offered_;  // the poll has that answer
    QDialogButtonBox* buttons_;
    int most_;
};
