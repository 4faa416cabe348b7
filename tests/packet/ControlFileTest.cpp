// CONTROL.DAT: identifier, date, user and the conference table.
#include "PacketTestSupport.h"

namespace packet_testing {
namespace {

struct Area {
    std::string name;
    std::int16_t number;
    bool operator==(const Area&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Area& a) { return out << a.number << " " << a.name; }

class ControlFileTest : public PacketTest {
protected:
    // A packet whose CONTROL.DAT is exactly `control`.
    std::unique_ptr<MessageData> WithControl(const std::string& control) {
        PacketBuilder builder;
        builder.File("CONTROL.DAT", control);
        return Open(builder);
    }

    static std::vector<Area> Areas(const MessageData& model) {
        std::vector<Area> areas;
        for (int i = 0; i < model.Areas().GetAreaCount(); ++i) areas.push_back({model.Areas().GetArea(i)->Name, model.Areas().GetArea(i)->Number});
        return areas;
    }
};

// Lines 1 to 9 of a control file, then `rest`.
std::string Control(const std::string& line5, const std::string& line6, const std::string& user,
                    const std::string& rest, const std::string& eol = "\r\n") {
    std::string text;
    for (const std::string& line : {std::string("BBS"), std::string("Town"), std::string("555"),
                                    std::string("Sysop"), line5, line6, user, std::string(""), std::string("0")}) {
        text += line + eol;
    }
    return text + rest;
}

std::string Pairs(int count, const std::string& eol = "\r\n") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += std::to_string(i) + eol + "Conf " + std::to_string(i) + eol;
    return text;
}

TEST_F(ControlFileTest, ReadsIdentifierDateAndUser) {
    auto model = WithControl(Control("1234,MYBBS", "01-15-2024,12:34:56", "JOHN DOE", "0\r\n0\r\n7\r\nMain\r\n"));
    EXPECT_EQ(model->GetBbsId(), "MYBBS");
    EXPECT_EQ(model->GetPacketDate(), "01-15-2024");
    EXPECT_EQ(model->GetPacketTime(), "12:34:56");
    EXPECT_EQ(model->CopyUserName(), "JOHN DOE");
    EXPECT_EQ(Areas(*model), (std::vector<Area>{{"Main", 7}, {"Personal", 1}, {"Replies", 2}}));
}

TEST_F(ControlFileTest, FieldsAreCutToTheirLimits) {
    struct Case {
        std::string line5, line6, user;
        std::string bbsId, date, time, userName;
    };
    const std::string longUser(60, 'U');
    const Case cases[] = {
        {"1234", "01-15-2024", "JOHN", "", "01-15-2024", "", "JOHN"},  // no commas
        {"0,ABCDEFGHIJK", "01-15-2024-and-more,12:34:56:789", longUser, "ABCDEFGH", "01-15-2024-and", "12:34:56:",
         std::string(49, 'U')},
        {"1,A,B", "d,t,x", "", "A,B", "d", "t,x", ""},
    };
    for (const Case& c : cases) {
        auto model = WithControl(Control(c.line5, c.line6, c.user, "0\r\n-1\r\n"));
        EXPECT_EQ(model->GetBbsId(), c.bbsId) << c.line5;
        EXPECT_EQ(model->GetPacketDate(), c.date) << c.line6;
        EXPECT_EQ(model->GetPacketTime(), c.time) << c.line6;
        EXPECT_EQ(model->CopyUserName(), c.userName);
    }
}

TEST_F(ControlFileTest, LineElevenCountsTheConferencesWhateverLineTenHolds) {
    // Line 10 holds the packet's message count, which says nothing about the
    // conference table.
    struct Case {
        std::string first, last;
        int pairsInFile;
        int conferences;
    };
    const Case cases[] = {
        {"0", "2", 5, 3},   {"250", "4", 5, 5}, {"5", "7", 10, 8}, {"0", "-1", 5, 0},
        {"3", "1", 5, 2},
        {"0", "599", 600, 495},    // at most 495 conferences
        {"0", "9", 4, 4},          // the file ends before the announced pairs
        {"0", "32767", 3, 3},      // the 16-bit counter wraps; the file's end stops it
        {"0", "65538", 5, 3},      // values are taken as 16-bit numbers
    };
    for (const Case& c : cases) {
        auto model = WithControl(Control("0,X", "d,t", "U", c.first + "\r\n" + c.last + "\r\n" + Pairs(c.pairsInFile)));
        ASSERT_EQ(model->Areas().GetAreaCount(), c.conferences + 2) << c.first << ".." << c.last;
        EXPECT_EQ(model->Areas().GetArea(c.conferences)->Name, "Personal");
        EXPECT_EQ(model->Areas().GetArea(c.conferences)->Number, c.conferences);
        EXPECT_EQ(model->Areas().GetArea(c.conferences + 1)->Name, "Replies");
        EXPECT_EQ(model->Areas().GetArea(c.conferences + 1)->Number, c.conferences + 1);
        if (c.conferences > 0) {
            EXPECT_EQ(model->Areas().GetArea(c.conferences - 1)->Name, "Conf " + std::to_string(c.conferences));
        }
    }
}

TEST_F(ControlFileTest, LineRules) {
    const std::string longName(300, 'N');
    // LF line ends, a conference number with trailing letters, an over-long
    // name (its rest must not become the next line) and a last name without
    // a line end.
    auto model = WithControl(Control("0,X", "d,t", "U",
                                     "0\n2\n12abc\nFirst\n 0\n" + longName + "\n-7\n Last name  ", "\n"));
    const std::vector<Area> expected = {
        {"First", 12}, {std::string(255, 'N'), 0}, {" Last name  ", -7}, {"Personal", 3}, {"Replies", 4}};
    EXPECT_EQ(Areas(*model), expected);
    // A number line without digits (names written without their numbers)
    // ends the list: nothing after it can be paired soundly.
    model = WithControl(Control("0,X", "d,t", "U", "0\n2\n1\nFirst\nSecond\nThird\nWELCOME.ANS\n", "\n"));
    EXPECT_EQ(Areas(*model), (std::vector<Area>{{"First", 1}, {"Personal", 1}, {"Replies", 2}}));
    EXPECT_EQ(model->GetBbsId(), "X") << "LF line ends";
    EXPECT_EQ(model->CopyUserName(), "U");
    // A number too large for 16 bits would wrap onto another conference
    // (65536 onto 0): the entry is skipped, as malformed ones are.
    model = WithControl(Control("0,X", "d,t", "U",
                                "0\n4\n65536\nWraps to 0\n0\nMain\n65535\nTop\n4294967296\nWraps twice\n-32769\nLow\n",
                                "\n"));
    EXPECT_EQ(Areas(*model), (std::vector<Area>{{"Main", 0}, {"Top", -1}, {"Personal", 2}, {"Replies", 3}}));
}

TEST_F(ControlFileTest, AFileCutShortKeepsWhatWasRead) {
    auto model = WithControl("BBS\r\nTown\r\n555\r\nSysop\r\n0,CUT\r\n01-15-2024,12:00");
    EXPECT_EQ(model->GetBbsId(), "CUT");
    EXPECT_EQ(model->GetPacketDate(), "01-15-2024");
    EXPECT_EQ(model->GetPacketTime(), "12:00");
    EXPECT_EQ(model->CopyUserName(), "");
    EXPECT_EQ(Areas(*model), (std::vector<Area>{{"Personal", 0}, {"Replies", 1}}));

    // A last pair without its name line is dropped.
    model = WithControl(Control("0,X", "d,t", "U", "0\r\n4\r\n" + Pairs(2) + "3\r\n"));
    EXPECT_EQ(model->Areas().GetAreaCount(), 4);
}

TEST_F(ControlFileTest, ControlFileIsFoundWithoutRegardToCase) {
    PacketBuilder builder("LOWER");
    builder.Conference(1, "Main").LowerCaseNames();
    auto model = Open(builder);
    EXPECT_TRUE(model->HasPacketFiles());
    EXPECT_EQ(model->GetBbsId(), "LOWER");
    EXPECT_EQ(model->Areas().GetAreaCount(), 3);
}

TEST_F(ControlFileTest, WithoutControlFileOnlyThePseudoAreasExist) {
    PacketBuilder builder;
    builder.Conference(1, "Main").Without("CONTROL.DAT");
    const std::filesystem::path packet = packets() / "NOCTL.QWK";
    ASSERT_TRUE(builder.WriteQwk(packet).ok());
    auto model = Unpack(packet);
    EXPECT_FALSE(model->HasPacketFiles());
    const platform::Status status = model->ReadControlFile();
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("CONTROL.DAT"), std::string::npos) << status.message();
    EXPECT_EQ(Areas(*model), (std::vector<Area>{{"Personal", 0}, {"Replies", 1}}));
    EXPECT_EQ(model->Areas().GetMessageCount(0), 0);
    EXPECT_EQ(model->Areas().GetMessageCount(1), 0);
}

}  // namespace
}  // namespace packet_testing
