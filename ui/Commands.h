#pragma once
// The command numbers of the main menu, the control bar and the compose
// dialog's menu. Each command's hint is the string of the same number.
namespace cm {

// A set of names read with their namespace (cm::Reply), like an enumeration's.
// NOLINTBEGIN(readability-identifier-naming)
inline constexpr int About = 100;
inline constexpr int HelpContents = 101;
inline constexpr int Exit = 102;
inline constexpr int Open = 103;
inline constexpr int HelpUsing = 104;
inline constexpr int Print = 105;
inline constexpr int PrinterSetup = 106;
inline constexpr int Directories = 107;
inline constexpr int NextMessage = 108;
inline constexpr int PreviousMessage = 109;
inline constexpr int EnterMessage = 110;
inline constexpr int Reply = 111;
inline constexpr int FileLocations = 112;
inline constexpr int SortBySubject = 113;
inline constexpr int SortByFrom = 114;
inline constexpr int SortByNumber = 115;
inline constexpr int EditSelectAll = 119;
inline constexpr int EmailAddresses = 120;
inline constexpr int EditCut = 121;
inline constexpr int EditCopy = 122;
inline constexpr int EditPaste = 123;
inline constexpr int SortByTo = 124;
inline constexpr int TagLines = 125;
inline constexpr int Font = 127;
inline constexpr int EditUndo = 1510;       // the compose dialog's Edit > Undo
inline constexpr int EditRedo = 1511;       // and Edit > Redo
// File > 1 ... 5: the packets opened last, newest first.
inline constexpr int RecentPacket1 = 1550;
inline constexpr int RecentPacket2 = 1551;
inline constexpr int RecentPacket3 = 1552;
inline constexpr int RecentPacket4 = 1553;
inline constexpr int RecentPacket5 = 1554;
inline constexpr int Editor = 1600;         // Options > Editor...
inline constexpr int SaveMessageAs = 1601;  // File > Save Message As... (the read window)
inline constexpr int Boards = 2000;         // Options > Boards...
inline constexpr int GetMail = 2001;        // File > Get Mail... (and its button)
inline constexpr int SendReplies = 2002;    // File > Send Replies...
// What is queued for the board beside the replies.
inline constexpr int VoteUp = 2100;          // Messages > Vote Up
inline constexpr int VoteDown = 2101;        // Messages > Vote Down
inline constexpr int AnswerPoll = 2102;      // Messages > Answer Poll...
inline constexpr int SubscribeArea = 2103;   // Messages > Area Changes > Subscribe
inline constexpr int DropArea = 2104;        // Messages > Area Changes > Drop
inline constexpr int ResetArea = 2105;       // Messages > Area Changes > Reset...
inline constexpr int ReplyByNetmail = 2106;  // Messages > Reply by Netmail...
// How message texts show, and the packet's bulletins.
inline constexpr int ShowColourCodes = 1700;
inline constexpr int WrapLongLines = 1701;
inline constexpr int Bulletins = 1702;
inline constexpr int ArchivePackets = 1703;  // Options > Archive Packets

// Finding mail.
inline constexpr int Find = 1800;
inline constexpr int FindNext = 1801;
inline constexpr int OriginalMessage = 1802;
inline constexpr int NextInThread = 1803;
inline constexpr int PreviousInThread = 1804;
inline constexpr int ShowThreads = 1805;
inline constexpr int MarkAreaRead = 1806;
inline constexpr int SortByDate = 1807;
inline constexpr int StarMessage = 1808;     // Messages > Star Message (kept in the archive)
inline constexpr int StarredMessages = 1809;  // Messages > Starred Messages...
inline constexpr int WholeThread = 1820;      // Messages > Whole Thread (the open packet's and archived messages)
inline constexpr int NextUnread = 1840;       // Messages > Next Unread (and Space at a message's end)
inline constexpr int Filters = 1900;          // Options > Filters... (kept in the archive)

// The MDI client's arrangement commands.
inline constexpr int CascadeChildren = 24361;
inline constexpr int TileChildren = 24362;
inline constexpr int TileChildrenHorizontal = 24363;
inline constexpr int ArrangeIcons = 24364;
// NOLINTEND(readability-identifier-naming)

}  // namespace cm
