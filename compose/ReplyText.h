#pragma once
// The text rules of a message the user writes, without any UI: what a reply
// starts with (the "RE: " subject, the answered text quoted with the
// sender's letter) and what a saved message becomes (its lines joined by
// 0xE3, then the signature block with the tag line). Every text is the
// packet's bytes (CP437); the compose dialog encodes what is typed first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/QwkFormat.h"

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

// What a reply to a message starts with; the compose dialog takes these as
// its initial values (ComposeMsgDlg::ForReply).
struct ReplyDraft {
    std::string sender;     // the user's name
    std::string subject;    // "RE: " and the answered (long) subject, cut to SubjectLength
    std::string text;       // the answered text, every line quoted "J> ", lines joined by CR LF
    std::string addressee;  // the answered message's (long) From, as CP437
    bool isPrivate = false;
    int area = -1;               // the area of the answered message's conference
    std::int32_t reference = 0;  // the answered message's number
};

// A reply of "Replies" opened again in the compose dialog (ComposeMsgDlg::ForEdit).
struct ReplyEdit {
    ReplyDraft draft;        // its To, subject, text without the signature block, area and Private flag
    std::int32_t number = 0; // the reply's number in "Replies"
    bool signature = false;  // the text ended with the signature block
    std::string tagLine;     // the block's tag line, "" when none
};

namespace compose {

inline constexpr std::size_t kSubjectLength = packet::qwk::HeaderLayout::Subject.width;
inline constexpr std::size_t kAddresseeLength = packet::qwk::HeaderLayout::To.width;
// A packet that reads QWKE takes longer fields as kludge lines at the top
// of the text: the subject up to 71 characters, the addressee up to 127.
inline constexpr std::size_t kQwkeSubjectLength = 71;
inline constexpr std::size_t kQwkeAddresseeLength = 127;
std::size_t SubjectLength(bool qwke);
std::size_t AddresseeLength(bool qwke);

inline constexpr std::size_t kQuoteWidth = 76;  // columns of a quoted line, its marks included

// The answered subject without its padding blanks, "RE: " before it unless
// it starts with "Re:" already (any case, a blank after the colon or not),
// cut to `length` bytes.
std::string ReplySubject(std::string_view subject, std::size_t length = kSubjectLength);
// The quote marks that lead a line of an earlier quote ("B> ", " AB> C> ",
// "> "): up to three letters or digits before each ">", one blank before
// and after it allowed. Empty when the line starts with none.
std::string_view QuotePrefix(std::string_view line);
// The mark before every quoted line: the sender's first byte (a to z made
// upper case) and "> "; only "> " when the sender is empty.
std::string QuoteMark(std::string_view sender);
// The answered text with every line (at 0xE3) quoted, the lines joined by
// CR LF. Each line loses its trailing blanks and the empty lines at the end
// go; a line longer than 76 columns once quoted is broken at blanks into
// lines that each carry the new mark and the line's earlier marks ("A> B> "),
// so no word (and no character) is ever split: a longer word stands alone.
std::string QuoteText(std::string_view text, std::string_view sender);
// Whether a line of an answered text stays out of its quote: a tear line
// ("---", "--- " and what follows), an origin line (" * Origin: ...", " \xFE
// Synchronet \xFE ..."), a kludge line (Ctrl-A first, "SEEN-BY:", "@MSGID:"
// and the like). CP437 bytes.
bool LeftOutOfQuote(std::string_view line);
// The line before a reply's quote: `pattern` (the setting, "On %d, %f wrote
// to %t:") with %d, %f and %t replaced by the date, the sender and the
// addressee; %% is "%". Empty for an empty pattern.
std::string Attribution(std::string_view pattern, std::string_view date, std::string_view from, std::string_view to);
// Whether the lines hold anything of the writer's own: a line that is not
// blank and not a quote.
bool HasOwnText(const std::vector<std::string>& lines);
// The draft of a reply to `answered`, a record of `packet`: its long
// subject and sender, its shown text (kludge block removed, lines as shown,
// without the lines LeftOutOfQuote) quoted after the attribution line of
// the setting, all as CP437 whatever the answered message's character set.
ReplyDraft MakeReplyDraft(const packet::MessageData& packet, const packet::MessageHeader& answered);
// A message answered that is no record of the open packet (an earlier
// packet's, kept in the archive).
struct AnsweredMessage {
    std::string from, subject;  // UTF-8, the long forms where there are
    std::string to, date;       // UTF-8; without a date the quote has no attribution line
    std::string_view body;      // the text after its kludge lines, in its character set
    bool utf8 = false;
    bool isPrivate = false;
    std::uint16_t conference = 0;
    std::int32_t number = 0;
};
// The same draft for it, into the open packet's replies: the area of its
// conference (-1 when the packet has none), its number as the reference.
ReplyDraft MakeReplyDraft(const packet::MessageData& packet, const AnsweredMessage& answered);

// The block that ends a message when Attach is on: three 0xE3, "---", 0xE3,
// "Zyvqwk 1.11", and ": " with the tag line when there is one.
// (`separator` in place of 0xE3, for a text whose lines end at LF.)
std::string SignatureBlock(std::string_view tagLine, char separator = packet::qwk::kLineSeparator);
// A saved message: its lines joined by 0xE3 (or `separator`), the signature
// block after them when `signature` is set.
std::string MessageText(const std::vector<std::string>& lines, bool signature, std::string_view tagLine,
                        char separator = packet::qwk::kLineSeparator);

// A saved message taken apart again: the lines before the signature block
// (the blanks that pad the last block dropped) and the block's tag line.
struct SignedText {
    std::string body;  // 0xE3 between lines, as saved
    bool signature = false;
    std::string tagLine;
};
SignedText SplitSignature(std::string_view text);
// What the compose dialog needs to edit `reply`, a record of "Replies".
ReplyEdit MakeReplyEdit(const packet::MessageData& packet, const packet::MessageHeader& reply);

}  // namespace compose
