/*
 * Builds the contents of a complete sample mail packet and of a matching reply packet from fixed
 * text and a little arithmetic, so the content is the same on each run. Small helpers turn rows,
 * tables and art into message texts; DemoPacket feeds them to a PacketBuilder, and DemoReplies
 * does the same with a ReplyPacketBuilder. The order of calls matters: a message names no
 * conference, so it belongs to the Conference call before it. Message numbers, conference numbers
 * and file names are repeated by hand in references, AREA lines and file calls, and have to stay
 * in step.
 */
#include "tools/demo/DemoPacket.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

namespace {

using packetbuilder::JoinLines;
using packetbuilder::MessageLayout;

// CP437 box drawing: double lines and corners, a bullet for the tag lines.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA', kBullet = '\xFE';
// Inner width, without the two side bars, so a finished banner line takes 40 columns. It is also
// the longest a row may be.
constexpr std::size_t kBannerWidth = 38;

// Centres each row between two bars, with a border above and below. There is no separator after
// the last line, so the result can stand as one part in a Join list. A row must not exceed
// kBannerWidth: the lengths are unsigned, and the subtraction would wrap round.
std::string Banner(std::initializer_list<std::string_view> rows) {
    std::string text = kTopLeft + std::string(kBannerWidth, kHorizontal) + kTopRight;
    for (std::string_view row : rows) {
        // When the padding is odd, the spare space goes to the right: the node row has 31
        // characters and leaves 7, so left is 3 and the right side gets 38 - 3 - 31 = 4.
        const std::size_t left = (kBannerWidth - row.size()) / 2;
        text += packet::qwk::kLineSeparator;
        text += kVertical + std::string(left, ' ') + std::string(row) +
                std::string(kBannerWidth - left - row.size(), ' ') + kVertical;
    }
    text += packet::qwk::kLineSeparator;
    text += kBottomLeft + std::string(kBannerWidth, kHorizontal) + kBottomRight;
    return text;
}

// A tear line with a tag line beneath it. The chain starts from a std::string so that each +
// appends text. Nothing follows the tag, which is why callers put it last in their list.
std::string Tag() {
    return std::string("---") + packet::qwk::kLineSeparator + ' ' + kBullet + " Harbor Light BBS " + kBullet +
           " Portland, ME " + kBullet + " (207) 555-0142";
}

std::string Lines(std::initializer_list<std::string_view> lines) { return JoinLines(lines); }

// Takes std::string parts so that literals can stand in one list with computed texts such as
// Banner and Tag, which hold several lines each.
std::string Join(std::initializer_list<std::string> parts) { return JoinLines(parts); }

// The long message: a Field Day contact log of 300 lines.
std::string FieldDayLog() {
    // Each table is indexed modulo its size, so the index stays in range if entries are added. The
    // multipliers used with prefixes, classes and sections share no factor with the table size, so
    // every entry comes up; ten prefixes stepped by 5 would use just two of them.
    constexpr std::array<const char*, 12> kPrefixes = {"W1", "K1", "N2", "KB3", "WA4", "AA5",
                                                       "K6", "W7", "N8", "KD9", "VE3", "K0"};
    constexpr std::array<const char*, 4> kBands = {"80m", "40m", "20m", "15m"};
    constexpr std::array<const char*, 3> kModes = {"SSB", "CW", "FT8"};
    constexpr std::array<const char*, 5> kClasses = {"1D", "2A", "3A", "1E", "4F"};
    constexpr std::array<const char*, 14> kSections = {"ME",  "NH", "VT", "EMA", "WMA", "CT", "RI",
                                                       "ENY", "WPA", "OH", "MI", "ONE", "GA", "NFL"};
    std::string text = Lines({"Here is the whole Field Day log from our 2A entry on Cliff Island,",
                              "for anyone who wants to check a contact: 300 contacts in 24 hours.",
                              "Thanks to everyone who came out and sat a shift at the radios.", "",
                              " No.  UTC     Band  Mode  Call      Class  Section",
                              " ---  ------  ----  ----  --------  -----  -------"});
    // Minutes since midnight of the first day, so the log opens at 18:00. The count runs on past
    // 1440 and is folded into a clock time only when printed.
    int minutes = 18 * 60;
    for (int i = 1; i <= 300; ++i) {
        // Row 1 takes prefix 5 and letters 7, 11 and 13, which gives AA5HLN. Every third row
        // leaves out the last letter. The longest call has six characters and fits its column of
        // eight.
        const std::string call = std::string(kPrefixes[(i * 5) % kPrefixes.size()]) +
                                 static_cast<char>('A' + (i * 7) % 26) + static_cast<char>('A' + (i * 11) % 26) +
                                 (i % 3 == 0 ? std::string() : std::string(1, static_cast<char>('A' + (i * 13) % 26)));
        // With these tables the widest row is 46 characters, well within the buffer.
        char line[80];
        // Row 1 shows 18:00Z, 80m, SSB, AA5HLN, 1E and CT. At row 73 minutes is 1442, and 1442 /
        // 60 % 24 is 0, so it shows 00:02Z. The band changes at each multiple of 25 and the mode
        // at each multiple of 7.
        std::snprintf(line, sizeof line, " %03d  %02d:%02dZ  %-4s  %-4s  %-8s  %-5s  %s", i, minutes / 60 % 24,
                      minutes % 60, kBands[(i / 25) % kBands.size()], kModes[(i / 7) % kModes.size()], call.c_str(),
                      kClasses[(i * 3) % kClasses.size()], kSections[(i * 5) % kSections.size()]);
        text += packet::qwk::kLineSeparator;
        text += line;
        // The gaps run 5, 7, 4, 6, 3 and then repeat, so five contacts take 25 minutes.
        minutes += 3 + (i * 7) % 5;
    }
    // The totals are fixed text that follows from the loop: 80m gets rows 1 to 24, 100 to 124, 200
    // to 224 and 300, and 24 + 25 + 25 + 1 = 75. Changing the row count, the bands or the block of
    // 25 means working them out again.
    return Join({text, "", "Band totals: 80m 75, 40m 75, 20m 75, 15m 75.", "", "73 de Ernie, W1EW", Tag()});
}

// ANSI art drawn for the demo: the Harbor Light lighthouse on its rock,
// beams out over the bay, stars in a blue sky, in the PC's colours. Each
// row paints its background to the end of the line, then moves and draws.
std::string LighthouseArt() {
    const std::string esc = "\x1B[";
    // The colour comes before K because the erase fills the line with the current background. Both
    // come before the drawing because moving right with C leaves the skipped cells as they are,
    // and they would stay unpainted. The leading 0 drops bold left over from the row above.
    const auto sky = [&](const std::string& drawing) { return esc + "0;44m" + esc + "K" + drawing; };
    const std::string block = "\xDB", lower = "\xDC", upper = "\xDF", left = "\xDD", right = "\xDE";
    // Takes a string, not a char, so that a pattern can be repeated too: the two-character shade
    // of the water 20 times fills 40 columns, and 8 more make 48.
    const auto repeat = [](const std::string& piece, int times) {
        std::string run;
        for (int i = 0; i < times; ++i) run += piece;
        return run;
    };
    // Red and grey begin with 0 to switch off the bold of white and yellow; since 0 clears the
    // background as well, they have to name 44 again. White and yellow only add to what is set, so
    // the blue stays.
    const std::string white = esc + "1;37m", red = esc + "0;31;44m", yellow = esc + "1;33m", grey = esc + "0;37;44m";
    // The sky helper paints the first nine rows, and the two water rows do the same with colours
    // of their own. The lone 0m row resets the colours, so that the plain lines after it do not
    // inherit the blue.
    std::vector<std::string> rows = {
        sky(esc + "3C" + white + "\xFA" + esc + "9C*" + esc + "14C\xFA" + esc + "12C" + yellow + "H A R B O R   L I G H T"),
        sky(esc + "16C" + red + repeat(lower, 5) + esc + "10C" + white + "*" + esc + "22C" + grey + "Portland, Maine"),
        sky(esc + "4C" + yellow + repeat("\xCD", 10) + " " + right + repeat(block, 3) + left + " " + repeat("\xCD", 10)),
        sky(esc + "16C" + grey + upper + repeat(block, 3) + upper + esc + "8C" + white + "\xFA"),
        sky(esc + "17C" + red + repeat(block, 3) + esc + "19C" + white + "*"),
        sky(esc + "17C" + white + repeat(block, 3)),
        sky(esc + "17C" + red + repeat(block, 3) + esc + "6C" + white + "\xFA"),
        sky(esc + "17C" + white + repeat(block, 3)),
        sky(esc + "12C" + esc + "0;33;44m" + repeat(lower, 3) + repeat("\xB2", 3) + repeat(block, 3) +
            repeat("\xB2", 3) + repeat(lower, 3)),
        esc + "0;36;44m" + esc + "K" + " \xF7\xF7  \xF7   \xF7\xF7\xF7   \xF7 \xF7\xF7    \xF7\xF7   \xF7  \xF7\xF7\xF7  \xF7",
        esc + "1;34;44m" + esc + "K" + repeat("\xB0\xB1", 20) + repeat("\xB0", 8),
        esc + "0m",
        "Drawn for the Harbor Light gallery. Switch Options > Show Colour Codes",
        "off to read it as plain text.",
        "",
        "Ralph"};
    return JoinLines(rows);
}

// This is the content of a file, not message text, so it carries its own CR LF line ends and does
// not go through JoinLines.
std::string Attachment() {
    return "IBM PC 5150 cassette port (5-pin DIN, looking at the back)\r\n"
           "\r\n"
           "Pin 1  Cassette motor control (relay, common)\r\n"
           "Pin 2  Ground\r\n"
           "Pin 3  Cassette motor control (relay, normally open)\r\n"
           "Pin 4  Data in  (from the recorder's earphone jack)\r\n"
           "Pin 5  Data out (to the recorder's microphone jack)\r\n"
           "\r\n"
           "In cassette BASIC:  MOTOR 1 / MOTOR 0  switch the recorder,\r\n"
           "SAVE \"NAME\" and LOAD \"NAME\" use the port directly.\r\n"
           "\r\n"
           "Typed up by Susan Merriweather, March 1984 -- er, 2024.\r\n";
}

}  // namespace

