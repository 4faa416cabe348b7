/*
 * Looks up the program's fixed texts by number. The texts sit in one constant table sorted by
 * number, and the compiler checks that order, so a lookup is a binary search with no index to
 * build first. LoadString and HasString both go through Find, which yields a table entry or null;
 * LoadString then decodes the entry's UTF-8 bytes into a QString, while StringIds walks the table
 * itself. The table never changes, so no call depends on an earlier one. Placeholders such as %s,
 * %d and %1 come back unfilled, for the caller to replace.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace resources {
namespace {

// One row of the table. It is a plain aggregate of literal types, which lets the whole table be
// constexpr and lets StrictlyAscending read it while compiling.
struct Entry {
    // The search key. Gaps are allowed (303 is followed by 305), but a number may occur only once.
    int id;
    // A view of a string literal, which lives as long as the program, so an entry owns nothing and
    // needs no cleanup. Its length counts bytes, not characters.
    std::string_view text;  // UTF-8
};

// Ascending by number. Hints carry the number of their command; the texts
// from 200 on belong to file dialogs, captions and messages.
constexpr Entry kStrings[] = {
    // Hints of the main menu, the control bar and the compose dialog's menu.
    {100, "About Zyv QWK Mail Reader"},
    {101, "Help Contents"},
    {102, "Exit Application"},
    {103, "Open a QWK Mail Packet"},
    {104, "Help on Using Help"},
    {105, "Print the current message"},
    {106, "Select and setup a printer"},
    {107, "Set default directories"},
    {108, "Go to the Next Message in this Area"},
    {109, "Go to the Previous Message in the Area"},
    {110, "Enter a New Message"},
    {111, "Reply to the Current Message"},
    {112, "Location and names of various files"},
    {113, "Sort Messages by the Message Subject"},
    {114, "Sort Messages by the Message Sender"},
    {115, "Sort Messages by the Message Number"},
    {119, "Select the entire contents of the E-Mail message text"},
    {120, "Maintain E-Mail Addresses"},
    {121, "Remove the selected text and put it in the Clipboard"},
    {122, "Place a copy of the selected text in the Clipboard"},
    {123, "Insert text from the Clipboard at the cursor position"},
    {124, "Sort Messages by the Message Sendee"},
    {125, "Create/Maintain Tag Lines"},
    // File dialogs: filters in "description|pattern|" pairs, and titles.
    {200, "QWK Mail (*.qwk)|*.qwk|All Files (*.*)|*.*|"},
    {201, "Open a QWK Mail Packet"},
    {202, "Select the Location and Name of the PKZIP File"},
    {203, "EXE Files (*.exe)|*.exe|All Files (*.*)|*.*|"},
    {204, "Select the Location and Name of the PKUNZIP File"},
    {205, "Select File Containing E-Mail Addresses"},
    {206, "All Files (*.*)|*.*|"},
    {207, "Message Areas"},
    {208, "Save the Attachment As"},
    {209, "All Files (*.*)|*.*|"},
    {210, "Select File Containing Tag Lines"},
    // Messages, captions and progress texts.
    {300, "The selected area doesn't contain any messages"},
    {301, "You must first select text before copying to the clipboard"},
    {302, "Are you sure you wish to delete the following record?:\n%s, %s: %s"},
    {303, "Delete an E-Mail Address"},
    {305,
     "The change will only take place with the application\nis restarted, "
     "or a new QWK packet is opened"},
    {306,
     "There is an old Reply Packet.  Do you wish to load it?\n(If not, it "
     "will be overwritten if you create any messages)"},
    {307, "The QWK Mail Packet could not be opened properly"},
    {308, "The Old Reply Packet could not be opened properly"},
    {309, "Cannot Open QWK Mail Packet"},
    {310, "Cannot Open Reply Packet"},
    {311, "Loading CONTROL.DAT file..."},
    {312, "Loading MESSAGES.DAT file..."},
    {313, "Searching for attachments..."},
    {314, "Old Reply Packet Exists"},
    {315, "Opening Old Reply Packet..."},
    {316, "Loading Old Reply file..."},
    {317, "Creating QWK Mail Reply Packet..."},
    {318, "Opening QWK Mail Packet..."},
    {319, "Are you sure you wish to delete the selected tag?"},
    {320, "You must first select a tag line"},
    {321, "The default tag is now:     \n'%s'"},
    {322, "Are you sure you wish to quit composing this message?"},
    {323, "You must select a valid person to send this message to"},
    {324,
     "You have reached the maximum number of allowable E-Mail\naddresses.  "
     "If you wish to add more, you should delete some first"},
    {325, "E-Mail Address Limit Reached"},
    {326, "You must first specify the location of PKZIP and PKUNZIP"},
    {327, "The directory '%s' does not exists!"},
    // Area rules of today's packets.
    {1300,
     "The area '%s' is read-only: the board takes no messages posted there.\n"
     "Choose another area to save this message."},
    {1301, " (read-only)"},
    {1302, " (not in the list)"},
    // First day: the archivers, the built-in one among them.
    {1500,
     "The archivers in File Locations cannot be used: PKUNZIP and PKZIP must both name programs "
     "that can be run, or both be empty so that Zyv QWK Mail Reader unpacks and packs packets itself."},
    {1502,
     "Name both PKUNZIP and PKZIP, or leave both empty (\"Use Built-in\") so that Zyv QWK Mail Reader "
     "unpacks and packs packets itself."},
    {1503,
     "The arguments of %s hold the program %s. Put the program in the box after \"%s\" and keep only "
     "its options under \"Arguments\"."},
    {1504, "File Locations"},
    {1510, "Undo the last change to the message"},
    {1511, "Redo the change undone last"},
    {1550, "Open this recently opened QWK Mail Packet again"},
    {1551, "Open this recently opened QWK Mail Packet again"},
    {1552, "Open this recently opened QWK Mail Packet again"},
    {1553, "Open this recently opened QWK Mail Packet again"},
    {1554, "Open this recently opened QWK Mail Packet again"},
    {1560, "The QWK Mail Packet %1 no longer exists. It has been removed from the list of recent packets."},
    // Replies: the external editor, saving a message, deleting and checking a reply.
    {1600, "Name the external editor for messages"},
    {1601, "Save the current message as a text file"},
    {1610, "Save the Message As"},
    {1611, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"},
    {1620, "Delete this reply?"},
    {1621, "Delete Reply"},
    {1622, "Send an empty message?"},
    {1623, "Empty Message"},
    {1624, "The editor could not be started:\n%s"},
    {1625, "The editor ended with an error (%s); the message text is unchanged."},
    {1626, "The edited text could not be read back:\n%s"},
    {1627, "External Editor"},
    {1628, "Waiting for the editor to end..."},
    {1629, "The message could not be saved:\n%s"},
    {1630, "A name has at most %s characters."},
    // Hints of the display and bulletin commands.
    {1700, "Show colour codes as the writer drew them, or the plain text"},
    {1701, "Wrap long lines at the window's width"},
    {1702, "List the packet's bulletins and news files"},
    {1703, "Keep every packet opened in the archive, to search it later"},
    {1710, "This packet holds no bulletins or news files"},
    // Finding mail: the hints of its commands, then its boxes and captions.
    {1800, "Find messages by their text, sender, addressee or subject"},
    {1801, "Show the next place the text was found"},
    {1802, "Go to the message this one answers"},
    {1803, "Go to the next message of this thread"},
    {1804, "Go to the previous message of this thread"},
    {1805, "Show each thread together, replies under their original"},
    {1806, "Mark every message of this area as read"},
    {1807, "Sort Messages by the Message Date"},
    {1808, "Star the message shown, or take its star away; stars stay across packets"},
    {1809, "List the starred messages of every archived packet"},
    {1810, "No message contains \"%s\""},
    {1811, "Nothing Found"},
    {1812, "The original of this message is not in this packet"},
    {1813, "Original Message"},
    {1814, "Searching for \"%s\"..."},
    {1815, "Find \"%s\": %d found"},
    {1816, "You must first type the text to find"},
    {1817, "You must choose at least one field to look in"},
    {1818,
     "The archive does not hold this message yet. Stars are kept with archived messages: try again once the status bar "
     "says the packet is archived."},
    {1819, "No message is starred"},
    {1820, "Show the whole thread of this message, with the messages of earlier packets the archive holds"},
    {1840, "Show the next message not read yet, in this area or the areas after it"},
    {1900, "Hide or mark messages by their sender, subject or text, on every board or on one"},
    {2000, "Keep the list of boards to get mail from and send replies to"},
    {2001, "Get the mail packet from a board and open it"},
    {2002, "Send the reply packet to its board"},
    {2100, "Vote the message shown up, with the replies; again, take the vote back"},
    {2101, "Vote the message shown down, with the replies; again, take the vote back"},
    {2102, "Choose your answers to the poll shown; they go to the board with the replies"},
    {2103, "Ask the board to send the selected area; again, take it back"},
    {2104, "Ask the board to stop sending the selected area; again, take it back"},
    {2105, "Ask the board to send the newest messages of the selected area again"},
    {2106, "Reply privately to the sender of the message shown, by netmail to the sender's own board"},
    // Hints of the window arrangement commands.
    {24361, "Cascade all open windows"},
    {24362, "Tile all open windows"},
    {24363, "Tile all open windows horizontally"},
    {24364, "Arrange all iconized windows"},
    // Printing: the error box's caption and text, then its five reasons.
    {32591, "Print Error"},
    {32592, "'%s' not printed. %s."},
    {32593, "Out of memory"},
    {32594, "Out of disk space"},
    {32595, "Printing canceled"},
    {32596, "Printing aborted in Print Manager"},
    {32597, "Error encountered during print"},
};

// Checks the order that Find relies on. Comparing neighbours is enough: if each number is greater
// than the one before it, the whole table is sorted and no number repeats.
constexpr bool StrictlyAscending() {
    // Starts at 1 because each step looks back at entry i - 1.
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        // The test is >= so that a repeated number fails as well as a misplaced one: 327 then 1300
        // passes, but 1550 followed by another 1550 would not.
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    }
    return true;
}
// Stops the build when a new row is put in the wrong place. Without this the binary search could
// pass over an existing entry, and its text would come back empty with no other sign of the
// mistake.
static_assert(StrictlyAscending(), "string numbers must be unique and ascending");

// Returns a pointer into the static table, valid for the whole run and not to be freed, or null
// when the number is not in the table.
const Entry* Find(int id) {
    const auto* end = std::end(kStrings);
    // Finds the first entry whose number is not less than id. The comparison takes an entry and a
    // bare number, so no dummy Entry has to be made for the search.
    const auto* it = std::lower_bound(std::begin(kStrings), end, id,
                                      [](const Entry& e, int key) { return e.id < key; });
    // lower_bound gives a position even for a number that is absent, so the entry must still be
    // compared: 304 stops at 305 and yields null, and 50 stops at 100 and does the same. A number
    // above 32597 gives end, which must be tested first because it cannot be dereferenced.
    return it != end && it->id == id ? it : nullptr;
}

}  // namespace

// An unknown number gives a null QString and no error. No text in the table is empty, so an empty
// result here means that the number is missing.
QString LoadString(int id) {
    const Entry* entry = Find(id);
    if (!entry) return {};
    // The size is passed along because a string_view does not promise a terminating zero. The
    // result holds its own decoded UTF-16 copy, independent of the table.
    return QString::fromUtf8(entry->text.data(), qsizetype(entry->text.size()));
}

// Cuts after decoding, so length counts UTF-16 units rather than UTF-8 bytes: number 102 with
// length 4 gives "Exit". A length beyond the end, or a negative one, returns the whole text, and
// an unknown number still gives an empty one.
QString LoadString(int id, qsizetype length) { return LoadString(id).left(length); }

// Uses the same search as LoadString, so the two agree on which numbers exist, and it decodes no
// text.
bool HasString(int id) { return Find(id) != nullptr; }

// The numbers come out in table order, which the check above makes ascending and free of
// duplicates. Each call builds a new list that belongs to the caller.
QList<int> StringIds() {
    QList<int> ids;
    // The final size is known, so the list allocates once instead of growing while it is filled.
    ids.reserve(qsizetype(std::size(kStrings)));
    for (const Entry& e : kStrings) ids.append(e.id);
    return ids;
}

}  // namespace resources
