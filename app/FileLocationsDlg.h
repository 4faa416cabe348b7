#pragma once
// FileLocationsDlg: the two archiver programs with their arguments, the
// e-mail address file and the tag-line file. Each path has a Browse button
// that picks an existing file; "Use Built-in" empties both programs, so that
// the built-in archiver unpacks and packs. It edits the caller's texts,
// filled only on OK. OK refuses one program without the other, and a
// program typed under "Arguments"; whether the programs run is the
// configuration test's, when a packet is opened.
#include <string>

#include "ui/TCDialog.h"

class QLineEdit;

class FileLocationsDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 16;
    static constexpr int kUseBuiltinId = 1505;

    FileLocationsDlg(QWidget* parent, std::string* pkunzip, std::string* pkunzipArgs, std::string* pkzip,
                     std::string* pkzipArgs, std::string* addressFile, std::string* tagFile);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // Picks a file for `edit` with the file dialog titled by string `title`
    // and filtered by string `filter`.
    void Browse(QLineEdit* edit, int title, int filter);
    // Tells the user why OK cannot be taken; false when it can.
    bool Refused();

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
