/*
 * Lets the user write a new message, a reply or a changed version of a queued reply, and puts the
 * result into the packet's reply store. The constructor builds the controls and keeps the starting
 * values; SetupWindow fills the controls and then takes a snapshot that IsChanged compares with.
 * ToAddressText, not the To field, holds the addressee that is saved, and the To handlers keep it
 * up to date. The chosen area decides the Private box and the sender's name. CmSave makes its
 * checks first and changes the replies only when all have passed; Saved then lets CanClose go
 * without a question.
 */
#include "compose/ComposeMsgDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "ui/Commands.h"
#include "ui/EnterKey.h"
#include "compose/AddressBookDlg.h"
#include "compose/ComposeEditMenu.h"
#include "compose/AreaRules.h"
#include "compose/AddressFile.h"
#include "compose/DataFile.h"
#include "compose/DialogTexts.h"
#include "compose/ExternalEditor.h"
#include "compose/SortedEntries.h"
#include "compose/TDEdit.h"
#include "compose/TagLineFile.h"
#include "compose/TagLinePart.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "packet/QwkeFiles.h"
#include "ui/Cp437Text.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"
#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "ui/LogFont.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kFieldLength = static_cast<int>(compose::kAddresseeLength);
// The longest part of a To entry that FindAddress takes apart.
constexpr int kEntryLength = 127;
// Area names are taken whole, so that every area is found again by its name.
constexpr int kAbortString = 322;
constexpr int kInvalidSendeeString = 323;
constexpr int kEmptyMessageString = 1622;
constexpr int kEmptyCaptionString = 1623;
constexpr int kNameLimitString = 1630;
constexpr int kReadOnlyAreaString = 1300;
// Controls.
constexpr int kMessageEditId = 311;
constexpr int kSubjectEditId = 312;
constexpr int kPrivateCheckId = 313;
constexpr int kToComboId = 315;
constexpr int kFromTextId = 316;
constexpr int kToAddressTextId = 317;
constexpr int kAreaComboId = 324;
constexpr int kAddressBookButtonId = 307;
constexpr int kSaveButtonId = 308;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// FindAddress undoes this form and relies on the comma and exactly one blank. The address book's
// own list has no blank there, so the two texts are not interchangeable.
QString DisplayName(const AddressEntry& entry) {
    return entry.FirstName.empty() ? Text(entry.LastName) : Text(entry.LastName) + ", " + Text(entry.FirstName);
}

// The editor's font: the message font of the settings.
QFont MessageFont() { return ui::FontFromLogFont(ui::ReadMessageFont()); }

// Room for the whole wrap column and 16 lines of the font, as far as the screen allows.
void SizeEditor(TDEdit* editor, const QFont& font) {
    const QFontMetrics metrics(font);
    // One character more than the wrap column, plus both frame edges and the scroll bar, so that a
    // full line fits before it wraps.
    int width = metrics.horizontalAdvance(QString(TDEdit::kWrapColumn + 1, 'x')) + 2 * editor->frameWidth() +
                editor->verticalScrollBar()->sizeHint().width() + 8;
    const QSize room = TCDialog::Room();
    // On a small screen the width stops at nine tenths of the room and the height at a third,
    // which leaves space for the other controls.
    width = std::min(width, room.width() * 9 / 10);
    editor->setMinimumSize(width, std::min(metrics.lineSpacing() * 16, room.height() / 3));
}

QComboBox* MakeList(QWidget* parent, int id) {
    auto* combo = new QComboBox(parent);
    // The width comes from 20 characters and not from the longest entry, so a long area or person
    // name cannot widen the dialog.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(20);
    ui::SetControlId(combo, id);
    return combo;
}

}  // namespace

namespace {

// What tells whether the message was changed: its text, subject and addressee.
QStringList ContentOf(const TDEdit& text, const QLineEdit& subject, const QLabel& addressee) {
    // The area, the Private box and the tag line do not count: changing only these lets the dialog
    // close without a question.
    return {text.toPlainText(), subject.text(), addressee.text()};
}

}  // namespace

