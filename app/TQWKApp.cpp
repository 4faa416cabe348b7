#include "app/TQWKApp.h"

#include <filesystem>

#include "transfer/Boards.h"
#include "ui/EnterKey.h"

#include <memory>
#include <optional>

#include <QPlainTextEdit>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <climits>

#include "app/AboutDlg.h"
#include "ui/Commands.h"
#include "app/DirectoriesDlg.h"
#include "app/FileLocationsDlg.h"
#include "app/FiltersDlg.h"
#include "app/ListCommands.h"
#include "app/MailCommands.h"
#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "ui/PacketCommands.h"
#include "ui/PacketSession.h"
#include "app/RecentPackets.h"
#include "app/SettingToggles.h"
#include "app/StatusBar.h"
#include "model/ArchiveImporter.h"
#include "platform/Version.h"
#include "compose/AddressBookDlg.h"
#include "compose/ExternalEditor.h"
#include "compose/TagLinesDlg.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "ui/Dialogs.h"
#include "ui/LogFont.h"
#include "ui/TerminationSignals.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

// How long the archive's last word stays in the status bar.
constexpr int kArchiveNoticeMs = 10000;

constexpr int kOpenFilterString = 200;
constexpr int kOpenTitleString = 201;
// Packet paths are often longer than 79 characters; the command line takes
// up to 254, and so does Open.
constexpr int kOpenPathLength = 254;

}  // namespace

TQWKApp::TQWKApp() : mail_(std::make_unique<MailCommands>(*this)), lists_(std::make_unique<ListCommands>(*this)) {
    ui::InstallFontSubstitutions();
}

TQWKApp::~TQWKApp() {
    // The frame goes first: its windows may still refer to the packet.
    frame_.reset();
    model_.Close();
}

const ui::ResponseTable<TQWKApp>& TQWKApp::Responses() {
    static const ui::ResponseTable<TQWKApp> table{
        {cm::About, &TQWKApp::CmAbout},
        {cm::HelpContents, &TQWKApp::CmHelpContents},
        {cm::Exit, &TQWKApp::CmFileExit},
        {cm::Open, &TQWKApp::CmFileOpen},
        {cm::HelpUsing, &TQWKApp::CmHelpUsing},
        {cm::PrinterSetup, &TQWKApp::CmPrinterSetup},
        {cm::Directories, &TQWKApp::CmDirectories},
        {cm::FileLocations, &TQWKApp::CmFileLocations},
        {cm::Font, &TQWKApp::CmFont},
        {cm::EmailAddresses, &TQWKApp::CmEmailAddresses},
        {cm::TagLines, &TQWKApp::CmTagLines},
        {cm::Editor, &TQWKApp::CmEditor},
        {cm::Boards, &TQWKApp::CmBoards},
        {cm::Filters, &TQWKApp::CmFilters},
        {cm::GetMail, &TQWKApp::CmGetMail},
        {cm::SendReplies, &TQWKApp::CmSendReplies},
        {cm::Bulletins, &TQWKApp::CmBulletins},
    };
    return table;
}

// A QApplication must exist before this call, because InitInstance creates widgets ahead of exec.
int TQWKApp::Run() {
    InitInstance();
    return QApplication::exec();
}

void TQWKApp::InitInstance() {
    InitMainWindow();
    frame_->show();
    frame_->activateWindow();
    ui::CloseOnTerminationSignals(frame_.get(), [this] {
        if (session_ != nullptr) session_->KeepWorkBeforeEnd();
    });
    if (!CommandLinePacket.empty()) OpenPacket(CommandLinePacket);
}