// In the braces below, the named fields have to keep the order in which the message type declares
// them, as C++ demands of designated initialisers. Fields left out, such as reference or personal,
// take their defaults.
packetbuilder::PacketBuilder DemoPacket() {
    packetbuilder::PacketBuilder packet("DEMO");
    // The name equals the to field of the messages marked personal. The creation time is later
    // than every message here and earlier than both replies in DemoReplies.
    packet.User("MARTIN HOLLOWAY").Created("03-14-2024", "19:42:07");

    packet.Conference(0, "Main Board");
    packet.Message({.number = 1041, .to = "ALL", .from = "RALPH BECKER", .subject = "Welcome to Harbor Light",
                    .date = "03-10-24", .time = "09:00",
                    .text = Join({Banner({"H A R B O R   L I G H T", "Portland, Maine  *  Node 1 of 2",
                                          "33,600 bps  *  Open 24 hours a day"}),
                                  "", "Welcome aboard! Harbor Light has served the Casco Bay area since",
                                  "1991, and the mail door now packs QWK packets for every conference",
                                  "you join. Read offline, reply at your leisure, and upload the reply",
                                  "packet the next time you call.", "",
                                  "New this month: the Ham Radio and Retro Computing conferences.", "",
                                  "Ralph Becker, sysop", Tag()})});
    packet.Message({.number = 1042, .to = "ALL", .from = "LINDA PARKS", .subject = "Spring picnic at Back Cove",
                    .date = "03-11-24", .time = "18:22",
                    .text = Lines({"Hi all,", "", "The spring get-together is on for Saturday, April 6th, at the",
                                   "Back Cove pavilion. Bring a dish to share and a folding chair.",
                                   "Ralph says he will bring the grill again.", "", "Who is in?", "", "Linda"})});
    // The reference is the number of the message answered, here 1042 in the same conference, and
    // the quoted lines repeat its text.
    packet.Message({.number = 1043, .to = "LINDA PARKS", .from = "GEORGE OKAFOR",
                    .subject = "Re: Spring picnic at Back Cove", .date = "03-12-24", .time = "07:45",
                    .reference = 1042,
                    .text = Lines({" LP> The spring get-together is on for Saturday, April 6th, at the",
                                   " LP> Back Cove pavilion. Bring a dish to share and a folding chair.", "",
                                   "Count me in. I'll bring my famous bean salad, and the kids will",
                                   "bring the kite they built over the winter.", "", " LP> Who is in?", "",
                                   "Two of us, maybe three if my brother drives up from Boston.", "", "George"})});
    packet.Message({.number = 1044, .to = "ALL", .from = "RALPH BECKER", .subject = "The lighthouse, in ANSI",
                    .date = "03-13-24", .time = "22:10", .text = LighthouseArt()});

    packet.Conference(3, "Retro Computing");
    // The personal mark is set by hand, so it has to be kept in step with the to field. Message 90
    // is the other one that has it.
    packet.Message({.number = 2201, .to = "MARTIN HOLLOWAY", .from = "DAVE KOWALSKI", .subject = "Your 5150 keyboard",
                    .date = "03-12-24", .time = "21:10", .status = '+',
                    .text = Lines({"Martin,", "", "I finally got around to the Model F you left at the shop. The",
                                   "capacitive pads are fine; it was the ribbon cable all along.",
                                   "It types like new now, buckling springs and all.", "",
                                   "Come by any evening this week, or I can bring it to the picnic.", "", "Dave"}),
                    .personal = true});
    packet.Message({.number = 2202, .to = "ALL", .from = "SUSAN MERRIWEATHER", .subject = "Cassette interface notes",
                    .date = "03-13-24", .time = "12:05",
                    .text = Lines({"I typed up my notes on the IBM PC cassette port while restoring",
                                   "my 5150. The pinout and the BASIC commands are in the attached",
                                   "file, 2202.ATT. Corrections welcome!", "", "Susan"})});
    // The text of message 2202 mentions this file name, so a new name has to be changed in both
    // places.
    packet.Attachment("2202.ATT", Attachment());
    packet.Message({.number = 2203, .to = "SUSAN MERRIWEATHER", .from = "DAVE KOWALSKI",
                    .subject = "Re: Cassette interface notes", .date = "03-13-24", .time = "20:30",
                    .reference = 2202,
                    .text = Lines({" SM> The pinout and the BASIC commands are in the attached",
                                   " SM> file, 2202.ATT. Corrections welcome!", "",
                                   "Looks right to me. One thing to add: the motor relay is rated for",
                                   "about 1 A, so don't try to run a big reel-to-reel from it.", "", "Dave"})});

    // A colour code is a bar and exactly two digits, so |1209:00 is code 12 followed by the text
    // 09:00. Codes 16 and 17 set the background: |17|15 starts white on blue, and |16|07 goes back
    // to grey on black.
    packet.Message({.number = 2204, .to = "ALL", .from = "TOMMY DRISCOLL", .subject = "Swap meet Saturday",
                    .date = "03-14-24", .time = "11:11",
                    .text = Lines({"|11Swap meet|07 at the |14Legion hall|07, Saturday from |1209:00|07.",
                                   "|10Bring:|07 boards, drives, manuals, |13anything with a fan|07.",
                                   "|17|15 Tables are free for members. |16|07", "", "|08-- Tommy (written on Renegade)|07"})});

    packet.Conference(7, "Ham Radio");
    packet.Message({.number = 3310, .to = "ALL", .from = "ERNIE WALTERS", .subject = "Field Day log, all of it",
                    .date = "03-09-24", .time = "16:40", .text = FieldDayLog()});
    // This message stands before 3311 although its number and date are later, so the packet's own
    // order is neither by number nor by date. The pieces of the directions have no commas between
    // them and therefore form one long line; a comma would split it.
    packet.Message({.number = 3312, .to = "ALL", .from = "PAT NGUYEN", .subject = "Directions to the repeater site",
                    .date = "03-11-24", .time = "17:45",
                    .text = Lines({"For Saturday's work party, the directions as the club's web page gives them, on one line:",
                                   "",
                                   "From the Falmouth exit take Route 1 north for about two miles, turn left at the "
                                   "blinking light by the hardware store onto Gray Road, follow it past the two farm "
                                   "stands and the old grange hall, then take the unmarked gravel road on the right "
                                   "just after the power line crossing and climb to the gate at the top of the hill, "
                                   "where the combination is the club's founding year.",
                                   "", "Pat, KC1PN"})});
    // The quote repeats the second line of FieldDayLog word for word, so a change there belongs
    // here too.
    packet.Message({.number = 3311, .to = "ERNIE WALTERS", .from = "PAT NGUYEN",
                    .subject = "Re: Field Day log, all of it", .date = "03-10-24", .time = "10:02",
                    .reference = 3310,
                    .text = Lines({" EW> for anyone who wants to check a contact: 300 contacts in 24 hours.", "",
                                   "Nice work, Ernie! I found my own call on 40m CW in the small hours;",
                                   "that was me working you from the car with the mag-mount.", "",
                                   "Pat, KC1PN"})});

    // A conference carried from a current board over the network: its
    // messages come with HEADERS.DAT sections (long subjects and senders,
    // one written in UTF-8) and the QWKE kludge lines of the long fields.
    packet.Conference(21, "Local Talk");
    // The literals break after \x9F because a hex escape takes in every hex digit that follows,
    // and the letter e would count as one. The from and subject fields hold shortened forms, while
    // the headers carry both in full. The body separates its lines with LF instead of going
    // through Lines.
    packet.Message({.number = 4101, .to = "ALL", .from = "HANNELORE SCHMIDT-MUELLE",
                    .subject = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln an al", .date = "03-12-24",
                    .time = "15:30",
                    .text = "Hallo zusammen,\n\nviele Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln an alle in Portland! "
                            "Wir haben\nvon euren Treffen gelesen und w\xC3\xBCrden gern einmal mitmachen.\n\n"
                            "Hannelore\n",
                    .headers = {"Utf8 = true", "Format = flowed", "Message-ID: <4101.local@koeln.example>",
                                "Sender: Hannelore Schmidt-M\xC3\xBCller",
                                "Subject: Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln an alle in Portland, Maine"}});
    // The link to 4101 is given twice, as the reference number and as In-Reply-To, which has to
    // equal that message's Message-ID. The kludge block must stay ahead of the greeting, at the
    // start of the text; it holds the full recipient and subject that the short fields cut off.
    packet.Message({.number = 4102, .to = "HANNELORE SCHMIDT-MUELLE", .from = "LINDA PARKS",
                    .subject = "Re: Gruesse aus Koeln an a", .date = "03-13-24", .time = "09:12",
                    .reference = 4101,
                    .text = packetbuilder::KludgeLines("Hannelore Schmidt-Mueller", "",
                                                       "Re: Gruesse aus Koeln an alle in Portland, Maine") +
                            Lines({"Hannelore,", "",
                                   "How lovely to hear from Cologne! You are welcome at the picnic on",
                                   "April 6th, in person or on the board. We will send photos.", "", "Linda"}),
                    .headers = {"Message-ID: <4102.local@harborlight.example>",
                                "In-Reply-To: <4101.local@koeln.example>"}});

    // The conference numbers do not ascend: 12 follows 21, and the AREA lines below list them in
    // this same order.
    packet.Conference(12, "Sysop Announcements");
    packet.Message({.number = 88, .to = "ALL", .from = "RALPH BECKER", .subject = "Node 2 is back",
                    .date = "03-08-24", .time = "23:15",
                    .text = Join({"The second line is back in service after the storm. If you got",
                                  "a busy signal last week, try again; both nodes answer at 33,600.", "",
                                  "Ralph", Tag()})});
    packet.Message({.number = 90, .to = "MARTIN HOLLOWAY", .from = "RALPH BECKER", .subject = "Your access level",
                    .date = "03-13-24", .time = "08:30", .status = '+',
                    .text = Lines({"Martin,", "",
                                   "Thanks for the uploads. I raised your access so you can reach the",
                                   "file echoes and the QWK door from either node.", "", "Ralph"}),
                    .personal = true});
    // Announcements are the sysop's alone: the board takes no messages there.
    // Retro Computing is a handles area: messages there go out under the alias.
    packet.ToReader({"ALIAS Beacon", "AREA 0 aX", "AREA 3 aXH", "AREA 7 aX", "AREA 21 aX", "AREA 12 aR",
                     "BULL BLT-1.0 House rules of Harbor Light"});
    // The screens and bulletins the door sends along.
    packet.Screens({"HELLO.ANS", "NEWS", "GOODBYE"});
    // Each name given to Screens has a File call here, and BLT-1.0 is the name in the BULL line.
    // The byte 0x1A is the DOS end-of-file mark, so the SAUCE tag after it is not part of the
    // picture. The 5 in the text has to match the number of Conference calls.
    packet.File("HELLO.ANS", "\x1B[2J\x1B[1;1H\x1B[1;33;44m  Harbor Light BBS  \x1B[0m\r\n\r\n"
                             "\x1B[1;36mWelcome back, Martin!\x1B[0m  Your packet holds the mail of 5 conferences.\r\n"
                             "\x1A" "SAUCE00");
    packet.File("NEWS", "March 2024\r\n\r\nNode 2 is back after the storm. The spring picnic is April 6th.\r\n");
    packet.File("GOODBYE", "Thanks for calling Harbor Light. 73!\r\n");
    // The two-digit rule applies here as well: |111. is code 11 followed by the text "1.".
    packet.File("BLT-1.0", "|15House rules|07\r\n\r\n|111.|07 Be kind.  |112.|07 Keep it legal.  |113.|07 "
                           "No more than 3 hours a day on node 1.\r\n");
    packet.File("NEWFILES.DAT", "MODELF.ZIP    Model F keyboard controller notes (Dave)\r\n"
                                "CASSETTE.TXT  IBM PC cassette port pinout (Susan)\r\n");
    // Each string is one line of the door's description. CONTROLTYPE occurs twice, one line for
    // each kind, so the keys are not unique.
    packet.DoorId({"DOOR = Harbor Light Mail Door", "VERSION = 3.20", "SYSTEM = Harbor Light BBS",
                   "CONTROLNAME = QMAIL", "CONTROLTYPE = ADD", "CONTROLTYPE = DROP"});
    return packet;
}

