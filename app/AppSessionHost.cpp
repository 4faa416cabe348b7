/*
 * Adapts the application object to the interface a packet session works against. Apart from
 * Caption, each call is passed on to app_, so the adapter holds no state but that reference.
 */
#include "app/AppSessionHost.h"

#include "app/MailCommands.h"
#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "app/TQWKApp.h"
#include "session/QwkSession.h"

model::PacketModel& AppSessionHost::Model() { return app_.Model(); }
QMainWindow* AppSessionHost::MainWindow() const { return app_.MainWindow(); }
QString AppSessionHost::Caption() const { return MainFrame::kCaption; }
QMdiArea* AppSessionHost::MdiClient() const { return app_.MdiClient; }
QFont AppSessionHost::ListFont() const { return app_.ListFont; }

// A null frame means that there is no area window any more. The pointer and the flag are set
// together so that they agree.
void AppSessionHost::AreaWindowShown(QMdiSubWindow* frame) {
    app_.AreaChild = frame;
    app_.AreaWindowOpen = frame != nullptr;
}

bool AppSessionHost::AreaWindowOpen() const { return app_.AreaWindowOpen; }
bool AppSessionHost::RunFileLocations() { return app_.RunFileLocations(); }
void AppSessionHost::PacketOpened(const std::string& path) { app_.PacketOpened(path); }
void AppSessionHost::RepliesWaiting(const std::string& bbsId) { app_.Mail().NoteWaitingReplies(bbsId); }
PacketCommands* AppSessionHost::GetPacketCommands() const { return app_.GetPacketCommands(); }
void AppSessionHost::SetPacketCommands(PacketCommands* commands) { app_.SetPacketCommands(commands); }

// The session is handed ownership of its host, but the host only refers to `app`, which must
// therefore outlive the session.
std::unique_ptr<QwkSession> MakeQwkSession(TQWKApp& app) {
    return std::make_unique<QwkSession>(std::make_unique<AppSessionHost>(app));
}
