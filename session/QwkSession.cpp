/*
 * Takes a mail packet from opening to closing inside the main window, and sees to its replies,
 * read marks, lock and windows on the way. OpenPacket saves and closes the packet before it, loads
 * the new one through a waiting dialog and then builds the area list; SaveRepliesAndClosePacket is
 * the same closing half alone. The packet itself lives in the host's model, while the session owns
 * the lock and the find commands, of which the host gets a plain pointer. Closing therefore keeps
 * one order: replies saved, windows closed, read marks kept, model closed, lock released.
 */
#include "session/QwkSession.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <system_error>

#include "browse/ChildPlacement.h"
#include "browse/MessageListView.h"
#include "browse/TReadWindow.h"
#include "browse/TBulletinsWindow.h"
#include "browse/FindCommands.h"
#include "browse/SearchResultsWindow.h"
#include "browse/TMsgAreaWindow.h"
#include "find/ReadMarks.h"
#include "browse/ChildFrame.h"
#include "browse/MdiWindows.h"
#include "browse/TMessagesWindow.h"
#include "compose/ComposeMsgDlg.h"
#include "ui/Cp437Text.h"
#include "packet/BuiltinArchiver.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "ui/Dialogs.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"
#include "session/SaveReplyWaitDlg.h"
#include "session/SessionHost.h"
#include "model/PacketModel.h"
#include "session/WaitDlg.h"
#include "ui/Text.h"

