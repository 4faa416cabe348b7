/*
 * Checks the table of program texts, which are looked up by number. Known texts are compared in
 * full, the command numbers are checked for a hint, and numbers without an entry must give empty
 * text. The last test walks the table's own list of numbers, so it also reaches entries that the
 * samples leave out.
 */
#include "resources/StringTable.h"

#include <gtest/gtest.h>

namespace {

struct Sample {
    int id;
    const char* text;
};

// A sample from every group of the table, written out as the program shows them.
constexpr Sample kSamples[] = {
    {100, "About Zyv QWK Mail Reader"},
    {102, "Exit Application"},
    {106, "Select and setup a printer"},
    {109, "Go to the Previous Message in the Area"},
    {119, "Select the entire contents of the E-Mail message text"},
    {124, "Sort Messages by the Message Sendee"},
    {125, "Create/Maintain Tag Lines"},
    {24363, "Tile all open windows horizontally"},
    {200, "QWK Mail (*.qwk)|*.qwk|All Files (*.*)|*.*|"},
    {203, "EXE Files (*.exe)|*.exe|All Files (*.*)|*.*|"},
    {207, "Message Areas"},
    {208, "Save the Attachment As"},
    {210, "Select File Containing Tag Lines"},
    {300, "The selected area doesn't contain any messages"},
    {302, "Are you sure you wish to delete the following record?:\n%s, %s: %s"},
    {305, "The change will only take place with the application\nis restarted, or a new QWK packet is opened"},
    {306, "There is an old Reply Packet.  Do you wish to load it?\n(If not, it will be overwritten if you create any messages)"},
    {309, "Cannot Open QWK Mail Packet"},
    {317, "Creating QWK Mail Reply Packet..."},
    {321, "The default tag is now:     \n'%s'"},
    {324, "You have reached the maximum number of allowable E-Mail\naddresses.  If you wish to add more, you should delete some first"},
    {325, "E-Mail Address Limit Reached"},
    {326, "You must first specify the location of PKZIP and PKUNZIP"},
    {327, "The directory '%s' does not exists!"},
    {32592, "'%s' not printed. %s."},
};

TEST(StringTable, SampleTextsAreExact) {
    for (const Sample& s : kSamples) {
        EXPECT_TRUE(resources::HasString(s.id)) << s.id;
        // The comparison is exact, down to line breaks and the run of spaces before the break in
        // 321.
        EXPECT_EQ(resources::LoadString(s.id).toStdString(), s.text) << s.id;
    }
}

TEST(StringTable, EveryCommandOfTheMenusHasItsHintButFont) {
    QList<int> commands;
    // The three ranges hold 16, 7 and 4 commands. The numbers between them are left out, and 116
    // is expected to have no text at all.
    for (int id = 100; id <= 115; ++id) commands.append(id);
    for (int id = 119; id <= 125; ++id) commands.append(id);
    for (int id = 24361; id <= 24364; ++id) commands.append(id);
    for (int id : commands) EXPECT_FALSE(resources::LoadString(id).isEmpty()) << id;
    EXPECT_FALSE(resources::HasString(127));  // "Font..." has no hint
}

TEST(StringTable, UnknownNumbersGiveEmptyText) {
    // Many of these sit right beside a used number, such as 99 below 100 and 24360 below 24361, so
    // an entry that strays past the edge of its group shows up.
    for (int id : {-1, 0, 99, 116, 126, 127, 211, 304, 328, 24360, 32598, 65535}) {
        EXPECT_FALSE(resources::HasString(id)) << id;
        EXPECT_TRUE(resources::LoadString(id).isEmpty()) << id;
    }
}

TEST(StringTable, NumbersAreUniqueAndEachHasText) {
    const QList<int> ids = resources::StringIds();
    // Without this an empty table would pass, since neither loop below would run.
    ASSERT_FALSE(ids.isEmpty());
    // Strictly rising order proves uniqueness as well: a number listed twice would either stand
    // next to its equal or break the order. Starting at 1 gives each entry a predecessor.
    for (qsizetype i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]);
    for (int id : ids) EXPECT_FALSE(resources::LoadString(id).isEmpty()) << id;
}

}  // namespace
