#pragma once
// TagLinesDlg: the user's tag lines. Adds and deletes tag lines, sets the
// default one and chooses between the default and a random tag line for new
// messages. Everything stays in the dialog until Done, which writes the
// tag-line file and the three "Tag Lines" settings; Escape and the close box
// discard the changes. Enter in "New Tag Line" adds it. When the file cannot be written, Done says why and
// the dialog stays open, so nothing is lost.
#include <QString>
#include <string>

#include "ui/TCDialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TagLinesDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 13;

    explicit TagLinesDlg(QWidget* parent);

protected:
    void SetupWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool CanClose() override;

private:
    void CmAdd();
    void CmDelete();
    void CmSetDefault();
    void EvTagSelChange();
    // Selects `row` (-1: nothing) without a selection signal; Delete is
    // enabled exactly while a line is selected.
    void SelectRow(int row);

    QListWidget* TagList;          // 320
    QLabel* DefaultTagText;        // 314
    QLineEdit* NewTagEdit;         // 301
    QGroupBox* ChoiceGroup;        // 321
    QRadioButton* UseDefaultRadio; // 322
    QRadioButton* RandomRadio;     // 323
    QPushButton* SetDefaultButton; // 309
    QPushButton* AddButton;        // 307
    QPushButton* DeleteButton;     // 308
    std::string TagFileName;
    QString DefaultTag;
};
