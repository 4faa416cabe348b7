// libFuzzer target: HEADERS.DAT, TOREADER.EXT and the message file of a
// packet of today's board, through the model as the loading sequence reads
// them. Input: the three files split at the bytes FF FE FD (a missing part
// is a missing file; without MESSAGES.DAT a fixed one of four messages is
// used, whose header blocks lie at the offsets 80, 180, 280 and 380).
//
// Besides surviving, the model must keep every long field within its limit,
// every kludge block inside its text, every shown text valid UTF-8, and no
// area flag but the four it knows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzHome.h"
#include "fuzz/FuzzInput.h"
#include "packet/MessageData.h"
#include "packet/QwkeFiles.h"
#include "platform/Utf8.h"

using fuzzing::Check;

namespace {

constexpr char kControl[] =
    "BBS\r\nPlace\r\n555\r\nSysop\r\n0,FUZZ\r\n01-15-2024,12:00:00\r\nJOHN DOE\r\n\r\n0\r\n4\r\n1\r\n"
    "1\r\nMain\r\n2\r\nLocal\r\n";

// Header block at `block` (from 1) for conference `conference` and its text.
std::string Message(std::uint16_t conference, std::string_view text) {
    std::string header(128, ' ');
    const std::size_t blocks = (text.size() + 127) / 128;
    const std::string count = std::to_string(blocks + 1);
    header.replace(116, count.size(), count);
    header[0] = ' ';
    header[123] = static_cast<char>(conference & 0xFF);
    header[124] = static_cast<char>(conference >> 8);
    std::string padded(text);
    padded.resize(blocks * 128, ' ');
    return header + padded;
}

std::string FixedMessages() {
    std::string bytes(128, ' ');
    bytes += Message(1, "To: Somebody with a long name\xE3Subject: long\xE3\xE3" "Body");
    bytes += Message(2, "@MSGID: <1@x>\nplain \xC3\xA4 text\n");
    bytes += Message(1, "");
    bytes += Message(3, "unlisted");
    return bytes;
}

bool ValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = platform::Utf8CharacterLength(text.substr(at));
        if (length == 1 && static_cast<unsigned char>(text[at]) >= 0x80) return false;
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzzing::Split(input, 3);
    packet::MessageData model((fuzzing::Home() / "fuzz.qwk").string());
    const std::filesystem::path dir = model.CopyTempDir();
    Check(!dir.empty(), "the model has a temporary directory");
    fuzzing::WriteFile(dir / "CONTROL.DAT", kControl);
    if (parts[0]) fuzzing::WriteFile(dir / "HEADERS.DAT", *parts[0]);
    if (parts[1]) fuzzing::WriteFile(dir / "TOREADER.EXT", *parts[1]);
    const std::string messages = parts[2] ? std::string(*parts[2]) : FixedMessages();
    fuzzing::WriteFile(dir / "MESSAGES.DAT", messages);

    Check(model.ReadControlFile().ok(), "the fixed control file is read");
    Check(model.IsQwke() == (parts[0] || parts[1]), "a packet with either file is QWKE");
    Check(model.ReadMessageFile().ok(), "MESSAGES.DAT is read");
    model.FindAttachments();
    constexpr std::uint8_t kKnown =
        packet::kAreaPrivateOnly | packet::kAreaPublicOnly | packet::kAreaReadOnly | packet::kAreaEither |
        packet::kAreaHandles | packet::kAreaAnyName;
    Check(model.GetAlias().size() <= packet::kMostHeaderValue, "the alias keeps its limit");
    for (int area = 0; area < model.Areas().GetAreaCount(); ++area) {
        Check((model.Areas().GetAreaFlags(area) & ~kKnown) == 0, "only the known area flags are kept");
        for (const packet::MessageHeader* r = model.Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
            const std::string& text = model.MessageText(r);
            const packet::MessageExtras& extras = model.Extras(r);
            Check(extras.KludgeLength() <= text.size(), "the kludge block lies inside the text");
            for (int f = 0; f < packet::MessageExtras::kFieldCount; ++f) {
                Check(extras.Get(static_cast<packet::MessageExtras::Field>(f)).size() <=
                          std::max(packet::kMostHeaderValue, text.size()),
                      "a long field keeps its limit");
            }
            Check(ValidUtf8(model.ShownText(r)), "the shown text is UTF-8");
            Check(ValidUtf8(model.ShownSubject(r)) && ValidUtf8(model.ShownFrom(r)) && ValidUtf8(model.ShownTo(r)),
                  "the shown fields are UTF-8");
            model.AttachmentPath(*r);
        }
    }
    return 0;
}
