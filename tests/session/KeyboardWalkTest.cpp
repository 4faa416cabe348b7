// The program driven by the keyboard alone: open a packet, go to an area,
// read a message, step to the next and back, reply, save, exit; and the
// accessible names the controls on that road present to assistive tools.
#include <QAccessible>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include "EveryWindow.h"
#include "ui/Commands.h"
#include "browse/MessageListView.h"
#include "browse/TMessagesWindow.h"
#include "browse/TReadWindow.h"
#include "compose/TDEdit.h"
#include "ui/ControlId.h"

namespace {

using namespace session_testing;

class KeyboardWalkTest : public EveryWindowTest {
protected:
    // Keys go to the widget with the focus, as the keyboard sends them.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    QString ReadCaption() const { return ReadFrame() ? ReadFrame()->windowTitle() : QString(); }
    // Starts the program and opens the packet with Ctrl+O: the file dialog, then the loading.
    void StartAndOpenWithCtrlO(const PacketBuilder& builder) {
        const fs::path packet = WritePacket(builder, "MYBBS.QWK");
        Start();
        dialogs_.files.push_back({ui::FileResult::Outcome::Ok, QString::fromStdString(packet.string()), 0});
        dialogs_.dialogs.push_back(Drive());
        Focus(Frame());
        Press(Qt::Key_O, Qt::ControlModifier);
    }