// Subject and addressee are cut while still CP437, where one byte is one character, and only then
// converted. Their limits depend on whether the packet is QWKE. The starting values are only
// stored here; SetupWindow puts them into the controls.
ComposeMsgDlg::ComposeMsgDlg(QWidget* parent, std::string_view userName, std::optional<std::string_view> subject,
                             std::optional<std::string_view> text, std::optional<std::string_view> to,
                             int isPrivate, int areaIndex, std::int32_t replyToNumber, model::PacketModel& model)
    : TCDialog(parent),
      UserName(userName),
      InitialSubject(subject ? ui::FromCp437(subject->substr(
                                   0, compose::SubjectLength(model.Packet() && model.Packet()->IsQwke())))
                             : QString()),
      InitialTo(to ? ui::FromCp437(to->substr(0, compose::AddresseeLength(model.Packet() && model.Packet()->IsQwke())))
                   : QString()),
      model_(model),
      InitialPrivate(isPrivate),
      AreaIndex(areaIndex),
      ReplyToNumber(replyToNumber) {
    // Without a text InitialText stays unset, and SetupWindow leaves the editor alone.
    if (text) {
        QString initial = ui::FromCp437(*text);
        initial.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        InitialText = initial;
    }
    setWindowTitle(ui::Text("Compose Message"));

    auto* fromLabel = new QLabel(ui::Text("From:"), this);
    FromText = new QLabel(ui::Text("From Address"), this);
    FromText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FromText->setTextFormat(Qt::PlainText);
    ui::SetControlId(FromText, kFromTextId);
    auto* toLabel = new QLabel(ui::Text("&To:"), this);
    ToCombo = MakeList(this, kToComboId);
    // A name can be typed as well as chosen from the address book.
    ToCombo->setEditable(true);
    ToCombo->lineEdit()->setAccessibleName(ui::Text("To"));
    // A typed name must not become a list row, since FindAddress would know no entry for it.
    ToCombo->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo box completes names by itself; here the field must hold just what was
    // typed, because EvToTyped takes that text as the addressee.
    ToCombo->setCompleter(nullptr);
    // The longer QWKE limit holds for every board while typing; AddresseeFits applies the limit of
    // the actual board at Save.
    ToCombo->lineEdit()->setMaxLength(static_cast<int>(compose::kQwkeAddresseeLength));
    toLabel->setBuddy(ToCombo);

    auto* addressGroup = new QGroupBox(ui::Text("E-Mail Address"), this);
    ToAddressText = new QLabel(ui::Text("To E-Mail Addr"), addressGroup);
    ToAddressText->setTextFormat(Qt::PlainText);
    ToAddressText->setMinimumWidth(
        std::min(ToAddressText->fontMetrics().horizontalAdvance(QString(kFieldLength, 'n')), Room().width() / 4));
    ui::SetControlId(ToAddressText, kToAddressTextId);
    (new QVBoxLayout(addressGroup))->addWidget(ToAddressText);

    auto* subjectLabel = new QLabel(ui::Text("&Subject:"), this);
    SubjectEdit = new QLineEdit(this);
    SubjectEdit->setMaxLength(static_cast<int>(compose::SubjectLength(IsQwke())));
    ui::SetControlId(SubjectEdit, kSubjectEditId);
    subjectLabel->setBuddy(SubjectEdit);
    // Enter in the subject goes on to the text; Save is a deliberate step.
    ui::OnEnterKey(SubjectEdit, [this] { MessageEdit->setFocus(Qt::TabFocusReason); });
    auto* areaLabel = new QLabel(ui::Text("&Area"), this);
    AreaCombo = MakeList(this, kAreaComboId);
    areaLabel->setBuddy(AreaCombo);
    PrivateCheck = new QCheckBox(ui::Text("&Private"), this);
    ui::SetControlId(PrivateCheck, kPrivateCheckId);

    MessageEdit = new TDEdit(this, kMessageEditId, kTextLength);
    MessageEdit->setAccessibleName(ui::Text("Message Text"));
    // Sized now for the font it gets at set-up, so that the dialog is centred at its final size.
    SizeEditor(MessageEdit, MessageFont());

    auto* tagGroup = new QGroupBox(ui::Text("Ta&g Line"), this);
    tags_ = std::make_unique<TagLinePart>(tagGroup);

    SaveButton = ui::MakeButton(this, ui::Text("Sa&ve"), kSaveButtonId);
    SaveButton->setDefault(true);
    QPushButton* cancel = ui::MakeButton(this, ui::Text("&Cancel"), kOk);  // Cancel sends the OK command
    QPushButton* help = ui::MakeButton(this, ui::Text("He&lp"), kHelpId);
    QPushButton* addressBook = ui::MakeButton(this, ui::Text("Address &Book"), kAddressBookButtonId);
    EditorButton = ui::MakeButton(this, ui::Text("E&dit in Editor"), kEditorButtonId);

    auto* header = new QGridLayout;
    header->addWidget(fromLabel, 0, 0);
    header->addWidget(FromText, 0, 1);
    header->addWidget(toLabel, 1, 0);
    header->addWidget(ToCombo, 1, 1);
    header->addWidget(addressGroup, 0, 2, 2, 3);
    header->addWidget(subjectLabel, 2, 0);
    header->addWidget(SubjectEdit, 2, 1);
    header->addWidget(areaLabel, 2, 2, Qt::AlignRight);
    header->addWidget(AreaCombo, 2, 3);
    header->addWidget(PrivateCheck, 2, 4);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {SaveButton, cancel, help, addressBook, EditorButton}) buttons->addWidget(button);
    auto* footer = new QHBoxLayout;
    footer->addWidget(tagGroup, 1);
    footer->addLayout(buttons);
    footer->setAlignment(buttons, Qt::AlignBottom);
    // The buttons go below the tag line where the screen is too narrow for both in a row.
    if (footer->minimumSize().width() + 24 > Room().width()) footer->setDirection(QBoxLayout::TopToBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(MessageEdit, 1);
    layout->addLayout(footer);

    setTabOrder(ToCombo, SubjectEdit);
    setTabOrder(SubjectEdit, AreaCombo);
    setTabOrder(AreaCombo, PrivateCheck);
    setTabOrder(PrivateCheck, MessageEdit);
    setTabOrder(MessageEdit, tags_->Combo());
    setTabOrder(tags_->Combo(), tags_->Attach());
    setTabOrder(tags_->Attach(), SaveButton);
    setTabOrder(SaveButton, cancel);
    setTabOrder(cancel, help);
    setTabOrder(help, addressBook);
    setTabOrder(addressBook, EditorButton);

    // Comes after MessageEdit exists, since the menu's commands go straight to it.
    editMenu_ = std::make_unique<ComposeEditMenu>(this, MessageEdit);
    layout->setMenuBar(editMenu_->MenuBar());

    connect(SaveButton, &QPushButton::clicked, this, &ComposeMsgDlg::CmSave);
    connect(cancel, &QPushButton::clicked, this, &ComposeMsgDlg::accept);
    connect(help, &QPushButton::clicked, this, &ComposeMsgDlg::CmHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &ComposeMsgDlg::CmHelp);
    connect(addressBook, &QPushButton::clicked, this, &ComposeMsgDlg::CmAddressBook);
    connect(EditorButton, &QPushButton::clicked, this, &ComposeMsgDlg::CmExternalEditor);
    // `activated` and `textEdited` report only what the user does. LoadAddresses sets the index
    // and the text by code, which must not overwrite ToAddressText.
    connect(ToCombo, &QComboBox::activated, this, &ComposeMsgDlg::EvToSelChange);
    connect(ToCombo->lineEdit(), &QLineEdit::textEdited, this, &ComposeMsgDlg::EvToTyped);
    // This signal also comes from changes made by code, so LoadAreas blocks it while it fills the
    // list and SetupWindow calls ApplyAreaRules itself.
    connect(AreaCombo, &QComboBox::currentIndexChanged, this, &ComposeMsgDlg::ApplyAreaRules);
}

