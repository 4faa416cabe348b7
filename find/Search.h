#pragma once
// The search of a packet's messages for a text: in From, To, Subject and the
// message text (any of them), in one area or in all, with or without regard
// to case. Texts are matched as the reader shows them (see MessageView.h),
// in each message's own encoding: CP437 texts are searched as CP437 bytes,
// UTF-8 texts as UTF-8, so that nothing is decoded on the way.
//
// Texts are looked at where the packet holds them and never kept: the raw
// bytes of each are scanned once for the places a match or a colour code may
// start, and only a message with such a place is compared as the reader
// shows it. The progress function is called every few messages; when it
// returns false the search stops.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    // The same with the record's stored text given, read already.
    bool Matches(const packet::MessageData& packet, const packet::MessageHeader& record, std::string_view stored);

    const SearchQuery& Query() const { return query_; }
    // The text as compared in CP437 and in UTF-8 texts (folded without
    // regard to case); whether any CP437 text can hold it.
    const std::string& Cp437Needle() const { return cp437_; }
    const std::string& Utf8Needle() const { return utf8_; }
    bool Cp437Possible() const { return cp437Possible_; }

private:
    SearchQuery query_;
    std::string utf8_;
    std::string cp437_;
    bool cp437Possible_ = false;  // every character of the text has a CP437 form
    std::string folded_;
};

// A search run a few messages at a time, for a caller that shows the hits
// as they come. It holds a view of the packet's texts while it lives; the
// packet must outlive it. With every area, each message is looked at once:
// a "Personal" record whose message its conference lists too is left to the
// conference.
class Searcher {
public:
    Searcher(const packet::MessageData& packet, SearchQuery query);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // Looks at up to `messages` more messages (the replies all at once, as
    // they may change between steps), adding their hits to `hits`; false
    // once every message has been looked at.
    bool Step(std::size_t messages, std::vector<SearchHit>& hits);
    std::size_t Done() const { return done_; }
    std::size_t Total() const { return total_; }

private:
    class Filter;
    bool Matches(const packet::MessageHeader& record);

    const packet::MessageData& packet_;
    TextMatcher matcher_;
    std::unique_ptr<Filter> filter_;
    std::vector<int> scope_;
    std::size_t nextArea_ = 0;  // in scope_
    const packet::MessageHeader* next_ = nullptr;
    bool inArea_ = false;
    // With every area: the keys of "Personal", sorted, a quick test of which
    // keys may be among them, and those a conference listed.
    std::vector<std::uint64_t> personal_;
    std::vector<bool> maybePersonal_;
    std::vector<bool> listed_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
};

// The whole search at once.
SearchResult Search(const packet::MessageData& packet, const SearchQuery& query,
                    const SearchProgress& progress = {});

// The text without regard to case, as the search compares it: letters
// folded to small ones (ASCII, and the accented and Greek letters of CP437;
// for UTF-8 also Latin-1, Latin Extended-A, Greek and Cyrillic).
std::string FoldCp437(std::string_view bytes);
std::string FoldUtf8(std::string_view utf8);

}  // namespace find
