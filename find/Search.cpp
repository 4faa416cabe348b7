#include "find/Search.h"

#include <array>
#include <cstring>
#include <unordered_set>

#include "find/MessageView.h"
#include "packet/MessageData.h"
#include "platform/Cp437.h"

namespace find {

namespace {

constexpr std::size_t kProgressEvery = 64;

constexpr std::array<unsigned char, 256> MakeCp437Fold() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<unsigned char>(c - 'A' + 'a');
    // Capital -> small: Ç ç, Ü ü, É é, Ä ä, Å å, Æ æ, Ö ö, Ñ ñ, Σ σ.
    constexpr std::pair<int, int> pairs[] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84}, {0x8F, 0x86},
                                             {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}, {0xE4, 0xE5}};
    for (auto [capital, small] : pairs) table[capital] = static_cast<unsigned char>(small);
    return table;
}
constexpr std::array<unsigned char, 256> kCp437Fold = MakeCp437Fold();

char32_t FoldCodePoint(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0xC0) return c;
    if (c <= 0xDE) return c == 0xD7 ? c : c + 32;                      // Latin-1
    if (c >= 0x100 && c <= 0x137) return c == 0x130 ? c : (c | 1);      // Latin Extended-A pairs
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9) return c == 0x3A2 ? c : c + 32;      // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;                        // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void FoldCp437Into(std::string_view bytes, std::string& out) {
    out.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[i] = static_cast<char>(kCp437Fold[static_cast<unsigned char>(bytes[i])]);
    }
}

void FoldUtf8Into(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += static_cast<char>(kCp437Fold[byte]);
            ++i;
            continue;
        }
        const std::size_t length = platform::Utf8CharacterLength(text.substr(i));
        // Only two- and three-byte letters fold; anything else is kept as it is.
        if (length == 2 || length == 3) {
            char32_t c = length == 2 ? (byte & 0x1F) : (byte & 0x0F);
            for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            const char32_t folded = FoldCodePoint(c);
            if (folded != c) {
                AppendUtf8(out, folded);
                i += length;
                continue;
            }
        }
        out.append(text.substr(i, length));
        i += length;
    }
}

bool Contains(std::string_view haystack, std::string_view needle) {
    if (needle.empty() || needle.size() > haystack.size()) return false;
    return ::memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
}

std::uint64_t MessageKey(const packet::MessageHeader& record) {
    return (static_cast<std::uint64_t>(record.Conference) << 32) | static_cast<std::uint32_t>(record.Number);
}

}  // namespace

std::string FoldCp437(std::string_view bytes) {
    std::string out;
    FoldCp437Into(bytes, out);
    return out;
}

std::string FoldUtf8(std::string_view utf8) {
    std::string out;
    FoldUtf8Into(utf8, out);
    return out;
}

TextMatcher::TextMatcher(SearchQuery query) : query_(std::move(query)) {
    const std::string cp437 = platform::EncodeCp437(query_.text);
    cp437Possible_ = platform::DecodeCp437(cp437) == query_.text;
    if (query_.matchCase) {
        utf8_ = query_.text;
        cp437_ = cp437;
    } else {
        FoldUtf8Into(query_.text, utf8_);
        FoldCp437Into(cp437, cp437_);
    }
}

bool TextMatcher::Matches(const ShownText& text) {
    if (!text.utf8 && !cp437Possible_) return false;
    const std::string& needle = text.utf8 ? utf8_ : cp437_;
    if (query_.matchCase) return Contains(text.bytes, needle);
    if (text.utf8) {
        FoldUtf8Into(text.bytes, folded_);
    } else {
        FoldCp437Into(text.bytes, folded_);
    }
    return Contains(folded_, needle);
}

bool TextMatcher::Matches(const packet::MessageData& packet, const packet::MessageHeader& record) {
    if (query_.inFrom && Matches(FieldOf(packet, record, Field::From))) return true;
    if (query_.inTo && Matches(FieldOf(packet, record, Field::To))) return true;
    if (query_.inSubject && Matches(FieldOf(packet, record, Field::Subject))) return true;
    return query_.inText && Matches(TextOf(packet, record));
}

SearchResult Search(const packet::MessageData& packet, const SearchQuery& query, const SearchProgress& progress) {
    SearchResult result;
    if (query.text.empty()) return result;
    const int areas = packet.Areas().GetAreaCount();
    const int personal = packet.Areas().PersonalArea();
    std::vector<int> scope;
    if (query.area >= 0) {
        if (query.area < areas) scope.push_back(query.area);
    } else {
        for (int area = 0; area < areas; ++area) scope.push_back(area);
    }
    std::size_t total = 0;
    for (int area : scope) total += static_cast<std::size_t>(std::max(packet.Areas().GetMessageCount(area), 0));

    // With every area, "Personal" comes after the conferences: what they
    // listed is not looked at again.
    const bool everyArea = query.area < 0;
    std::unordered_set<std::uint64_t> listed;
    TextMatcher matcher(query);
    std::size_t done = 0;
    for (int area : scope) {
        const packet::AreaRecord* entry = packet.Areas().GetArea(area);
        const bool conference = area < personal;
        for (const packet::MessageHeader* r = entry->First; r != nullptr; r = r->Next) {
            if (progress && done % kProgressEvery == 0 && !progress(done, total)) {
                result.cancelled = true;
                return result;
            }
            ++done;
            if (everyArea && conference) listed.insert(MessageKey(*r));
            if (everyArea && area == personal && listed.count(MessageKey(*r)) != 0) continue;
            if (matcher.Matches(packet, *r)) result.hits.push_back({area, r});
        }
    }
    if (progress) progress(done, total);
    return result;
}

}  // namespace find
