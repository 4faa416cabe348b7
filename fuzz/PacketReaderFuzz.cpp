// libFuzzer target: a small unpacked packet goes through the readers, the
// text reads and the list operations, as the loading sequence runs them.
//
// The input is one byte, then the files split at the bytes FF FE FD:
// CONTROL.DAT, MESSAGES.DAT, PERSONAL.NDX, then the index files of the
// conferences in the order of the control file. A missing part means a
// missing file, so an input of two parts has no index file at all and makes
// the reader scan MESSAGES.DAT instead. The first byte's low three bits
// choose the sort key (modulo 6: 4 and 5 keep the file order); with its bit
// 3 set the packet also holds the attachments of kAttached. With index files,
// every message of a conference that a scan of MESSAGES.DAT finds must be in
// its conference's area.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <string_view>
#include <utility>

#include "fuzz/FuzzHome.h"
#include "fuzz/FuzzInput.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Settings.h"

using fuzzing::Check;

namespace {

// Attachment files and the message number each one belongs to.
constexpr std::pair<const char*, std::int32_t> kAttached[] = {
    {"1.ATT", 1}, {"2.att", 2}, {"300.AtT", 300}, {"NOTES.ATT", 0}};

bool Attached(std::int32_t number) {
    for (const auto& [name, n] : kAttached) {
        if (n == number) return true;
    }
    return false;
}

// A list walked both ways, with its count and positions.
void CheckList(const packet::MessageData& model, int area, std::size_t messagesSize) {
    const packet::AreaRecord& a = *model.Areas().GetArea(area);
    int count = 0;
    const packet::MessageHeader* previous = nullptr;
    for (const packet::MessageHeader* r = a.First; r != nullptr; previous = r, r = r->Next) {
        Check(++count <= a.MessageCount, "the list is no longer than its count");
        Check(r->Previous == previous, "each record links back to the one before");
        Check(r->Position == count, "positions count from 1");
        // A text is read as far as the file goes, never further.
        Check(model.MessageText(r).size() <= messagesSize, "a text is no longer than MESSAGES.DAT");
        Check(model.BodyText(r).size() <= model.MessageText(r).size(), "the shown text is part of the text");
        model.ShownText(r);
        model.ShownSubject(r);
    }
    Check(count == a.MessageCount, "the count is the length of the list");
}

// The messages of the conferences (Personal and Replies left out), each as
// its area's number, its own number and its text.
using Seen = std::set<std::tuple<std::int16_t, std::int32_t, std::string>>;
Seen ConferenceMessages(const packet::MessageData& model) {
    Seen seen;
    for (int area = 0; area < model.Areas().PersonalArea(); ++area) {
        const packet::AreaRecord& a = *model.Areas().GetArea(area);
        for (const packet::MessageHeader* r = a.First; r != nullptr; r = r->Next)
            seen.insert({a.Number, r->Number, model.MessageText(r)});
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    const std::filesystem::path& home = fuzzing::Home();
    const auto options = static_cast<unsigned char>(input[0]);
    settings::Write(settings::SortBy, (options & 7) % 6);
    const bool attachments = (options & 8) != 0;
    input.remove_prefix(1);
    const auto parts = fuzzing::Split(input, 3 + packet::AreaTable::kMaxConferences);

    packet::MessageData model((home / "fuzz.qwk").string());
    const std::filesystem::path dir = model.CopyTempDir();
    Check(!dir.empty(), "the model has a temporary directory");
    if (parts[0]) fuzzing::WriteFile(dir / "CONTROL.DAT", *parts[0]);
    if (parts[1]) fuzzing::WriteFile(dir / "MESSAGES.DAT", *parts[1]);
    Check(model.ReadControlFile().ok() == parts[0].has_value(), "CONTROL.DAT is read when there is one");
    const int personal = model.Areas().PersonalArea();
    if (parts[2]) fuzzing::WriteFile(dir / "PERSONAL.NDX", *parts[2]);
    for (int i = 0; i < personal && parts[3 + i]; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.NDX", model.Areas().GetArea(i)->Number);
        fuzzing::WriteFile(dir / name, *parts[3 + i]);
    }

    if (attachments) {
        for (const auto& [name, number] : kAttached) fuzzing::WriteFile(dir / name, name);
    }

    const std::size_t messagesSize = parts[1] ? parts[1]->size() : 0;
    Check(model.ReadMessageFile().ok() == parts[1].has_value(), "MESSAGES.DAT is read when there is one");
    model.FindAttachments();
    // Index files, right or wrong, hide no message that a scan of the
    // message file finds.
    if (parts[1] && parts[2]) {
        packet::MessageData scanned((home / "scanned.qwk").string());
        const std::filesystem::path scanDir = scanned.CopyTempDir();
        if (parts[0]) fuzzing::WriteFile(scanDir / "CONTROL.DAT", *parts[0]);
        fuzzing::WriteFile(scanDir / "MESSAGES.DAT", *parts[1]);
        static_cast<void>(scanned.ReadControlFile());
        static_cast<void>(scanned.ReadMessageFile());
        const Seen indexed = ConferenceMessages(model);
        for (const auto& message : ConferenceMessages(scanned))
            Check(indexed.contains(message), "every message the scan finds is in its conference");
    }
    for (int area = 0; area < model.Areas().GetAreaCount(); ++area) {
        CheckList(model, area, messagesSize);
        Check(model.Cursors().CurrentMessage(area) == nullptr, "no area has a current record after reading");
        for (const packet::MessageHeader* r = model.Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
            Check((r->HasAttachment != 0) == (attachments && Attached(r->Number)),
                  "exactly the records with an attachment file are marked");
        }
    }
    for (const std::int32_t number : {1, 2, 300}) {  // NOTES.ATT has no path of its own
        Check(model.AttachmentPath(number).has_value() == attachments, "an attachment file is found by its number");
    }
    for (int area = 0; area < personal; ++area) {
        if (model.Cursors().NextMessage(area) != nullptr) model.DeleteMessage(area, model.Cursors().CurrentMessage(area)->Number);
        CheckList(model, area, messagesSize);
    }
    model.Replies().AddReply(0, true, 0, "me", "you", "subject", "text");
    CheckList(model, model.Areas().RepliesArea(), SIZE_MAX);  // replies hold their own texts
    return 0;
}
