// The text rules of replies and saved messages: the "RE: " subject, the
// quote mark from the sender's first letter, every line quoted, and the
// signature block with its tag line after the lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/ReplyText.h"

namespace compose {
namespace {

TEST(ReplyText, TheReplyStartsWithRESubjectAndEveryLineQuotedWithTheSendersLetter) {
    struct Case {
        std::string subject, expectedSubject;
        std::string sender, text, expectedText;
    } cases[] = {
        {"Hello", "RE: Hello", "jane smith", "one\xE3two", "J> one\r\nJ> two"},
        {std::string(25, 's'), "RE: " + std::string(21, 's'), "Ann", "", "A> "},
        {"", "RE: ", "", "only", "> only"},                          // no sender: the mark alone
        {"RE: x", "RE: RE: x", "9lives", "\xE3", "9> \r\n9> "},        // empty lines are quoted too
        {"x", "RE: x", "\x8E" "rger", "a\xE3\xE3" "b", "\x8E> a\r\n\x8E> \r\n\x8E> b"},  // CP437 bytes stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject + " / " + c.sender);
        EXPECT_EQ(ReplySubject(c.subject), c.expectedSubject);
        EXPECT_EQ(QuoteText(c.text, c.sender), c.expectedText);
    }
    // No text is quoted cut short.
    const std::string longText(40000, 'x');
    EXPECT_EQ(QuoteText(longText, "bo").size(), longText.size() + 3);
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

}  // namespace
}  // namespace compose
