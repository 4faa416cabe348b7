#pragma once
// DirectoriesDlg: the three default directories (QWK packets, reply packets,
// temporary files). It edits the caller's texts and fills them only from its
// OK test, which refuses a directory that cannot be listed.
#include <string>
#include <string_view>

#include "ui/TCDialog.h"

class QLineEdit;

// True when `path` names a directory that can be listed (an empty path: the
// current directory). Every directory here holds at least "." and "..".
bool DirectoryExists(std::string_view path);

class DirectoriesDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 15;

    DirectoriesDlg(QWidget* parent, std::string* tmp, std::string* qwkPackets, std::string* replyPackets);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    QLineEdit* tmpEdit_;     // 303
    QLineEdit* qwkEdit_;     // 301
    QLineEdit* replyEdit_;   // 302
    std::string* tmp_;
    std::string* qwkPackets_;
    std::string* replyPackets_;
};
