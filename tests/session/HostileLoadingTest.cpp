// The packets built to hurt (tools/HostilePackets.h) opened the way the user
// opens them: the packet session, the loading sequence with the real unzip
// ticked to its end, the area list, then the packet closed. For each: the
// sequence ends within its allowance, the area list opens with what the
// readers soundly kept, nothing outside the temporary and reply directories
// is touched, nothing is read through a link, the user is told when the
// packet cannot be opened, and the temporary directory goes with the packet.
#include <QMdiSubWindow>
#include <algorithm>
#include <cctype>
#include <map>

#include "AppSessionFixture.h"
#include "tools/HostilePackets.h"

namespace {

using namespace session_testing;
using hostile_packets::HostilePacket;
using hostile_packets::HostilePackets;
using hostile_packets::Snapshot;

// The loading sequence's own allowance: 20 ticks of waiting, the failure on the 21st.
constexpr int kMostTicks = 21;
const QString kCannotOpen = "Cannot Open QWK Mail Packet";

// What the program must show of each packet.
struct Expected {
    QStringList boxes;  // the captions of the message boxes asked while loading, in order
    std::function<void(MessageData&)> check = nullptr;
};

bool HoldsSecret(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("secret") != std::string::npos;
}

// Every text the model keeps of the packet: names, header fields, message texts.
std::vector<std::string> ModelTexts(MessageData& model) {
    std::vector<std::string> texts = {model.CopyUserName(), std::string(model.GetBbsId())};
    for (int area = 0; area < model.Areas().GetAreaCount(); ++area) {
        const packet::AreaRecord* record = model.Areas().GetArea(area);
        texts.push_back(record->Name);
        for (const packet::MessageHeader* m = record->First; m != nullptr; m = m->Next) {
            texts.insert(texts.end(), {m->To.str(), m->From.str(), m->Subject.str(), model.MessageText(m)});
        }
    }
    return texts;
}

class HostileLoadingTest : public AppSessionTest {
protected:
    HostileLoadingTest() { settings::Write(settings::ReplyPackets, hostile_.packets().string()); }

