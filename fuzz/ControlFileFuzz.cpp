// libFuzzer target: the input is a CONTROL.DAT. Besides surviving it, the
// reader must keep every field within its limits, always end the table with
// "Personal" and "Replies", and give reply file names that stay in the reply
// directory whatever the BBS identifier holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzHome.h"
#include "packet/MessageData.h"
#include "packet/ReplyPacket.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    packet::MessageData model((fuzzing::Home() / "fuzz.qwk").string());
    const std::filesystem::path dir = model.CopyTempDir();
    Check(!dir.empty(), "the model has a temporary directory");
    fuzzing::WriteFile(dir / "CONTROL.DAT", input);

    Check(model.ReadControlFile().ok(), "CONTROL.DAT is read");
    const int count = model.Areas().GetAreaCount();
    Check(count >= 2 && count <= packet::AreaTable::kMaxConferences + 2, "the table holds 2 to 497 areas");
    Check(model.Areas().GetArea(count - 2)->Name == "Personal" && model.Areas().GetArea(count - 1)->Name == "Replies",
          "the table ends with Personal and Replies");
    for (int i = 0; i < count; ++i) {
        const packet::AreaRecord* area = model.Areas().GetArea(i);
        Check(area->Name.size() <= 255, "an area name holds at most 255 bytes");
        Check(area->First == nullptr && area->MessageCount == 0, "a fresh area is empty");
        const int found = model.Areas().FindAreaByNumber(area->Number);
        Check(found >= 0 && found <= i, "an area is found by its number");
    }
    Check(model.GetBbsId().size() <= 8 && model.CopyUserName().size() <= 49 &&
              model.GetPacketDate().size() <= 14 && model.GetPacketTime().size() <= 9,
          "the fields keep their limits");

    const std::string stem = packet::ReplyFileStem(model.GetBbsId());
    Check(!stem.empty() && stem.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
                               std::string::npos,
          "the reply file stem is a plain name");
    Check(model.Replies().ReplyMessagePath().parent_path() == model.Replies().ReplyDirectory() &&
              model.Replies().ReplyPacketPath().parent_path() == model.Replies().ReplyDirectory(),
          "the reply files stay in the reply directory");

    // Without MESSAGES.DAT every area stays empty, and replies still go in.
    Check(!model.ReadMessageFile().ok(), "a missing MESSAGES.DAT is reported");
    Check(model.Replies().AddReply(0, true, 0, "me", "you", "subject", "text"), "a reply is taken");
    Check(model.Areas().GetMessageCount(count - 1) == 1, "the reply is in Replies");
    return 0;
}
