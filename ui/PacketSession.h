#pragma once
// The packet session as the application sees it: opening a packet and, when
// the program closes, letting the area list window go and saving the replies.
// The session layer implements it and installs it with TQWKApp::SetSession;
// until one is installed, the application has no way to open a packet, and
// the Open command ends after its file dialog.
#include <string>

class PacketSession {
public:
    virtual ~PacketSession() = default;

    // Ends the current packet's session and opens the packet at `path`.
    virtual void OpenPacket(const std::string& path) = 0;
    // Lets the area list window close (it refuses to until told).
    virtual void AllowAreaWindowClose() = 0;
    // Closing with a packet open: writes and packs its replies and deletes
    // the packet. False keeps the program open (the replies could not be kept).
    virtual bool SaveRepliesAndClosePacket() = 0;
    // Send Replies: writes and packs the open packet's replies exactly as
    // closing it does, and leaves it open. False when they could not be kept.
    virtual bool SaveRepliesKeepingPacket() = 0;
    // The reply packet has been sent: the open packet's "Replies" is emptied.
    virtual void RepliesSent() = 0;
    // File > Bulletins: the open packet's bulletins and news files.
    virtual void ShowBulletins() {}
    // The program was told to end: what the user has written goes to disk at
    // once, without a question (an open compose dialog's text as the board's
    // draft, the queued replies), before any closing step runs.
    virtual void KeepWorkBeforeEnd() {}
};
