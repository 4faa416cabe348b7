// The search over a generated packet: fields, case, scope, CP437 texts, no
// hit and cancelling; UTF-8 texts through the text matcher.
#include "find/Search.h"
#include "find/Threads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/PacketTestSupport.h"

namespace {

using find::SearchQuery;
using packet_testing::MessageLayout;
using packet_testing::PacketBuilder;
using packetbuilder::JoinLines;

// These tests run queries over small generated packets and compare the hits, written as area and
// message number, with expected lists. Queries are UTF-8, while the stored texts may be CP437 or
// UTF-8 and may carry colour codes and kludge lines; what counts is the text as a reader would see
// it. SetUp builds a default packet, and tests that need other messages put their own model in its
// place before searching. The last test leaves packets out and gives texts straight to the
// matcher.
class SearchTest : public packet_testing::PacketTest {
protected:
    // Message 1 is personal, so it appears in its conference and again in the Personal area, which
    // the scope cases rely on. The CP437 literal is split after \xA5 because a hex escape takes in
    // every hex digit that follows, and the "a" of "and" is one.
    void SetUp() override {
        model_ = Open(PacketBuilder("MYBBS")
                          .User("JOHN DOE")
                          .Conference(1, "Main Board")
                          .Message({.number = 1, .to = "JOHN DOE", .from = "ALICE", .subject = "Hello World",
                                    .text = JoinLines({"the quick brown", "fox jumps"}), .personal = true})
                          .Message({.number = 2, .from = "BOB", .subject = "Re: fox", .text = "Lazy dog"})
                          .Conference(2, "Other")
                          // "café Ñandú" in CP437.
                          .Message({.number = 3, .from = "CAROL", .subject = "Food",
                                    .text = "caf\x82 \xA5" "and\xA3"}));
    }

    // The hits as "AREA:NUMBER" in order.
    std::vector<std::string> Hits(const SearchQuery& query) {
        std::vector<std::string> hits;
        // The loop's reference to the hits member keeps the whole temporary result alive until the
        // loop ends.
        for (const find::SearchHit& hit : find::Search(*model_, query).hits) {
            hits.push_back(std::to_string(hit.area) + ":" + std::to_string(hit.record->Number));
        }
        return hits;
    }

