// libFuzzer target: a small unpacked packet imported into the archive, as
// the program imports each packet it opens.
//
// The input is CONTROL.DAT, MESSAGES.DAT and HEADERS.DAT split at the bytes
// FF FE FD (no index files: the reader walks MESSAGES.DAT). Whatever the
// packet holds, the import succeeds, stores each listed message once, and a
// second import of the same packet adds nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/Archive.h"
#include "archive/PacketImport.h"
#include "fuzz/FuzzHome.h"
#include "fuzz/FuzzInput.h"
#include "packet/MessageData.h"

using fuzzing::Check;

namespace {

archive::ImportCount Import(archive::Archive& archive, const std::filesystem::path& home,
                            const std::optional<std::string_view> (&parts)[3]) {
    packet::MessageData model((home / "fuzz.qwk").string());
    const std::filesystem::path dir = model.CopyTempDir();
    if (parts[0]) fuzzing::WriteFile(dir / "CONTROL.DAT", *parts[0]);
    if (parts[1]) fuzzing::WriteFile(dir / "MESSAGES.DAT", *parts[1]);
    if (parts[2]) fuzzing::WriteFile(dir / "HEADERS.DAT", *parts[2]);
    if (!model.ReadControlFile() || !model.ListMessageFile()) return {};
    const platform::Result<archive::ImportCount> count = archive::ImportPacket(archive, model);
    Check(count.ok(), "any packet that reads imports");
    return count.ok() ? count.value() : archive::ImportCount{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path& home = fuzzing::Home();
    const auto split = fuzzing::Split(input, 3);
    const std::optional<std::string_view> parts[3] = {split[0], split[1], split[2]};

    archive::Archive archive;
    Check(archive.Open(":memory:").ok(), "an archive in memory opens");
    const archive::ImportCount first = Import(archive, home, parts);
    Check(first.known <= first.added, "a packet repeats a message only after storing it");
    const archive::ImportCount second = Import(archive, home, parts);
    Check(second.added == 0, "a second import of the same packet adds nothing");
    Check(second.known == first.added + first.known, "every message of the packet is known the second time");
    const auto totals = archive.Count();
    Check(totals.ok() && totals->messages == first.added, "the archive holds what the first import added");
    Check(archive.Search("the", "").ok(), "a plain word searches");
    return 0;
}