namespace {

// The default that marks a missing width or height. A stored 0 is therefore still told apart from
// a key that was never written.
constexpr int kNotStored = INT_MIN;
// A frame that shows every gadget, menu and the first windows on a 1280 x 800 screen.
constexpr QSize kDefaultFrameSize(1200, 760);
// Taken off once per axis, not once per side: an available area of 1024 x 768 gives a default
// frame of 984 x 728.
constexpr int kScreenMargin = 40;

// The frame's place from "Main Window": the stored keys as they stand, a
// size that fits the screen where none is stored, and the whole fitted
// into the screen's available area (a size saved at another scale, or a
// place on a screen that is gone, would leave menus and buttons off it).
QRect StoredFramePlacement() {
    // The stored corner picks the screen. screenAt gives null for a point that lies on no screen,
    // and the primary screen then stands in.
    const QPoint corner(settings::Read(settings::MainWindowX), settings::Read(settings::MainWindowY));
    const QScreen* screen = QGuiApplication::screenAt(corner);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // An empty area means that no screen is known; the placement is then returned without being
    // fitted.
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    QSize size(settings::Read(settings::MainWindowW, kNotStored), settings::Read(settings::MainWindowH, kNotStored));
    const QSize fitting = available.isEmpty() ? kDefaultFrameSize
                                              : kDefaultFrameSize.boundedTo(available.size() - QSize(kScreenMargin, kScreenMargin));
    // Width and height are filled in separately, so one stored value survives when the other is
    // missing.
    if (size.width() == kNotStored) size.setWidth(fitting.width());
    if (size.height() == kNotStored) size.setHeight(fitting.height());
    QRect placement(corner, size);
    if (available.isEmpty()) return placement;
    // The size is cut down before the corner is moved. Otherwise a frame wider than the screen
    // would give std::clamp an upper limit below its lower one, which is undefined.
    placement.setSize(placement.size().boundedTo(available.size()));
    // QRect::right() is left + width - 1, hence the + 1. On an area 1920 wide that starts at 0, a
    // frame 1200 wide may start at 1919 + 1 - 1200 = 720 at most, so a stored left of 1000 becomes
    // 720.
    placement.moveLeft(std::clamp(placement.left(), available.left(), available.right() + 1 - placement.width()));
    placement.moveTop(std::clamp(placement.top(), available.top(), available.bottom() + 1 - placement.height()));
    return placement;
}

// Where File > Open starts: "Directories"/"QWKPackets", or where a browser
// puts what the user fetched, or home, rather than wherever the program
// happened to be started.
QString PacketDirectory() {
    const QString stored = QString::fromStdString(settings::Read(settings::QwkPackets));
    if (!stored.isEmpty()) return stored;
    // Where Get Mail stores the packets it fetched, once it has.
    if (const std::filesystem::path fetched = transfer::PacketDirectory(); std::filesystem::is_directory(fetched)) {
        return QString::fromStdString(fetched.string());
    }
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QDir(downloads).exists()) return downloads;
    return QDir::homePath();
}

}  // namespace

void TQWKApp::InitMainWindow() {
    frame_ = std::make_unique<MainFrame>(*this);
    ui::PressButtonsOnEnter(*frame_);
    MdiClient = frame_->Client();
    frame_->SetPlacement(StoredFramePlacement());
    Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The desktop's font for lists and trees.
    ListFont = QApplication::font("QAbstractItemView");
    AreaWindowOpen = false;
    model_.Close();
    // zyvqwk-archive lies beside the program; the frame owns the importer.
    auto* importer = new model::ArchiveImporter(
        model_, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zyvqwk-archive")),
        [] { return settings::Read(settings::ArchivePackets) != 0; }, frame_.get());
    StatusBar* status = frame_->Status();
    // The importer's notices follow the note the opening left in the bar
    // (what the unpacker left out, an index not trusted) instead of hiding it.
    auto note = std::make_shared<std::optional<QString>>();
    auto after = [](const QString& first, const QString& text) {
        return first.isEmpty() ? text : first + QStringLiteral("; ") + text;
    };
    connect(importer, &model::ArchiveImporter::Progress, status, [status, note, after](const QString& text) {
        if (!*note) *note = status->currentMessage();
        status->showMessage(after(**note, text));
    });
    connect(importer, &model::ArchiveImporter::Finished, status, [status, note, after](const QString& text) {
        const QString first = note->value_or(status->currentMessage());
        note->reset();
        status->showMessage(after(first, text), kArchiveNoticeMs);
    });
}

// The area list frame is placed again in the MDI client's coordinates, so
// its corner is taken in them: what stands above the client (the control
// bar) is left out by its real height, not by a fixed 50 pixels.
void TQWKApp::SaveAreaWindowPlacement() {
    if (AreaChild == nullptr || frame_ == nullptr) return;
    const QRect outer = AreaChild->frameGeometry();
    const int x = outer.x() < 0 ? 1 : outer.x();
    const int y = outer.y() < 0 ? 1 : outer.y();
    settings::Write(settings::MessageAreaX, x);
    settings::Write(settings::MessageAreaY, y);
    settings::Write(settings::MessageAreaW, outer.width());
    settings::Write(settings::MessageAreaH, outer.height());
}

