#pragma once
// The application as the packet session's host (session/SessionHost.h).
#include <memory>

#include "session/SessionHost.h"

class QwkSession;
class TQWKApp;

class AppSessionHost : public SessionHost {
public:
    explicit AppSessionHost(TQWKApp& app) : app_(app) {}

    model::PacketModel& Model() override;
    QMainWindow* MainWindow() const override;
    QString Caption() const override;
    QMdiArea* MdiClient() const override;
    QFont ListFont() const override;
    void AreaWindowShown(QMdiSubWindow* frame) override;
    bool AreaWindowOpen() const override;
    bool RunFileLocations() override;
    void PacketOpened(const std::string& path) override;
    void RepliesWaiting(const std::string& bbsId) override;
    PacketCommands* GetPacketCommands() const override;
    void SetPacketCommands(PacketCommands* commands) override;

private:
    TQWKApp& app_;
};

// The packet session of `app`, as the program runs it.
std::unique_ptr<QwkSession> MakeQwkSession(TQWKApp& app);
