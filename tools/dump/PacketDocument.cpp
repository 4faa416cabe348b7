#include "tools/dump/PacketDocument.h"

#include <cerrno>
#include <functional>

#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Files.h"

namespace dump {

namespace {

using nlohmann::ordered_json;
using platform::DecodeCp437;

constexpr int kIndent = 2;

std::string Char(char c) { return DecodeCp437(std::string_view(&c, 1)); }

// The document's keys in order, but for the array each one ends with.
ordered_json PacketHead(const packet::MessageData& model) {
    return {
        {"bbsid", DecodeCp437(model.GetBbsId())},
        {"user", DecodeCp437(model.CopyUserName())},
        {"packet_date", DecodeCp437(model.GetPacketDate())},
        {"packet_time", DecodeCp437(model.GetPacketTime())},
    };
}
constexpr char kAreasKey[] = "areas";

ordered_json AreaHead(const packet::MessageData& model, int index) {
    const packet::AreaRecord& area = *model.GetArea(index);
    return {
        {"index", index},
        {"number", area.Number},
        {"name", DecodeCp437(area.Name)},
        {"count", area.MessageCount},
    };
}
constexpr char kMessagesKey[] = "messages";

// Writes JSON as dump(2) lays it out when the value stands `depth` levels deep.
class IndentedWriter {
public:
    explicit IndentedWriter(std::FILE* out) : out_(out) {}

    bool ok() const { return ok_; }

    void Raw(std::string_view text) {
        if (ok_ && std::fwrite(text.data(), 1, text.size(), out_) != text.size()) ok_ = false;
    }
    void Indent(int depth) { Raw(std::string(static_cast<std::size_t>(depth * kIndent), ' ')); }

    // A value whose first line continues the current one. Strings hold no
    // raw line ends, so every line end of the dump starts a nested line.
    void Value(const ordered_json& value, int depth) {
        const std::string text = value.dump(kIndent);
        const std::string prefix(static_cast<std::size_t>(depth * kIndent), ' ');
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            Raw(std::string_view(text).substr(start, end + 1 - start));
            Raw(prefix);
        }
        Raw(std::string_view(text).substr(start));
    }

    // The object `head` with one key more, `key`, whose array's elements
    // `elements` writes through `element` (called once per element, with the
    // depth of the element).
    void ObjectEndingInArray(const ordered_json& head, std::string_view key, int depth,
                             const std::function<void(const std::function<void()>& next)>& elements,
                             const std::function<void(int)>& element) {
        Raw("{\n");
        for (const auto& [name, value] : head.items()) {
            Indent(depth + 1);
            Raw(ordered_json(name).dump());
            Raw(": ");
            Value(value, depth + 1);
            Raw(",\n");
        }
        Indent(depth + 1);
        Raw(ordered_json(std::string(key)).dump());
        Raw(": [");
        bool any = false;
        elements([&] {
            Raw(any ? ",\n" : "\n");
            any = true;
            Indent(depth + 2);
            element(depth + 2);
        });
        if (any) {
            Raw("\n");
            Indent(depth + 1);
        }
        Raw("]\n");
        Indent(depth);
        Raw("}");
    }

private:
    std::FILE* out_;
    bool ok_ = true;
};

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

platform::Status WritePacketDocument(const packet::MessageData& model, std::FILE* out) {
    IndentedWriter writer(out);
    const packet::AreaRecord* area = nullptr;
    int areaIndex = 0;
    writer.ObjectEndingInArray(
        PacketHead(model), kAreasKey, 0,
        [&](const std::function<void()>& next) {
            for (areaIndex = 0; areaIndex < model.GetAreaCount() && writer.ok(); ++areaIndex) {
                area = model.GetArea(areaIndex);
                next();
            }
        },
        [&](int depth) {
            const packet::MessageHeader* record = nullptr;
            writer.ObjectEndingInArray(
                AreaHead(model, areaIndex), kMessagesKey, depth,
                [&](const std::function<void()>& next) {
                    for (record = area->First; record != nullptr && writer.ok(); record = record->Next) next();
                },
                [&](int messageDepth) {
                    writer.Value(MessageDocument(model, *record), messageDepth);
                    model.ForgetText(record);
                });
        });
    writer.Raw("\n");
    if (!writer.ok()) return platform::Status::Error(platform::DescribeError("cannot write", "the document", errno));
    return platform::Status::Ok();
}

}  // namespace dump
