// Options > Filters...: the archive's rules listed, added, edited and
// removed in the dialog and kept in the archive only with OK; a pattern
// that is not a regular expression is refused with its reason.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "AppFixture.h"
#include "app/FiltersDlg.h"
#include "archive/Archive.h"
#include "ui/Commands.h"

namespace {

using archive::FilterAction;
using archive::FilterField;
using archive::FilterRule;
using Kind = ui::Request::Kind;

// Works the filters dialog as a user would and compares the archive's rules before and after.
// Rules are added through the test's own archive_, a callback is queued, and cm::Filters opens the
// dialog that the callback then edits; Kept() reads the rules back once the command has returned.
// Text is set and textEdited emitted by hand, because setText does not emit that signal.
void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->textEdited(text);
}

// Joins the cells of each row with a bar, so that a rule can be compared as one string, such as
// "Hide|From|troll king|All boards".
QStringList Lines(const QTreeWidget* list) {
    QStringList lines;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column) cells << list->topLevelItem(row)->text(column);
        lines << cells.join(u'|');
    }
    return lines;
}

class FiltersDlgTest : public AppFixture {
protected:
    // The base SetUp must come first: it points the data directory at the temporary one, and
    // DefaultPath() is asked only after that.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(archive_.Open(archive::DefaultPath()).ok());
    }
    // The function returns a value, so it cannot use ASSERT. A failed read is recorded and gives
    // an empty list, which lets the caller's own size check stop the test.
    std::vector<FilterRule> Kept() {
        const auto rules = archive_.Filters();
        EXPECT_TRUE(rules.ok());
        return rules.ok() ? rules.value() : std::vector<FilterRule>{};
    }
    void Send(int command) { ASSERT_TRUE(Frame()->Router().Send(command)) << command; }

    archive::Archive archive_;
};

// Covers the whole life of a rule in one visit to the dialog: the first is left alone, the second
// edited, the third removed and a new one added in its place.
TEST_F(FiltersDlgTest, RulesAreAddedEditedAndRemovedAndKeptWithOk) {
    ASSERT_TRUE(archive_.AddFilter({.board = "", .field = FilterField::From, .pattern = "troll king"}).ok());
    ASSERT_TRUE(archive_.AddFilter({.board = "VERT", .field = FilterField::Subject, .pattern = "^politics",
                                    .regex = true, .action = FilterAction::Mark})
                    .ok());
    ASSERT_TRUE(archive_.AddFilter({.board = "", .field = FilterField::Text, .pattern = "buy now"}).ok());
    // The id is remembered to tell a rule changed in place from one deleted and written anew with
    // the same text.
    const std::int64_t subjectRule = Kept()[1].id;
    dialogs_.dialogs.push_back([](QDialog& base) {
        // The cast is unchecked, so this callback must be queued only for the command that opens a
        // FiltersDlg.
        auto& dialog = static_cast<FiltersDlg&>(base);
        QTreeWidget* list = dialog.List();
        // An expression is shown between slashes and a plain pattern bare; an empty board reads
        // "All boards".
        EXPECT_EQ(Lines(list), (QStringList{"Hide|From|troll king|All boards", "Mark|Subject|/^politics/|VERT",
                                            "Hide|Text|buy now|All boards"}));
        // The first rule's fields; the second's once selected.
        EXPECT_EQ(dialog.Pattern()->text(), "troll king");
        list->setCurrentItem(list->topLevelItem(1));
        EXPECT_EQ(dialog.Pattern()->text(), "^politics");
        EXPECT_TRUE(dialog.Regex()->isChecked());
        EXPECT_EQ(dialog.Board()->currentText(), "VERT");
        // Edited in place: the line follows.
        dialog.Action()->setCurrentIndex(static_cast<int>(FilterAction::Hide));
        Type(dialog.Pattern(), "^(re: )*politics");
        dialog.Board()->setCurrentIndex(0);  // all boards
        EXPECT_EQ(Lines(list)[1], "Hide|Subject|/^(re: )*politics/|All boards");
        // The third goes; a new one comes.
        list->setCurrentItem(list->topLevelItem(2));
        // Removing one and adding one leaves the count at three, so the check that the last row is
        // current matters: the edits that follow must go to the new rule.
        dialog.findChild<QPushButton*>(QString::number(FiltersDlg::kRemoveId))->click();
        dialog.findChild<QPushButton*>(QString::number(FiltersDlg::kAddId))->click();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
        dialog.Field()->setCurrentIndex(static_cast<int>(FilterField::From));
        Type(dialog.Pattern(), "spam bot");
        dialog.Action()->setCurrentIndex(static_cast<int>(FilterAction::Mark));
        // The board is typed, not picked from the list, so a name that no rule has used yet must
        // be accepted.
        dialog.Board()->setEditText("DOVE");
        // Back and forth: each rule keeps its edits.
        list->setCurrentItem(list->topLevelItem(1));
        EXPECT_EQ(dialog.Pattern()->text(), "^(re: )*politics");
        list->setCurrentItem(list->topLevelItem(2));
        EXPECT_EQ(dialog.Pattern()->text(), "spam bot");
        dialog.findChild<QPushButton*>(QString::number(TCDialog::kOk))->click();
    });
    Send(cm::Filters);
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());
    const std::vector<FilterRule> kept = Kept();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].pattern, "troll king");
    EXPECT_EQ(kept[1].id, subjectRule) << "the same rule, changed";
    EXPECT_EQ(kept[1].pattern, "^(re: )*politics");
    EXPECT_EQ(kept[1].action, FilterAction::Hide);
    // The first entry of the board list is stored as an empty string, not as the words shown.
    EXPECT_EQ(kept[1].board, "");
    EXPECT_EQ(kept[2].pattern, "spam bot");
    EXPECT_EQ(kept[2].field, FilterField::From);
    EXPECT_EQ(kept[2].action, FilterAction::Mark);
    EXPECT_EQ(kept[2].board, "DOVE");
    // The box was never ticked for the new rule, so the tick of the Subject rule has not carried
    // over to it.
    EXPECT_FALSE(kept[2].regex);
}

