#pragma once
// Every key of zyvqwk.ini with its default and the longest value used.
// Settings are never cached: read a key when it is needed, write it at once.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace settings {

inline constexpr char kIniFile[] = "zyvqwk.ini";

struct IntKey {
    const char* section;
    const char* key;
    int defaultValue;
};

struct TextKey {
    const char* section;
    const char* key;
    const char* defaultValue;  // nullptr: computed (see DefaultValue)
    std::size_t bufferSize;    // the reader keeps at most bufferSize - 1 characters
};

// The text a reader gets for a missing key: defaultValue, or for the keys
// without one the system temporary directory ("tmp") or a file in
// DataDirectory() ("address.zyv", "taglines.zyv").
std::string DefaultValue(const TextKey& key);

int Read(const IntKey& key);
int Read(const IntKey& key, int defaultOverride);
std::string Read(const TextKey& key);
std::string Read(const TextKey& key, std::string_view defaultOverride);
// False when the key could not be stored (see WriteStatus).
bool Write(const IntKey& key, int value);  // "%d"
bool Write(const TextKey& key, std::string_view value);
// The reason the last failed Write of this program failed, once: the next
// call answers ok until another write fails. For the few places that tell
// the user that settings were not kept.
platform::Status TakeWriteFailure();
// Whether zyvqwk.ini can be read (a missing one can); the reason otherwise.
platform::Status ReadStatus();

// The keys: a set of names read with their namespace (settings::SortBy), like
// an enumeration's.
// NOLINTBEGIN(readability-identifier-naming)
inline constexpr IntKey MainWindowX{"Main Window", "X", 20};
inline constexpr IntKey MainWindowY{"Main Window", "Y", 20};
inline constexpr IntKey MainWindowW{"Main Window", "W", 400};  // 175 when the read window is sized
inline constexpr IntKey MainWindowH{"Main Window", "H", 600};
inline constexpr IntKey MessageAreaX{"Message Area", "X", 1};
inline constexpr IntKey MessageAreaY{"Message Area", "Y", 1};
inline constexpr IntKey MessageAreaW{"Message Area", "W", 175};
inline constexpr IntKey MessageAreaH{"Message Area", "H", 300};
inline constexpr IntKey SortBy{"Messages", "Sort By", 0};
// The list orders beyond "Sort By" (see packet::ListOrder); empty: "Sort By".
inline constexpr TextKey ListOrderKey{"Messages", "List Order", "", 16};
// 1: the message lists show each reply thread together.
inline constexpr IntKey ShowThreads{"Messages", "Show Threads", 0};
inline constexpr TextKey FontName{"Messages", "Font Name", "Courier", 32};
inline constexpr IntKey FontHeight{"Messages", "Font Height", -10};
inline constexpr IntKey FontWeight{"Messages", "Font Weight", 400};
inline constexpr IntKey FontItalic{"Messages", "Font Italic", 0};
inline constexpr TextKey QwkPackets{"Directories", "QWKPackets", "", 256};
inline constexpr TextKey ReplyPackets{"Directories", "ReplyPackets", "", 256};
inline constexpr TextKey Tmp{"Directories", "tmp", nullptr, 256};  // the system temporary directory; "" in the Directories dialog
inline constexpr TextKey Pkunzip{"Packers", "PKUNZIP", "", 256};
inline constexpr TextKey PkunzipArgs{"Packers", "PKUNZIP Args", "", 80};  // "-o" in the File Locations dialog
inline constexpr TextKey Pkzip{"Packers", "PKZIP", "", 256};
inline constexpr TextKey PkzipArgs{"Packers", "PKZIP Args", "", 80};  // "-j" in the File Locations dialog
inline constexpr TextKey AddressFile{"Misc Files", "E-Mail Addresses", nullptr, 256};
inline constexpr TextKey TagFile{"Tag Lines", "Tag File", nullptr, 256};
inline constexpr IntKey UseRandomTags{"Tag Lines", "Use Random Tags", 1};
inline constexpr TextKey DefaultTag{"Tag Lines", "Default Tag", "", 71};  // "Zyv QWK Mail Reader" in the compose dialog
// The board Get Mail and Send Replies offer first: the one used last.
inline constexpr TextKey LastBoard{"Boards", "Last Board", "", 256};
// The largest packet Get Mail downloads, in MB: a packet's MESSAGES.DAT of
// at most 2^24 blocks of 128 bytes (2048 MB), and room for the rest of it.
inline constexpr IntKey LargestDownload{"Boards", "Largest Download", 2560};
// The line a reply's quote starts with: %d the answered message's date, %f
// its sender, %t its addressee; empty: none.
inline constexpr TextKey QuoteAttribution{"Compose", "Attribution", "On %d, %f wrote to %t:", 128};
// The external editor of the compose dialog: a program and its arguments; empty: none.
inline constexpr TextKey EditorCommand{"Editor", "Command", "", 256};
// How message texts and bulletins show: colour codes rendered (else
// stripped), long lines wrapped at the window's width, the bulletins list
// shown when a packet with new bulletins opens.
inline constexpr IntKey ShowColourCodes{"Display", "Show Colour Codes", 1};
// Long lines wrap unless the user turns it off: boards send paragraphs of hundreds of characters.
inline constexpr IntKey WrapLongLines{"Display", "Wrap Long Lines", 1};
// Each packet opened goes into the archive ($XDG_DATA_HOME/zyvqwk/archive.sqlite).
inline constexpr IntKey ArchivePackets{"Archive", "Import Packets", 1};
inline constexpr IntKey ShowNewBulletins{"Display", "Show New Bulletins", 1};
// The packets opened last, newest first, as the File menu lists them.
inline constexpr TextKey RecentPackets[] = {
    {"Recent", "File1", "", 1024}, {"Recent", "File2", "", 1024}, {"Recent", "File3", "", 1024},
    {"Recent", "File4", "", 1024}, {"Recent", "File5", "", 1024},
};
// NOLINTEND(readability-identifier-naming)

// The home of the address and tag-line files: $XDG_DATA_HOME/zyvqwk
// (default ~/.local/share/zyvqwk). Not created here.
std::filesystem::path DataDirectory();

// Both "PKZIP" and "PKUNZIP" empty in a settings file that could be read
// (or is missing): the built-in archiver unpacks and packs.
bool UsesBuiltinArchiver();

// The archivers' configuration test: both programs empty (the built-in
// archiver stands in), or "PKZIP" and "PKUNZIP" each at least two
// characters long, naming existing files, and those files executable.
bool IsConfigured();

}  // namespace settings
