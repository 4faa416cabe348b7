#pragma once
// The two small questions of Get Mail and Send Replies: which board
// (ChooseBoardDlg, the last one used selected) and, when no other source has
// it, the board's password (PasswordDlg, never echoed, never kept beyond
// this run of the program unless the board remembers it).
#include <optional>
#include <string>
#include <vector>

#include "ui/TCDialog.h"
#include "transfer/Boards.h"

class QLineEdit;
class QListWidget;

class ChooseBoardDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kListId = 2030;
    static constexpr int kHelpContext = 26;

    ChooseBoardDlg(QWidget* parent, const QString& caption, const std::vector<transfer::Board>& boards,
                   const std::string& selected);
    // The chosen board's index in the list given; -1 when none.
    int Chosen() const;

private:
    QListWidget* list_;
};

class PasswordDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kPasswordId = 2040;
    static constexpr int kHelpContext = 27;

    // With `keyFile`, asks for the passphrase of that SSH key instead.
    PasswordDlg(QWidget* parent, const transfer::Board& board, const std::string& url,
                const std::string& keyFile = {});
    std::string Password() const;

private:
    QLineEdit* password_;
};
