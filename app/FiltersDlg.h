#pragma once
// FiltersDlg: the user's filter rules of "Options > Filters...". Each rule
// looks for words (whole, without regard to case) or a regular expression
// in a message's sender, subject or text, and hides or marks the messages
// it finds, on every board or on one. The list on the left holds the rules,
// the fields on the right edit the selected one; a pattern that is not a
// regular expression says why beside it. OK refuses while a rule cannot be
// kept (selecting it, with the reason); the rules are written to the
// archive only then (EditFilters), and the open packet's lists follow them.
#include <string>
#include <vector>

#include "archive/Filters.h"
#include "ui/TCDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace model {
class PacketModel;
}

class FiltersDlg : public TCDialog {
    Q_OBJECT
public:
    // Control ids.
    static constexpr int kListId = 1901;
    static constexpr int kBoardId = 1902;
    static constexpr int kFieldId = 1903;
    static constexpr int kPatternId = 1904;
    static constexpr int kRegexId = 1905;
    static constexpr int kActionId = 1906;
    static constexpr int kAddId = 1907;
    static constexpr int kRemoveId = 1908;
    static constexpr int kReasonId = 1909;
    static constexpr int kHelpContext = 32;

    // `boards`: the BBSIDs offered for a rule of one board.
    FiltersDlg(QWidget* parent, std::vector<archive::FilterRule> rules, const std::vector<std::string>& boards);

    // The rules as edited (valid once the dialog ended with OK); a new rule has id 0.
    const std::vector<archive::FilterRule>& Rules() const { return rules_; }

    void AddRule();
    void RemoveRule();
    void SelectRule(int row);

    QTreeWidget* List() const { return list_; }
    QComboBox* Board() const { return board_; }
    QComboBox* Field() const { return field_; }
    QLineEdit* Pattern() const { return pattern_; }
    QCheckBox* Regex() const { return regex_; }
    QComboBox* Action() const { return action_; }
    QLabel* Reason() const { return reason_; }

protected:
    bool CanClose() override;

private:
    void ShowRule(int row);
    // The fields into the selected rule, and its line.
    void KeepEdits();
    void ShowLine(int row);
    void ShowReason();

    std::vector<archive::FilterRule> rules_;
    int shown_ = -1;
    QTreeWidget* list_;
    QComboBox* board_;
    QComboBox* field_;
    QLineEdit* pattern_;
    QCheckBox* regex_;
    QComboBox* action_;
    QLabel* reason_;
    QPushButton* remove_;
};

namespace app {

// Options > Filters...: the archive's rules in the dialog; with OK they are
// kept and `model`'s lists follow them. A failure to read or keep them is
// said in a box.
void EditFilters(QWidget* parent, model::PacketModel& model);

}  // namespace app
