// What today's boards add, as the windows show it: where and when a sender
// wrote, the votes on a message, and the areas the board offers but does not send.
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "browse/MessageFields.h"

namespace browse_testing {
namespace {

const std::string kLongOrganization = "The Very Long Name Of A Bulletin Board Organization That Goes On And On";

class VotesWindowTest : public BrowseTest {
protected:
    // "General": 1 from a networked sender with two up-votes and a down-vote,
    // 2 a plain message (its Message-ID voted on by nobody), a ballot for a
    // Message-ID the packet lacks; "Dropped" offered but not sent.
    static PacketBuilder TodaysBoard() {
        PacketBuilder builder("VERT");
        builder.User("JOHN DOE")
            .Conference(1, "General")
            .Message({.number = 1,
                      .from = "Digital Man",
                      .subject = "Hello",
                      .headers = {"Message-ID: <m@x>", "SenderNetAddr: VERT/TL-QWK",
                                  "Organization: " + kLongOrganization, "WhenWritten:  20251231165716-0500 812c"}})
            .Message({.number = 2, .subject = "Plain", .headers = {"Message-ID: <n@x>"}})
            .Message({.number = 3, .status = 'V', .voting = {"[vote:<v1@x>]", "UpVote = true", "In-Reply-To: <m@x>"}})
            .Message({.number = 4, .status = 'V', .voting = {"[vote:<v2@x>]", "UpVote = true", "In-Reply-To: <m@x>"}})
            .Message({.number = 5, .status = 'V', .voting = {"[vote:<v3@x>]", "DownVote = true", "In-Reply-To: <m@x>"}})
            .Message(
                {.number = 6, .status = 'V', .voting = {"[vote:<v4@x>]", "UpVote = true", "In-Reply-To: <gone@x>"}})
            .Conference(2, "Dropped")
            .Conference(3, "Sent Empty")
            .ToReader({"AREA 1 a", "AREA 2 O", "AREA 3 p"});
        return builder;
    }
    // The value after a label of the header band.
    static std::optional<TReadWindow::HeaderText> Labelled(const TReadWindow& window, const QString& label) {
        const std::vector<TReadWindow::HeaderText> texts = window.HeaderBand().Texts();
        for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
            if (texts[i].text == label) return texts[i + 1];
        }
        return std::nullopt;
    }
};

TEST_F(VotesWindowTest, TheReadWindowShowsWhereAndWhenTheSenderWroteAndTheVotes) {
    Load(TodaysBoard());
    TReadWindow* read = ReadMessage(Area("General"), 1);
    ASSERT_NE(read, nullptr);
    const struct {
        const char* label;
        QString value;
    } shown[] = {{"Address:", QStringLiteral("VERT/TL-QWK")},
                 {"Written:", QStringLiteral("2025-12-31 16:57:16 -05:00")},
                 {"Organization:", QString::fromStdString(kLongOrganization)},
                 {"Votes:", QStringLiteral("2 up, 1 down")}};
    for (const auto& field : shown) {
        const std::optional<TReadWindow::HeaderText> value = Labelled(*read, QString::fromLatin1(field.label));
        ASSERT_TRUE(value) << field.label;
        EXPECT_EQ(value->text, field.value) << field.label;
        EXPECT_TRUE(value->valueFont) << field.label;
        EXPECT_LE(value->box.bottom(), read->HeaderBand().Height() - 3) << field.label << " inside the band";
    }
    // No two texts of the band overlap.
    const std::vector<TReadWindow::HeaderText> texts = read->HeaderBand().Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(texts[i].box.intersects(texts[j].box))
                << texts[i].text.toStdString() << " / " << texts[j].text.toStdString();
        }
    }
    const int withExtras = read->HeaderBand().Height();
    EXPECT_GE(read->TextBox()->y(), withExtras);

    // The organization is too long for its room: elided, its whole text the tip.
    const std::optional<TReadWindow::HeaderText> organization = Labelled(*read, QStringLiteral("Organization:"));
    ASSERT_TRUE(organization);
    EXPECT_NE(organization->shown, organization->text);
    EXPECT_EQ(read->HeaderBand().ToolTipAt(organization->box.center()), organization->text);

    // The plain message has none of them, and the band and the text box return to their places.
    read->CmNextMessage();
    ASSERT_EQ(read->MessageNumber(), 2);
    for (const auto& field : shown) EXPECT_FALSE(Labelled(*read, QString::fromLatin1(field.label))) << field.label;
    EXPECT_LT(read->HeaderBand().Height(), withExtras);
    EXPECT_EQ(read->TextBox()->y(), read->HeaderBand().Height());
}

TEST_F(VotesWindowTest, WrittenTimesAndVotesReadAsShown) {
    const struct {
        const char* iso;
        const char* shown;
    } times[] = {{"2025-12-31T16:57:16-05:00", "2025-12-31 16:57:16 -05:00"},
                 {"2025-01-02T03:04:05+05:30", "2025-01-02 03:04:05 +05:30"},
                 {"2025-01-02T03:04:05Z", "2025-01-02 03:04:05 +00:00"},
                 {"", ""},
                 {"not a time", ""}};
    for (const auto& time : times)
        EXPECT_EQ(ShownWrittenTime(QString::fromLatin1(time.iso)), QString::fromLatin1(time.shown)) << time.iso;
    EXPECT_EQ(VotesText(0, 0), QString());
    EXPECT_EQ(VotesText(116, 1), QStringLiteral("+116 -1"));
    EXPECT_EQ(VotesText(0, 3), QStringLiteral("-3"));
    EXPECT_EQ(VotesText(4, 0), QStringLiteral("+4"));
}

TEST_F(VotesWindowTest, AllListsTheAreasTheBoardDoesNotSendMarked) {
    Load(TodaysBoard());
    MakeAreaList();
    EXPECT_EQ(AreaLines(), QStringList({"General\t2"})) << "Active: the areas with messages";
    areaWindow_->ToggleActiveOnly();
    EXPECT_EQ(AreaLines(),
              QStringList({"Dropped\t0 (not subscribed)", "General\t2", "Personal\t0", "Replies\t0", "Sent Empty\t0"}));
}

}  // namespace
}  // namespace browse_testing
