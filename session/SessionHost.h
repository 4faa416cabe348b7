#pragma once
// What the packet session needs of the application that runs it: the packet
// model, the main window (the owner of every box, with its caption and its
// status bar), the MDI client and the list font of the windows it makes, and
// the application's own steps around a packet. The application implements
// it (app/AppSessionHost.h), so that the session reaches nothing above itself.
#include <QFont>
#include <QString>
#include <string>

class PacketCommands;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
namespace model {
class PacketModel;
}

class SessionHost {
public:
    virtual ~SessionHost() = default;

    virtual model::PacketModel& Model() = 0;
    virtual QMainWindow* MainWindow() const = 0;
    // The main window's caption while no packet names it.
    virtual QString Caption() const = 0;
    virtual QMdiArea* MdiClient() const = 0;
    virtual QFont ListFont() const = 0;
    // The open packet's area list frame has been shown; null: it has closed.
    virtual void AreaWindowShown(QMdiSubWindow* frame) = 0;
    virtual bool AreaWindowOpen() const = 0;
    // The File Locations dialog; true when it ended with OK.
    virtual bool RunFileLocations() = 0;
    // The packet at `path` is open.
    virtual void PacketOpened(const std::string& path) = 0;
    // A reply packet of board `bbsId` waits to be sent.
    virtual void RepliesWaiting(const std::string& bbsId) = 0;
    virtual PacketCommands* GetPacketCommands() const = 0;
    virtual void SetPacketCommands(PacketCommands* commands) = 0;
};
