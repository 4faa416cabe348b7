// libFuzzer target: the input is the reply message file of an old reply
// packet. It is read into "Replies" of a packet of two conferences, written
// out again, and that file read back into a second model and written once
// more: the second file must equal the first byte for byte, since a reply
// packet goes back and forth between sessions as often as the user likes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/FuzzHome.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "packet/ReadOnlyFile.h"
#include "platform/Settings.h"

using fuzzing::Check;

namespace {

constexpr std::string_view kControl =
    "Fuzz BBS\r\nNowhere\r\n555-0100\r\nSysop\r\n0,FUZZ\r\n01-15-2024,12:34:56\r\nJOHN DOE\r\n\r\n0\r\n0\r\n"
    "1\r\n1\r\nMain\r\n2\r\nOther\r\n";

std::string ReadAll(const std::filesystem::path& file) {
    packet::ReadOnlyFile in;
    Check(in.Open(file).ok(), "the written reply message file can be opened");
    return in.ReadAll();
}

// Reads `replies` as the old reply message file of a fresh model and writes
// "Replies" out again; the bytes written, empty when there was no reply.
std::string ReadAndWrite(std::string_view replies, std::size_t* count) {
    packet::MessageData model((fuzzing::Home() / "fuzz.qwk").string());
    const std::filesystem::path dir = model.CopyTempDir();
    Check(!dir.empty(), "the model has a temporary directory");
    fuzzing::WriteFile(dir / "CONTROL.DAT", kControl);
    Check(model.ReadControlFile().ok() && model.Areas().GetAreaCount() == 4, "the fixed control file is read");
    fuzzing::WriteFile(dir / model.Replies().OldReplyMessageName(), replies);
    Check(model.Replies().ReadOldReplies(dir / model.Replies().OldReplyMessageName()).ok(), "the old reply message file is read");

    const int area = model.Areas().RepliesArea();
    *count = static_cast<std::size_t>(model.Areas().GetMessageCount(area));
    // Block 1 names the board; no reply can be smaller than its header block.
    const std::size_t blocks = replies.size() / packet::qwk::kBlockSize;
    Check(*count + 1 <= blocks || *count == 0, "no more replies than header blocks");
    std::size_t textBytes = 0;
    for (const packet::MessageHeader* r = model.Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
        textBytes += model.MessageText(r).size();
    }
    Check(textBytes <= replies.size(), "the texts come from the file's own bytes");

    const packet::WriteReplyResult written = model.Replies().WriteReplyFile();
    Check(written.status.ok(), "the replies are written");
    if (written.NothingToWrite()) {
        Check(*count == 0, "only no reply writes nothing");
        return {};
    }
    Check(written.path.parent_path() == fuzzing::Home() / "replies", "the reply file is in the reply directory");
    std::string bytes = ReadAll(written.path);
    std::error_code ignored;
    std::filesystem::remove(written.path, ignored);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Home();
    settings::Write(settings::SortBy, 0);  // replies keep the file's order
    std::size_t count = 0;
    const std::string first = ReadAndWrite(std::string_view(reinterpret_cast<const char*>(data), size), &count);
    if (first.empty()) return 0;
    std::size_t again = 0;
    const std::string second = ReadAndWrite(first, &again);
    Check(again == count, "the replies written are read back, all of them");
    Check(second == first, "a reply message file read and written again stays as it is");
    return 0;
}
