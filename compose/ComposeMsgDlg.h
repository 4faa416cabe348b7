#pragma once
// ComposeMsgDlg: the dialog in which the user writes a new message or a
// reply. Save turns the editor's displayed lines into a QWK message text
// (lines joined by 0xE3, with the signature block and the chosen tag line
// when Attach is on), hands it to the packet model as a new reply, which
// tells the windows that show the replies.
// Every way of closing without Save (Cancel, Escape, the close box) asks
// before changed text is dropped; nothing changed closes at once.
//
// The addressee is typed into the To field or chosen there from the address
// book (the person's address), or, in a reply, the sender of the answered
// message as the packet wrote it; a new message in a public area starts
// addressed to "All". Texts from and to the packet are CP437 bytes; what the
// user types is Unicode and is encoded on the way in.
//
// A new message (from the area list window):
//     ComposeMsgDlg dialog = ComposeMsgDlg::ForNewMessage(this, areaIndex, model);
//     ui::RunDialog(dialog);
// A reply (from the read window), its draft from compose::MakeReplyDraft:
//     ComposeMsgDlg dialog = ComposeMsgDlg::ForReply(this, draft, model);
//     ui::RunDialog(dialog);
#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/TCDialog.h"
#include "compose/AddressEntry.h"
#include "platform/Status.h"
#include "compose/ReplyText.h"

namespace model {
class PacketModel;
}
namespace packet {
class MessageData;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ComposeEditMenu;
class TDEdit;
class TagLinePart;

class ComposeMsgDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 17;
    static constexpr int kTextLength = 18432;  // the editor takes 18,431 characters
    static constexpr int kEditorButtonId = 1612;  // "Edit in Editor", shown when an editor is named

    // userName: the packet's user name, the reply's From (the alias instead
    // in an area that takes it, when the packet gives one). subject (at most
    // 25 characters are used), text (lines separated by CR LF) and to (the
    // addressee, at most 25 characters): CP437 bytes, or nullopt for none.
    // isPrivate non-zero starts the message private; areaIndex is the area
    // to preselect (an index of the packet's area table; a pseudo-area or a
    // bad index preselects area 0); replyToNumber is the number of the
    // message answered, 0 for a new message. The message goes into the
    // packet `model` holds, which must outlive the dialog.
    ComposeMsgDlg(QWidget* parent, std::string_view userName, std::optional<std::string_view> subject,
                  std::optional<std::string_view> text, std::optional<std::string_view> to, int isPrivate,
                  int areaIndex, std::int32_t replyToNumber, model::PacketModel& model);
    ~ComposeMsgDlg() override;

    // A new message from the packet's user, in area `areaIndex` preselected.
    static ComposeMsgDlg ForNewMessage(QWidget* parent, int areaIndex, model::PacketModel& model);
    // A reply that starts as `draft` says.
    static ComposeMsgDlg ForReply(QWidget* parent, const ReplyDraft& draft, model::PacketModel& model);
    // A reply of "Replies" opened again; Save replaces it in place.
    static ComposeMsgDlg ForEdit(QWidget* parent, const ReplyEdit& edit, model::PacketModel& model);

    // The entry of the tag list chosen at random: (count * r) / 32768 for a
    // value r from 0 to 32767; -1 when the list is empty.
    static int RandomTagIndex(int count, int r);

    // The message as it goes to the packet (CP437): the editor's displayed
    // lines with, when Attach is on, the signature block and the selected tag
    // line (compose::MessageText).
    std::string BuildMessageText() const;
    // The filled 25-character address of a To list entry ("Last, First" or
    // "Last"): the first address book entry with these names; "" when none.
    QString FindAddress(const QString& entry) const;

    // Commands and buttons.
    void CmSave();
    void CmCancel();
    // Keeps what the dialog holds as the board's draft, for the next opening
    // of its packet to offer (when the program is told to end); a dialog
    // with nothing changed keeps none.
    platform::Status KeepAsDraft() const;
    // True once the text, subject or addressee differs from what the dialog opened with.
    bool IsChanged() const;
    void CmAddressBook();
    // The text goes through the external editor; a failure leaves it as it was.
    void CmExternalEditor();
    void CmHelp();

public slots:
    void reject() override;

protected:
    void SetupWindow() override;
    bool CanClose() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    ComposeMsgDlg(QWidget* parent, const ReplyEdit& edit, model::PacketModel& model);
    // A new message in an area open to public mail starts addressed to "All".
    bool StartsToAll() const;
    void EvToTyped(const QString& text);
    // Save's checks: a name within the board's limit (said when not), and
    // text of the writer's own or the user's consent to send none.
    bool AddresseeFits(const QString& addressee);
    bool ConfirmOwnText();
    void LoadAddresses();
    void LoadAreas();
    void EvToSelChange(int index);
    // The Private box and the sender as the chosen area's flags allow (compose::PostingRulesOf).
    void ApplyAreaRules();
    // The area the Area list names; -1 when none.
    int ChosenArea() const;
    // The name the message goes out under in the chosen area: the alias
    // where the area takes it (compose::SenderIn), else the user's name.
    std::string Sender() const;
    bool IsQwke() const;

    QLabel* FromText;          // 316
    QComboBox* ToCombo;        // 315
    QLabel* ToAddressText;     // 317
    QLineEdit* SubjectEdit;    // 312
    QComboBox* AreaCombo;      // 324
    QCheckBox* PrivateCheck;   // 313
    TDEdit* MessageEdit;       // 311
    QPushButton* SaveButton;   // 308
    QPushButton* EditorButton; // 1612
    std::unique_ptr<TagLinePart> tags_;
    std::unique_ptr<ComposeEditMenu> editMenu_;

    std::string UserName;
    QString InitialSubject;
    QString InitialTo;
    model::PacketModel& model_;
    int InitialPrivate;
    std::optional<QString> InitialText;
    int AreaIndex;
    int Saved = 0;
    QStringList Unchanged;  // the text, subject and addressee when the dialog was set up
    QFont TextFont;
    std::int32_t ReplyToNumber;
    std::optional<std::int32_t> Replacing;  // the number of the reply being edited
    // The address book in file order, each address filled with blanks to 25 characters.
    std::vector<AddressEntry> Addresses;
};
