#include "find/Search.h"

#include <array>
#include <cstring>
#include <algorithm>
#include <optional>

#include "find/ByteScan.h"

#include "find/MessageView.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "text/ColourText.h"

namespace find {

namespace {

constexpr std::size_t kProgressEvery = 64;

constexpr std::array<unsigned char, 256> MakeCp437Fold() {
    std::array<unsigned char, 256> table{};
    // Starts as the identity, so bytes without a small form, such as digits and line-drawing
    // characters, pass unchanged.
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
    // 0xD7 is the multiplication sign, which sits among the capitals.
    if (c <= 0xDE) return c == 0xD7 ? c : c + 32;                      // Latin-1
    // Capitals are even here and their small letters follow them, so setting the low bit folds
    // 0x100 to 0x101 and leaves 0x101 alone. 0x130, the dotted capital I, is not paired with
    // 0x131.
    if (c >= 0x100 && c <= 0x137) return c == 0x130 ? c : (c | 1);      // Latin Extended-A pairs
    // Here the capitals are the odd ones: 0x139 becomes 0x13A, and 0x13A stays.
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9) return c == 0x3A2 ? c : c + 32;      // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;                        // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// Writes at most three bytes, so `c` must not exceed 0xFFFF. 0xE9 becomes C3 A9.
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
        // Only two- and three-byte letters fold, each into one of the same
        // length; anything else (an over-long form among them) is kept as it is.
        if (length == 2 || length == 3) {
            char32_t c = length == 2 ? (byte & 0x1F) : (byte & 0x0F);
            for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            const char32_t folded = length == 3 && c < 0x800 ? c : FoldCodePoint(c);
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
    // memmem would find an empty needle everywhere; here it matches nothing.
    if (needle.empty() || needle.size() > haystack.size()) return false;
    return ::memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
}

// Conference in the upper half, number in the lower: conference 7, number 10 gives 0x70000000A.
// The cast to 32 bits keeps the sign of a negative number out of the conference half.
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
    // A character that CP437 lacks does not survive the way there and back. Such a query cannot
    // occur in a CP437 text, and its substitute must not be searched for.
    cp437Possible_ = platform::DecodeCp437(cp437) == query_.text;
    if (query_.matchCase) {
        utf8_ = query_.text;
        cp437_ = cp437;
    } else {
        FoldUtf8Into(query_.text, utf8_);
        FoldCp437Into(cp437, cp437_);
    }
}

// The encoding is chosen per text, not per message: TextOf returns UTF-8 for a CP437 message with
// colour codes, while its header fields stay CP437. folded_ is a buffer reused between calls, so
// one matcher must not be used by two threads at once.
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
    // The text comes last because it has to be fetched and split into lines; a hit in a header
    // field saves that work.
    return query_.inText && Matches(TextOf(packet, record));
}

bool TextMatcher::Matches(const packet::MessageData& packet, const packet::MessageHeader& record,
                          std::string_view stored) {
    packet.Extras(&record, stored);  // read from the text at hand, not again from the packet
    if (query_.inFrom && Matches(FieldOf(packet, record, Field::From))) return true;
    if (query_.inTo && Matches(FieldOf(packet, record, Field::To))) return true;
    if (query_.inSubject && Matches(FieldOf(packet, record, Field::Subject))) return true;
    return query_.inText && Matches(TextOf(packet, record, stored));
}

// Which messages need the comparison as the reader shows them. A message
// whose raw bytes hold no place where the text may start (by the first and
// last bytes a match can have, case folded) and no colour code cannot match:
// without codes the reader's lines are runs of those bytes, the long fields
// of a packet without HEADERS.DAT stand in the text, and folding keeps each
// character's length. A CP437 match in the text past the kludge block of a
// message without codes is a hit as it stands.
class Searcher::Filter {
public:
    enum class Verdict { No, Hit, Compare };

    Filter(const packet::MessageData& packet, const TextMatcher& matcher)
        : packet_(packet),
          texts_(packet.ViewTexts()),
          query_(matcher.Query()),
          fold_(query_.matchCase ? Identity() : kCp437Fold),
          cp437_(matcher.Cp437Possible() ? matcher.Cp437Needle() : std::string()),
          utf8_(matcher.Utf8Needle()),
          scanner_(MakeScanner()) {}

    // Whether every message needs the comparison: a text with a line end or
    // a zero byte, or one whose CP437 form holds the line separator.
    bool Bypassed() const { return bypassed_; }

    std::optional<std::string_view> Stored(const packet::MessageHeader& record) const { return texts_.Text(record); }

