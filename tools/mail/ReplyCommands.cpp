/*
 * Carries out three jobs on a QWK packet from the command line: queuing a message, a vote or
 * ballot, and conference subscription changes. Post, Vote and Areas share one path: ParseOptions
 * sorts the arguments, the command checks them, OpenBoard loads the packet and its queued replies
 * under the board lock, the command queues its own item, and Save writes and packs the lot.
 * Malformed options are turned away before OpenBoard, so they cost no unpacking and take no lock.
 * The Board struct carries model and lock between these steps and must live until Save returns.
 */
#include "tools/mail/ReplyCommands.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include "packet/MessageData.h"
#include "packet/QwkeFiles.h"
#include "platform/BoardLockFile.h"
#include "platform/Cp437.h"
#include "platform/Files.h"
#include "platform/OneLine.h"
#include "platform/Utf8.h"

namespace mail {

namespace {

constexpr char kPostUsage[] =
    "Usage: zyvqwk-mail post PACKET.QWK --conference N --to NAME --subject TEXT --text-file FILE\n"
    "                        [--private] [--reply-to NUMBER]\n";
constexpr char kVoteUsage[] =
    "Usage: zyvqwk-mail vote PACKET.QWK --message CONF:NUMBER (--up | --down | --answer K[,K...])\n";
constexpr char kAreasUsage[] =
    "Usage: zyvqwk-mail areas PACKET.QWK [--subscribe N]... [--drop N]... [--reset N[:COUNT]]...\n";

// The message can hold a path or a system's error text, so it goes through OneLine to keep to the
// single line the header promises.
int Fail(std::string_view message) {
    std::cerr << "zyvqwk-mail: " << platform::OneLine(message) << '\n';
    return kFailure;
}

int Usage(const char* usage, std::string_view why) {
    std::cerr << "zyvqwk-mail: " << why << '\n' << usage;
    return kUsageError;
}

// Accepts only text that is a number from end to end. std::from_chars skips no blanks and takes no
// plus sign, so " 5", "+5" and "5x" all give nullopt, as does a value too large for Number. A
// minus sign is read for signed types only, so callers with a signed Number check the lower bound
// themselves.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The command line after the packet: "--name value" and "--flag".
struct Options {
    // Kept in command-line order with repeats, which Areas relies on to queue its changes in the
    // order given.
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> flags;

