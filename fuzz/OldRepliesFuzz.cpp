// libFuzzer target: the input is the reply message file of an old reply
// packet, and, after it (FuzzInput.h), the VOTING.DAT, HEADERS.DAT and
// TODOOR.EXT kept beside it. It is read into "Replies" (and the queued votes
// and area changes) of a packet of two conferences, written out again, and
// those files read back into a second model and written once more: the
// second files must equal the first byte for byte, since a reply packet goes
// back and forth between sessions as often as the user likes. With any of
// the three files the packet is one of today's (TOREADER.EXT, VOTING.DAT),
// whose board takes all of it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/FuzzHome.h"
#include "fuzz/FuzzInput.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "packet/ReadOnlyFile.h"
#include "platform/Settings.h"

using fuzzing::Check;

namespace {

constexpr std::string_view kControl =
    "Fuzz BBS\r\nNowhere\r\n555-0100\r\nSysop\r\n0,FUZZ\r\n01-15-2024,12:34:56\r\nJOHN DOE\r\n\r\n0\r\n0\r\n"
    "1\r\n1\r\nMain\r\n2\r\nOther\r\n";

// The reply message file, then the files beside it, as the reply directory keeps them.
constexpr std::array<std::string_view, 4> kNames = {"FUZZ.MSG", "FUZZ.VOTING.DAT", "FUZZ.HEADERS.DAT",
                                                    "FUZZ.TODOOR.EXT"};
using Files = std::array<std::optional<std::string>, 4>;

std::string ReadAll(const std::filesystem::path& file) {
    packet::ReadOnlyFile in;
    Check(in.Open(file).ok(), "the written reply message file can be opened");
    return in.ReadAll();
}

// Reads `files` as the kept reply files of a fresh model and writes
// everything queued out again; the files written (no reply message file
// when nothing was queued). `today`: the packet has TOREADER.EXT and VOTING.DAT.
Files ReadAndWrite(const Files& files, bool today, std::size_t* count) {
    packet::MessageData model((fuzzing::Home() / "fuzz.qwk").string());
    const std::filesystem::path dir = model.CopyTempDir();
    Check(!dir.empty(), "the model has a temporary directory");
    fuzzing::WriteFile(dir / "CONTROL.DAT", kControl);
    if (today) {
        fuzzing::WriteFile(dir / "TOREADER.EXT", "AREA 1 a\r\nAREA 2 O\r\n");
        fuzzing::WriteFile(dir / "VOTING.DAT", "");
    }
    Check(model.ReadControlFile().ok() && model.Areas().GetAreaCount() == 4, "the fixed control file is read");
    const std::filesystem::path replies = model.Replies().ReplyDirectory();
    Check(replies == fuzzing::Home() / "replies", "the reply directory is the fuzz home's");
    std::error_code ignored;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        std::filesystem::remove(replies / kNames[i], ignored);
        if (files[i]) fuzzing::WriteFile(replies / kNames[i], *files[i]);
    }
    Check(model.Replies().ReadOldReplies(model.Replies().ReplyMessagePath()).ok(),
          "the old reply message file is read");

    const int area = model.Areas().RepliesArea();
    *count = static_cast<std::size_t>(model.Areas().GetMessageCount(area)) + model.Replies().QueuedVotes().size();
    // Block 1 names the board; no reply or vote can be smaller than its header block.
    const std::size_t blocks = files[0]->size() / packet::qwk::kBlockSize;
    Check(*count + 1 <= blocks || *count == 0, "no more replies and votes than header blocks");
    std::size_t textBytes = 0;
    for (const packet::MessageHeader* r = model.Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
        textBytes += model.MessageText(r).size();
    }
    Check(textBytes <= files[0]->size(), "the texts come from the file's own bytes");
    Check(today || (model.Replies().QueuedVotes().empty() && model.Replies().AreaChanges().empty()),
          "an old packet's replies read no votes or area changes");

    const packet::WriteReplyResult written = model.Replies().WriteReplyFile();
    Check(written.status.ok(), "the replies are written");
    Files out;
    if (written.NothingToWrite()) {
        Check(!model.Replies().HasQueued(), "only nothing queued writes nothing");
        return out;
    }
    Check(written.path.parent_path() == replies, "the reply file is in the reply directory");
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (std::filesystem::exists(replies / kNames[i])) out[i] = ReadAll(replies / kNames[i]);
        std::filesystem::remove(replies / kNames[i], ignored);
    }
    Check(out[0].has_value(), "the reply message file is written");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Home();
    settings::Write(settings::SortBy, 0);  // replies keep the file's order
    const auto parts = fuzzing::Split(std::string_view(reinterpret_cast<const char*>(data), size), kNames.size());
    Files files;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i]) files[i] = std::string(*parts[i]);
    const bool today = files[1] || files[2] || files[3];
    std::size_t count = 0;
    const Files first = ReadAndWrite(files, today, &count);
    if (!first[0]) return 0;
    std::size_t again = 0;
    const Files second = ReadAndWrite(first, today, &again);
    Check(again == count, "the replies and votes written are read back, all of them");
    Check(second == first, "reply files read and written again stay as they are");
    return 0;
}