    // `stored` takes the record's text when it is at hand.
    Verdict Judge(const packet::MessageHeader& record, std::string_view& stored) {
        const std::optional<std::string_view> text = texts_.Text(record);
        if (!text) return Verdict::Compare;
        stored = *text;
        const bool anyField = query_.inFrom || query_.inTo || query_.inSubject;
        const bool extrasInText = texts_.ExtrasInText(record);
        bool compare = false;
        if (anyField && !extrasInText) {
            // Long fields from HEADERS.DAT: compared as they are, the text then by its bytes.
            if (FieldsMatch(record, stored)) return Verdict::Hit;
        } else if (anyField) {
            compare = HeaderMayMatch(record);
        }
        if (!query_.inText && !(anyField && extrasInText)) return compare ? Verdict::Compare : Verdict::No;

        bool coded = false;
        bool maybe = false;
        std::size_t match = std::string_view::npos;
        const auto code = [&](std::string_view rest) {
            return codeLeads_.Has(static_cast<unsigned char>(rest[0])) && text::StartsColourCode(rest);
        };
        scanner_.Scan(stored, [&](std::size_t at) {
            const std::string_view rest = stored.substr(at);
            if (code(rest)) {
                coded = true;
                return true;
            }
            if (!cp437_.empty() && Equal(rest, cp437_)) {
                match = at;
                return true;
            }
            // A UTF-8 text may hold it (a CP437 match of ASCII is one in UTF-8 too).
            maybe = !extrasInText && !ascii_;
            return maybe;
        });
        // After a match only a code would change the verdict.
        if (match != std::string_view::npos) {
            const std::string_view after = stored.substr(match + 1);
            coded = codesOnly_.Scan(after, [&](std::size_t at) { return code(after.substr(at)); });
        }
        if (coded || maybe) return Verdict::Compare;
        if (match == std::string_view::npos) return compare ? Verdict::Compare : Verdict::No;
        const packet::MessageExtras& extras = packet_.Extras(&record, stored);
        if (query_.inText && match >= extras.KludgeLength() && (!extras.Utf8() || ascii_)) return Verdict::Hit;
        return Verdict::Compare;
    }

private:
    static const std::array<unsigned char, 256>& Identity() {
        static const std::array<unsigned char, 256> table = [] {
            std::array<unsigned char, 256> identity{};
            for (int i = 0; i < 256; ++i) identity[i] = static_cast<unsigned char>(i);
            return identity;
        }();
        return table;
    }

    bool Equal(std::string_view bytes, std::string_view needle) const {
        if (bytes.size() < needle.size()) return false;
        for (std::size_t i = 0; i < needle.size(); ++i) {
            if (fold_[static_cast<unsigned char>(bytes[i])] != static_cast<unsigned char>(needle[i])) return false;
        }
        return true;
    }

    bool Contains(std::string_view field) const {
        if (cp437_.empty()) return false;
        for (std::size_t at = 0; at + cp437_.size() <= field.size(); ++at) {
            if (Equal(field.substr(at), cp437_)) return true;
        }
        return false;
    }

    // Whether a header field as written may hold the text (its long form, if
    // any, stands in the text).
    bool HeaderMayMatch(const packet::MessageHeader& record) const {
        return (query_.inFrom && Contains(record.From.written())) || (query_.inTo && Contains(record.To.written())) ||
               (query_.inSubject && Contains(record.Subject.view()));
    }

    bool FieldsMatch(const packet::MessageHeader& record, std::string_view stored) {
        packet_.Extras(&record, stored);
        for (auto [on, field] : {std::pair{query_.inFrom, Field::From}, std::pair{query_.inTo, Field::To},
                                 std::pair{query_.inSubject, Field::Subject}}) {
            if (on && fields_.Matches(FieldOf(packet_, record, field))) return true;
        }
        return false;
    }

    // The bytes a raw byte may be to match the needle's byte `c`: in CP437
    // texts those folding to it, in UTF-8 texts the same place of every
    // character folding to one with `c` there (folding keeps lengths).
    void AddCp437(ByteSet& set, unsigned char c) const {
        for (int b = 0; b < 256; ++b) {
            if (fold_[b] == c) set.Add(static_cast<unsigned char>(b));
        }
    }
    void AddUtf8(ByteSet& set, unsigned char c, bool lead) const {
        set.Add(c);
        if (c < 0x80) {
            AddCp437(set, c);  // ASCII folds as in CP437
            return;
        }
        if (query_.matchCase) return;
        for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            std::string raw, folded;
            AppendUtf8(raw, cp);
            AppendUtf8(folded, FoldCodePoint(cp));
            const unsigned char at = static_cast<unsigned char>(lead ? folded.front() : folded.back());
            if (at == c) set.Add(static_cast<unsigned char>(lead ? raw.front() : raw.back()));
        }
    }

    ByteScanner MakeScanner() {
        for (char c : text::kColourCodeLeads) codeLeads_.Add(static_cast<unsigned char>(c));
        const std::string& probe = !cp437_.empty() ? cp437_ : utf8_;
        if (query_.text.find_first_of(std::string_view("\n\r\0", 3)) != std::string::npos ||
            cp437_.find(packet::qwk::kLineSeparator) != std::string::npos) {
            bypassed_ = true;
        }
        ascii_ = std::all_of(query_.text.begin(), query_.text.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (probe.empty()) return ByteScanner(codeLeads_, {}, {}, 0);  // no CP437 text can match; codes still
        ByteSet first, last;
        // One length for both forms; else the first byte alone.
        const bool bothForms = !cp437_.empty() && !utf8_.empty() && cp437_ != utf8_;
        const std::size_t length = bothForms && cp437_.size() != utf8_.size() ? 1 : probe.size();
        if (!cp437_.empty()) {
            AddCp437(first, static_cast<unsigned char>(cp437_.front()));
            if (length > 1) AddCp437(last, static_cast<unsigned char>(cp437_.back()));
        }
        if (!utf8_.empty()) {
            AddUtf8(first, static_cast<unsigned char>(utf8_.front()), true);
            if (length > 1) AddUtf8(last, static_cast<unsigned char>(utf8_.back()), false);
        }
        if (length == 1) last = first;
        return ByteScanner(codeLeads_, std::move(first), std::move(last), length);
    }

    const packet::MessageData& packet_;
    packet::MessageData::TextView texts_;
    const SearchQuery& query_;
    const std::array<unsigned char, 256>& fold_;
    std::string cp437_;  // empty when no CP437 text can hold it
    std::string utf8_;
    ByteSet codeLeads_;
    bool bypassed_ = false;
    bool ascii_ = false;
    ByteScanner scanner_;
    ByteScanner codesOnly_{codeLeads_, {}, {}, 0};
    TextMatcher fields_{query_};
};