bool TQWKApp::CanClose() {
    if (AreaWindowOpen && AreaChild != nullptr) {
        if (session_) session_->AllowAreaWindowClose();
        SaveAreaWindowPlacement();
    }
    const QRect frame = frame_->Placement();
    settings::Write(settings::MainWindowX, frame.x());
    settings::Write(settings::MainWindowY, frame.y());
    settings::Write(settings::MainWindowW, frame.width());
    settings::Write(settings::MainWindowH, frame.height());
    ui::WinHelp(frame_.get(), ui::HelpCommand::Quit);
    // Replies go before the printer: a session that cannot keep them keeps
    // the program open, printer and all.
    if (model_.IsOpen()) {
        if (session_ == nullptr || !session_->SaveRepliesAndClosePacket()) return false;
        model_.Close();
    }
    Printer.reset();
    return true;
}

// Takes ownership; a session installed earlier is destroyed here.
void TQWKApp::SetSession(std::unique_ptr<PacketSession> session) { session_ = std::move(session); }

// Leaves the recent list alone. An entry is made when PacketOpened is called, so a path that was
// merely tried is not remembered by this step.
void TQWKApp::OpenPacket(const std::string& path) {
    if (session_ == nullptr) {
        qWarning("No packet session is installed: %s is not opened", path.c_str());
        return;
    }
    session_->OpenPacket(path);
}

void TQWKApp::PacketOpened(const std::string& path) {
    recent::Remember(path);
    if (frame_ != nullptr) frame_->ShowRecentPackets();
}

void TQWKApp::CmAbout() {
    AboutDlg dialog(frame_.get(), ui::Text("Version %1").arg(QLatin1String(app::kVersion)));
    ui::RunDialog(dialog);
}

void TQWKApp::CmHelpContents() { ui::WinHelp(frame_.get(), ui::HelpCommand::Contents); }

void TQWKApp::CmHelpUsing() { ui::WinHelp(frame_.get(), ui::HelpCommand::HelpOnHelp); }

void TQWKApp::CmFileExit() {
    // Tells the session before close() starts. CanClose tells it again, which covers a close that
    // did not come through this command.
    if (AreaWindowOpen && AreaChild != nullptr && session_) session_->AllowAreaWindowClose();
    frame_->close();
}

void TQWKApp::CmFileOpen() {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Open;
    request.title = resources::LoadString(kOpenTitleString, resources::kStringLength);
    request.filter = resources::LoadString(kOpenFilterString, resources::kStringLength);
    request.initialDirectory = PacketDirectory();
    request.defaultExtension = QStringLiteral("*");
    request.hideReadOnly = true;
    request.pathMustExist = true;
    request.fileMustExist = true;
    request.maxPathLength = kOpenPathLength;
    if (auto path = ui::GetFileName(frame_.get(), request)) OpenPacket(path->toStdString());
}

void TQWKApp::CmPrinterSetup() {
    // Printer is null before InitMainWindow and after CanClose has agreed; the command then does
    // nothing.
    if (Printer) ui::PrintSetupDialog(frame_.get(), *Printer);
}

void TQWKApp::CmDirectories() {
    std::string qwkPackets = settings::Read(settings::QwkPackets, "");
    std::string replyPackets = settings::Read(settings::ReplyPackets, "");
    std::string tmp = settings::Read(settings::Tmp, "");
    // The dialog gets pointers to these local copies, so the stored values stay untouched unless
    // it ends with OK. The three pointers have the same type: the compiler will not notice if
    // their order is mixed up.
    DirectoriesDlg dialog(frame_.get(), &tmp, &qwkPackets, &replyPackets);
    if (ui::RunDialog(dialog) != TCDialog::kOk) return;
    settings::Write(settings::QwkPackets, qwkPackets);
    settings::Write(settings::ReplyPackets, replyPackets);
    settings::Write(settings::Tmp, tmp);
    TellSettingsNotKept();
}

