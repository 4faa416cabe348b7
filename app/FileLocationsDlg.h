#pragma once
// FileLocationsDlg: the two archiver programs with their arguments, the
// e-mail address file and the tag-line file. Each path has a Browse button
// that picks an existing file. It edits the caller's texts, filled only on OK;
// nothing is checked here (the configuration test runs when a packet is opened).
#include <string>

#include "app/TCDialog.h"

class QLineEdit;

class FileLocationsDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 16;

    FileLocationsDlg(QWidget* parent, std::string* pkunzip, std::string* pkunzipArgs, std::string* pkzip,
                     std::string* pkzipArgs, std::string* addressFile, std::string* tagFile);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // Picks a file for `edit` with the file dialog titled by string `title`
    // and filtered by string `filter`.
    void Browse(QLineEdit* edit, int title, int filter);

    QLineEdit* pkzipEdit_;        // 303
    QLineEdit* pkunzipEdit_;      // 301
    QLineEdit* pkzipArgsEdit_;    // 304
    QLineEdit* pkunzipArgsEdit_;  // 302
    QLineEdit* addressEdit_;      // 305
    QLineEdit* tagEdit_;          // 306
    std::string* pkzip_;
    std::string* pkunzip_;
    std::string* pkzipArgs_;
    std::string* pkunzipArgs_;
    std::string* addressFile_;
    std::string* tagFile_;
};
