#pragma once
// FindDlg: "Find Messages", what the search looks for: the text; where
// (From, To, Subject, the message text: any of them, all at first); the
// scope (the selected area, when there is one, all areas, or every archived
// packet); match case
// (off at first). OK refuses an empty text and a search in no field.
#include <QString>

#include "ui/TCDialog.h"
#include "find/Search.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class FindDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kTextId = 1850;
    static constexpr int kFromId = 1851;
    static constexpr int kToId = 1852;
    static constexpr int kSubjectId = 1853;
    static constexpr int kMessageTextId = 1854;
    static constexpr int kSelectedAreaId = 1855;
    static constexpr int kAllAreasId = 1856;
    static constexpr int kMatchCaseId = 1857;
    static constexpr int kArchivedId = 1858;
    // The page of the dialog and of the search's progress window.
    static constexpr int kHelpContext = 23;

    // `initial` fills the fields; `area` is the selected area (-1: none),
    // named `areaName` in the scope's choice.
    FindDlg(QWidget* parent, const find::SearchQuery& initial, int area, const QString& areaName);

    // The query as the fields stand.
    find::SearchQuery Query() const;
    // "Every Archived Packet": the archive is searched instead of the packet.
    bool Archived() const;

    QLineEdit* TextEdit() const { return text_; }
    QCheckBox* FromBox() const { return from_; }
    QCheckBox* ToBox() const { return to_; }
    QCheckBox* SubjectBox() const { return subject_; }
    QCheckBox* MessageTextBox() const { return messageText_; }
    QRadioButton* SelectedAreaButton() const { return selectedArea_; }
    QRadioButton* AllAreasButton() const { return allAreas_; }
    QRadioButton* ArchivedButton() const { return archived_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }

protected:
    bool CanClose() override;

private:
    int area_;
    QLineEdit* text_;
    QCheckBox* from_;
    QCheckBox* to_;
    QCheckBox* subject_;
    QCheckBox* messageText_;
    QRadioButton* selectedArea_;
    QRadioButton* allAreas_;
    QRadioButton* archived_;
    QCheckBox* matchCase_;
};