// The unique_ptr members delete the tag line part and the Edit menu here, where both types are
// complete.
ComposeMsgDlg::~ComposeMsgDlg() = default;

// A reference number of 0 marks a message that answers none. The dialog is returned as a temporary
// built directly in the caller's object, which is needed because a QWidget can be neither copied
// nor moved.
ComposeMsgDlg ComposeMsgDlg::ForNewMessage(QWidget* parent, int areaIndex, model::PacketModel& model) {
    const std::string userName = model.Packet() != nullptr ? model.Packet()->CopyUserName() : std::string();
    return ComposeMsgDlg(parent, userName, std::nullopt, std::nullopt, std::nullopt, 0, areaIndex, 0, model);
}

ComposeMsgDlg ComposeMsgDlg::ForReply(QWidget* parent, const ReplyDraft& draft, model::PacketModel& model) {
    return ComposeMsgDlg(parent, draft.sender, draft.subject, draft.text, draft.addressee, draft.isPrivate ? 1 : 0,
                         draft.area, draft.reference, model);
}

ComposeMsgDlg ComposeMsgDlg::ForEdit(QWidget* parent, const ReplyEdit& edit, model::PacketModel& model) {
    return ComposeMsgDlg(parent, edit, model);
}

// Builds the dialog as for a reply and then notes the number of the queued message. With Replacing
// set, CmSave replaces that message and does not add another.
ComposeMsgDlg::ComposeMsgDlg(QWidget* parent, const ReplyEdit& edit, model::PacketModel& model)
    : ComposeMsgDlg(parent, edit.draft.sender, edit.draft.subject, edit.draft.text, edit.draft.addressee,
                    edit.draft.isPrivate ? 1 : 0, edit.draft.area, edit.draft.reference, model) {
    Replacing = edit.number;
    // A reply written under the alias takes the user's own name again in an area without aliases.
    if (model_.Packet() != nullptr && !model_.Packet()->GetAlias().empty() &&
        QString::fromStdString(UserName).trimmed() == QString::fromStdString(model_.Packet()->GetAlias()).trimmed()) {
        // Sender() puts the alias in again wherever the chosen area takes it, so nothing is lost
        // for those areas.
        UserName = model_.Packet()->CopyUserName();
    }
    // Passed on in the constructor, so that it is there before SetupWindow calls Load and
    // StartAttach.
    tags_->KeepEdited(edit.signature, ui::FromCp437(edit.tagLine));
}

