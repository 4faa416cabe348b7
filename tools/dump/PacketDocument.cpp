#include "tools/dump/PacketDocument.h"

#include "packet/QwkFormat.h"
#include "platform/Cp437.h"

namespace dump {

namespace {

using nlohmann::ordered_json;
using platform::DecodeCp437;

std::string Char(char c) { return DecodeCp437(std::string_view(&c, 1)); }

}  // namespace

ordered_json MessageDocument(const packet::MessageData& model, const packet::MessageHeader& r) {
    ordered_json lines = ordered_json::array();
    for (std::string_view line : packet::qwk::SplitLines(model.MessageText(&r))) lines.push_back(DecodeCp437(line));
    return {
        {"position", r.Position},
        {"number", r.Number},
        {"status", Char(r.Status)},
        {"date", DecodeCp437(r.Date)},
        {"time", DecodeCp437(r.Time)},
        {"to", DecodeCp437(r.To)},
        {"from", DecodeCp437(r.From)},
        {"subject", DecodeCp437(r.Subject)},
        {"password", DecodeCp437(r.Password)},
        {"reference", r.ReferenceNumber},
        {"block_count", DecodeCp437(r.BlockCount)},
        {"active_flag", Char(r.ActiveFlag)},
        {"conference", r.Conference},
        {"logical_number", r.LogicalNumber},
        {"net_tag", Char(r.NetTag)},
        {"has_attachment", r.HasAttachment != 0 ? 1 : 0},
        {"lines", std::move(lines)},
    };
}

ordered_json PacketDocument(const packet::MessageData& model) {
    ordered_json areas = ordered_json::array();
    for (int i = 0; i < model.GetAreaCount(); ++i) {
        const packet::AreaRecord& area = *model.GetArea(i);
        ordered_json messages = ordered_json::array();
        for (const packet::MessageHeader* r = area.First; r != nullptr; r = r->Next) {
            messages.push_back(MessageDocument(model, *r));
        }
        areas.push_back({
            {"index", i},
            {"number", area.Number},
            {"name", DecodeCp437(area.Name)},
            {"count", area.MessageCount},
            {"messages", std::move(messages)},
        });
    }
    return {
        {"bbsid", DecodeCp437(model.GetBbsId())},
        {"user", DecodeCp437(model.CopyUserName())},
        {"packet_date", DecodeCp437(model.GetPacketDate())},
        {"packet_time", DecodeCp437(model.GetPacketTime())},
        {"areas", std::move(areas)},
    };
}

}  // namespace dump
