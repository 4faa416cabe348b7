#pragma once
// AboutDlg: the logo, the program's name and the version line.
#include <QString>

#include "ui/TCDialog.h"

class LogoWin;
class QLabel;

class AboutDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 31;

    // `version` is the whole line shown in control 311 ("Version 1.11").
    AboutDlg(QWidget* parent, const QString& version);

    LogoWin* Logo() const { return logo_; }

protected:
    void SetupWindow() override;

private:
    QLabel* versionText_;  // 311
    QString version_;
    LogoWin* logo_;
};