    std::vector<std::string> All(std::string_view name) const {
        std::vector<std::string> found;
        for (const auto& [key, value] : values)
            if (key == name) found.push_back(value);
        return found;
    }
    // A missing option and a repeated one both give nullopt, so a caller that needs exactly one
    // value has a single case to refuse.
    std::optional<std::string> One(std::string_view name) const {
        const std::vector<std::string> found = All(name);
        return found.size() == 1 ? std::optional<std::string>(found[0]) : std::nullopt;
    }
    bool Flag(std::string_view name) const { return std::find(flags.begin(), flags.end(), name) != flags.end(); }
};

// Parses `args` (the packet first); false with *why for anything it does not know.
bool ParseOptions(const std::vector<std::string>& args, const std::vector<std::string_view>& withValue,
                  const std::vector<std::string_view>& flags, std::string* packet, Options* options, std::string* why) {
    // The packet must come first: an option in its place is reported as a missing packet, not
    // taken as a file name.
    if (args.empty() || args[0].starts_with("--")) {
        *why = "no packet given";
        return false;
    }
    *packet = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Both lists hold the names with their leading dashes, and a match must be exact, so
        // "--conference=3" is an unknown option.
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            options->flags.push_back(arg);
        } else if (std::find(withValue.begin(), withValue.end(), arg) != withValue.end()) {
            if (i + 1 >= args.size()) {
                *why = arg + " needs a value";
                return false;
            }
            // The next argument is taken as it stands, even if it starts with "--", so a subject
            // may read "--hello". The increment steps over it, or the loop would go on to parse
            // the value as an option.
            options->values.emplace_back(arg, args[++i]);
        } else {
            *why = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

// The packet opened as the program opens it, its board locked, and what was
// queued for it read back.
struct Board {
    // The replies belong to the model, and references to them are used until Save is done, so the
    // whole Board has to stay in scope in the calling command.
    std::unique_ptr<packet::MessageData> model;
    std::unique_ptr<platform::BoardLockFile> lock;
};

// Fills *board step by step and stops at the first failure, returning its status. On an error the
// board may be half filled, with a null model or lock, so callers use it only after an Ok.
platform::Status OpenBoard(const std::string& path, Board* board) {
    if (!platform::CanOpen(path)) return platform::Status::Error("cannot open the packet " + path);
    board->model = std::make_unique<packet::MessageData>(path);
    packet::MessageData& model = *board->model;
    if (!model.Unpacking().StartStatus()) return model.Unpacking().StartStatus();
    // Child() gives null when there is no outside process to wait for. The result is asked for
    // only after the wait, since an unpacker still running has no final status.
    if (platform::ChildProcess* unpacker = model.Unpacking().Child()) unpacker->WaitForEnd();
    if (platform::Status unpacked = model.UnpackStatus(); !unpacked) return unpacked;
    if (platform::Status read = model.ReadControlFile(); !read) return read;
    if (platform::Status read = model.ReadMessageFile(); !read) return read;

    const std::string stem = packet::ReplyFileStem(model.GetBbsId());
    // The lock is taken before any queued reply is read. Read earlier, the replies could be
    // changed by another holder in between, and Save would then write back the older set.
    board->lock = platform::BoardLockFile::Take(model.Replies().ReplyDirectory(), stem);
    switch (board->lock->Outcome()) {
        case platform::BoardLockFile::Result::Taken:
            break;
        case platform::BoardLockFile::Result::HeldElsewhere:
            // Holder() and Reason() each belong to one outcome: the first names who has the board,
            // the second tells why no lock could be made.
            return platform::Status::Error("the board " + std::string(model.GetBbsId()) + " is open in " +
                                           board->lock->Holder() + "; its replies are saved when it closes");
        case platform::BoardLockFile::Result::NotPossible:
            return platform::Status::Error("cannot lock the board " + std::string(model.GetBbsId()) + " in " +
                                           model.Replies().ReplyDirectory().string() + ": " + board->lock->Reason());
    }
    // As the program does: a reply message file a save left holds the
    // newest replies; else the reply packet holds them.
    packet::ReplyStore& replies = model.Replies();
    if (const std::filesystem::path left = replies.ReplyMessagePath(); platform::CanOpen(left))
        return replies.ReadOldReplies(left);
    // With neither a reply message file nor a reply packet there is nothing queued yet. That is no
    // error: the command starts from an empty set.
    if (!platform::CanOpen(replies.ReplyPacketPath())) return platform::Status::Ok();
    if (platform::Status started = replies.UnpackOldReplies(replies.ReplyPacketPath()); !started) return started;
    if (platform::ChildProcess* unpacker = replies.OldRepliesUnpacking().Child()) unpacker->WaitForEnd();
    // The unpacked reply message is looked up only once the unpacking is known to have succeeded.
    if (platform::Status read = replies.OldRepliesStatus(); !read) return read;
    return replies.ReadOldReplies(*replies.FindOldReplyMessage());
}

// Writes the reply packet again with everything queued, and prints its path.
int Save(Board& board) {
    packet::ReplyStore& replies = board.model->Replies();
    const packet::WriteReplyResult written = replies.WriteReplyFile();
    if (written.Failed()) return Fail(written.status.message());
    if (platform::Status started = replies.PackReplies(); !started) return Fail(started.message());
    // Child() is fetched anew on each round, so if the packing goes through more than one process,
    // each is waited for in turn until Ended() is true.
    while (!replies.Packing().Ended()) {
        if (platform::ChildProcess* child = replies.Packing().Child()) child->WaitForEnd();
    }
    if (!replies.Packing().Succeeded()) return Fail(replies.Packing().Status().message());
    std::cout << replies.ReplyPacketPath().string() << '\n';
    return 0;
}

// The area of a conference number given on the command line; -1 for none.
int ConferenceArea(const packet::MessageData& model, std::int64_t conference) {
    // The bound makes the cast below exact. Without it 40000 would turn into -25536 as a 16-bit
    // number and the search would be for a different conference.
    if (conference < 0 || conference > 0x7FFF) return -1;
    const int area = model.Areas().FindAreaByNumber(static_cast<std::int16_t>(conference));
    // Only indexes below PersonalArea() count as conferences of the packet; anything from there on
    // is treated as not found.
    return area < model.Areas().PersonalArea() ? area : -1;
}

std::string NoConference(std::int64_t conference) {
    return "the packet has no conference " + std::to_string(conference);
}

}  // namespace

// Checks run from cheap to costly: option syntax, then the text file and encodings, then the
// opened packet. Nothing is queued until the area, its read-only flag and the character set have
// all passed, and nothing is written until Save.
int Post(const std::vector<std::string>& args) {
    std::string packetPath;
    Options options;
    std::string why;
    if (!ParseOptions(args, {"--conference", "--to", "--subject", "--text-file", "--reply-to"}, {"--private"},
                      &packetPath, &options, &why))
        return Usage(kPostUsage, why);
    const auto conferenceText = options.One("--conference");
    const auto to = options.One("--to");
    const auto subject = options.One("--subject");
    const auto textFile = options.One("--text-file");
    if (!conferenceText || !to || !subject || !textFile)
        return Usage(kPostUsage, "--conference, --to, --subject and --text-file are each needed once");
    const auto conference = ParseNumber<std::int64_t>(*conferenceText);
    if (!conference) return Usage(kPostUsage, "--conference takes a number");
    // Zero stands for no reference, so leaving out --reply-to and giving "--reply-to 0" come to
    // the same. Given twice, the option yields no number and is refused.
    std::int32_t reference = 0;
    if (const std::vector<std::string> refs = options.All("--reply-to"); !refs.empty()) {
        const auto number = refs.size() == 1 ? ParseNumber<std::int32_t>(refs[0]) : std::nullopt;
        if (!number || *number < 0) return Usage(kPostUsage, "--reply-to takes one message number");
        reference = *number;
    }
    // Opened as binary so that the bytes arrive unchanged on each platform; line ends are dealt
    // with below.
    std::ifstream in(*textFile, std::ios::binary);
    if (!in) return Fail("cannot read the text file " + *textFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Text counts as UTF-8 when decoding leaves it unchanged; any byte sequence the decoder has to
    // replace makes the two differ.
    if (platform::DecodeUtf8(text) != text) return Fail("the text file " + *textFile + " is not UTF-8");
    for (const std::string_view field : {std::string_view(*to), std::string_view(*subject)})
        if (platform::DecodeUtf8(field) != field) return Fail("the command line is not UTF-8");
    // CR LF becomes a plain LF, and the loop below then drops line ends at the close of the text:
    // "Hi\r\n\r\n" is queued as "Hi". The carriage returns must go first, or they would hide the
    // line feeds before them from that loop.
    std::erase(text, '\r');
    while (text.ends_with('\n')) text.pop_back();

    Board board;
    if (platform::Status opened = OpenBoard(packetPath, &board); !opened) return Fail(opened.message());
    packet::MessageData& model = *board.model;
    const int area = ConferenceArea(model, *conference);
    if (area < 0) return Fail(NoConference(*conference));
    if ((model.Areas().GetAreaFlags(area) & packet::kAreaReadOnly) != 0)
        return Fail("the conference " + std::to_string(*conference) +
                    " is read-only: the board takes no message there");
    packet::ReplyStore& replies = model.Replies();
    // All three texts are tried before the reply is added, so a character the board cannot take is
    // refused here rather than lost in conversion.
    for (const std::string_view part : {std::string_view(*to), std::string_view(*subject), std::string_view(text)})
        if (!replies.CanCarry(part))
            return Fail("the message holds a character CP437 lacks, and this packet's board takes no UTF-8 replies");
    // The cast keeps the value, because ConferenceArea has already held the number to 0 through
    // 32767. The sender comes back in CP437 and is decoded on the next line, as AddUtf8Reply is
    // given UTF-8 for its other texts too.
    const std::string sender = replies.SenderFor(static_cast<std::uint16_t>(*conference));
    if (!replies.AddUtf8Reply(area, options.Flag("--private"), reference, platform::DecodeCp437(sender), *to, *subject,
                              text))
        return Fail("the reply could not be added");
    return Save(board);
}

// Handles two kinds of item: --up or --down queues a vote on a message, --answer queues a ballot
// in a poll. Both name their target as CONF:NUMBER, but a vote looks it up among the area's
// messages and a ballot among the packet's polls.
int Vote(const std::vector<std::string>& args) {
    std::string packetPath;
    Options options;
    std::string why;
    if (!ParseOptions(args, {"--message", "--answer"}, {"--up", "--down"}, &packetPath, &options, &why))
        return Usage(kVoteUsage, why);
    const auto message = options.One("--message");
    if (!message) return Usage(kVoteUsage, "--message is needed once");
    const std::size_t colon = message->find(':');
    const auto conference = ParseNumber<std::int64_t>(std::string_view(*message).substr(0, colon));
    // "12:345" gives conference 12 and number 345. The npos test is needed: npos + 1 wraps to 0,
    // so a bare "12" would otherwise be read as message 12 of conference 12.
    const auto number = colon == std::string::npos
                            ? std::nullopt
                            : ParseNumber<std::int32_t>(std::string_view(*message).substr(colon + 1));
    if (!conference || !number) return Usage(kVoteUsage, "--message takes CONF:NUMBER");
    const bool up = options.Flag("--up");
    const bool down = options.Flag("--down");
    const std::vector<std::string> answerLists = options.All("--answer");
    // The sum must be exactly 1, which rules out none or a mixture. The two size tests catch
    // repeats: "--up --up" still sums to 1, but leaves two entries in flags.
    if (static_cast<int>(up) + static_cast<int>(down) + static_cast<int>(!answerLists.empty()) != 1 ||
        answerLists.size() > 1 || options.flags.size() > 1)
        return Usage(kVoteUsage, "one of --up, --down and --answer is needed");
    std::vector<int> answers;
    if (!answerLists.empty()) {
        std::string_view list = answerLists[0];
        // Takes one number per round and cuts it off together with its comma. Answers count from 1
        // on the command line and from 0 in the ballot, so "1,3" becomes 0 and 2. An empty item,
        // as in "1,,3" or "1,", fails to parse and is refused.
        while (true) {
            const std::size_t comma = list.find(',');
            const auto answer = ParseNumber<int>(list.substr(0, comma));
            if (!answer || *answer < 1 || *answer > 64) return Usage(kVoteUsage, "--answer takes numbers from 1");
            answers.push_back(*answer - 1);
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }

    Board board;
    if (platform::Status opened = OpenBoard(packetPath, &board); !opened) return Fail(opened.message());
    packet::MessageData& model = *board.model;
    const int area = ConferenceArea(model, *conference);
    if (area < 0) return Fail(NoConference(*conference));
    packet::ReplyStore& replies = model.Replies();
    const std::string where = "message " + std::to_string(*number) + " of conference " + std::to_string(*conference);
    platform::Status queued;
    // Tells the two kinds apart: an accepted --answer list has left at least one number here, so
    // an empty vector means --up or --down was given.
    if (answers.empty()) {
        const packet::MessageHeader* record = model.Areas().Find(area, *number);
        if (record == nullptr) return Fail("the packet has no " + where);
        // The vote carries the message's own id, subject and encoding taken from the packet. A
        // false `up` means down, since the checks above let through only one of the two.
        queued = replies.QueueVote(static_cast<std::uint16_t>(*conference),
                                   model.Extras(record).Get(packet::MessageExtras::kMessageId), up,
                                   model.LongSubject(record), model.IsUtf8(record));
    } else {
        const packet::Poll* poll = nullptr;
        // The pointer refers to an entry of the packet's own poll list, so it is used at once,
        // while the model is alive. If several entries match, the last one is taken.
        for (const packet::Poll& p : model.Areas().Votes().Polls())
            if (p.conference == *conference && p.number == *number) poll = &p;
        if (poll == nullptr) return Fail("the packet has no poll as " + where);
        queued = replies.QueueBallot(*poll, answers);
    }
    if (!queued) return Fail(where + ": " + queued.message());
    return Save(board);
}

// Turns the options into a list of changes first and opens the board after that, so one bad value
// among several stops the command before anything is queued.
int Areas(const std::vector<std::string>& args) {
    std::string packetPath;
    Options options;
    std::string why;
    if (!ParseOptions(args, {"--subscribe", "--drop", "--reset"}, {}, &packetPath, &options, &why))
        return Usage(kAreasUsage, why);
    if (options.values.empty()) return Usage(kAreasUsage, "no --subscribe, --drop or --reset given");
    std::vector<packet::AreaChange> changes;
    for (const auto& [name, value] : options.values) {
        packet::AreaChange change;
        std::string_view number = value;
        if (name == "--reset") {
            change.kind = packet::AreaChangeKind::Reset;
            // "5:20" gives count 20 and conference 5. Without a colon the count keeps the default
            // AreaChange gives it; with a colon but no digits after it, the value is refused.
            if (const std::size_t colon = number.find(':'); colon != std::string_view::npos) {
                const auto count = ParseNumber<std::uint32_t>(number.substr(colon + 1));
                if (!count) return Usage(kAreasUsage, "--reset takes N or N:COUNT");
                change.count = *count;
                number = number.substr(0, colon);
            }
        } else {
            // ParseOptions lets only three names through, so whatever is neither --reset nor
            // --drop must be --subscribe.
            change.kind = name == "--drop" ? packet::AreaChangeKind::Drop : packet::AreaChangeKind::Subscribe;
        }
        const auto conference = ParseNumber<std::int32_t>(number);
        if (!conference) return Usage(kAreasUsage, name + " takes a conference number");
        change.conference = *conference;
        changes.push_back(change);
    }

    Board board;
    if (platform::Status opened = OpenBoard(packetPath, &board); !opened) return Fail(opened.message());
    // Unlike Post and Vote, this does not look the conference up in the packet's areas;
    // QueueAreaChange's status decides. One refused change returns before Save, so the earlier
    // ones are not written either.
    for (const packet::AreaChange& change : changes) {
        if (platform::Status queued = board.model->Replies().QueueAreaChange(change); !queued)
            return Fail(queued.message());
    }
    return Save(board);
}

}  // namespace mail
