#pragma once
// BoardsDlg: the list of boards of "Options > Boards...". Each board has a
// name, its BBS identifier, the packet's and the reply packet's URL, the
// user name, whether its password is remembered in the secret store and, for
// sftp, the private key file to log in with. The
// list is edited in place and written to boards.ini only with OK, after
// every board passed its check. Each board also has its Encryption (TLS
// required, if offered, or none), whether the user agreed to send its
// password in clear where it offers no TLS, a CA file and a pinned public
// key. A board that may send its password unencrypted is marked so.
#include <vector>

#include "ui/TCDialog.h"
#include "transfer/Boards.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class BoardsDlg : public TCDialog {
    Q_OBJECT
public:
    // Control ids.
    static constexpr int kListId = 2010;
    static constexpr int kNameId = 2011;
    static constexpr int kBbsIdId = 2012;
    static constexpr int kPacketUrlId = 2013;
    static constexpr int kReplyUrlId = 2014;
    static constexpr int kUserId = 2015;
    static constexpr int kRememberId = 2016;
    static constexpr int kAddId = 2017;
    static constexpr int kRemoveId = 2018;
    static constexpr int kClearTextId = 2019;
    static constexpr int kKeyFileId = 2027;
    static constexpr int kEncryptionId = 2060;
    static constexpr int kCaFileId = 2061;
    static constexpr int kPinnedKeyId = 2062;
    static constexpr int kClearAgreedId = 2063;
    static constexpr int kHelpContext = 25;

    BoardsDlg(QWidget* parent, std::vector<transfer::Board> boards);

    // The boards as edited (valid once the dialog ended with OK).
    const std::vector<transfer::Board>& Boards() const { return boards_; }

    void AddBoard();
    void RemoveBoard();
    void SelectBoard(int row);

protected:
    bool CanClose() override;

private:
    void ShowBoard(int row);
    void KeepEdits();
    void ShowClearTextNote();

    std::vector<transfer::Board> boards_;
    int shown_ = -1;
    QListWidget* list_;
    QLineEdit* name_;
    QLineEdit* bbsId_;
    QLineEdit* packetUrl_;
    QLineEdit* replyUrl_;
    QLineEdit* user_;
    QLineEdit* keyFile_;
    QComboBox* encryption_;
    QLineEdit* caFile_;
    QLineEdit* pinnedKey_;
    QCheckBox* clearAgreed_;
    QCheckBox* remember_;
    QLabel* clearText_;
    QPushButton* remove_;
};
