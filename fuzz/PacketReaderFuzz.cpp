// libFuzzer target: hostile CONTROL.DAT, MESSAGES.DAT and index files go
// through the readers, the text reads and the list operations.
//
// The input is split at the bytes FF FE FD into CONTROL.DAT, MESSAGES.DAT,
// 001.NDX and PERSONAL.NDX; a missing part means a missing file. The first
// byte chooses the sort key.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "packet/MessageData.h"
#include "platform/Settings.h"

namespace {

std::string home;

void Setup() {
    if (!home.empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "zyvqwk-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) abort();
    home = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    });
    ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    std::filesystem::create_directories(pattern + "/tmp");
    settings::Write(settings::Tmp, pattern + "/tmp");
    settings::Write(settings::Pkunzip, "");  // no unpacker: the test writes the files itself
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    settings::Write(settings::SortBy, static_cast<unsigned char>(input[0]) % 6);
    input.remove_prefix(1);

    packet::MessageData model("fuzz.qwk");
    const std::filesystem::path dir = model.CopyTempDir();
    if (dir.empty()) abort();
    for (const char* name : {"CONTROL.DAT", "MESSAGES.DAT", "001.NDX", "PERSONAL.NDX"}) {
        if (input.data() == nullptr) break;
        const std::size_t end = input.find("\xFF\xFE\xFD");
        std::ofstream(dir / name, std::ios::binary) << input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 3);
    }
    model.ReadControlFile();
    model.ReadMessageFile();
    model.FindAttachments();
    long long total = 0;
    for (int area = 0; area < model.GetAreaCount(); ++area) {
        int count = 0;
        for (const packet::MessageHeader* r = model.GetArea(area)->First; r != nullptr; r = r->Next) {
            total += static_cast<long long>(model.MessageText(r).size());
            if (++count > model.GetMessageCount(area)) abort();  // the list is longer than its count
        }
        if (count != model.GetMessageCount(area)) abort();
        if (model.NextMessage(area) != nullptr) model.DeleteMessage(area, model.CurrentMessage(area)->Number);
    }
    model.AddReply(0, 1, 0, "me", "you", "subject", "text");
    return total < 0 ? 1 : 0;
}
