/*
 * Turns a loaded packet into one JSON document, streamed through a JsonWriter. WritePacketDocument
 * writes the packet's own fields, then loads and writes one area at a time; WriteArea walks the
 * area's linked records and WriteMessage reads each text just for its record. The extended keys
 * depend on the caller's flag, and some of them also on which files lie in the packet's directory,
 * looked up once at the start. A failed write is remembered by the writer, ends the walk through
 * an area's records and is reported at the end.
 */
#include "tools/dump/PacketDocument.h"

#include <algorithm>
#include <cerrno>

#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "platform/Files.h"
#include "text/ColourText.h"
#include "tools/dump/JsonWriter.h"

namespace dump {

namespace {

using platform::DecodeCp437;

// The view has length one, so a zero byte reaches the decoder as a character and not as the end of
// a string.
std::string Char(char c) { return DecodeCp437(std::string_view(&c, 1)); }

// Which of today's files the packet has: each brings its keys to the
// extended document, so that a packet without them dumps as it always did.
struct TodaysFiles {
    bool headers = false;   // HEADERS.DAT
    bool voting = false;    // VOTING.DAT
    bool toReader = false;  // TOREADER.EXT

    explicit TodaysFiles(const packet::MessageData& model) {
        const std::filesystem::path directory = model.CopyTempDir();
        // Without a directory all three stay false, and the keys that depend on them are left out.
        if (directory.empty()) return;
        headers = platform::FindNoCase(directory, "HEADERS.DAT").has_value();
        voting = platform::FindNoCase(directory, "VOTING.DAT").has_value();
        toReader = platform::FindNoCase(directory, "TOREADER.EXT").has_value();
    }
};

// Where the sender wrote from and when, the message's identifier and the
// votes on it.
void WriteSenderAndVotes(JsonWriter& out, const packet::MessageData& model, const packet::MessageHeader& r) {
    using F = packet::MessageExtras;
    const F& extras = model.Extras(&r);
    // The votes are looked up by the identifier's stored bytes; only the copy written out below is
    // decoded.
    const packet::VoteCount votes = model.Areas().Votes().VotesOn(extras.Get(F::kMessageId));
    out.Key("up_votes").Number(votes.up);
    out.Key("down_votes").Number(votes.down);
    out.Key("net_address").String(model.Decode(&r, extras.Get(F::kNetAddress)));
    out.Key("organization").String(model.Decode(&r, extras.Get(F::kOrganization)));
    out.Key("written").String(extras.Get(F::kWritten));
    out.Key("message_id").String(model.Decode(&r, extras.Get(F::kMessageId)));
}

// Takes the character set from each poll itself, not from a message: one flag decides for its
// identifier, subject and answers alike.
void WritePolls(JsonWriter& out, const packet::Voting& voting) {
    out.Key("polls").BeginArray();
    for (const packet::Poll& poll : voting.Polls()) {
        auto decode = [&](std::string_view bytes) {
            return poll.utf8 ? platform::DecodeUtf8(bytes) : DecodeCp437(bytes);
        };
        out.BeginObject();
        out.Key("conference").Number(poll.conference);
        out.Key("message_id").String(decode(poll.messageId));
        out.Key("subject").String(decode(poll.subject));
        out.Key("answers").BeginArray();
        for (const std::string& answer : poll.answers) out.String(decode(answer));
        out.EndArray();
        out.Key("max_votes").Number(poll.maxVotes);
        out.Key("tally").BeginArray();
        for (const std::uint32_t count : poll.tally) out.Number(count);
        out.EndArray();
        out.EndObject();
    }
    out.EndArray();
}

void WriteMessage(JsonWriter& out, const packet::MessageData& model, const packet::MessageHeader& r, bool extended,
                  const TodaysFiles& files) {
    out.BeginObject();
    out.Key("position").Number(r.Position);
    out.Key("number").Number(r.Number);
    out.Key("status").String(Char(r.Status));
    out.Key("date").String(DecodeCp437(r.Date));
    out.Key("time").String(DecodeCp437(r.Time));
    out.Key("to").String(DecodeCp437(r.To));
    out.Key("from").String(DecodeCp437(r.From));
    out.Key("subject").String(DecodeCp437(r.Subject));
    out.Key("password").String(DecodeCp437(model.Password(&r)));
    out.Key("reference").Number(r.ReferenceNumber);
    out.Key("block_count").String(DecodeCp437(r.BlockCount));
    out.Key("active_flag").String(Char(r.ActiveFlag));
    out.Key("conference").Number(r.Conference);
    out.Key("logical_number").Number(r.LogicalNumber);
    out.Key("net_tag").String(Char(r.NetTag));
    // Any nonzero value becomes 1, so the document holds a number here and not a boolean.
    out.Key("has_attachment").Number(r.HasAttachment != 0 ? 1 : 0);
    out.Key("lines").BeginArray();
    // Read for this record alone, not kept: the memory held stays that of one text.
    const std::string text = model.PeekText(&r);
    // Called for its effect on the model, before the Decode and Shown calls below; WriteArea drops
    // the result again with ForgetExtras once the record is written.
    static_cast<void>(model.Extras(&r, text));  // from the text read, not read again
    for (std::string_view line : packet::qwk::SplitLines(text)) out.String(model.Decode(&r, line));
    out.EndArray();
    if (extended) {
        out.Key("long_to").String(model.ShownTo(&r));
        out.Key("long_from").String(model.ShownFrom(&r));
        out.Key("long_subject").String(model.ShownSubject(&r));
        out.Key("utf8").Number(model.IsUtf8(&r) ? 1 : 0);
        out.Key("body").BeginArray();
        std::string shown = model.ShownText(&r, text);
        // A text with colour codes as the reader shows it without colours.
        if (text::HasColourCodes(shown)) shown = text::StrippedText(shown);
        // Splits at line feeds and keeps empty lines. "a\n" gives "a" and "": from goes 0, 2, 3,
        // and 2 still passes because the test is <=. An empty text gives one empty line, and a
        // missing line feed makes end the size, which ends the loop.
        for (std::size_t from = 0; from <= shown.size();) {
            const std::size_t end = std::min(shown.find('\n', from), shown.size());
            out.String(std::string_view(shown).substr(from, end - from));
            from = end + 1;
        }
        out.EndArray();
        // Either file is enough, and then each message of the packet gets these keys, whether or
        // not it has extras or votes of its own.
        if (files.headers || files.voting) WriteSenderAndVotes(out, model, r);
    }
    out.EndObject();
}

void WriteArea(JsonWriter& out, const packet::MessageData& model, int index, bool extended, const TodaysFiles& files) {
    // The index must be one the area table has, as the result is dereferenced unchecked;
    // WritePacketDocument counts it up to GetAreaCount.
    const packet::AreaRecord& area = *model.Areas().GetArea(index);
    out.BeginObject();
    out.Key("index").Number(index);
    out.Key("number").Number(area.Number);
    out.Key("name").String(DecodeCp437(area.Name));
    out.Key("count").Number(area.MessageCount);
    out.Key("messages").BeginArray();
    // Flush runs before each record, so the buffer never gathers a whole area, and a false answer
    // stops the reading of further texts that could not be written.
    for (const packet::MessageHeader* r = area.First; r != nullptr && out.Flush(); r = r->Next) {
        WriteMessage(out, model, *r, extended, files);
        model.ForgetExtras(r);  // as the text: the memory held stays that of one message
    }
    out.EndArray();
    if (extended) out.Key("flags").String(DecodeCp437(area.FlagLetters));
    if (extended && files.toReader) out.Key("subscribed").Boolean(area.Subscribed);
    out.EndObject();
}

}  // namespace

platform::Status WritePacketDocument(packet::MessageData& model, std::FILE* out, bool extended) {
    JsonWriter writer(out);
    const TodaysFiles files(model);
    writer.BeginObject();
    writer.Key("bbsid").String(DecodeCp437(model.GetBbsId()));
    writer.Key("user").String(DecodeCp437(model.CopyUserName()));
    writer.Key("packet_date").String(DecodeCp437(model.GetPacketDate()));
    writer.Key("packet_time").String(DecodeCp437(model.GetPacketTime()));
    if (extended) {
        writer.Key("qwke").Number(model.IsQwke() ? 1 : 0);
        writer.Key("alias").String(DecodeCp437(model.GetAlias()));
        if (files.voting) WritePolls(writer, model.Areas().Votes());
    }
    writer.Key("areas").BeginArray();
    for (int i = 0; i < model.Areas().GetAreaCount(); ++i) {
        // Must come before WriteArea, which follows the record list from area.First.
        model.LoadArea(i);
        WriteArea(writer, model, i, extended, files);
    }
    writer.EndArray();
    writer.EndObject();
    writer.LineEnd();
    // The writer remembers a failure, so this one test also covers writes made far earlier. The
    // buffer is empty afterwards, and the destructor's Flush has nothing left to write.
    if (!writer.Flush()) return platform::Status::Error(platform::DescribeError("cannot write", "the document", errno));
    return platform::Status::Ok();
}

}  // namespace dump