void TQWKApp::TellSettingsNotKept() {
    // Once for the whole command, however many keys it wrote.
    if (const platform::Status failed = settings::TakeWriteFailure(); !failed) {
        ui::MessageBox(frame_.get(), QString::fromStdString(failed.message()), ui::Text("Settings Not Kept"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
    }
}

void TQWKApp::CmFileLocations() { RunFileLocations(); }

// The true result means that OK was pressed, even if a write failed and the user was told so. OK
// writes all six values, so the defaults "-o" and "-j" become stored values the first time.
bool TQWKApp::RunFileLocations() {
    std::string pkunzip = settings::Read(settings::Pkunzip);
    std::string pkunzipArgs = settings::Read(settings::PkunzipArgs, "-o");
    std::string pkzip = settings::Read(settings::Pkzip);
    std::string pkzipArgs = settings::Read(settings::PkzipArgs, "-j");
    std::string addressFile = settings::Read(settings::AddressFile);
    std::string tagFile = settings::Read(settings::TagFile);
    FileLocationsDlg dialog(frame_.get(), &pkunzip, &pkunzipArgs, &pkzip, &pkzipArgs, &addressFile, &tagFile);
    if (ui::RunDialog(dialog) != TCDialog::kOk) return false;
    settings::Write(settings::Pkunzip, pkunzip);
    settings::Write(settings::PkunzipArgs, pkunzipArgs);
    settings::Write(settings::Pkzip, pkzip);
    settings::Write(settings::PkzipArgs, pkzipArgs);
    settings::Write(settings::AddressFile, addressFile);
    settings::Write(settings::TagFile, tagFile);
    TellSettingsNotKept();
    return true;
}

bool TQWKApp::HasCommand(int command) const {
    return Responder<TQWKApp>::HasCommand(command) || lists_->HasCommand(command) || app::ToggledSetting(command) != nullptr ||
           (packetCommands_ != nullptr && packetCommands_->HasCommand(command));
}

void TQWKApp::ToggleSetting(int command, const settings::IntKey& key) {
    const bool on = settings::Read(key) == 0;
    settings::Write(key, on ? 1 : 0);
    if (frame_ == nullptr) return;
    if (QAction* action = frame_->CommandAction(command)) action->setChecked(on);
    // The text boxes of the read and bulletin windows answer "Refresh".
    for (QPlainTextEdit* box : frame_->findChildren<QPlainTextEdit*>()) {
        if (box->metaObject()->indexOfMethod("Refresh()") >= 0) QMetaObject::invokeMethod(box, "Refresh");
    }
}


void TQWKApp::CmBulletins() {
    if (session_ != nullptr && model_.IsOpen()) session_->ShowBulletins();
}

bool TQWKApp::IsCommandEnabled(int command) const {
    if (Responder<TQWKApp>::HasCommand(command)) return Responder<TQWKApp>::IsCommandEnabled(command);
    if (lists_->HasCommand(command)) return lists_->IsCommandEnabled(command);
    if (app::ToggledSetting(command) != nullptr) return true;
    return packetCommands_ != nullptr && packetCommands_->IsCommandEnabled(command);
}

void TQWKApp::Handle(int command) {
    if (Responder<TQWKApp>::HasCommand(command)) {
        Responder<TQWKApp>::Handle(command);
    } else if (lists_->HasCommand(command)) {
        lists_->Handle(command);
    } else if (const settings::IntKey* key = app::ToggledSetting(command)) {
        ToggleSetting(command, *key);
    } else if (packetCommands_ != nullptr) {
        packetCommands_->Handle(command);
    }
}

void TQWKApp::CmFont() {
    // ChooseFont works on this copy, and a false result leaves the stored message font as it was.
    ui::LogFont font = ui::ReadMessageFont();
    if (!ui::ChooseFont(frame_.get(), font)) return;
    ui::WriteMessageFont(font);
}

void TQWKApp::CmEmailAddresses() {
    AddressBookDlg dialog(frame_.get());
    ui::RunDialog(dialog);
}

void TQWKApp::CmTagLines() {
    TagLinesDlg dialog(frame_.get());
    ui::RunDialog(dialog);
}

void TQWKApp::CmBoards() { mail_->CmBoards(); }
void TQWKApp::CmFilters() { app::EditFilters(frame_.get(), model_); }
void TQWKApp::CmGetMail() { mail_->CmGetMail(); }
void TQWKApp::CmSendReplies() { mail_->CmSendReplies(); }

void TQWKApp::CmEditor() {
    EditorDlg dialog(frame_.get());
    ui::RunDialog(dialog);
}
