// The packet's bulletins in the program: shown once when a packet with new
// ones opens (unless the setting says not to), File > Bulletins, and the
// window's list and text through the colour-code view.
#include <QApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTest>

#include "AppSessionFixture.h"
#include "ui/Commands.h"
#include "browse/MessageTextBox.h"
#include "browse/TBulletinsWindow.h"
#include "platform/Settings.h"

namespace session_testing {
namespace {

using Kind = ui::Request::Kind;

// Each test builds a packet, opens it through the fixture's Open and looks for the window among
// the MDI children with Shown. Start has to come first, since Open and Shown work on the
// application it sets running.
class BulletinsTest : public AppSessionTest {
protected:
    static PacketBuilder WithBulletins(bool numbered) {
        PacketBuilder builder("MYBBS");
        builder.User("JOHN DOE");
        builder.Conference(1, "Main Board").Message({.subject = "Hello"});
        // GOODBYE is named here but gets no file, and the list is expected to leave it out: three
        // names give two rows.
        builder.Screens({"WELCOME", "NEWS", "GOODBYE"});
        builder.File("WELCOME", "\x1B[1;33mWelcome\x1B[0m to the board\r\n\x1A" "SAUCE00");
        builder.File("NEWS", "Plain news\r\nsecond line\r\n");
        if (numbered) {
            builder.File("BLT-1.0", "|12Rules|07 of the board\r\n");
            // The title of the third row comes from this line: "House rules" is expected after the
            // bulletin's name.
            builder.ToReader({"BULL BLT-1.0 House rules"});
        }
        return builder;
    }
    // Looks the window up afresh on each call, so a test sees the present state and not a pointer
    // kept from an earlier packet. Null means that no bulletins window is open.
    TBulletinsWindow* Shown() const {
        for (QMdiSubWindow* frame : Frame()->Client()->subWindowList()) {
            if (auto* window = qobject_cast<TBulletinsWindow*>(frame->widget())) return window;
        }
        return nullptr;
    }
};

TEST_F(BulletinsTest, APacketWithNewBulletinsShowsThemOnceAsItOpens) {
    Start();
    Open(WritePacket(WithBulletins(true), "MYBBS.QWK"));
    // After the area list, which keeps the focus.
    EXPECT_EQ(Shown(), nullptr);
    // The window opens from the event loop after Open has returned, hence the wait. A failure ends
    // the test here, because the lines below use the pointer.
    ASSERT_TRUE(WaitFor([&] { return Shown() != nullptr; }, 5000));
    TBulletinsWindow* window = Shown();
    EXPECT_EQ(Frame()->Client()->activeSubWindow(), AreaFrame());
    Frame()->activateWindow();  // the loading dialog had the activation
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    EXPECT_TRUE(AreaFrame()->isAncestorOf(QApplication::focusWidget()));
    QStringList titles;
    for (int row = 0; row < window->List()->count(); ++row) titles << window->List()->item(row)->text();
    EXPECT_EQ(titles, QStringList({"Welcome (WELCOME)", "News (NEWS)", "Bulletin BLT-1.0: House rules"}));
    // The first one shows, its colour codes drawn and its description record left off.
    EXPECT_TRUE(window->TextBox()->Rendered());
    // A text with colour codes loses its last line break in the view, here and in row 2, while the
    // plain text in row 1 keeps its own.
    EXPECT_EQ(window->TextBox()->toPlainText(), QStringLiteral("Welcome to the board"));
    EXPECT_TRUE(window->TextBox()->isReadOnly());
    window->List()->setCurrentRow(1);
    EXPECT_FALSE(window->TextBox()->HasCodes());
    EXPECT_EQ(window->TextBox()->toPlainText(), QStringLiteral("Plain news\nsecond line\n"));
    window->List()->setCurrentRow(2);
    EXPECT_EQ(window->TextBox()->toPlainText(), QStringLiteral("Rules of the board"));

    // File > Bulletins brings the same window back rather than a second one.
    const int windows = static_cast<int>(Frame()->Client()->subWindowList().size());
    Frame()->CommandAction(cm::Bulletins)->trigger();
    EXPECT_EQ(Frame()->Client()->subWindowList().size(), windows);
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());
}

TEST_F(BulletinsTest, ScreensAloneOrTheSettingOffShowNothingUntilAsked) {
    Start();
    Open(WritePacket(WithBulletins(false), "MYBBS.QWK"));
    QApplication::processEvents();
    EXPECT_EQ(Shown(), nullptr);
    Frame()->CommandAction(cm::Bulletins)->trigger();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->List()->count(), 2);

    // Written before the second packet opens, whose numbered bulletin would otherwise bring the
    // window up by itself.
    settings::Write(settings::ShowNewBulletins, 0);
    Open(WritePacket(WithBulletins(true), "OTHER.QWK"));
    QApplication::processEvents();
    EXPECT_EQ(Shown(), nullptr);  // the first packet's window went with it
}

// The steps must keep their order, as each packet is judged against what the earlier ones left
// behind. The files P0.QWK to P3.QWK all differ in name, yet the second counts as a repeat, so the
// file name does not tell the board.
TEST_F(BulletinsTest, BulletinsOpenByThemselvesOnlyWhenTheyChangedSinceTheBoardsLastPacket) {
    Start();
    struct Step {
        const char* what;
        PacketBuilder packet;
        bool shown;
    };
    PacketBuilder changed = WithBulletins(true);
    changed.File("BLT-1.0", "|12Rules|07 of the board, new ones\r\n");
    PacketBuilder otherBoard = WithBulletins(true);
    // Only the control file comes from a second builder, with the id OTHER. The bulletin files
    // stay as they were, so the board is what differs from the first packet.
    otherBoard.File("CONTROL.DAT", [] {
        PacketBuilder control("OTHER");
        control.User("JOHN DOE").Conference(1, "Main Board").Screens({"WELCOME", "NEWS", "GOODBYE"});
        return control.ControlDat();
    }());
    Step steps[] = {{"the board's first packet", WithBulletins(true), true},
                    {"the same bulletins again", WithBulletins(true), false},
                    {"a bulletin changed", changed, true},
                    {"the same bulletins from another board", otherBoard, true}};
    int opened = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Open(WritePacket(step.packet, "P" + std::to_string(opened) + ".QWK"), opened == 0 ? 1 : 2);
        ++opened;
        // An expected window ends the wait as soon as it appears; an unexpected one is ruled out
        // only by letting the shorter limit run out.
        EXPECT_EQ(WaitFor([&] { return Shown() != nullptr; }, step.shown ? 5000 : 200), step.shown);
        // Asked for, they are there all the same.
        if (!step.shown) {
            Frame()->CommandAction(cm::Bulletins)->trigger();
            EXPECT_NE(Shown(), nullptr);
        }
    }
}

TEST_F(BulletinsTest, APacketWithoutBulletinsSaysSo) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Main Board").Message({.subject = "Hello"});
    Start();
    Open(WritePacket(builder, "MYBBS.QWK"));
    Frame()->CommandAction(cm::Bulletins)->trigger();
    EXPECT_EQ(Shown(), nullptr);
    // Asserted, since the next line indexes the first entry.
    ASSERT_EQ(dialogs_.Of(Kind::MessageBox).size(), 1u);
    EXPECT_EQ(dialogs_.Of(Kind::MessageBox)[0].text, QStringLiteral("This packet holds no bulletins or news files"));
}

}  // namespace
}  // namespace session_testing