int ComposeMsgDlg::RandomTagIndex(int count, int r) { return TagLinePart::RandomTagIndex(count, r); }

// The order matters. ToAddressText is filled before LoadAddresses, which looks for that addressee
// in the address book. The Private box gets its starting value before ApplyAreaRules, which may
// override it. The snapshot for IsChanged comes last, so that nothing set here counts as a change
// by the user.
void ComposeMsgDlg::SetupWindow() {
    Saved = 0;
    tags_->Load();
    PrivateCheck->setChecked(InitialPrivate != 0);
    SubjectEdit->setText(InitialSubject);
    if (InitialText) MessageEdit->setPlainText(*InitialText);
    FromText->setText(ui::FromCp437(UserName));
    ToAddressText->setText(StartsToAll() ? ui::Text("All") : InitialTo);
    LoadAddresses();
    LoadAreas();
    ApplyAreaRules();
    tags_->StartAttach();
    // Offered only once an editor has been named (Options > Editor...).
    EditorButton->setVisible(!settings::Read(settings::EditorCommand).empty());

    TextFont = MessageFont();
    MessageEdit->setFont(TextFont);
    Unchanged = ContentOf(*MessageEdit, *SubjectEdit, *ToAddressText);
}

// Compares contents and keeps no flag, so a change that is typed and then taken back counts as
// none.
bool ComposeMsgDlg::IsChanged() const { return ContentOf(*MessageEdit, *SubjectEdit, *ToAddressText) != Unchanged; }

