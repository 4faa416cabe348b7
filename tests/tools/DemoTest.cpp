// The demo packet that the build writes: what it must show, checked through
// zyvqwk-dump, and its old reply packet read back and packed again.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/DumpFixture.h"
#include "platform/Trim.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using tool_testing::DumpTest;
using tool_testing::ToolRun;

// Has the build's demo tool write its packet into the test's own directory, then runs the dump on
// it three times and checks the printed JSON. The first run looks at areas, quoting, attachments
// and old replies, the second at the extended fields, and the third packs the replies again. The
// small helpers take the blank padding off a field and search an area's lines for one that passes
// a test.
std::string Trimmed(const std::string& text) { return std::string(platform::TrimEnd(text)); }

// Stops at the first line that passes; an area without messages gives false.
bool AnyLine(const Json& area, const std::function<bool(const std::string&)>& test) {
    for (const Json& message : area["messages"]) {
        for (const Json& line : message["lines"]) {
            if (test(line.get<std::string>())) return true;
        }
    }
    return false;
}

TEST_F(DumpTest, DemoPacketShowsWhatTheProgramDoes) {
    const fs::path demo = home_ / "demo";
    ASSERT_EQ(tool_testing::RunTool({ZYVQWK_MAKE_DEMO, demo.string()}, home_.path()).status, 0);

    const ToolRun run = Dump({"--replies", (demo / "DEMO.QWK").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json document = Json::parse(run.out);
    const Json& areas = document["areas"];
    ASSERT_EQ(areas.size(), 7u);
    EXPECT_EQ(areas[0]["name"], "Main Board");
    const std::string user = document["user"];
    ASSERT_FALSE(user.empty());

    std::size_t longest = 0;
    bool attachment = false;
    int quoting = 0;  // conferences with a reply quoting " XX> "
    // The last two areas, Personal at 5 and Replies at 6, are left out, which leaves the
    // conferences 0 to 4. Adding 2 to i avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 2 < areas.size(); ++i) {
        EXPECT_GT(areas[i]["count"], 0) << areas[i]["name"];
        // In " AB> text" the first "> " stands at index 3, behind the blank and two initials; " A>
        // text" gives 2 and does not count. The bool adds at most 1 for each conference.
        quoting += AnyLine(areas[i], [](const std::string& l) { return l.starts_with(" ") && l.find("> ") == 3; });
        for (const Json& message : areas[i]["messages"]) {
            longest = std::max(longest, message["lines"].size());
            attachment = attachment || message["has_attachment"] == 1;
        }
    }
    EXPECT_GE(quoting, 3);
    EXPECT_GE(longest, 200u) << "a long message";
    EXPECT_TRUE(attachment);
    EXPECT_TRUE(AnyLine(areas[0], [](const std::string& l) { return l.starts_with("╔═") && l.ends_with("═╗"); }));
    EXPECT_TRUE(AnyLine(areas[0], [](const std::string& l) { return l.starts_with("║") && l.ends_with("║"); }));
    EXPECT_TRUE(AnyLine(areas[0], [](const std::string& l) { return l.starts_with("╚═") && l.ends_with("═╝"); }));

    const Json& personal = areas[5];
    EXPECT_EQ(personal["name"], "Personal");
    EXPECT_GT(personal["count"], 0);
    for (const Json& message : personal["messages"]) {
        // The To field comes padded with blanks and in another case than the user's name, so both
        // are levelled before comparing.
        std::string to = Trimmed(message["to"]);
        std::transform(to.begin(), to.end(), to.begin(), ::toupper);
        EXPECT_EQ(to, user);
    }

    const Json& replies = areas[6];
    EXPECT_EQ(replies["name"], "Replies");
    EXPECT_EQ(replies["count"], 2) << "the old reply packet beside the packet";

    // What a current board adds: a UTF-8 message with its long fields, the
    // kludge lines of another, and a read-only area.
    const ToolRun extended = Dump({"--extended", (demo / "DEMO.QWK").string()});
    ASSERT_EQ(extended.status, 0) << extended.err;
    const Json today = Json::parse(extended.out);
    EXPECT_EQ(today["qwke"], 1);
    bool utf8 = false, kludges = false, readOnly = false;
    for (const Json& area : today["areas"]) {
        readOnly = readOnly || area["flags"].get<std::string>().find('R') != std::string::npos;
        for (const Json& message : area["messages"]) {
            // The size counts UTF-8 bytes; more than 25 is longer than the subject field of a
            // message header.
            utf8 = utf8 || (message["utf8"] == 1 && message["long_subject"].get<std::string>().size() > 25);
            // "lines" keeps the stored text with its "To: " line, while "body" must begin after
            // it, so the two first lines have to differ.
            kludges = kludges || (message["lines"][0].get<std::string>().starts_with("To: ") &&
                                  message["body"][0] != message["lines"][0]);
        }
    }
    EXPECT_TRUE(utf8);
    EXPECT_TRUE(kludges);
    EXPECT_TRUE(readOnly);

    EXPECT_EQ(Dump({"--replies", "--repack", (demo / "DEMO.QWK").string()}).status, 0);
    EXPECT_TRUE(fs::exists(demo / "DEMO.REP"));
}

}  // namespace
