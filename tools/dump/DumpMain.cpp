// zyvqwk-dump: the messages of a QWK packet as one JSON document on standard
// output, for archiving, searching and scripts. The packet is opened exactly
// as the program opens it, with the same settings file.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/OneLine.h"
#include "platform/Version.h"
#include "packet/MessageData.h"
#include "platform/Profile.h"
#include "platform/Settings.h"
#include "tools/dump/PacketDocument.h"
#include "tools/dump/PacketLoading.h"

namespace {

// Covers everything that goes wrong once the command line has been accepted, exceptions included.
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

// Goes to standard error after a wrong command line, and to standard output ahead of kHelp for
// --help.
constexpr char kUsage[] = "Usage: zyvqwk-dump [--extended] [--replies [--repack]] PACKET.QWK\n";

constexpr char kHelp[] =
    "Prints the messages of a QWK mail packet as one JSON document on standard output.\n"
    "\n"
    "The packet is opened as Zyvqwk opens it, with the settings file\n"
    "$XDG_CONFIG_HOME/zyvqwk/zyvqwk.ini: unpacked by the built-in archiver when\n"
    "\"Packers\" names none (ZIP, 7Z, TGZ, TBZ), else by the archiver named there\n"
    "(\"PKUNZIP\", \"PKUNZIP Args\"; then \"PKZIP\" must be named as well), into a\n"
    "private directory in \"Directories\"/\"tmp\", listed in the order\n"
    "\"Messages\"/\"Sort By\", and cleaned up afterwards.\n"
    "\n"
    "Options:\n"
    "  --replies   when the packet's reply packet BBSID.REP exists (in\n"
    "              \"Directories\"/\"ReplyPackets\", or beside the packet when that is\n"
    "              empty), load its replies into \"Replies\" as well\n"
    "  --repack    with --replies: then write and pack the replies again as closing\n"
    "              the packet does (as ZIP, or with \"PKZIP\" and \"PKZIP Args\");\n"
    "              fails when no new reply packet comes of it\n"
    "  --extended  add what today's packets carry: per message \"long_to\",\n"
    "              \"long_from\", \"long_subject\" (the fields as the reader shows them,\n"
    "              from HEADERS.DAT or the kludge lines), \"utf8\" (0 or 1) and \"body\"\n"
    "              (the shown lines: kludge block removed, split at 0xE3 and at LF,\n"
    "              colour codes stripped as the reader shows them without colours);\n"
    "              per area \"flags\" (TOREADER.EXT); per packet \"qwke\" and \"alias\";\n"
    "              where the packet has HEADERS.DAT or VOTING.DAT, per message\n"
    "              \"up_votes\", \"down_votes\", \"net_address\", \"organization\",\n"
    "              \"written\" (ISO 8601 with its offset) and \"message_id\" (\"\" where\n"
    "              none); with VOTING.DAT, per packet \"polls\" (each with\n"
    "              \"conference\", -1 where not given, \"message_id\", \"subject\",\n"
    "              \"answers\", \"max_votes\" and \"tally\": the packet's ballots for\n"
    "              each answer); poll and vote records are in no area; with\n"
    "              TOREADER.EXT, per area \"subscribed\" (true or false)\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Texts are decoded from code page 437 with their padding kept (a message that\n"
    "HEADERS.DAT marks UTF-8 from UTF-8); a message text is given whole as its lines.\n"
    "\n"
    "Exit status: 0 when the document was printed; 1 when the archivers are not\n"
    "configured, the packet or its reply packet could not be opened or read, or\n"
    "the replies could not be packed (one line on standard error, nothing on\n"
    "standard output); 2 for a wrong command line.\n";

// The parsed command line. Run relies on main having checked that a packet was given and that
// repack comes with replies.
struct Options {
    std::string packet;
    bool replies = false;
    bool repack = false;
    bool extended = false;
};

using platform::OneLine;

// Returns the exit status, so that a caller can report and leave in one statement. OneLine keeps
// the report to a single line even if the message contains line breaks.
int Fail(std::string_view message) {
    std::cerr << "zyvqwk-dump: " << OneLine(message) << '\n';
    return kFailure;
}

// Works in a fixed order: check the settings, load the packet, add the old replies, pack them
// again if asked, and print last. Each step returns at its first failure.
int Run(const Options& options) {
    if (!settings::IsConfigured()) {
        return Fail("the archivers are not configured: set both \"PKZIP\" and \"PKUNZIP\" in [Packers] of " +
                    platform::ProfilePath(settings::kIniFile).string() + ", or leave both empty for the built-in one");
    }
    packet::MessageData model(options.packet);
    // The packet and its old reply packet share one allowance, as in the program.
    const dump::Clock::time_point deadline = dump::Clock::now() + dump::kArchiverLimit;
    // The deadline is a point in time, not a duration, so whatever this call uses up is no longer
    // there for LoadOldReplies.
    const platform::Status loaded = dump::LoadPacket(model, deadline);
    if (!loaded) return Fail("The QWK Mail Packet could not be opened properly: " + loaded.message());
    if (options.replies) {
        const platform::Status old = dump::LoadOldReplies(model, deadline);
        if (!old) return Fail("The Old Reply Packet could not be opened properly: " + old.message());
    }
    // Everything that can fail is done before the first byte of the
    // document, which is then written as it is made: a failure never
    // leaves part of one on standard output. Packing reads the model
    // without changing what the document shows. The model removes its
    // temporary directory once the document is written.
    if (options.repack) {
        // Packing gets a fresh allowance, counted from now, instead of what loading left over.
        const platform::Status saved = dump::SaveReplies(model, dump::Clock::now() + dump::kArchiverLimit);
        if (!saved) return Fail("the replies could not be packed: " + saved.message());
    }
    // Output to stdout is buffered, so a full disk or a closed pipe may show only when the buffer
    // is flushed. Without the fflush check such a run would end with status 0. The flush is
    // skipped when writing has already failed.
    if (!dump::WritePacketDocument(model, stdout, options.extended) || std::fflush(stdout) != 0)
        return Fail("cannot write the document to standard output");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that stops early (`| head`) makes a write fail, not end the
    // program: the unpacked packet is still cleaned up on the way out.
    std::signal(SIGPIPE, SIG_IGN);
    Options options;
    // A separate flag, because an empty argument also counts as the packet and options.packet
    // could not tell the two cases apart.
    bool packetGiven = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // After "--" every argument is taken as a packet name, so a file called -old.qwk can be
        // given as: -- -old.qwk
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            // Acts at once, without looking at later arguments: "--help --bogus" prints the help
            // and returns 0, while "--bogus --help" stops at the unknown option with 2.
            std::cout << kUsage << '\n' << kHelp;
            return 0;
        } else if (!optionsEnded && arg == "--replies") {
            options.replies = true;
        } else if (!optionsEnded && arg == "--extended") {
            options.extended = true;
        } else if (!optionsEnded && arg == "--repack") {
            options.repack = true;
        } else if (!optionsEnded && arg == "--version") {
            std::cout << "Zyvqwk " << app::kVersion << "\n";
            return 0;
        } else if (!optionsEnded && arg.starts_with("-") && arg.size() > 1) {
            // A lone "-" does not get here, because of the size test; it is taken as a packet
            // name.
            std::cerr << "zyvqwk-dump: unknown option " << OneLine(arg) << '\n' << kUsage;
            return kUsageError;
        } else if (packetGiven) {
            // Reached by a second name, whether or not "--" came before it.
            std::cerr << "zyvqwk-dump: one packet at a time\n" << kUsage;
            return kUsageError;
        } else {
            options.packet = arg;
            packetGiven = true;
        }
    }
    if (!packetGiven) {
        std::cerr << kUsage;
        return kUsageError;
    }
    // Tested after the loop, so the two options may come in either order.
    if (options.repack && !options.replies) {
        std::cerr << "zyvqwk-dump: --repack needs --replies\n" << kUsage;
        return kUsageError;
    }
    // Catching here unwinds Run first, which destroys its model before the message is printed. An
    // exception that left main could end the program without that, and the temporary directory
    // might stay behind.
    try {
        return Run(options);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