// Fills the To list and Addresses from the address file and selects the person whose address is in
// ToAddressText. It only adds to the combo box, so a caller that loads again must clear that
// first.
void ComposeMsgDlg::LoadAddresses() {
    Addresses.clear();
    const QString addressee = ToAddressText->text().left(kFieldLength);
    QString wanted;
    for (AddressEntry& entry : compose::ReadAddressFile(settings::Read(settings::AddressFile))) {
        // The padded form is the one compared, kept in Addresses and later shown by FindAddress.
        entry.EMail = platform::PadCharacters(entry.EMail, compose::kEMailLength);
        const QString name = DisplayName(entry);
        // If several persons share the address, the last one in the file is selected.
        if (Text(entry.EMail) == addressee) wanted = name;
        compose::AddSorted(ToCombo, name);
        Addresses.push_back(std::move(entry));
    }
    ToCombo->setCurrentIndex(wanted.isEmpty() ? -1 : compose::FindPrefix(*ToCombo->model(), wanted));
    // Nobody of the address book: the field shows the addressee itself.
    if (ToCombo->currentIndex() < 0) ToCombo->setEditText(ToAddressText->text().trimmed());
}

// True for a new message with no addressee given, unless its area takes private mail only.
// Replies, edited messages and a missing packet are ruled out first, the last also because the
// flags are read from the packet.
bool ComposeMsgDlg::StartsToAll() const {
    if (ReplyToNumber != 0 || Replacing || !InitialTo.isEmpty() || model_.Packet() == nullptr) return false;
    // Out-of-range areas count as area 0, just as LoadAreas will treat them: with PersonalArea()
    // at 12, areas 0 to 11 stand, while -1 and 12 become 0. LoadAreas runs later, so the same step
    // is needed here.
    const int area = AreaIndex < 0 || AreaIndex >= model_.Packet()->Areas().PersonalArea() ? 0 : AreaIndex;
    return (model_.Packet()->Areas().GetAreaFlags(area) & packet::kAreaPrivateOnly) == 0;
}

void ComposeMsgDlg::EvToTyped(const QString& text) {
    // A typed name of the address book stands for that person's address.
    const int row = ToCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Other text is taken as the addressee itself. With "Smith, John" in the list, typing "Smith,
    // Jo" yields just that text, and the final letters switch it to his stored address.
    ToAddressText->setText(row >= 0 ? FindAddress(text) : text);
}

void ComposeMsgDlg::LoadAreas() {
    // The rules follow the area chosen in the end, not the entries passed on the way.
    const QSignalBlocker quiet(AreaCombo);
    // Only areas below PersonalArea() are offered. Without a packet the -1 keeps the loop from
    // running, and the list stays empty.
    const int conferences = model_.Packet() != nullptr ? model_.Packet()->Areas().PersonalArea() : -1;
    // Corrects the member itself, so KeepAsDraft has a usable area number even when nothing is
    // selected.
    if (AreaIndex < 0 || AreaIndex >= conferences) AreaIndex = 0;
    QString preselected;
    for (int area = 0; area < conferences; ++area) {
        const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(area);
        if (!info) continue;
        const std::string& name = info->name;
        // The entry keeps the packet's bytes, so Save finds the area by its exact name.
        compose::AddSorted(AreaCombo, ui::FromCp437(name) + compose::ReadOnlyMark(model_.Packet()->Areas().GetAreaFlags(area)),
                           QByteArray::fromStdString(name));
        if (area == AreaIndex) preselected = ui::FromCp437(name);
    }
    // A prefix search, because the entry may carry the read-only mark after the area's name.
    AreaCombo->setCurrentIndex(AreaCombo->count() == 0 ? -1 : compose::FindPrefix(*AreaCombo->model(), preselected));
    // Without a conference there is no area to post in.
    SaveButton->setEnabled(AreaCombo->count() > 0);
}

// Splits an entry of the form made by DisplayName and returns the first matching person's address.
// In "Smith, John" the comma is at 5, so the first name is read from 7, past comma and blank. No
// match gives an empty text, which CmSave refuses as an addressee.
QString ComposeMsgDlg::FindAddress(const QString& entry) const {
    const QString text = entry.left(kEntryLength);
    const qsizetype comma = text.indexOf(',');
    const std::string last = (comma < 0 ? text : text.left(comma)).toStdString();
    const std::string first = comma < 0 ? std::string() : text.mid(comma + 2).toStdString();
    for (const AddressEntry& address : Addresses) {
        if (address.LastName == last && address.FirstName == first) return Text(address.EMail);
    }
    return {};
}

