#pragma once
// The files today's boards add to a packet beside CONTROL.DAT, MESSAGES.DAT and the index files.
//
// HEADERS.DAT: one INI-like section per message, named by the hexadecimal
// byte offset of the message's header block in MESSAGES.DAT ("[1a80]"), with
// lines "Key: value" or "Key = value"; a line that begins with a blank
// continues the one before. HeadersIndex keeps only where each section lies
// and reads a section when it is asked for, so a large packet costs 12 bytes
// a message until its fields are used.
//
// TOREADER.EXT: lines "ALIAS name", "AREA conference flags" and
// "ATTACH file conference message".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/MessageExtras.h"
#include "packet/ReadOnlyFile.h"
#include "platform/Status.h"

namespace packet {

// The fields of one HEADERS.DAT section that the reader uses. Texts are the
// packet's bytes (UTF-8 when utf8 is set); an empty text means "not given".
struct HeaderSection {
    std::string to;
    std::string from;  // "Sender", or "From" without one
    std::string subject;
    std::string messageId;
    std::string inReplyTo;
    std::string netAddress;    // "SenderNetAddr": where the sender wrote from ("VERT/TL-QWK")
    std::string organization;  // "Organization"
    std::string written;       // "WhenWritten" as IsoTime gives it; empty when not given or not a time
    bool utf8 = false;
};

// Longest value taken from HEADERS.DAT; a longer one is ignored, so the
// field keeps its shorter form.
inline constexpr std::size_t kMostHeaderValue = MessageExtras::kMostField;

// A section name's hexadecimal number ("1a80", "0x1A80"), blanks around
// it allowed; none for anything else or more than 16 digits.
std::optional<std::uint64_t> HexValue(std::string_view text);

// "true", "yes", "1" in any case; everything else is false.
bool HeaderFlag(std::string_view value);

// The keys and values of a section's lines (the text after its "[...]"
// line), in their order: "Key: value" or "Key = value", blanks trimmed, a
// line that begins with a blank joined on to the value before it.
using SectionValues = std::vector<std::pair<std::string_view, std::string>>;
SectionValues ParseSectionValues(std::string_view lines);

// The fields of a section's lines.
HeaderSection ParseHeaderSection(std::string_view lines);

// A time as Synchronet writes it, "20251231165716-0500" (what follows it on
// the line is left alone; "Z" for UTC; the ISO separators may be there), as
// ISO 8601 with its offset: "2025-12-31T16:57:16-05:00", "...T16:57:16Z".
// Empty for anything else.
std::string IsoTime(std::string_view text);

class HeadersIndex {
public:
    // Reads where every section lies; the file stays open for Find.
    platform::Status Open(const std::filesystem::path& path);
    // Indexes sections of text already in memory (tests, fuzzing); the
    // text must outlive the index.
    void Index(std::string_view text);
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    // The section of the message whose header block begins at `offset`; the
    // first one when the file names it twice.
    std::optional<HeaderSection> Find(std::uint64_t offset) const;

private:
    struct Entry {
        std::uint32_t offset;  // of the header block in MESSAGES.DAT
        std::uint32_t begin;   // of the section's lines in the file
        std::uint32_t length;
    };
    struct Scan {
        std::optional<std::uint64_t> current;  // the section being read, by its header offset
        std::uint64_t begin = 0;               // file offset of its lines
    };
    // Whole lines of the file from offset `base`.
    void Add(std::string_view text, std::uint64_t base, Scan& scan);
    void Close(Scan& scan, std::uint64_t end);
    void Sort();
    std::vector<Entry> entries_;
    ReadOnlyFile file_;
    std::string_view memory_;
};

// Area flags of TOREADER.EXT (case-sensitive letters; others ignored).
enum AreaFlag : std::uint8_t {
    kAreaPrivateOnly = 1,  // P
    kAreaPublicOnly = 2,   // O
    kAreaReadOnly = 4,     // R
    kAreaEither = 8,       // X
    kAreaHandles = 16,     // H: messages go out under the user's alias (handle)
    kAreaAnyName = 32,     // A: any name may be the sender, the alias among them
};

// Whether an AREA line's letters say the board sends the area: a
// subscription (a: all messages, g: to the user and to all, p: to the user
// only), a forced area (F), or no letters at all.
bool SubscribedByLetters(std::string_view letters);

struct ToReaderFile {
    struct Area {
        std::int32_t conference;
        std::uint8_t flags;
        std::string letters;     // the flags as written
        bool subscribed = true;  // SubscribedByLetters
    };
    struct Attach {
        std::string file;
        std::int32_t conference;
        std::int32_t message;
    };
    struct Bulletin {
        std::string file;         // "BLT-1.4"
        std::string description;  // the rest of the line
    };
    std::string alias;
    std::vector<Area> areas;
    std::vector<Attach> attachments;
    std::vector<Bulletin> bulletins;
};

ToReaderFile ParseToReader(std::string_view text);

}  // namespace packet