// The first argument of Reply is the conference, and it has to be the one that holds the
// referenced message: 2201 is in 3 and 1042 in 0. The identifier is the same as in DemoPacket,
// which ties the two packets together. The logicalNumber is 1 both times, as each is the sole
// reply in its conference.
packetbuilder::ReplyPacketBuilder DemoReplies() {
    packetbuilder::ReplyPacketBuilder replies("DEMO");
    replies.Reply(3, {.to = "DAVE KOWALSKI", .from = "MARTIN HOLLOWAY", .subject = "Re: Your 5150 keyboard",
                      .date = "03-14-24", .time = "19:55", .reference = 2201, .status = '+', .logicalNumber = 1,
                      .text = Lines({" DK> Come by any evening this week, or I can bring it to the picnic.", "",
                                     "Thanks, Dave! Bring it to the picnic if it's no trouble;",
                                     "I owe you lunch.", "", "Martin"})});
    replies.Reply(0, {.to = "LINDA PARKS", .from = "MARTIN HOLLOWAY", .subject = "Re: Spring picnic at Back Cove",
                      .date = "03-14-24", .time = "20:01", .reference = 1042, .logicalNumber = 1,
                      .text = Lines({" LP> Who is in?", "", "Put me down for one, and I'll bring lemonade.", "",
                                     "Martin"})});
    return replies;
}

}  // namespace demo