    HostilePackets hostile_{home_.path()};
};

TEST_F(HostileLoadingTest, HostilePacketsLoadWhatIsSoundTellTheUserOfTheRestAndStayInsideTheirDirectories) {
    const auto messagesIn = [](int area, int count) {
        return [area, count](MessageData& m) { EXPECT_EQ(m.Areas().GetMessageCount(area), count); };
    };
    const Expected cannotOpen = {{kCannotOpen},
                                 [](MessageData& m) { EXPECT_LE(m.Areas().GetAreaCount(), 2) << "the pseudo-areas at most"; }};
    std::map<std::string, Expected> expected = {
        // A wrong index has its conference read from a scan of the message file.
        {"an index pointing past the end", {{}, messagesIn(0, 3)}},
        {"block counts 0, -1 and 999999", {{}, messagesIn(0, 3)}},
        {"block counts 999999 and 0 without index files", {{}, messagesIn(0, 1)}},
        {"an MBF exponent of 255", {{}, messagesIn(0, 3)}},
        {"32,767 conferences announced, the file ending early",
         {{}, [](MessageData& m) { EXPECT_EQ(m.Areas().GetAreaCount(), 4); }}},
        {"1 MiB lines in the control file and in a message",
         {{},
          [](MessageData& m) {
              EXPECT_EQ(m.CopyUserName().size(), 49u);
              ASSERT_GE(m.Areas().GetAreaCount(), 1);
              EXPECT_EQ(m.Areas().GetArea(0)->Name.size(), 255u);
              EXPECT_EQ(m.Areas().GetMessageCount(0), 1);
          }}},
        {"the BBS identifier ../../x, with an old reply packet",
         {{"Old Reply Packet Exists"},  // answered Yes
          [](MessageData& m) {
              EXPECT_EQ(m.GetBbsId(), "../../x");
              EXPECT_EQ(m.Areas().GetMessageCount(m.Areas().RepliesArea()), 1) << "the old reply";
          }}},
        {"names with control bytes", {{}, messagesIn(0, 1)}},
        {"ZIP entries holding ../", {{}, messagesIn(0, 3)}},
        {"ZIP entries holding absolute paths", {{}, messagesIn(0, 3)}},
        {"CONTROL.DAT as a symbolic link to a file outside", cannotOpen},
        {"a packet that is not a ZIP", cannotOpen},
        {"a ZIP cut short", cannotOpen},
        {"an empty file", cannotOpen},
        {"ZIP with a bomb beside the packet files", {{}, messagesIn(0, 3)}},
    };
    // unzip reads ZIP only.
    for (const char* kind : {"7Z", "TGZ", "TBZ"}) {
        for (const char* what : {" members holding ../", " with CONTROL.DAT a link to a file outside",
                                 " with a bomb beside the packet files"}) {
            expected[kind + std::string(what)] = cannotOpen;
        }
    }

    Start();
    // Nothing may change anywhere but in "tmp" and in the reply directory,
    // which is the packets' own; the staging area is the test's, and the
    // settings directory the program's, written as it closes.
    const std::vector<std::string> ours = {"tmp", "packets", "stage", "config", "data"};
    hostile_.OpenEach(expected, ours, [&](const HostilePacket& hostile, const Expected& c, const fs::path& packet,
                                          const std::map<std::string, std::string>& packetsBefore) {
        dialogs_.requests.clear();

        int ticks = -1;
        bool ended = false;
        dialogs_.dialogs.push_back([&](QDialog& dialog) {
            auto& loading = dynamic_cast<PleaseWaitDlg&>(dialog);
            ticks = DriveTicks(loading, app_->Packet(), kMostTicks);
            ended = loading.Ended();
        });
        app_->OpenPacket(packet.string());

        EXPECT_TRUE(ended) << "still loading after " << ticks << " ticks";
        EXPECT_EQ(RunDialogTitles(), QStringList{"Please Wait"});
        QStringList captions;
        for (const ui::Request& box : dialogs_.Of(Kind::MessageBox)) {
            captions << box.caption;
            if (box.caption == kCannotOpen) {
                EXPECT_TRUE(box.text.startsWith("The QWK Mail Packet could not be opened properly:\n"))
                    << box.text.toStdString();
                EXPECT_EQ(box.icon, ui::Icon::Exclamation);
            }
        }
        EXPECT_EQ(captions, c.boxes);
        ASSERT_NE(app_->Packet(), nullptr);
        MessageData& model = *app_->Packet();
        ASSERT_TRUE(app_->AreaWindowOpen);
        ASSERT_NE(AreaFrame(), nullptr);
        EXPECT_TRUE(AreaFrame()->isVisible());
        if (c.check) c.check(model);
        for (int area = 0; area < model.Areas().GetAreaCount(); ++area) EXPECT_LE(model.Areas().GetArea(area)->Name.size(), 255u);
        for (const std::string& text : ModelTexts(model)) {
            EXPECT_FALSE(HoldsSecret(text)) << "a file outside was read: " << text.substr(0, 80);
        }
        for (const QString& line : AreaLines()) EXPECT_FALSE(HoldsSecret(line.toStdString()));

        // Closing the packet saves its replies (the old one, for ../../x) and removes its directory.
        const fs::path tempDir = model.CopyTempDir();
        // A packet that failed has lost its directory already; the others keep theirs in tmp.
        if (c.boxes.contains(kCannotOpen)) {
            EXPECT_TRUE(tempDir.empty());
            EXPECT_EQ(model.Areas().GetAreaCount(), 0) << "never half a packet";
        } else {
            EXPECT_EQ(tempDir.parent_path(), tmp());
        }
        // An entry with a path must have landed inside the directory.
        if (!hostile.keptInside.empty()) {
            EXPECT_EQ(ReadFile(tempDir / hostile.keptInside), "overwritten");
        }
        dialogs_.dialogs.push_back(Drive());
        EXPECT_TRUE(app_->CanClose());
        EXPECT_EQ(app_->Packet(), nullptr);
        EXPECT_FALSE(app_->AreaWindowOpen);
        EXPECT_TRUE(dialogs_.dialogs.empty());

        std::vector<std::string> settingsFiles;
        for (const auto& entry : fs::recursive_directory_iterator(home_ / "config")) {
            settingsFiles.push_back(fs::relative(entry.path(), home_ / "config"));
        }
        std::sort(settingsFiles.begin(), settingsFiles.end());
        EXPECT_EQ(settingsFiles, (std::vector<std::string>{"zyvqwk", "zyvqwk/zyvqwk.ini"}));
        if (hostile.what.starts_with("the BBS identifier")) {
            // The reply packet made again in the reply directory, its message file deleted.
            const auto after = Snapshot(hostile_.packets(), {});
            std::vector<std::string> names;
            for (const auto& [name, what] : after) names.push_back(name);
            EXPECT_EQ(names, (std::vector<std::string>{"TESTBBS.QWK", "______x.REP"}));
            EXPECT_EQ(ZipNames(hostile_.packets() / "______x.REP"), "______x.MSG\n");
            // The reply packet it replaced is kept.
            EXPECT_EQ(ZipNames(*fs::directory_iterator(home_ / "data" / "zyvqwk" / "backup")), "______X.MSG\n");
        } else {
            EXPECT_EQ(Snapshot(hostile_.packets(), {}), packetsBefore) << "the reply directory is left alone";
        }
        // The clean-up removes the whole unpack tree, folders included.
        if (!tempDir.empty()) {
            EXPECT_FALSE(fs::exists(tempDir));
        }
        EXPECT_TRUE(fs::is_empty(tmp()));
    });
}

}  // namespace