// The faulty rule sits in row 1 behind a sound one in row 0, so the test can tell whether OK looks
// at all the rules or just at the one selected.
TEST_F(FiltersDlgTest, ABadExpressionIsRefusedWithItsReasonAndCancelKeepsNothing) {
    ASSERT_TRUE(archive_.AddFilter({.board = "", .pattern = "troll king"}).ok());
    // Two message boxes are expected, one for the bad expression and one for the empty pattern.
    dialogs_.answers = {ui::Answer::Ok, ui::Answer::Ok};
    dialogs_.dialogs.push_back([this](QDialog& base) {
        auto& dialog = static_cast<FiltersDlg&>(base);
        EXPECT_FALSE(dialog.Reason()->isVisibleTo(&dialog));
        dialog.findChild<QPushButton*>(QString::number(FiltersDlg::kAddId))->click();
        dialog.Regex()->setChecked(true);
        Type(dialog.Pattern(), "(unclosed");
        // Said beside the field as it is typed.
        EXPECT_TRUE(dialog.Reason()->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.Reason()->text().contains("not a regular expression")) << dialog.Reason()->text().toStdString();
        // Leaving the faulty rule before OK is pressed means that OK itself has to find it and
        // select it again.
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
        EXPECT_FALSE(dialog.Reason()->isVisibleTo(&dialog)) << "the first rule is sound";

        auto* ok = dialog.findChild<QPushButton*>(QString::number(TCDialog::kOk));
        ok->click();
        ASSERT_TRUE(dialog.isVisible());
        // An assertion, since the next line reads the first entry.
        ASSERT_EQ(dialogs_.Of(Kind::MessageBox).size(), 1u);
        EXPECT_TRUE(dialogs_.Of(Kind::MessageBox)[0].text.contains("(unclosed")) << "the rule refused is named";
        EXPECT_EQ(dialog.List()->currentItem(), dialog.List()->topLevelItem(1)) << "and selected";
        // An empty pattern cannot be kept either.
        Type(dialog.Pattern(), "");
        // Row 1 is still current after the refusal, so the emptied pattern belongs to the same
        // rule.
        ok->click();
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_EQ(dialogs_.Of(Kind::MessageBox).size(), 2u);
        dialog.reject();
    });
    Send(cm::Filters);
    // The first rule alone remains: the added one was dropped with the cancel.
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].pattern, "troll king");
}

}  // namespace
