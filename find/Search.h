#pragma once
// The search of a packet's messages for a text: in From, To, Subject and the
// message text (any of them), in one area or in all, with or without regard
// to case. Texts are matched as the reader shows them (see MessageView.h),
// in each message's own encoding: CP437 texts are searched as CP437 bytes,
// UTF-8 texts as UTF-8, so that nothing is decoded on the way.
//
// Texts are read as the search goes and never kept. The progress function is
// called every few messages; when it returns false the search stops.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "find/MessageView.h"

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

namespace find {

struct SearchQuery {
    std::string text;  // UTF-8
    bool inFrom = true;
    bool inTo = true;
    bool inSubject = true;
    bool inText = true;
    bool matchCase = false;
    int area = -1;  // an area index; -1: every area
};

struct SearchHit {
    int area;
    const packet::MessageHeader* record;
};

struct SearchResult {
    std::vector<SearchHit> hits;
    bool cancelled = false;
};

// (messages looked at, messages to look at); false stops the search.
using SearchProgress = std::function<bool(std::size_t done, std::size_t total)>;

// One query's comparison of texts, for callers that hold a text already.
class TextMatcher {
public:
    explicit TextMatcher(SearchQuery query);
    bool Matches(const ShownText& text);
    // The fields and the text of the query in a record.
    bool Matches(const packet::MessageData& packet, const packet::MessageHeader& record);

private:
    SearchQuery query_;
    std::string utf8_;
    std::string cp437_;
    bool cp437Possible_ = false;  // every character of the text has a CP437 form
    std::string folded_;
};

// With every area, each message is looked at once: a "Personal" record
// whose message its conference lists too is left to the conference.
SearchResult Search(const packet::MessageData& packet, const SearchQuery& query,
                    const SearchProgress& progress = {});

// The text without regard to case, as the search compares it: letters
// folded to small ones (ASCII, and the accented and Greek letters of CP437;
// for UTF-8 also Latin-1, Latin Extended-A, Greek and Cyrillic).
std::string FoldCp437(std::string_view bytes);
std::string FoldUtf8(std::string_view utf8);

}  // namespace find