Searcher::Searcher(const packet::MessageData& packet, SearchQuery query) : packet_(packet), matcher_(std::move(query)) {
    const SearchQuery& q = matcher_.Query();
    if (q.text.empty()) return;
    filter_ = std::make_unique<Filter>(packet_, matcher_);
    const int areas = packet.Areas().GetAreaCount();
    if (q.area >= 0) {
        if (q.area < areas) scope_.push_back(q.area);
    } else {
        for (int area = 0; area < areas; ++area) scope_.push_back(area);
    }
    for (int area : scope_) total_ += static_cast<std::size_t>(std::max(packet.Areas().GetMessageCount(area), 0));
    // With every area, "Personal" comes after the conferences: what they
    // listed is not looked at again.
    const int personal = packet.Areas().PersonalArea();
    if (q.area < 0 && personal >= 0 && personal < areas) {
        for (const packet::MessageHeader* r = packet.Areas().GetArea(personal)->First; r != nullptr; r = r->Next) {
            personal_.push_back(MessageKey(*r));
        }
        std::sort(personal_.begin(), personal_.end());
        maybePersonal_.assign(std::size_t{1} << 20, false);
        for (std::uint64_t key : personal_) maybePersonal_[std::hash<std::uint64_t>{}(key)&0xFFFFF] = true;
        listed_.assign(personal_.size(), false);
    }
}

Searcher::~Searcher() = default;

bool Searcher::Matches(const packet::MessageHeader& record) {
    if (filter_->Bypassed()) {
        const std::optional<std::string_view> stored = filter_->Stored(record);
        return stored ? matcher_.Matches(packet_, record, *stored) : matcher_.Matches(packet_, record);
    }
    std::string_view stored;
    switch (filter_->Judge(record, stored)) {
        case Filter::Verdict::No:
            return false;
        case Filter::Verdict::Hit:
            return true;
        case Filter::Verdict::Compare:
            break;
    }
    return stored.data() != nullptr ? matcher_.Matches(packet_, record, stored) : matcher_.Matches(packet_, record);
}

bool Searcher::Step(std::size_t messages, std::vector<SearchHit>& hits) {
    const int personal = packet_.Areas().PersonalArea();
    const int replies = packet_.Areas().RepliesArea();
    std::size_t looked = 0;
    while (nextArea_ < scope_.size()) {
        const int area = scope_[nextArea_];
        if (!inArea_) {
            next_ = packet_.Areas().GetArea(area)->First;
            inArea_ = true;
        }
        const bool conference = area < personal;
        for (; next_ != nullptr && (looked < messages || area == replies); next_ = next_->Next, ++looked, ++done_) {
            const packet::MessageHeader& r = *next_;
            if (!personal_.empty() && (conference || area == personal)) {
                const std::uint64_t key = MessageKey(r);
                if (maybePersonal_[std::hash<std::uint64_t>{}(key)&0xFFFFF]) {
                    const auto at = std::lower_bound(personal_.begin(), personal_.end(), key);
                    if (at != personal_.end() && *at == key) {
                        const auto index = static_cast<std::size_t>(at - personal_.begin());
                        if (conference) listed_[index] = true;
                        if (area == personal && listed_[index]) continue;
                    }
                }
            }
            if (Matches(r)) hits.push_back({area, &r});
        }
        if (next_ != nullptr) return true;
        inArea_ = false;
        ++nextArea_;
    }
    return false;
}

SearchResult Search(const packet::MessageData& packet, const SearchQuery& query, const SearchProgress& progress) {
    SearchResult result;
    if (query.text.empty()) return result;
    Searcher searcher(packet, query);
    for (bool more = true; more;) {
        if (progress && !progress(searcher.Done(), searcher.Total())) {
            result.cancelled = true;
            return result;
        }
        more = searcher.Step(kProgressEvery, result.hits);
    }
    if (progress) progress(searcher.Done(), searcher.Total());
    return result;
}

}  // namespace find
