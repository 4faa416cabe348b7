// The text rules of replies and saved messages: the "RE: " subject, the
// quote mark from the sender's first letter, every line quoted, and the
// signature block with its tag line after the lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compose/ReplyText.h"

namespace compose {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// `count` words "w1 w2 ..." (with a CP437 letter in each), one long line.
std::string Words(int count, const std::string& stem = "w\x8E") {
    std::string line;
    for (int i = 1; i <= count; ++i) line += (i > 1 ? " " : "") + stem + std::to_string(i);
    return line;
}

std::vector<std::string> WordsOf(const std::vector<std::string>& lines, std::size_t prefix) {
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        std::size_t at = prefix;
        while (at < line.size()) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            if (end > at) words.push_back(line.substr(at, end - at));
            at = end + 1;
        }
    }
    return words;
}

TEST(ReplyText, TheSubjectGetsRESOnlyWhenItHasNone) {
    struct Case {
        std::string subject, expected;
    } cases[] = {
        {"Hello" + std::string(20, ' '), "RE: Hello"},                // the padding goes
        {std::string(25, 's'), "RE: " + std::string(21, 's')},
        {"Re: netmail", "Re: netmail"},
        {"RE:netmail", "RE:netmail"},
        {"rE: x" + std::string(20, ' '), "rE: x"},
        {"Reply", "RE: Reply"},                                       // no colon: not an answer yet
        {"Re netmail", "RE: Re netmail"},
        {"", "RE: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        EXPECT_EQ(ReplySubject(c.subject), c.expected);
    }
}

TEST(ReplyText, EveryLineIsQuotedWithTheSendersLetterWithoutItsTrailingBlanks) {
    struct Case {
        std::string sender, text, expected;
    } cases[] = {
        {"jane smith", "one\xE3two", "J> one\r\nJ> two"},
        {"Sysop", "Enjoy your stay." + std::string(100, ' '), "S> Enjoy your stay."},
        {"Ann", std::string(125, ' '), "A>"},  // an empty line keeps no blank after its mark
        {"Ann", "", "A>"},
        {"", "only", "> only"},  // no sender: the mark alone
        {"9lives",
         "a\xE3\xE3"
         "b  \xE3   \xE3",
         "9> a\r\n9>\r\n9> b"},  // empty lines inside stay, at the end go
        {"\x8E"
         "rger",
         "x\xE3 \x8E ", "\x8E> x\r\n\x8E>  \x8E"},  // CP437 bytes stay
        {"bo", "  indented", "B>   indented"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender + " / " + c.text);
        EXPECT_EQ(QuoteText(c.text, c.sender), c.expected);
    }
    // No text is quoted cut short.
    std::string longText;
    for (int i = 0; i < 4000; ++i) longText += (i > 0 ? "\xE3" : "") + std::string(9, 'x');
    EXPECT_EQ(QuoteText(longText, "bo").size(), 4000u * 12 + 3999u * 2);
}

TEST(ReplyText, LongLinesAreRewrappedAt76ColumnsWithEveryMarkOnEveryLine) {
    struct Case {
        const char* what;
        std::string sender, line, prefix;
    } cases[] = {
        {"one line of 97 words", "Ann", Words(97), "A> "},
        {"an earlier quote", "Ann", "B> " + Words(60), "A> B> "},
        {"two earlier quotes, a blank before", "Ann", " AB> C> " + Words(60), "A> AB> C> "},
        {"bare marks", "Ann", ">> " + Words(40), "A> >> "},
        {"padding after the paragraph", "Ann", Words(30) + std::string(90, ' '), "A> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = Lines(QuoteText(c.line, c.sender));
        ASSERT_GT(lines.size(), 1u);
        for (const std::string& line : lines) {
            EXPECT_TRUE(line.starts_with(c.prefix)) << line;
            EXPECT_LE(line.size(), 76u) << line;
            EXPECT_NE(line.back(), ' ') << line;
        }
        // Every word whole and in order: nothing split, nothing lost.
        EXPECT_EQ(WordsOf(lines, c.prefix.size()), WordsOf({c.line.substr(QuotePrefix(c.line).size())}, 0));
        // Filled: the next word would not have fitted on the line before.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string next = lines[i].substr(c.prefix.size(), lines[i].find(' ', c.prefix.size()) - c.prefix.size());
            EXPECT_GT(lines[i - 1].size() + 1 + next.size(), 76u) << lines[i - 1];
        }
    }

    // A line that fits once quoted stays as it is; a word longer than a line stands alone, whole.
    const std::string fits(73, 'f');
    EXPECT_EQ(QuoteText(fits, "Ann"), "A> " + fits);
    const std::string word(90, 'W');
    EXPECT_EQ(QuoteText("short " + word + " end", "Ann"), "A> short\r\nA> " + word + "\r\nA> end");
    // A long line of marks alone is a word, not an empty quote.
    const std::string marks(90, '>');
    EXPECT_EQ(QuoteText(marks, "Ann"), "A> " + marks);
}

TEST(ReplyText, OwnTextIsALineThatIsNeitherBlankNorAQuote) {
    struct Case {
        std::vector<std::string> lines;
        bool own;
    } cases[] = {
        {{""}, false},
        {{"   ", ""}, false},
        {{"A> quoted", "A> ", "B> C> deeper", "> bare"}, false},
        {{"A> quoted", "", "Thanks!"}, true},
        {{"x>y is a comparison"}, false},  // taken for a quote, as readers take it
        {{"if a > b"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        EXPECT_EQ(HasOwnText(c.lines), c.own);
    }
}

TEST(ReplyText, ASavedMessageIsItsLinesJoinedBy0xE3AndTheSignatureBlockWhenAttached) {
    const std::string block = "\xE3\xE3\xE3---\xE3Zyvqwk 1.11";
    struct Case {
        std::vector<std::string> lines;
        bool signature;
        std::string tag, expected;
    } cases[] = {
        {{"Hi", "there"}, false, "ignored", "Hi\xE3there"},
        {{"Hi", "there"}, true, "", "Hi\xE3there" + block},
        {{"Hi"}, true, "Ad astra", "Hi" + block + ": Ad astra"},
        {{""}, true, "", block},
        {{}, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(MessageText(c.lines, c.signature, c.tag), c.expected);
    }
}

TEST(ReplyText, ASavedMessageComesApartIntoItsLinesAndItsSignature) {
    struct Case {
        const char* what;
        std::string text;
        SignedText expected;
    } cases[] = {
        {"with a tag line", MessageText({"Hi", "there"}, true, "Ad astra"), {"Hi\xE3there", true, "Ad astra"}},
        {"without one", MessageText({"Hi"}, true, ""), {"Hi", true, ""}},
        {"no block", "Hi\xE3there", {"Hi\xE3there", false, ""}},
        {"block padding of a reply packet", MessageText({"Hi"}, true, "x") + std::string(90, ' '), {"Hi", true, "x"}},
        {"a quoted signature is text", "A> \xE3\xE3\xE3---\xE3Zyvqwk 1.11\xE3Mine", {"A> \xE3\xE3\xE3---\xE3Zyvqwk 1.11\xE3Mine", false, ""}},
        {"the empty text with a block", MessageText({""}, true, ""), {"", true, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SignedText split = SplitSignature(c.text);
        EXPECT_EQ(split.body, c.expected.body);
        EXPECT_EQ(split.signature, c.expected.signature);
        EXPECT_EQ(split.tagLine, c.expected.tagLine);
    }
}

}  // namespace
}  // namespace compose
