#pragma once
// TQWKApp: the application. It builds the main frame (InitMainWindow), owns
// the objects that live as long as the program (the printer, the list font)
// and the open packet, answers the application's commands, and stores the
// window placements when the program closes (CanClose).
#include <QFont>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "model/PacketModel.h"
#include "ui/CommandRouter.h"

class ListCommands;
class MailCommands;
namespace settings {
struct IntKey;
}
class MainFrame;
class MdiClientWindow;
class PacketCommands;
class PacketSession;
class QPrinter;

class TQWKApp : public QObject, public ui::Responder<TQWKApp> {
    Q_OBJECT
public:
    TQWKApp();
    ~TQWKApp() override;

    static const ui::ResponseTable<TQWKApp>& Responses();

    // Start-up, then the event loop until the main window has closed.
    int Run();
    // Builds the main window and shows it, then opens CommandLinePacket.
    void InitInstance();
    void InitMainWindow();
    // The closing steps; true lets the main window close.
    bool CanClose();

    MainFrame* MainWindow() const { return frame_.get(); }

    // The open packet and what happens to it, for every window.
    model::PacketModel& Model() { return model_; }
    // The open packet; null when none is open.
    packet::MessageData* Packet() const { return model_.Packet(); }

    // The packet session (see PacketSession.h).
    void SetSession(std::unique_ptr<PacketSession> session);
    PacketSession* Session() const { return session_.get(); }
    // Hands the packet to the session; without a session nothing is opened.
    void OpenPacket(const std::string& path);
    // The session opened the packet at `path`: it goes to the top of File's
    // list of recent packets.
    void PacketOpened(const std::string& path);
    // Messages > Sort By and File's recent packets.
    ListCommands& Lists() { return *lists_; }

    // The commands of the open packet's windows; null when none is open.
    void SetPacketCommands(PacketCommands* commands) { packetCommands_ = commands; }
    PacketCommands* GetPacketCommands() const { return packetCommands_; }
    bool HasCommand(int command) const override;
    bool IsCommandEnabled(int command) const override;
    void Handle(int command) override;

    // Closing step 1: stores the area list frame's placement in "Message Area".
    void SaveAreaWindowPlacement();

    // The application's command handlers.
    void CmAbout();
    void CmHelpContents();
    void CmHelpUsing();
    void CmFileExit();
    void CmFileOpen();
    void CmPrinterSetup();
    void CmDirectories();
    void CmFileLocations();
    // The File Locations command; true when it ended with OK.
    bool RunFileLocations();
    // Tells the user, once, that a setting the command wrote was not kept.
    void TellSettingsNotKept();
    void CmFont();
    void CmEditor();
    void CmBoards();
    void CmFilters();
    void CmGetMail();
    void CmSendReplies();

    // Get Mail, Send Replies and the boards.
    MailCommands& Mail() { return *mail_; }
    void CmEmailAddresses();
    void CmTagLines();
    void CmBulletins();

    // The packet named on the command line; empty when none.
    std::string CommandLinePacket;
    // Set while a packet is open and its area list window exists.
    bool AreaWindowOpen = false;
    // The platform's list font, for the area and message lists.
    QFont ListFont;
    // The MDI child frame of the area list window.
    QPointer<QMdiSubWindow> AreaChild;
    MdiClientWindow* MdiClient = nullptr;
    // The printer of every print job and of Printer Setup.
    std::unique_ptr<QPrinter> Printer;

private:
    // An Options command that flips `key` (SettingToggles.h).
    void ToggleSetting(int command, const settings::IntKey& key);

    model::PacketModel model_;
    std::unique_ptr<MainFrame> frame_;
    std::unique_ptr<PacketSession> session_;
    PacketCommands* packetCommands_ = nullptr;
    std::unique_ptr<MailCommands> mail_;
    std::unique_ptr<ListCommands> lists_;
};