// Without a packet the answer is false, so the shorter limits of a plain QWK board apply.
bool ComposeMsgDlg::IsQwke() const { return model_.Packet() != nullptr && model_.Packet()->IsQwke(); }

// Depends on the area selected at the moment of the call, so the result must not be kept across a
// change of area.
std::string ComposeMsgDlg::Sender() const {
    if (model_.Packet() == nullptr) return UserName;
    return compose::SenderIn(model_.Packet()->Areas().GetAreaFlags(ChosenArea()), model_.Packet()->GetAlias(), UserName);
}

// The list is sorted by name, so its row is not the area number. The number is found again through
// the name bytes stored with the entry; -1 means no packet or no selection.
int ComposeMsgDlg::ChosenArea() const {
    if (model_.Packet() == nullptr || AreaCombo->currentIndex() < 0) return -1;
    return model_.Packet()->Areas().FindAreaByName(AreaCombo->currentData().toByteArray().toStdString());
}

// Runs at set-up and after each change of area. The Private box's enabled state serves as the
// memory of whether the previous area had fixed its value.
void ComposeMsgDlg::ApplyAreaRules() {
    const compose::PostingRules rules =
        compose::PostingRulesOf(model_.Packet() != nullptr ? model_.Packet()->Areas().GetAreaFlags(ChosenArea()) : 0);
    if (rules.privateFixed) {
        PrivateCheck->setChecked(rules.privateValue);
    } else if (!PrivateCheck->isEnabled()) {
        PrivateCheck->setChecked(InitialPrivate != 0);  // leaving an area that fixed it
    }
    // Must follow the test above, which still needs the state left by the previous area.
    PrivateCheck->setEnabled(!rules.privateFixed);
    FromText->setText(ui::FromCp437(Sender()));
}

// An index of -1 means that no entry is chosen; the addressee then stays.
void ComposeMsgDlg::EvToSelChange(int index) {
    if (index < 0) return;
    ToAddressText->setText(FindAddress(ToCombo->itemText(index)));
}

// Takes the lines as the editor displays them, so its wrapping becomes part of the message, and
// has MessageText add the signature and tag line. This is the CP437 form; CmSave builds a second
// one in UTF-8.
std::string ComposeMsgDlg::BuildMessageText() const {
    std::vector<std::string> lines;
    for (const QString& line : MessageEdit->DisplayedLines()) lines.push_back(ui::ToCp437(line));
    return compose::MessageText(lines, tags_->Attached(), ui::ToCp437(tags_->SelectedTagLine()));
}