    std::unique_ptr<packet::MessageData> model_;
};

// The other fields keep their defaults: From, To, subject and text are all searched, case is
// ignored, and every area is covered.
SearchQuery Query(std::string text) { return {.text = std::move(text)}; }

// One query per row, each varying a field switch, the case switch or the area.
TEST_F(SearchTest, FieldsCaseAndScope) {
    // Areas: 0 Main Board, 1 Other, 2 Personal, 3 Replies.
    struct Case {
        const char* name;
        SearchQuery query;
        std::vector<std::string> hits;
    };
    // Message 1 is found as "0:1" when every area is searched and as "2:1" when Personal is asked
    // for by itself, so a personal message is never listed twice. A "\n" in the query matches a
    // line end. "π" is the CP437 character of byte 0xE3, which separates lines in message texts,
    // and it must not hit those separators. An empty query or an area number beyond the table
    // gives no hits and no error.
    const std::vector<Case> cases = {
        {"text and subject", Query("fox"), {"0:1", "0:2"}},
        {"across a line end", Query("brown\nfox"), {"0:1"}},
        {"only the subject", {.text = "fox", .inFrom = false, .inTo = false, .inText = false}, {"0:2"}},
        {"only the text", {.text = "fox", .inFrom = false, .inTo = false, .inSubject = false}, {"0:1"}},
        {"not in From", {.text = "fox", .inTo = false, .inSubject = false, .inText = false}, {}},
        {"From without regard to case", {.text = "Alice", .inTo = false, .inSubject = false, .inText = false},
         {"0:1"}},
        {"To", {.text = "john doe", .inFrom = false, .inSubject = false, .inText = false}, {"0:1"}},
        {"match case refuses", {.text = "FOX", .matchCase = true}, {}},
        {"From as written, with match case", {.text = "ALICE", .matchCase = true}, {"0:1"}},
        {"not as the model keeps it", {.text = "alice", .matchCase = true}, {}},
        {"match case finds", {.text = "Lazy", .matchCase = true}, {"0:2"}},
        {"ignoring case", Query("LAZY DOG"), {"0:2"}},
        {"CP437 accents by their capitals", Query("CAFÉ ñANDú"), {"1:3"}},
        {"CP437 accents with match case", {.text = "Ñandú", .matchCase = true}, {"1:3"}},
        {"one area", {.text = "fox", .area = 1}, {}},
        {"personal once with every area", Query("quick"), {"0:1"}},
        {"personal alone", {.text = "quick", .area = 2}, {"2:1"}},
        {"a character without a CP437 form", Query("fox€"), {}},
        {"the line separator's own character", Query("π"), {}},
        {"no hit", Query("modem"), {}},
        {"an empty text finds nothing", Query(""), {}},
        {"an area outside the table", {.text = "fox", .area = 40}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Hits(c.query), c.hits) << c.name;
}

TEST_F(SearchTest, ProgressAndCancel) {
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    // The callback gets the messages done and the total, and its return value decides whether the
    // search goes on.
    const find::SearchResult whole = find::Search(*model_, Query("fox"), [&](std::size_t done, std::size_t total) {
        calls.emplace_back(done, total);
        return true;
    });
    EXPECT_FALSE(whole.cancelled);
    EXPECT_EQ(whole.hits.size(), 2u);
    ASSERT_FALSE(calls.empty());
    // The total includes the Personal copy even though its hits are not repeated, so the last call
    // reports 4 of 4 for three messages.
    EXPECT_EQ(calls.back(), std::make_pair(std::size_t{4}, std::size_t{4}));  // 2 + 1 + personal 1

    const find::SearchResult stopped =
        find::Search(*model_, Query("fox"), [](std::size_t, std::size_t) { return false; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.hits.empty());
}

// Message 10 declares UTF-8 and brings a long subject in its headers, 11 starts with kludge lines,
// 12 has terminal colour codes, and 13 is UTF-8 without saying so.
TEST_F(SearchTest, TodaysPacketsAsTheReaderShowsThem) {
    const std::string longSubject = "A subject far beyond twenty-five characters";
    model_ = Open(PacketBuilder("MYBBS")
                      .Conference(1, "Main")
                      .Message({.number = 10, .subject = "Gruesse", .text = "Gr\xC3\xBC\xC3\x9F" "e\naus K\xC3\xB6ln",
                                .headers = {"Utf8 = yes", "Message-ID: <10@b>", "Subject: " + longSubject}})
                      .Message({.number = 11, .subject = "Re: Gruesse",
                                .text = JoinLines({"@MSGID: <11@b>", "@REPLY: <10@b>", "", "thanks from Bonn"})})
                      .Message({.number = 12, .text = "\x1B[1;31mRED\x1B[0m alert"})
                      // Marked CP437 (no section), written in UTF-8.
                      .Message({.number = 13, .subject = "The driver\xE2\x80\x99s seat", .text = "the driver\xE2\x80\x99s seat"}));
    struct Case {
        const char* text;
        std::vector<std::string> hits;
    };
    // "RED alert" is found although a colour code lies between the words, and the code itself
    // cannot be found. "MSGID" gives nothing because kludge lines are not part of the shown text.
    // A space in the query does not match a line end, so "grüße aus" fails while "aus köln", which
    // lies on one line, is found.
    for (const Case& c : std::vector<Case>{{"GRÜSSE", {}},  // no folding of ß to ss
                                           {"grüße aus", {}},  // a line end between
                                           {"aus köln", {"0:10"}},
                                           {"far beyond", {"0:10"}},
                                           {"MSGID", {}},
                                           {"from Bonn", {"0:11"}},
                                           {"RED alert", {"0:12"}},
                                           {"[1;31m", {}},
                                           {"driver’s seat", {"0:13"}}}) {
        EXPECT_EQ(Hits(Query(c.text)), c.hits) << c.text;
    }
    // The reply found its original by In-Reply-To, not by number.
    const find::AreaThreads threads = find::ThreadArea(*model_, 0);
    ASSERT_EQ(threads.records.size(), 4u);
    // Arguments and results are positions in the area, not message numbers: 1 is message 11 and
    // its original, 0, is message 10. Message 12 answers nothing and gives -1.
    EXPECT_EQ(threads.threads.Original(1), 0);
    EXPECT_EQ(threads.threads.Original(2), -1);
}

// Each message has one kind of raw byte that must be removed or translated before comparing.
TEST_F(SearchTest, RawBytesJudgedAsTheReaderShowsThem) {
    // No HEADERS.DAT: the long fields stand in the texts' kludge blocks.
    model_ = Open(PacketBuilder("MYBBS")
                      .Conference(1, "Main")
                      .Message({.number = 20,
                                .subject = "Short",
                                .text = JoinLines({"Subject: A subject from the kludge block", "", "plain body"})})
                      .Message({.number = 21, .text = "pipe co|04lou|07red wo@X1Frd"})
                      .Message({.number = 22, .text = "windows\r\nline ends\r\n"})
                      .Message({.number = 23,
                                .from = "Zo\x89 \x8E"
                                        "KE",
                                .text = "nothing to see"})
                      .Message({.number = 24,
                                .text = "a \x01"
                                        "Bbold\x01"
                                        "N word"}));
    struct Case {
        SearchQuery query;
        std::vector<std::string> hits;
    };
    // The subject in message 20's kludge block counts as its subject: it is found with the text
    // switched off and not with the subject switched off, and the label "Subject:" is never found.
    // Message 21 reads "pipe coloured word" once |04, |07 and @X1F are dropped, and 24 reads "a
    // bold word" without its two-byte codes. In 22 a CR LF pair is one line end, matched by "\n"
    // but not by "\r". The name in 23 is "Zoë ÄKE" in CP437.
    const std::vector<Case> cases = {
        {Query("FROM THE KLUDGE"), {"0:20"}},
        {{.text = "from the kludge", .inText = false}, {"0:20"}},
        {{.text = "from the kludge", .inSubject = false}, {}},
        {Query("Subject:"), {}},
        {Query("coloured word"), {"0:21"}},
        {Query("co|04"), {}},
        {Query("bold word"), {"0:24"}},
        {Query("windows"), {"0:22"}},
        {Query("ends"), {"0:22"}},
        {Query("windows\nline"), {"0:22"}},
        {Query("windows\r"), {}},
        {Query("zoë äke"), {"0:23"}},
        {{.text = "zoë", .matchCase = true}, {}},
        {{.text = "Zoë", .matchCase = true}, {"0:23"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Hits(c.query), c.hits) << c.query.text;

    // A reply keeps its long subject itself, not in its text.
    ASSERT_TRUE(model_->Replies().AddReply(0, false, 0, "JOHN DOE", "ALL",
                                           "A reply subject longer than its header holds", "reply text"));
    const std::vector<std::string> reply = Hits(Query("than its header"));
    ASSERT_EQ(reply.size(), 1u);
    // With one conference the areas are 0 Main, 1 Personal and 2 Replies. The reply's number is
    // not fixed by the test, so only the area part is compared.
    EXPECT_EQ(reply[0].substr(0, 2), "2:") << "in Replies";

    // Step by step, a message at a time, the same hits.
    find::Searcher searcher(*model_, Query("o"));
    std::vector<find::SearchHit> stepped;
    // Step handles up to the given number of messages, appends its hits to the list and returns
    // false once nothing is left. A step without a hit does not end the loop.
    while (searcher.Step(1, stepped)) {}
    EXPECT_EQ(searcher.Done(), searcher.Total());
    EXPECT_EQ(stepped.size(), find::Search(*model_, Query("o")).hits.size());
    // The five messages and the reply added above all have an "o" somewhere. The fixed number
    // keeps the comparison before it from passing with two equally wrong counts.
    EXPECT_EQ(stepped.size(), 6u);
}

// The flag in each shown text says whether its bytes are UTF-8 or CP437; the query is UTF-8 in
// both cases.
TEST(TextMatcherTest, Utf8AndCp437Texts) {
    struct Case {
        const char* text;
        bool matchCase;
        find::ShownText shown;
        bool found;
    };
    // Case is folded beyond ASCII, in Greek, Cyrillic and Polish letters, but accents are kept:
    // "apfel" does not find "äpfel". The euro sign has no CP437 form, so it matches nothing in
    // such a text, not even a question mark. Bytes \x81 and \x8E are ü and Ä, so the CP437 row
    // reads "grüne Äpfel".
    const std::vector<Case> cases = {
        {"ÄPFEL", false, {"grüne äpfel", true}, true},
        {"Äpfel", true, {"grüne äpfel", true}, false},
        {"ΣΟΦΙΑ", false, {"σοφια", true}, true},
        {"МИР", false, {"мир", true}, true},
        {"ŁÓDŹ", false, {"łódź", true}, true},
        {"€", false, {"price 5€", true}, true},
        {"€", false, {"price 5?", false}, false},
        {"äpfel", false, {"gr\x81ne \x8E" "pfel", false}, true},
        {"apfel", false, {"grüne äpfel", true}, false},
    };
    for (const Case& c : cases) {
        // The matcher is built once from the query and takes texts of either encoding, so a caller
        // need not convert them first.
        find::TextMatcher matcher({.text = c.text, .matchCase = c.matchCase});
        EXPECT_EQ(matcher.Matches(c.shown), c.found) << c.text << " in " << c.shown.bytes;
    }
}

}  // namespace
