// zyvqwk-archive: the archive of every packet opened, for scripts: import
// packets, search them, follow a thread across them, count them.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/Archive.h"
#include "archive/PacketImport.h"
#include "packet/MessageData.h"
#include "platform/Cp437.h"
#include "platform/Profile.h"
#include "platform/Settings.h"
#include "platform/OneLine.h"
#include "platform/Version.h"
#include "tools/dump/JsonWriter.h"
#include "tools/dump/PacketLoading.h"

namespace {

// The help text tells scripts what these numbers mean, so a change here needs one there.
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

// Goes to standard error after a wrong command line, and to standard output ahead of kHelp for
// --help.
constexpr char kUsage[] =
    "Usage: zyvqwk-archive import [--progress] PACKET.QWK...\n"
    "       zyvqwk-archive search [--board BBSID] [--json] QUERY\n"
    "       zyvqwk-archive thread [--json] BBSID CONFERENCE NUMBER\n"
    "       zyvqwk-archive stats [--json]\n";

// The JSON keys listed here must agree with WriteFound and with the totals written in Run.
constexpr char kHelp[] =
    "Keeps every message of the QWK packets it is given in one archive,\n"
    "$XDG_DATA_HOME/zyvqwk/archive.sqlite (the one Zyvqwk fills as it opens packets),\n"
    "and finds them again.\n"
    "\n"
    "Commands:\n"
    "  import PACKET...   store the packets' messages; a message already stored (the\n"
    "                     same board and Message-ID, or the same board, conference,\n"
    "                     number, date, time, sender and subject) is stored once.\n"
    "                     Prints \"BBSID: N new, M known\" for each packet; with\n"
    "                     --progress also \"progress DONE TOTAL\" lines on standard\n"
    "                     error as the messages are read.\n"
    "  search QUERY       the messages that match, newest first. QUERY is an FTS5\n"
    "                     query: words, \"phrases\", prefix*, from:NAME, to:NAME,\n"
    "                     subject:WORD, body:WORD, AND, OR, NOT and parentheses.\n"
    "                     --board BBSID keeps to one board.\n"
    "  thread BBSID CONFERENCE NUMBER\n"
    "                     the whole thread that message belongs to, across every\n"
    "                     archived packet (Message-ID and In-Reply-To, and reference\n"
    "                     numbers within board and conference), in thread order.\n"
    "  stats              how many boards, messages and packets the archive holds.\n"
    "\n"
    "Options:\n"
    "  --json      print JSON: search and thread one array of objects {\"board\",\n"
    "              \"conference\", \"area\", \"number\", \"date\", \"from\", \"to\",\n"
    "              \"subject\", \"message_id\"} (thread adds \"depth\"); stats one\n"
    "              object {\"boards\", \"messages\", \"packets\"}\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Packets are unpacked as Zyvqwk unpacks them, with the settings file\n"
    "$XDG_CONFIG_HOME/zyvqwk/zyvqwk.ini.\n"
    "\n"
    "Exit status: 0 on success; 1 when the archive or a packet could not be opened\n"
    "or read, or a query is not valid (one line on standard error); 2 for a wrong\n"
    "command line.\n";

using platform::OneLine;

// Returns the exit status so that a caller can report and leave in one statement. The message goes
// through OneLine because the help promises one line on standard error.
int Fail(std::string_view message) {
    std::cerr << "zyvqwk-archive: " << OneLine(message) << '\n';
    return kFailure;
}

int UsageError(std::string_view message) {
    std::cerr << "zyvqwk-archive: " << OneLine(message) << '\n' << kUsage;
    return kUsageError;
}

// Filled and checked by main. Run depends on those checks when it indexes the operands.
struct CommandLine {
    std::string command;
    std::vector<std::string> operands;
    // Empty means that no board was asked for.
    std::string board;
    bool json = false;
    bool progress = false;
};

int Import(archive::Archive& archive, const std::vector<std::string>& packets, bool progress) {
    // Asked once before the first packet, so a wrong setting gives one message instead of one for
    // each packet.
    if (!settings::IsConfigured()) {
        return Fail("the archivers are not configured: set both \"PKZIP\" and \"PKUNZIP\" in [Packers] of " +
                    platform::ProfilePath(settings::kIniFile).string() + ", or leave both empty for the built-in one");
    }
    // A packet that fails does not stop the rest, and a later success does not reset the result.
    // With three packets of which the second cannot be opened, two count lines and one error are
    // printed and the status is 1.
    int result = 0;
    for (const std::string& path : packets) {
        packet::MessageData model(path);
        // The time limit is counted anew from each packet's start, so a slow packet takes nothing
        // from the next one's time.
        const platform::Status loaded = dump::LoadPacket(model, dump::Clock::now() + dump::kArchiverLimit);
        if (!loaded) {
            result = Fail(path + ": " + loaded.message());
            continue;
        }
        // Stays empty without --progress and is handed to ImportPacket all the same.
        archive::ImportProgress told;
        if (progress) {
            told = [](std::int64_t done, std::int64_t total) {
                // Progress goes to standard error to keep it apart from the counts on standard
                // output; endl sends the line out at once for a script that follows along.
                std::cerr << "progress " << done << ' ' << total << std::endl;
            };
        }
        const platform::Result<archive::ImportCount> count = archive::ImportPacket(archive, model, told);
        if (!count) {
            result = Fail(path + ": " + count.status().message());
            continue;
        }
        // The board's ID comes from the packet in CP437 and is decoded before it is printed. The
        // line is flushed, so a script sees a packet's result before the next packet is begun.
        std::cout << OneLine(platform::DecodeCp437(model.GetBbsId())) << ": " << count->added << " new, "
                  << count->known << " known" << std::endl;
    }
    return result;
}

void WriteFound(dump::JsonWriter& out, const archive::Found& m, bool depth) {
    out.BeginObject();
    out.Key("board").String(m.board);
    out.Key("conference").Number(m.conference);
    out.Key("area").String(m.area);
    out.Key("number").Number(m.number);
    out.Key("date").String(m.date);
    out.Key("from").String(m.from);
    out.Key("to").String(m.to);
    out.Key("subject").String(m.subject);
    out.Key("message_id").String(m.messageId);
    // Left out for a search, whose results have no place in a thread.
    if (depth) out.Key("depth").Number(m.depth);
    out.EndObject();
}

// Finding nothing is a success: JSON output is then an empty array, text output is empty, and the
// status is 0 in both cases. JSON goes through C's stdout and text through std::cout; a run uses
// one or the other, so the two buffers do not mix.
int Print(const std::vector<archive::Found>& found, bool json, bool depth) {
    if (json) {
        dump::JsonWriter out(stdout);
        out.BeginArray();
        for (const archive::Found& m : found) WriteFound(out, m, depth);
        out.EndArray();
        out.LineEnd();
        // Flushing before the status is chosen brings out a write error, such as a full disk,
        // while it can still be reported.
        if (!out.Flush()) return Fail("cannot write to standard output");
        return 0;
    }
    for (const archive::Found& m : found) {
        // Two blanks for each level of a thread: a reply at depth 3 is indented by 6.
        std::cout << std::string(depth ? 2 * static_cast<std::size_t>(m.depth) : 0, ' ') << m.board << ' '
                  << m.conference << ':' << m.number << "  " << m.date << "  " << OneLine(m.from) << " -> "
                  << OneLine(m.to) << "  " << OneLine(m.subject) << '\n';
    }
    return std::cout.flush() ? 0 : Fail("cannot write to standard output");
}

// A whole decimal number within [0, most].
bool ParseNumber(std::string_view text, long long most, long long& value) {
    // Twelve digits stay below 10^12, so the sum cannot overflow a long long and the limit can be
    // checked once at the end. Leading zeros count towards the twelve, and signs or blanks are
    // refused.
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // The number is left in value even when it is too large, so the caller must go by the answer.
    return value <= most;
}

int Run(const CommandLine& line) {
    archive::Archive archive;
    // Opened before the command is looked at, so with an archive that cannot be opened every
    // command ends here with status 1.
    if (const platform::Status opened = archive.Open(archive::DefaultPath()); !opened) return Fail(opened.message());
    if (line.command == "import") return Import(archive, line.operands, line.progress);
    if (line.command == "search") {
        // main has made sure that there is exactly one operand.
        const auto found = archive.Search(line.operands[0], line.board);
        return found ? Print(found.value(), line.json, false) : Fail(found.status().message());
    }
    if (line.command == "thread") {
        long long conference = 0;
        long long number = 0;
        // The limits are the largest values of the uint16_t and int32_t cast to below, so neither
        // cast can change a number. A conference of 65536 is refused here instead of turning into
        // 0.
        if (!ParseNumber(line.operands[1], 65535, conference) || !ParseNumber(line.operands[2], 2147483647, number)) {
            // A wrong number is a mistake in the command line, hence status 2 and not 1.
            return UsageError("CONFERENCE and NUMBER are whole numbers");
        }
        const auto thread = archive.Thread(line.operands[0], static_cast<std::uint16_t>(conference),
                                           static_cast<std::int32_t>(number));
        return thread ? Print(thread.value(), line.json, true) : Fail(thread.status().message());
    }
    // What is left is stats, as main lets no other command through. A new command needs its own
    // branch above this line, or it would print the totals.
    const auto totals = archive.Count();
    if (!totals) return Fail(totals.status().message());
    if (line.json) {
        dump::JsonWriter out(stdout);
        out.BeginObject();
        out.Key("boards").Number(totals->boards);
        out.Key("messages").Number(totals->messages);
        out.Key("packets").Number(totals->packets);
        out.EndObject();
        out.LineEnd();
        return out.Flush() ? 0 : Fail("cannot write to standard output");
    }
    std::cout << totals->boards << " boards, " << totals->messages << " messages, " << totals->packets
              << " packets\n";
    return std::cout.flush() ? 0 : Fail("cannot write to standard output");
}

}  // namespace