// Each check that fails returns with the dialog open and the replies untouched. Only after the
// last question are they changed, then written to disk, and the dialog closed.
void ComposeMsgDlg::CmSave() {
    const bool isPrivate = PrivateCheck->isChecked();
    const QString subject = SubjectEdit->text().left(static_cast<int>(compose::SubjectLength(IsQwke())));
    const QString addressee = ToAddressText->text();
    std::string text = BuildMessageText();
    if (AreaCombo->currentIndex() < 0 || model_.Packet() == nullptr) return;
    AreaIndex = ChosenArea();
    if (compose::PostingRulesOf(model_.Packet()->Areas().GetAreaFlags(AreaIndex)).readOnly) {
        // The board would reject the message; the dialog stays open with its text.
        const QString area = ui::FromCp437(AreaCombo->currentData().toByteArray().toStdString());
        ui::MessageBox(this, compose::FormatString(kReadOnlyAreaString, {area}),
                       ui::Text("Read-Only Area"), ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    if (addressee.isEmpty()) {
        ui::MessageBox(this, resources::LoadString(kInvalidSendeeString), ui::Text("Invalid Sendee!"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    if (model_.Packet()->Replies().IsReadOnly()) {
        ui::MessageBox(this,
                       ui::Text("This packet is open read-only, since its board is open in another window: "
                                      "the message cannot be saved here."),
                       ui::Text("Packet Open Read-Only"), ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    // The length comes first, so a name that is too long is reported without also asking about an
    // empty message.
    if (!AddresseeFits(addressee) || !ConfirmOwnText()) return;
    // The message as typed (lines at LF): stored whole where the board takes
    // it (CP437 where that holds it, else UTF-8 to a QWKE board), else only
    // once the user agrees to lose what it cannot carry.
    std::vector<std::string> typedLines;
    for (const QString& line : MessageEdit->DisplayedLines()) typedLines.push_back(line.toStdString());
    const std::string typed =
        compose::MessageText(typedLines, tags_->Attached(), tags_->SelectedTagLine().toStdString(), '\n');
    const std::string typedSubject = subject.toStdString();
    const std::string typedAddressee = addressee.toStdString();
    const packet::ReplyStore& store = model_.Packet()->Replies();
    // All three texts must fit. One character in the subject that the board cannot carry is enough
    // to bring up the question and, after Yes, to send the whole message by the CP437 calls.
    const bool whole = store.CanCarry(typed) && store.CanCarry(typedSubject) && store.CanCarry(typedAddressee);
    if (!whole && ui::MessageBox(this,
                                 ui::Text("The message holds characters this board cannot be sent (such as "
                                          "\"\u20AC\"): each of them would go as \"?\".\n\nSave it so?"),
                                 ui::Text("Characters Lost"), ui::Icon::Question,
                                 ui::Buttons::YesNoDefaultNo) != ui::Answer::Yes) {
        return;
    }
    // The name is held in CP437, but the calls for whole messages take UTF-8, hence the way
    // through QString.
    const std::string sender = ui::FromCp437(Sender()).toStdString();
    // Four cases: the text goes whole or as CP437, and it replaces a queued reply or is added as a
    // new one. Only the calls that add pass ReplyToNumber; a replacement names the queued message
    // by its number.
    model_.ChangeReplies([&](packet::MessageData& packet) {
        if (whole && Replacing) {
            packet.Replies().ReplaceUtf8Reply(*Replacing, AreaIndex, isPrivate, sender, typedAddressee, typedSubject,
                                              typed);
        } else if (whole) {
            packet.Replies().AddUtf8Reply(AreaIndex, isPrivate, ReplyToNumber, sender, typedAddressee, typedSubject,
                                          typed);
        } else if (Replacing) {
            packet.Replies().ReplaceReply(*Replacing, AreaIndex, isPrivate, Sender(), ui::ToCp437(addressee),
                                          ui::ToCp437(subject), text);
        } else {
            packet.Replies().AddReply(AreaIndex, isPrivate, ReplyToNumber, Sender(), ui::ToCp437(addressee),
                                      ui::ToCp437(subject), text);
        }
    });
    // On disk before the dialog closes, so that a kill or a power cut loses nothing.
    if (const platform::Status kept = model_.Packet()->Replies().KeepQueued(); !kept) {
        ui::MessageBox(this,
                       ui::Text("The message is saved, but it could not be written to disk yet:\n%1.\n\n"
                                "It is written again with the next change and when the packet closes.")
                           .arg(QString::fromStdString(kept.message())),
                       ui::Text("Reply Not Written"), ui::Icon::Exclamation, ui::Buttons::Ok);
    }
    // Reached even when writing to disk failed, since the message is in the reply store by then.
    // Set before accept(), so that CanClose does not ask about abandoning a message that was
    // saved.
    Saved = 1;
    accept();
}

// Keeps unsaved work without asking the user anything. A dialog that was saved or not changed, or
// that has no packet, has nothing to keep and reports success.
platform::Status ComposeMsgDlg::KeepAsDraft() const {
    if (model_.Packet() == nullptr || Saved == 1 || !IsChanged()) return platform::Status::Ok();
    // The text as the editor shows it: the signature block is attached again when it is saved.
    std::string text;
    for (const QString& line : MessageEdit->DisplayedLines()) {
        if (!text.empty()) text += "\r\n";
        text += ui::ToCp437(line);
    }
    // With no area selected, the number the dialog started with is used, as corrected by
    // LoadAreas.
    const int area = AreaCombo->currentIndex() >= 0 ? ChosenArea() : AreaIndex;
    return model_.Packet()->Replies().KeepDraft(area, PrivateCheck->isChecked(), ReplyToNumber,
                                       ui::ToCp437(ToAddressText->text()), ui::ToCp437(SubjectEdit->text()), text);
}

bool ComposeMsgDlg::AddresseeFits(const QString& addressee) {
    // A board that reads QWKE takes a longer name from the text; others only the header's 25 characters.
    const int limit = static_cast<int>(compose::AddresseeLength(IsQwke()));
    // Blanks at the ends do not count, as an address from the book was filled up to its full
    // length: "Bob" followed by 22 blanks counts as 3 characters, not 25.
    if (addressee.trimmed().size() <= limit) return true;
    ui::MessageBox(this, compose::FormatString(kNameLimitString, {QString::number(limit)}),
                   ui::Text("Invalid Sendee!"), ui::Icon::Exclamation, ui::Buttons::Ok);
    return false;
}

// Asks only if HasOwnText finds nothing in the displayed lines. No is the default answer, so a
// hasty Enter does not save such a message.
bool ComposeMsgDlg::ConfirmOwnText() {
    std::vector<std::string> lines;
    for (const QString& line : MessageEdit->DisplayedLines()) lines.push_back(ui::ToCp437(line));
    if (compose::HasOwnText(lines)) return true;
    return ui::MessageBox(this, resources::LoadString(kEmptyMessageString), resources::LoadString(kEmptyCaptionString),
                          ui::Icon::Question, ui::Buttons::YesNoDefaultNo) == ui::Answer::Yes;
}

// The question is about giving the message up, so Yes closes the dialog and No returns to it.
bool ComposeMsgDlg::CanClose() {
    if (Saved == 1 || !IsChanged()) return true;
    return ui::MessageBox(this, resources::LoadString(kAbortString), ui::Text("Abort Message"),
                          ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

// Calls done() directly. reject() is overridden to come back here, so using it would never end.
void ComposeMsgDlg::CmCancel() {
    if (CanClose()) done(kCancel);
}

// The close box and every other way of leaving without Save ask as Cancel does.
void ComposeMsgDlg::reject() { CmCancel(); }

void ComposeMsgDlg::keyPressEvent(QKeyEvent* event) {
    // The key is used up here even when the user answers No. Passed on, it would reach QDialog,
    // which calls reject() and so would ask a second time.
    if (event->matches(QKeySequence::Cancel)) {
        CmCancel();
        return;
    }
    TCDialog::keyPressEvent(event);
}

bool ComposeMsgDlg::event(QEvent* event) {
    // The Edit menu's hints go to the status bar of the window that owns the dialog.
    if (event->type() == QEvent::StatusTip && parentWidget() != nullptr) {
        QCoreApplication::sendEvent(parentWidget()->window(), event);
        return true;
    }
    return TCDialog::event(event);
}

// Clearing the combo box also empties its text field; LoadAddresses restores it from
// ToAddressText, which stays untouched. The list is read again however the address book was
// closed.
void ComposeMsgDlg::CmAddressBook() {
    {
        AddressBookDlg dialog(this);
        ui::RunDialog(dialog);
    }
    ToCombo->clear();
    LoadAddresses();
}

void ComposeMsgDlg::CmExternalEditor() {
    const std::optional<QString> edited = compose::EditInExternalEditor(this, MessageEdit->toPlainText());
    // No result leaves the text as it is.
    if (!edited) return;
    // One step of the editor's undo history.
    QTextCursor cursor(MessageEdit->document());
    cursor.select(QTextCursor::Document);
    // Inserting over the selection replaces the whole text and can be undone; setPlainText would
    // clear the undo history.
    cursor.insertText(*edited);
}

void ComposeMsgDlg::CmHelp() { ui::WinHelp(this, ui::HelpCommand::Context, kHelpContext); }
