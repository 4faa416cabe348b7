#pragma once
// The commands that the open packet's windows answer as a whole (Find, Mark
// Area Read, Show Threads), whichever window has the focus. The session
// installs them with TQWKApp::SetPacketCommands while a packet is open; the
// application asks them after its own table.
#include "ui/CommandRouter.h"

class PacketCommands : public ui::CommandTarget {
public:
    // The list order in the settings has changed: the open lists follow it.
    virtual void ApplyListOrder() = 0;
};