    // The controls under `widget` that a screen reader would announce
    // without a name: role and class of each.
    static QStringList Unnamed(QWidget* widget) {
        QStringList unnamed;
        Collect(QAccessible::queryAccessibleInterface(widget), unnamed);
        return unnamed;
    }

private:
    static void Collect(QAccessibleInterface* node, QStringList& unnamed) {
        if (node == nullptr || node->state().invisible) return;
        static const QList<QAccessible::Role> controls = {
            QAccessible::PushButton, QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ComboBox,
            QAccessible::EditableText, QAccessible::List, QAccessible::Table, QAccessible::Tree,
            QAccessible::ButtonMenu, QAccessible::SpinBox, QAccessible::PageTab};
        if (controls.contains(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject* object = node->object();
            unnamed << QString("%1 %2 (%3)")
                           .arg(node->role())
                           .arg(object ? object->metaObject()->className() : "?")
                           .arg(object ? object->parent()->metaObject()->className() : "?");
        }
        // The items of a list are its contents, not controls.
        if (node->role() == QAccessible::List || node->role() == QAccessible::Table) return;
        for (int i = 0; i < node->childCount(); ++i) Collect(node->child(i), unnamed);
    }
};

TEST_F(KeyboardWalkTest, OpenAreaMessageNextReplySaveAndExitWithoutAMouse) {
    const fs::path replies = home_ / "replies";
    fs::create_directories(replies);
    settings::Write(settings::ReplyPackets, replies.string());
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE");
    builder.Conference(1, "Main Board")
        .Message({.number = 1, .from = "JANE", .subject = "First", .text = "one"})
        .Message({.number = 2, .from = "JANE", .subject = "Second", .text = "two"});
    StartAndOpenWithCtrlO(builder);
    ASSERT_NE(AreaWindow(), nullptr);

    // The focus stands on the first area; Enter opens it.
    Focus(AreaWindow()->AreaList);
    Press(Qt::Key_Return);
    const int area = app_->Packet()->Areas().FindAreaByName("Main Board");
    ASSERT_NE(ListFrame(area), nullptr);
    auto* list = qobject_cast<TMessagesWindow*>(ListFrame(area)->widget());
    ASSERT_NE(list, nullptr);

    // Enter reads the selected (first) message.
    Focus(list->MessageList());
    Press(Qt::Key_Return);
    ASSERT_NE(ReadWindow(), nullptr);
    EXPECT_EQ(ReadCaption(), "Main Board: Message # 1");

    // Ctrl+Right and N go on, Ctrl+Left and P go back.
    Focus(ReadWindow()->TextBox());
    Press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(ReadCaption(), "Main Board: Message # 2");
    Press(Qt::Key_P);
    EXPECT_EQ(ReadCaption(), "Main Board: Message # 1");
    Press(Qt::Key_N);
    EXPECT_EQ(ReadCaption(), "Main Board: Message # 2");
    Press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(ReadCaption(), "Main Board: Message # 1");

    // Ctrl+R replies; in the dialog Tab walks to the text, Alt+V saves.
    bool reachedText = false;
    dialogs_.dialogs.push_back([&](QDialog& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* editor = ui::FindControl<TDEdit>(&d, 311);
        for (int i = 0; i < 20 && QApplication::focusWidget() != editor; ++i) Press(Qt::Key_Tab);
        reachedText = QApplication::focusWidget() == editor;
        QTest::keyClicks(QApplication::focusWidget(), "Thanks");
        Press(Qt::Key_V, Qt::AltModifier);
        // A mnemonic presses its button as a click would, a moment later.
        EXPECT_TRUE(WaitFor([&] { return !d.isVisible(); }));
    });
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(reachedText);
    const int repliesArea = app_->Packet()->Areas().RepliesArea();
    ASSERT_EQ(app_->Packet()->Areas().GetMessageCount(repliesArea), 1);
    EXPECT_NE(app_->Packet()->MessageText(app_->Packet()->Areas().GetArea(repliesArea)->First).find("Thanks"),
              std::string::npos);

    // Ctrl+Q: the replies are packed and the program closes.
    dialogs_.dialogs.push_back(Drive());
    Focus(ReadWindow()->TextBox());
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(app_->Packet(), nullptr);
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(fs::exists(replies / "MYBBS.REP"));
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());
}

// A day's mail read with the keyboard alone: the focus goes where the next
// key is meant for, Space pages through each message and on to the next one
// not read yet, across areas, Escape closes the read window and the list it
// was opened from has the focus again.
TEST_F(KeyboardWalkTest, ADaysMailIsReadWithSpaceThroughEveryUnreadMessageAcrossAreas) {
    settings::Write(settings::ReplyPackets, (home_ / "replies").string());
    fs::create_directories(home_ / "replies");
    std::vector<std::string> lines;
    for (int i = 0; i < 120; ++i) lines.push_back("line " + std::to_string(i));
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE");
    builder.Conference(1, "Alpha")
        .Message({.number = 1, .from = "JANE", .subject = "Long", .text = packetbuilder::JoinLines(lines)})
        .Message({.number = 2, .from = "JANE", .subject = "Short", .text = "two"});
    builder.Conference(2, "Beta").Message({.number = 3, .from = "BOB", .subject = "Other", .text = "three"});
    StartAndOpenWithCtrlO(builder);
    ASSERT_NE(AreaWindow(), nullptr);
    Focus(AreaWindow()->AreaList);  // the loading dialog had the activation
    Press(Qt::Key_Return);
    auto* list = qobject_cast<TMessagesWindow*>(ListFrame(app_->Packet()->Areas().FindAreaByName("Alpha"))->widget());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitFor([&] { return list->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(list->MessageList(), Qt::Key_Return);
    ASSERT_NE(ReadWindow(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == ReadWindow()->TextBox(); }));

    QStringList captions{ReadCaption()};
    for (int key = 0; key < 60 && dialogs_.Of(Kind::MessageBox).empty(); ++key) {
        Press(Qt::Key_Space);
        if (captions.back() != ReadCaption()) captions << ReadCaption();
    }
    EXPECT_EQ(captions, QStringList({"Alpha: Message # 1", "Alpha: Message # 2", "Beta: Message # 3"}));
    ASSERT_EQ(dialogs_.Of(Kind::MessageBox).size(), 1u);
    EXPECT_EQ(dialogs_.Of(Kind::MessageBox)[0].text, "Every message of the packet has been read.");

    dialogs_.dialogs.push_back([&](QDialog& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* editor = ui::FindControl<TDEdit>(&d, 311);
        for (int i = 0; i < 20 && QApplication::focusWidget() != editor; ++i) Press(Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "Thanks");
        Press(Qt::Key_V, Qt::AltModifier);
        EXPECT_TRUE(WaitFor([&] { return !d.isVisible(); }));
    });
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(app_->Packet()->Areas().GetMessageCount(app_->Packet()->Areas().RepliesArea()), 1);

    ASSERT_NE(ReadWindow(), nullptr);
    // The window system gives the activation back as the dialog closes
    // (offscreen, the test does); the text has the focus it had.
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    ASSERT_TRUE(WaitFor([&] { return ReadWindow()->isAncestorOf(QApplication::focusWidget()); }));
    Press(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return ReadWindow() == nullptr; }));
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == list->MessageList(); }));

    dialogs_.dialogs.push_back(Drive());
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(app_->Packet(), nullptr);
    EXPECT_TRUE(fs::exists(home_ / "replies" / "MYBBS.REP"));
}

TEST_F(KeyboardWalkTest, EveryControlOfTheWindowsAndDialogsHasAnAccessibleName) {
    const QStringList seen = VisitEveryWindow([](const OpenWindow& open) {
        EXPECT_EQ(Unnamed(open.widget), QStringList()) << open.name.toStdString();
    });
    EXPECT_EQ(seen, EveryWindowName());
}

}  // namespace