// Works in three steps: sort the arguments into a CommandLine, check that they fit the command,
// then run it. The checks come before Run, so a command line they refuse never opens the archive.
int main(int argc, char** argv) {
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // After "--" the remaining arguments are taken as they are, which allows a packet name or
        // a query that starts with a dash.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            // Takes effect as soon as it is reached: what follows is not looked at, but an unknown
            // option before it is still an error.
            std::cout << kUsage << '\n' << kHelp;
            return 0;
        } else if (!optionsEnded && arg == "--version") {
            std::cout << "Zyvqwk " << app::kVersion << "\n";
            return 0;
        } else if (!optionsEnded && arg == "--json") {
            line.json = true;
        } else if (!optionsEnded && arg == "--progress") {
            line.progress = true;
        } else if (!optionsEnded && arg == "--board") {
            if (i + 1 >= argc) return UsageError("--board needs a BBSID");
            // The next argument is taken whatever it looks like, even when it starts with a dash,
            // and the loop then skips it.
            line.board = argv[++i];
        } else if (!optionsEnded && arg.starts_with("-") && arg.size() > 1) {
            // A dash on its own does not come here; it counts as a command or operand.
            return UsageError("unknown option " + std::string(arg));
        } else if (line.command.empty()) {
            // The first argument that is no option names the command, so options may stand before
            // it, after it or between operands.
            line.command = arg;
        } else {
            line.operands.emplace_back(arg);
        }
    }
    const std::size_t operands = line.operands.size();
    if (line.command == "import") {
        if (operands == 0) return UsageError("import needs at least one packet");
        if (line.json || !line.board.empty()) return UsageError("import takes no --json or --board");
    } else if (line.progress) {
        // Tested ahead of the other commands, so --progress is refused for them in one place; with
        // no command at all this message comes before "no command".
        return UsageError("only import takes --progress");
    } else if (line.command == "search") {
        if (operands != 1) return UsageError("search takes one QUERY (quote it)");
    } else if (line.command == "thread") {
        if (operands != 3) return UsageError("thread takes BBSID CONFERENCE NUMBER");
        if (!line.board.empty()) return UsageError("thread takes no --board");
    } else if (line.command == "stats") {
        if (operands != 0 || !line.board.empty()) return UsageError("stats takes no operand");
    } else {
        return UsageError(line.command.empty() ? "no command" : "unknown command " + line.command);
    }
    try {
        return Run(line);
    } catch (const std::exception& e) {
        // An exception from a library, such as one for lack of memory, ends as one line and status
        // 1 like other failures, instead of ending the program abnormally.
        return Fail(e.what());
    }
}