namespace {

constexpr int kAreaListCaption = 207;
constexpr int kNotConfigured = 1500;
// The least width when none is stored, the size hint winning if it is larger: a hint of 260 gives
// 300, a hint of 340 gives 340. The height below is a plain default.
constexpr int kAreaListWidth = 300;
constexpr int kAreaListHeight = 420;
constexpr int kNoBulletins = 1710;

QString Native(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Closes a frame and lets it go at once: its window may point into the
// packet model, which goes next.
void CloseFrame(QPointer<QMdiSubWindow>& frame) {
    if (frame != nullptr) {
        frame->close();
        // close() may already have deleted the frame, if it deletes itself on closing; the
        // QPointer is then null and the delete does nothing. Otherwise the frame goes here,
        // whatever close() answered.
        delete frame.data();
    }
    frame = nullptr;
}

// The file name part of a path: what follows its last "/".
QString FileNamePart(const std::string& path) {
    // "/mail/BOARD.QWK" has its last slash at 5, so the name starts at 6: "BOARD.QWK". A path
    // without a slash is returned whole, one ending in a slash gives an empty name.
    const std::size_t slash = path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

QwkSession::QwkSession(std::unique_ptr<SessionHost> host) : host_(std::move(host)) {}

QwkSession::~QwkSession() {
    // The commands die with the session, so the host must not keep their address. The comparison
    // leaves alone commands that something else has set since.
    if (findCommands_ != nullptr && host_->GetPacketCommands() == findCommands_.get()) host_->SetPacketCommands(nullptr);
}

// Reads the marks from the packet in the model, so it has to run before Model().Close(); without a
// packet it does nothing.
void QwkSession::KeepReadMarks() {
    if (host_->Model().Packet() == nullptr) return;
    // Marks are a convenience: a failure to keep them costs no mail.
    if (const platform::Status kept = find::KeepReadMarks(*host_->Model().Packet()); !kept) {
        qWarning("The read marks were not kept: %s", kept.message().c_str());
    }
}

// Each early return comes before CloseWindows, so giving up on the settings or on saving the
// replies leaves the old packet, its windows and its lock untouched. Past that point there is no
// way back: even a packet that fails to load replaces the old one and gets an area list, but it is
// not reported to the host as opened.
void QwkSession::OpenPacket(const std::string& path) {
    QMainWindow* frame = host_->MainWindow();
    if (!settings::IsConfigured()) {
        // A settings file that cannot be read looks like one never filled in: say which it is.
        if (const platform::Status readable = settings::ReadStatus(); !readable) {
            ui::MessageBox(frame, QString::fromStdString(readable.message()), ui::Text("Settings File"),
                           ui::Icon::Exclamation, ui::Buttons::Ok);
        }
        ui::MessageBox(frame, resources::LoadString(kNotConfigured), ui::Text("System Not Fully Configured"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        // Set up now, the packet the user chose opens; a packet already
        // open stays open otherwise.
        if (!host_->RunFileLocations() || !settings::IsConfigured()) return;
    }
    // The replies go into the reply packet before anything is closed, so
    // that a packet whose replies cannot be kept stays exactly as it was.
    if (host_->Model().Packet() != nullptr && !SaveReplies()) return;
    // The windows go before the model because they may point into the packet, and the marks are
    // taken while it is still there. The lock is released last, so the board stays ours until its
    // packet is closed.
    CloseWindows();
    KeepReadMarks();
    host_->Model().Close();
    lock_.reset();

    // The model owns the new packet from here on; the reference is used down to the end of this
    // method, so nothing on the way may close the model.
    packet::MessageData& opened = host_->Model().Hold(std::make_unique<packet::MessageData>(path));
    const std::filesystem::path tempDir = opened.CopyTempDir();
    bool failed = false;
    {
        // The block ends the dialog's life before the area list is built. The outcome and the lock
        // are fetched inside it, since the lock has to outlive the dialog and stay with the
        // session while the packet is open.
        WaitDlg loading(frame, tempDir, path, host_->Model().Packet());
        ui::RunDialog(loading);  // loading or not, the area list opens
        failed = loading.PacketFailed();
        lock_ = loading.TakeLock();
    }
    // The marks are put back before the area list is created, so that the list starts from a
    // packet that already has them.
    find::RestoreReadMarks(opened);
    ShowAreaWindow();
    host_->Model().AnnounceOpened();
    // Bulletins the board sent are shown once, as the packet opens, when
    // they changed: once the area list is there, whatever their size.
    if (!failed && settings::Read(settings::ShowNewBulletins) != 0 && host_->Model().Packet()->HasNewBulletins()) {
        // A zero timer, not a queued call: it fires once the area list's
        // paint and whatever else is queued have gone.
        const packet::MessageData* shown = host_->Model().Packet();
        // The frame is the timer's parent and the connection's context, so the timer cannot fire
        // once the main window has gone; after firing it deletes itself.
        auto* later = new QTimer(frame);
        later->setSingleShot(true);
        QObject::connect(later, &QTimer::timeout, frame, [this, shown, later] {
            later->deleteLater();
            // Another packet may have been opened, or this one closed, before the timer fires. The
            // remembered address is only compared, not followed, so a packet already deleted does
            // no harm here.
            if (host_->Model().Packet() == shown) ShowChangedBulletins();
        });
        later->start(0);
    }
    // A packet that could not be opened does not name the window.
    QString caption = failed ? host_->Caption()
                             : QStringLiteral("%1 - %2").arg(host_->Caption(), FileNamePart(path));
    if (!failed && host_->Model().Packet()->Replies().IsReadOnly()) caption += ui::Text(" [read-only]");
    frame->setWindowTitle(caption);
    if (failed) return;
    // Reached with a loaded packet only. The draft question comes before the status bar notes, so
    // the notes appear when it has been answered and are not hidden behind it.
    host_->PacketOpened(path);
    OfferKeptDraft();
    // What the unpacker would not write (a folder, a link, a name too long)
    // is said, not shown; so are the index files that were not trusted.
    QStringList notes;
    if (const std::string leftOut = packet::LeftOutText(opened.Unpacking().LeftOut()); !leftOut.empty())
        notes << QString::fromStdString(leftOut);
    if (!opened.MendedAreas().empty()) {
        QStringList names;
        for (const std::string& name : opened.MendedAreas()) names << ui::FromCp437(name);
        notes << ui::Text("The index did not match MESSAGES.DAT; read from MESSAGES.DAT instead: %1")
                     .arg(names.join(QStringLiteral(", ")));
    }
    if (!notes.isEmpty()) frame->statusBar()->showMessage(notes.join(QStringLiteral("; ")));
}

TMsgAreaWindow* QwkSession::AreaWindow() const { return FindWindow<TMsgAreaWindow>(host_->MdiClient()); }

void QwkSession::AllowAreaWindowClose() {
    if (TMsgAreaWindow* areas = AreaWindow()) areas->AllowClose();
}

// Asks and reports nothing: it stores the draft of each visible compose dialog, then the queued
// replies, and drops both results. The packet stays open and locked, and nothing is packed.
// Compose dialogs are searched for among the top-level widgets, not in the MDI client.
void QwkSession::KeepWorkBeforeEnd() {
    packet::MessageData* packet = host_->Model().Packet();
    if (packet == nullptr) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* compose = qobject_cast<ComposeMsgDlg*>(window); compose != nullptr && compose->isVisible())
            static_cast<void>(compose->KeepAsDraft());
    }
    static_cast<void>(packet->Replies().KeepQueued());
}

// Needs a packet in the model, as it follows the pointer unchecked. The kept draft is discarded
// whatever the answer, but after the compose dialog has returned, so it is still there while the
// user goes on writing.
void QwkSession::OfferKeptDraft() {
    packet::MessageData& packet = *host_->Model().Packet();
    const std::optional<packet::KeptDraft> kept = packet.Replies().FindKeptDraft();
    if (!kept) return;
    // Trimmed for the question alone: a subject of "Lunch " is shown as ("Lunch"), one of blanks
    // is left out altogether. The draft below gets the subject as it was kept.
    const QString subject = ui::FromCp437(kept->subject).trimmed();
    const QString text = ui::Text(
                             "The message you were writing when the program was last ended was kept%1.\n\n"
                             "Go on writing it? No discards it.")
                             .arg(subject.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(subject));
    if (ui::MessageBox(host_->MainWindow(), text, ui::Text("Message Kept"), ui::Icon::Question, ui::Buttons::YesNo) ==
        ui::Answer::Yes) {
        // Sender and area are taken from the open packet: the draft carries a conference number,
        // which FindAreaByNumber turns into the area that the dialog works with.
        const ReplyDraft draft{.sender = packet.CopyUserName(),
                               .subject = kept->subject,
                               .text = kept->text,
                               .addressee = kept->to,
                               .isPrivate = kept->isPrivate,
                               .area = packet.Areas().FindAreaByNumber(kept->conference),
                               .reference = kept->reference};
        TMsgAreaWindow* areas = AreaWindow();
        QWidget* parent = areas != nullptr ? static_cast<QWidget*>(areas) : host_->MainWindow();
        ComposeMsgDlg dialog = ComposeMsgDlg::ForReply(parent, draft, host_->Model());
        ui::RunDialog(dialog);
    }
    packet.Replies().DiscardKeptDraft();
}

// True tells the caller that no packet is open any more, which also holds when there was none to
// begin with. False means that the user chose to keep the packet, and nothing has been closed.
bool QwkSession::SaveRepliesAndClosePacket() {
    if (host_->Model().Packet() == nullptr) return true;
    if (!SaveReplies()) {
        // The program stays open, and so does the area list.
        if (TMsgAreaWindow* areas = AreaWindow()) areas->KeepOpen();
        return false;
    }
    CloseWindows();
    KeepReadMarks();
    host_->Model().Close();
    lock_.reset();
    return true;
}

// True means that the replies have been dealt with here and SaveReplies must not go on to pack
// them; false lets it carry on as usual. The question is asked only when the old replies were not
// loaded, new ones are queued and a reply packet exists, for only then would packing replace
// replies this session never saw.
bool QwkSession::KeepOldReplyPacket() {
    packet::MessageData& packet = *host_->Model().Packet();
    const std::filesystem::path replyPacket = packet.Replies().ReplyPacketPath();
    std::error_code error;
    // With the error argument exists() does not throw: a path that cannot be examined counts as
    // absent, and no question is asked.
    if (!packet.Replies().OldRepliesMissing() || !packet.Replies().HasQueued() ||
        !std::filesystem::exists(replyPacket, error)) {
        return false;
    }
    const QString text =
        ui::Text(
            "The replies in the reply packet %1 were not loaded.\n\n"
            "Replace it with the replies of this session alone? (A copy of it is kept in %2.)\n"
            "No leaves it as it is; the replies of this session are then kept in %3.")
            .arg(Native(replyPacket), Native(packet::BackupDirectory()), Native(packet.Replies().ReplyMessagePath()));
    if (ui::MessageBox(host_->MainWindow(), text, ui::Text("Old Replies Not Loaded"), ui::Icon::Question,
                       ui::Buttons::YesNo) == ui::Answer::Yes) {
        return false;
    }
    // After No the replies go into the message file alone, and the reply packet is not touched.
    const packet::WriteReplyResult written = packet.Replies().WriteReplyFile();
    if (written.Failed()) {
        ui::MessageBox(host_->MainWindow(),
                       ui::Text("The replies could not be written to %1:\n%2.")
                           .arg(Native(packet.Replies().ReplyMessagePath()), QString::fromStdString(written.status.message())),
                       ui::Text("Replies Not Saved"), ui::Icon::Exclamation, ui::Buttons::Ok);
    }
    return true;
}

// For a caller that needs the replies saved while the packet stays open: windows, model and lock
// are left as they are. No packet counts as success.
bool QwkSession::SaveRepliesKeepingPacket() { return host_->Model().Packet() == nullptr || SaveReplies(); }

void QwkSession::RepliesSent() {
    if (host_->Model().Packet() == nullptr) return;
    // The windows that show the replies follow: their lines, their list and a reply shown go.
    host_->Model().ChangeReplies([](packet::MessageData& packet) {
        const int replies = packet.Areas().RepliesArea();
        // The first message is looked up afresh on each round, so no pointer to a deleted reply is
        // followed. With replies 1, 2 and 3 the loop deletes 1, then finds 2 first, then 3, and
        // stops when First is null; it relies on DeleteMessage taking the reply out of the list.
        if (const packet::AreaRecord* area = packet.Areas().GetArea(replies))
            while (area->First != nullptr) packet.DeleteMessage(replies, area->First->Number);
        // Votes and area changes are queued apart from the messages and need their own clearing.
        // Both have to be gone before KeepQueued runs, or it would keep what was just sent.
        packet.Replies().ForgetVotesAndAreaChanges();
        // Sent replies are not offered again by the next start. A failure here
        // leaves the file, which the close removes once its packet was made.
        static_cast<void>(packet.Replies().KeepQueued());
    });
}

// Answers whether the caller may go on and close the packet, not whether a reply packet was made.
// Only a failed write of the message file, with the user choosing to stay, gives false. Needs a
// packet in the model.
bool QwkSession::SaveReplies() {
    QMainWindow* frame = host_->MainWindow();
    if (KeepOldReplyPacket()) return true;
    SaveReplyWaitDlg saving(frame, host_->Model().Packet());
    ui::RunDialog(saving);
    // Told before the outcome is looked at, so the user learns of the backup even when a later
    // step failed.
    if (!saving.Backup().empty()) {
        frame->statusBar()->showMessage(
            ui::Text("The previous reply packet was kept as %1").arg(Native(saving.Backup())));
    }
    switch (saving.Result()) {
        case SaveReplyWaitDlg::Outcome::NothingToWrite:
            return true;
        case SaveReplyWaitDlg::Outcome::Packed:
            host_->RepliesWaiting(std::string(host_->Model().Packet()->GetBbsId()));
            return true;
        case SaveReplyWaitDlg::Outcome::WriteFailed: {
            const QString text =
                ui::Text(
                    "The replies could not be written to %1:\n%2.\n\n"
                    "Keep this packet open, so that they are not lost? You can then choose another reply "
                    "directory (Options, Directories) and try again.\n"
                    "No goes on without them: the replies are lost.")
                    .arg(Native(saving.ReplyMessagePath()), QString::fromStdString(saving.Reason().message()));
            // Yes keeps the packet open and so returns false, which stops the caller; No returns
            // true, and the replies are given up with the user's consent.
            return ui::MessageBox(frame, text, ui::Text("Replies Not Saved"), ui::Icon::Question,
                                  ui::Buttons::YesNo) != ui::Answer::Yes;
        }
        // A dialog that ended while still Waiting is treated like a failed packing: the user is
        // told, and the result is still true because the close may go on.
        case SaveReplyWaitDlg::Outcome::Waiting:
        case SaveReplyWaitDlg::Outcome::PackFailed:
            break;
    }
    const QString text = ui::Text(
                             "The reply packet %1 could not be made: %2.\n\n"
                             "The replies were kept in the reply message file %3, and the reply packet "
                             "as it was before.")
                             .arg(Native(saving.ReplyPacketPath()),
                                  QString::fromStdString(saving.Reason().message()),
                                  Native(saving.ReplyMessagePath()));
    ui::MessageBox(frame, text, ui::Text("Reply Packet Not Made"), ui::Icon::Exclamation, ui::Buttons::Ok);
    return true;
}

// Clears the way for Model().Close(). Other kinds of MDI window are left open, and calling it with
// nothing open does no harm.
void QwkSession::CloseWindows() {
    // The results windows go with the packet's own commands.
    if (host_->GetPacketCommands() == findCommands_.get()) host_->SetPacketCommands(nullptr);
    // Destroyed only after the host has let go of its pointer, so that the host never holds
    // commands that no longer exist.
    findCommands_.reset();
    if (TMsgAreaWindow* areas = AreaWindow(); host_->AreaWindowOpen() && areas != nullptr) {
        // Permission has to be given before the frame is closed. Afterwards the host is told that
        // no area list is shown, so it does not hold on to the deleted frame.
        areas->AllowClose();
        QPointer<QMdiSubWindow> frame = ChildFrame(*areas);
        CloseFrame(frame);
        host_->AreaWindowShown(nullptr);
    }
    // Whatever else shows the packet goes with it.
    CloseFrame(bulletinsFrame_);
    if (host_->MdiClient() == nullptr) return;
    // subWindowList() returns a list of its own, so frames can be deleted during the loop without
    // upsetting it.
    for (QMdiSubWindow* child : host_->MdiClient()->subWindowList()) {
        QPointer<QMdiSubWindow> frame = child;
        QWidget* window = child->widget();
        if (qobject_cast<TReadWindow*>(window) != nullptr || qobject_cast<TMessagesWindow*>(window) != nullptr ||
            qobject_cast<SearchResultsWindow*>(window) != nullptr) {
            CloseFrame(frame);
        }
    }
}

void QwkSession::ShowChangedBulletins() {
    QMdiArea* client = host_->MdiClient();
    // Needs a packet in the model, which the timer in OpenPacket has made sure of. A bulletins
    // window the user opened in the meantime is left as it is.
    if (client == nullptr || bulletinsFrame_ != nullptr || !host_->Model().Packet()->BulletinsChanged()) return;
    QMdiSubWindow* active = client->activeSubWindow();
    bulletinsFrame_ = TBulletinsWindow::Open(client, *host_->Model().Packet());
    // Opening the window may make it the active one; the window that was active before, such as
    // the area list, gets its place back.
    if (active != nullptr) client->setActiveSubWindow(active);
}

void QwkSession::ShowBulletins() {
    if (host_->Model().Packet() == nullptr || host_->MdiClient() == nullptr) return;
    // One bulletins window at a time: a second request brings the open one forward. The pointer
    // clears itself when the user closes that window, so the next request opens a new one.
    if (bulletinsFrame_ != nullptr) {
        host_->MdiClient()->setActiveSubWindow(bulletinsFrame_);
        return;
    }
    if (host_->Model().Packet()->Bulletins().empty()) {
        ui::MessageBox(host_->MainWindow(), resources::LoadString(kNoBulletins, resources::kStringLength), ui::Text("Bulletins"),
                       ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    bulletinsFrame_ = TBulletinsWindow::Open(host_->MdiClient(), *host_->Model().Packet());
}

// Expects an MDI client to be there and the packet already in the model. It also runs after a
// failed load, so the window must cope with whatever the model then holds.
void QwkSession::ShowAreaWindow() {
    auto* window = new TMsgAreaWindow(host_->MainWindow(), QString(), host_->ListFont(), host_->MdiClient(), host_->Model());
    QMdiSubWindow* child = host_->MdiClient()->addSubWindow(window);
    child->setWindowTitle(resources::LoadString(kAreaListCaption, resources::kStringLength));
    child->setWindowIcon(resources::Icon(kAreaListIcon));
    // Without stored sizes the list is wide enough for its caption, its
    // column heading and its buttons; whatever is stored is kept inside the client.
    child->setGeometry(InsideClient(*host_->MdiClient(),
                                    QRect(settings::Read(settings::MessageAreaX), settings::Read(settings::MessageAreaY),
                                          settings::Read(settings::MessageAreaW,
                                                         std::max(kAreaListWidth, child->sizeHint().width())),
                                          settings::Read(settings::MessageAreaH, kAreaListHeight))));
    // New commands for each packet, since they work on its windows; CloseWindows takes them away
    // again. They are in place before the list is shown, so the first command given there finds
    // them.
    findCommands_ = std::make_unique<FindCommands>(host_->MdiClient(), host_->Model(), host_->ListFont());
    host_->SetPacketCommands(findCommands_.get());
    child->show();
    host_->AreaWindowShown(child);
}
