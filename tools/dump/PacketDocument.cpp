#include "tools/dump/PacketDocument.h"

#include <algorithm>
#include <cerrno>

#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Files.h"
#include "text/ColourText.h"
#include "tools/dump/JsonWriter.h"

namespace dump {

namespace {

using platform::DecodeCp437;

std::string Char(char c) { return DecodeCp437(std::string_view(&c, 1)); }

void WriteMessage(JsonWriter& out, const packet::MessageData& model, const packet::MessageHeader& r,
                  bool extended) {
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
    out.Key("has_attachment").Number(r.HasAttachment != 0 ? 1 : 0);
    out.Key("lines").BeginArray();
    // Read for this record alone, not kept: the memory held stays that of one text.
    const std::string text = model.PeekText(&r);
    for (std::string_view line : packet::qwk::SplitLines(text)) out.String(model.Decode(&r, line));
    out.EndArray();
    if (extended) {
        out.Key("long_to").String(model.ShownTo(&r));
        out.Key("long_from").String(model.ShownFrom(&r));
        out.Key("long_subject").String(model.ShownSubject(&r));
        out.Key("utf8").Number(model.IsUtf8(&r) ? 1 : 0);
        out.Key("body").BeginArray();
        const std::string_view body =
            std::string_view(text).substr(std::min<std::size_t>(model.Extras(&r).KludgeLength(), text.size()));
        std::string shown;
        bool first = true;
        for (std::string_view line : packet::qwk::ShownLines(body, model.IsUtf8(&r))) {
            if (!first) shown += '\n';
            first = false;
            shown += model.Decode(&r, line);
        }
        // A text with colour codes as the reader shows it without colours.
        if (text::HasColourCodes(shown)) shown = text::StrippedText(shown);
        for (std::size_t from = 0; from <= shown.size();) {
            const std::size_t end = std::min(shown.find('\n', from), shown.size());
            out.String(std::string_view(shown).substr(from, end - from));
            from = end + 1;
        }
        out.EndArray();
    }
    out.EndObject();
}

void WriteArea(JsonWriter& out, const packet::MessageData& model, int index, bool extended) {
    const packet::AreaRecord& area = *model.Areas().GetArea(index);
    out.BeginObject();
    out.Key("index").Number(index);
    out.Key("number").Number(area.Number);
    out.Key("name").String(DecodeCp437(area.Name));
    out.Key("count").Number(area.MessageCount);
    out.Key("messages").BeginArray();
    for (const packet::MessageHeader* r = area.First; r != nullptr && out.Flush(); r = r->Next) {
        WriteMessage(out, model, *r, extended);
        model.ForgetExtras(r);  // as the text: the memory held stays that of one message
    }
    out.EndArray();
    if (extended) out.Key("flags").String(DecodeCp437(area.FlagLetters));
    out.EndObject();
}

}  // namespace

platform::Status WritePacketDocument(packet::MessageData& model, std::FILE* out, bool extended) {
    JsonWriter writer(out);
    writer.BeginObject();
    writer.Key("bbsid").String(DecodeCp437(model.GetBbsId()));
    writer.Key("user").String(DecodeCp437(model.CopyUserName()));
    writer.Key("packet_date").String(DecodeCp437(model.GetPacketDate()));
    writer.Key("packet_time").String(DecodeCp437(model.GetPacketTime()));
    if (extended) {
        writer.Key("qwke").Number(model.IsQwke() ? 1 : 0);
        writer.Key("alias").String(DecodeCp437(model.GetAlias()));
    }
    writer.Key("areas").BeginArray();
    for (int i = 0; i < model.Areas().GetAreaCount(); ++i) {
        model.LoadArea(i);
        WriteArea(writer, model, i, extended);
    }
    writer.EndArray();
    writer.EndObject();
    writer.LineEnd();
    if (!writer.Flush()) return platform::Status::Error(platform::DescribeError("cannot write", "the document", errno));
    return platform::Status::Ok();
}

}  // namespace dump
