// The main frame: caption, menu 1, the control bar, the status bar with its
// hints and lock indicators, and the placement kept in the settings.
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QLabel>
#include <QScreen>
#include <QPrinter>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "AppFixture.h"
#include "ui/Commands.h"
#include <QPushButton>
#include <QPointer>
#include "app/MdiClientWindow.h"
#include "app/StatusBar.h"

namespace {

// ExpectItems compares one visible menu action with one such entry. Separators also carry command
// 0, and 0 skips the check against CommandAction. The default for keys lets an entry without a
// shortcut leave it out, which then demands that the action has no shortcut at all.
struct Item {
    QString text;  // "-" for a separator
    int command;   // 0 for a popup
    QString hint;
    QString keys = {};  // the shortcuts in the portable form, ", " between them
};

// The order counts twice: popups are matched with this table by index, and entries with the
// popup's visible actions by index. Tests also reach menus by position, Messages as 1 and Options
// as 2, so a menu inserted before them shifts those lookups. A submenu appears here only as an
// entry with command 0; its own items are in the tables below.
const std::vector<std::pair<QString, std::vector<Item>>> kMenu = {
    {"&File",
     {{"&Open...", 103, "Open a QWK Mail Packet", "Ctrl+O"},
      {"&Get Mail...", 2001, "Get the mail packet from a board and open it"},
      {"Sen&d Replies...", 2002, "Send the reply packet to its board"},
      {"&Bulletins...", 1702, "List the packet's bulletins and news files"},
      {"-", 0, ""},
      {"Save Message &As...", 1601, "Save the current message as a text file"},
      {"&Print...", 105, "Print the current message", "Ctrl+P"},
      {"P&rinter Setup...", 106, "Select and setup a printer"},
      {"-", 0, ""},
      {"E&xit", 102, "Exit Application", "Ctrl+Q"}}},
    {"&Messages",
     {{"&Next Message", 108, "Go to the Next Message in this Area", "Ctrl+Right, N"},
      {"&Previous Message", 109, "Go to the Previous Message in the Area", "Ctrl+Left, P"},
      {"Next &Unread", 1840, "Show the next message not read yet, in this area or the areas after it"},
      {"Next in T&hread", 1803, "Go to the next message of this thread"},
      {"Pre&vious in Thread", 1804, "Go to the previous message of this thread"},
      {"&Original Message", 1802, "Go to the message this one answers"},
      {"&Whole Thread", 1820,
       "Show the whole thread of this message, with the messages of earlier packets the archive holds"},
      {"-", 0, ""},
      {"&Enter Message...", 110, "Enter a New Message", "Ctrl+N"},
      {"&Reply...", 111, "Reply to the Current Message", "Ctrl+R"},
      {"Reply &by Netmail...", 2106,
       "Reply privately to the sender of the message shown, by netmail to the sender's own board"},
      {"Votes and Po&lls", 0, ""},
      {"Area &Changes", 0, ""},
      {"-", 0, ""},
      {"F&ind...", 1800, "Find messages by their text, sender, addressee or subject", "Ctrl+F"},
      {"Find Ne&xt", 1801, "Show the next place the text was found", "F3"},
      {"&Mark Area Read", 1806, "Mark every message of this area as read"},
      {"St&ar Message", 1808, "Star the message shown, or take its star away; stars stay across packets"},
      {"Starre&d Messages...", 1809, "List the starred messages of every archived packet"},
      {"Show &Threads", 1805, "Show each thread together, replies under their original"},
      {"-", 0, ""},
      {"&Sort By", 0, ""}}},
    {"&Options",
     {{"F&ont...", 127, ""},
      {"Show &Colour Codes", 1700, "Show colour codes as the writer drew them, or the plain text"},
      {"&Wrap Long Lines", 1701, "Wrap long lines at the window's width"},
      {"A&rchive Packets", 1703, "Keep every packet opened in the archive, to search it later"},
      {"-", 0, ""},
      {"E-Mail &Addresses...", 120, "Maintain E-Mail Addresses"},
      {"&Tag Lines...", 125, "Create/Maintain Tag Lines"},
      {"&Directories...", 107, "Set default directories"},
      {"&File Locations...", 112, "Location and names of various files"},
      {"&Editor...", 1600, "Name the external editor for messages"},
      {"&Boards...", 2000, "Keep the list of boards to get mail from and send replies to"},
      {"Fi&lters...", 1900, "Hide or mark messages by their sender, subject or text, on every board or on one"}}},
    {"&Window",
     {{"&Cascade", 24361, "Cascade all open windows"},
      {"&Tile", 24362, "Tile all open windows"},
      {"Tile &Horizontal", 24363, "Tile all open windows horizontally"},
      {"Arrange &Icons", 24364, "Arrange all iconized windows"}}},
    {"&Help",
     {{"&Contents", 101, "Help Contents", "F1"},
      {"Using &Help", 104, "Help on Using Help"},
      {"-", 0, ""},
      {"&About...", 100, "About Zyv QWK Mail Reader"}}},
};

// The items of the submenu that closes the Messages menu. It is reached as the last action there,
// so an item added after it in that menu would break the lookup.
const std::vector<Item> kSortBy = {{"&Number", 115, "Sort Messages by the Message Number"},
                                   {"&From", 114, "Sort Messages by the Message Sender"},
                                   {"&To", 124, "Sort Messages by the Message Sendee"},
                                   {"&Subject", 113, "Sort Messages by the Message Subject"},
                                   {"&Date", 1807, "Sort Messages by the Message Date"}};

// The submenus for this table and the next stand in the middle of the Messages menu and are looked
// up by their title text, mnemonic mark included.
const std::vector<Item> kVotes = {
    {"Vote &Up", 2100, "Vote the message shown up, with the replies; again, take the vote back"},
    {"Vote &Down", 2101, "Vote the message shown down, with the replies; again, take the vote back"},
    {"&Answer Poll...", 2102, "Choose your answers to the poll shown; they go to the board with the replies"}};

const std::vector<Item> kAreaChanges = {
    {"&Subscribe", 2103, "Ask the board to send the selected area; again, take it back"},
    {"&Drop", 2104, "Ask the board to stop sending the selected area; again, take it back"},
    {"&Reset...", 2105, "Ask the board to send the newest messages of the selected area again"}};

class MainFrameTest : public AppFixture {
protected:
    // Actions of the bar that open no menu are skipped, so an index into the result matches an
    // index into kMenu even when the bar holds other entries.
    QList<QMenu*> Popups() const {
        QList<QMenu*> popups;
        for (QAction* action : Frame()->menuBar()->actions()) {
            if (action->menu()) popups << action->menu();
        }
        return popups;
    }
    // The items the menu shows (the recent packets' stay hidden while there are none).
    void ExpectItems(QMenu* menu, const std::vector<Item>& items) {
        // The list is a copy, so dropping the hidden actions from it leaves the menu itself as it
        // was.
        QList<QAction*> actions = menu->actions();
        actions.removeIf([](const QAction* action) { return !action->isVisible(); });
        // Equal sizes make the indexing below safe from running past either list. A failed ASSERT
        // here returns only from this helper; the calling test goes on with its next menu.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << menu->title().toStdString();
        for (size_t i = 0; i < items.size(); ++i) {
            QAction* action = actions[static_cast<qsizetype>(i)];
            const Item& item = items[i];
            SCOPED_TRACE(item.text.toStdString());
            // A separator has no text, hint or command worth comparing, so the rest of the checks
            // are passed over.
            if (item.text == "-") {
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            EXPECT_EQ(action->text(), item.text);
            EXPECT_EQ(action->statusTip(), item.hint);
            QStringList keys;
            // The portable form reads the same on every platform, where the native form may use
            // symbols or translated key names. The order is part of the check: "Ctrl+Right, N"
            // means Ctrl+Right is the first shortcut and N the second.
            for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::PortableText);
            EXPECT_EQ(keys.join(", "), item.keys);
            if (item.command != 0) {
                // The pointers must be equal, not just the texts: the menu has to hold the very
                // action that CommandAction hands out, so that enabling or checking it by command
                // number shows in the menu.
                EXPECT_EQ(Frame()->CommandAction(item.command), action);
            }
        }
    }
    // This is the temporary message of the status bar, where hints appear; it is an empty string
    // while no message is shown.
    QString StatusText() const { return Frame()->statusBar()->currentMessage(); }
};

// Enter presses the push button with the focus in the frame's windows, as
// Space does; Ctrl+F4 closes the active child window.
TEST_F(MainFrameTest, EnterPressesTheFocusedButtonAndCtrlF4ClosesTheActiveChild) {
    auto* button = new QPushButton(QStringLiteral("Go"));
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    QMdiSubWindow* frame = Frame()->Client()->addSubWindow(button);
    // Closing the window must destroy it, or the QPointer at the end of the test would never turn
    // null.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    Frame()->Client()->setActiveSubWindow(frame);
    button->setFocus();
    // The keys are meant for a button that has the focus, so the test stops here if the focus did
    // not arrive.
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(pressed, 3);
    // With Ctrl held, Return is not a press of the button: the count stays at the 3 reached by
    // Return, keypad Enter and Space.
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pressed, 3);
    // A QPointer becomes null when its object is destroyed, so it can be asked after the window is
    // gone, where a plain pointer could not.
    QPointer<QMdiSubWindow> watched = frame;
    QTest::keyClick(button, Qt::Key_F4, Qt::ControlModifier);
    // Deletion on close is only posted, and processing ordinary events from here would not carry
    // it out. Sending the DeferredDelete events explicitly makes it happen before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// Without a packet the client says what to do; the words go once a window stands there.
TEST_F(MainFrameTest, TheEmptyClientSaysHowToOpenAPacketGetMailOrTryTheDemo) {
    MdiClientWindow* client = Frame()->Client();
    for (const char* what : {"File > Open", "File > Get Mail", "demo"}) {
        EXPECT_TRUE(MdiClientWindow::EmptyHint().contains(QLatin1String(what))) << what;
    }
    // The pixels of the client's middle band: the hint's text in the background's colour.
    const auto inkInTheMiddle = [client] {
        // Pending layout and paint work is done first, so that the picture shows the state after
        // the latest change to the child windows.
        QApplication::processEvents();
        const QImage image = client->viewport()->grab().toImage();
        const QRgb background = image.pixel(1, 1);
        int ink = 0;
        // Only the middle third of the rows is counted; in a picture 600 pixels high these are
        // rows 200 to 399.
        for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y) {
            for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != background ? 1 : 0;
        }
        return ink;
    };
    EXPECT_GT(inkInTheMiddle(), 200);
    QMdiSubWindow* frame = client->addSubWindow(new QWidget);
    // The window is small and sits in the top left corner, so with a client at least 90 pixels
    // high it does not reach the counted band. A count of 0 then means that the hint is not
    // painted, not that the window covers it.
    frame->setGeometry(0, 0, 40, 30);
    frame->show();
    EXPECT_EQ(inkInTheMiddle(), 0);
    frame->close();
    // The window is deleted at once instead of waiting for a posted deletion, so the next count
    // sees a client with no child left. Deleting a QObject also drops the events still posted to
    // it.
    delete frame;
    EXPECT_GT(inkInTheMiddle(), 200);
}

TEST_F(MainFrameTest, CaptionAndMenuAreThoseOfMenuOne) {
    EXPECT_EQ(Frame()->windowTitle(), "Zyv QWK Mail Reader");
    const QList<QMenu*> popups = Popups();
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(kMenu.size()));
    for (size_t i = 0; i < kMenu.size(); ++i) {
        EXPECT_EQ(popups[static_cast<qsizetype>(i)]->title(), kMenu[i].first);
        ExpectItems(popups[static_cast<qsizetype>(i)], kMenu[i].second);
    }
    // A missing submenu gives null here, and the ASSERT below stops the test before it is used.
    QMenu* sortBy = popups[1]->actions().back()->menu();
    ASSERT_NE(sortBy, nullptr);
    ExpectItems(sortBy, kSortBy);
    // These two submenus are found by title rather than by position, so other items may move
    // around them. The title is streamed into the failure message because both passes share the
    // same lines.
    for (const auto& [title, items] : {std::pair{"Votes and Po&lls", &kVotes}, std::pair{"Area &Changes", &kAreaChanges}}) {
        QMenu* submenu = nullptr;
        for (QAction* action : popups[1]->actions()) {
            if (action->text() == QLatin1String(title)) submenu = action->menu();
        }
        ASSERT_NE(submenu, nullptr) << title;
        ExpectItems(submenu, *items);
    }
    for (QAction* item : sortBy->actions()) {
        EXPECT_TRUE(item->isCheckable());
        // Before the user picks an order, exactly the item for sorting by number carries the check
        // mark and the other four do not.
        EXPECT_EQ(item->isChecked(), item->text() == "&Number");
    }
}

TEST_F(MainFrameTest, NoTwoItemsOfAMenuShareAMnemonic) {
    app_->PacketOpened("/mail/MYBBS.QWK");  // the recent packets' items count too
    QList<QMenu*> menus = Popups();
    // Appending to menus inside the loop is fine, because the loop runs over the separate list
    // returned by actions(), not over menus itself.
    for (QAction* action : menus[1]->actions()) {
        if (action->menu() != nullptr) menus << action->menu();  // Sort By and the others
    }
    for (QMenu* menu : menus) {
        // The map starts empty for each menu, since a mnemonic must be unique only within its own
        // menu: "&Open..." in File and "&Original Message" in Messages may both give Alt+O.
        QMap<QKeySequence, QString> seen;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible()) continue;
            // The key comes from the letter after the ampersand, so "E&xit" gives Alt+X; a text
            // without a mnemonic gives an empty sequence, which counts as a failure too.
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            EXPECT_FALSE(key.isEmpty()) << item->text().toStdString();
            // An item without a mnemonic has been reported already. Storing its empty key would
            // make a second such item look like a clash.
            if (key.isEmpty()) continue;
            EXPECT_FALSE(seen.contains(key)) << item->text().toStdString() << " and " << seen.value(key).toStdString();
            seen.insert(key, item->text());
        }
    }
}

TEST_F(MainFrameTest, HelpStandsAtTheRightEndOfTheMenuBar) {
    QMenuBar* bar = Frame()->menuBar();
    const QList<QAction*> actions = bar->actions();
    QAction* help = actions.back();
    // Window is third from the end, so one more action stands between it and Help. The ASSERTs on
    // the texts stop the test if the bar is arranged in another way.
    QAction* window = actions[actions.size() - 3];
    ASSERT_EQ(help->text(), "&Help");
    ASSERT_EQ(window->text(), "&Window");
    const QRect helpRect = bar->actionGeometry(help);
    // Two measures together show that Help is set apart: a gap of more than 20 pixels after
    // Window, and a right edge no more than about 20 pixels from the end of the bar.
    EXPECT_GT(helpRect.left(), bar->actionGeometry(window).right() + 20);
    EXPECT_GE(helpRect.right(), bar->width() - 20);
}

TEST_F(MainFrameTest, ControlBarHoldsTheFifteenGadgetsInOrder) {
    const QList<QAction*> gadgets = Frame()->ControlBar()->actions();
    // A 0 stands for a separator; the other eleven numbers are the commands of the buttons, from
    // left to right.
    const int expected[] = {102, 0, 103, 2001, 0, 109, 108, 105, 0, 110, 111, 120, 125, 0, 101};
    ASSERT_EQ(gadgets.size(), 15);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        if (expected[i] == 0) {
            EXPECT_TRUE(gadgets[i]->isSeparator());
            // The gap between two groups of buttons is the separator's own widget, and its width
            // is fixed at 10 pixels.
            EXPECT_EQ(Frame()->ControlBar()->widgetForAction(gadgets[i])->sizeHint().width(), 10);
        } else {
            EXPECT_EQ(gadgets[i], Frame()->CommandAction(expected[i]));  // the menu item's own action
            EXPECT_FALSE(gadgets[i]->isCheckable());
            EXPECT_FALSE(gadgets[i]->icon().isNull());
        }
    }
    // The style's tool-bar icons, and a style with larger ones makes them larger.
    QToolBar* bar = Frame()->ControlBar();
    // The expected size is asked from the style instead of being written as a number, because it
    // differs between platforms and styles.
    const int styleSize = Frame()->style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, Frame());
    EXPECT_EQ(bar->iconSize(), QSize(styleSize, styleSize));
    struct LargeIcons : QProxyStyle {
        // Only the icon size of tool bars is changed to 48; every other metric is passed on to the
        // underlying style, so nothing else in the frame's look is altered.
        int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
            return metric == PM_ToolBarIconSize ? 48 : QProxyStyle::pixelMetric(metric, option, widget);
        }
    };
    LargeIcons large;
    // The bar has to follow a style change that comes after it was built, not just read the size
    // once at the start.
    Frame()->setStyle(&large);
    EXPECT_EQ(bar->iconSize(), QSize(48, 48));
    // A widget does not take ownership of a style set on it, and this one lives on the stack. It
    // must be taken off before the function ends, or the frame would keep a pointer to a destroyed
    // style.
    Frame()->setStyle(nullptr);
}

TEST_F(MainFrameTest, MenuItemHintsShowWhileHighlighted) {
    QMenu* help = Popups().back();
    help->popup(Frame()->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    // Making the action active highlights it as the mouse or the arrow keys would, without
    // triggering the command.
    help->setActiveAction(Frame()->CommandAction(cm::About));
    EXPECT_EQ(StatusText(), "About Zyv QWK Mail Reader");
    help->close();

    QMenu* options = Popups()[2];
    options->popup(Frame()->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
    // This hint goes first on purpose: the empty hint of the next item must then replace a text
    // that is really there, which shows that old hints do not linger.
    options->setActiveAction(Frame()->CommandAction(cm::Directories));
    EXPECT_EQ(StatusText(), "Set default directories");
    options->setActiveAction(Frame()->CommandAction(cm::Font));  // there is no string 127
    EXPECT_EQ(StatusText(), "");
    options->close();
}

TEST_F(MainFrameTest, ButtonHintShowsOnEntryEvenWhenGreyedAndClearsOnLeave) {
    QAction* print = Frame()->CommandAction(cm::Print);
    // With no packet open, printing is disabled. The test depends on that, as it is about the hint
    // of a greyed button.
    ASSERT_FALSE(print->isEnabled());
    QWidget* button = Frame()->ControlBar()->widgetForAction(print);
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button, button->rect().center());
    EXPECT_EQ(StatusText(), "Print the current message");
    // Moving the pointer onto the client makes it leave the button, and that must clear the hint.
    QTest::mouseMove(Frame()->Client(), Frame()->Client()->rect().center());
    EXPECT_EQ(StatusText(), "");
}

TEST_F(MainFrameTest, LockIndicatorsShowTheKeyboardState) {
    auto* status = qobject_cast<StatusBar*>(Frame()->statusBar());
    ASSERT_NE(status, nullptr);
    ui::LockKeys keys;
    // The source captures keys by reference, so each assignment to keys below is what the status
    // bar reads the next time it asks. The real keyboard plays no part.
    status->SetLockSource([&keys] { return keys; });
    EXPECT_EQ(status->CapsIndicator()->text(), "");
    EXPECT_EQ(status->NumIndicator()->text(), "");
    // The first member is Caps Lock and the second Num Lock, as the indicators checked below show.
    keys = {true, false};
    QTest::keyClick(Frame(), Qt::Key_CapsLock);  // a key event asks again
    // The indicator need not change within the key event itself, so the test waits for the text
    // instead of reading it once.
    EXPECT_TRUE(WaitFor([&] { return status->CapsIndicator()->text() == "CAPS"; }));
    EXPECT_EQ(status->NumIndicator()->text(), "");
    keys = {false, true};
    QTest::keyClick(Frame(), Qt::Key_NumLock);
    EXPECT_TRUE(WaitFor([&] { return status->NumIndicator()->text() == "NUM"; }));
    // Once NUM is shown, CAPS must be gone as well: both indicators follow the same new state.
    EXPECT_EQ(status->CapsIndicator()->text(), "");
}

TEST_F(MainFrameTest, LockStateFromNativeModifierBits) {
    EXPECT_EQ(ui::LockKeysFromNativeModifiers(0x02), (ui::LockKeys{true, false}));
    EXPECT_EQ(ui::LockKeysFromNativeModifiers(0x10), (ui::LockKeys{false, true}));
    // Each lock has its own bit, 0x02 for Caps Lock and 0x10 for Num Lock, and other bits are
    // ignored. 0x13 is 0x10 + 0x02 + 0x01, so both locks are on, while 0x01 alone gives neither.
    EXPECT_EQ(ui::LockKeysFromNativeModifiers(0x13), (ui::LockKeys{true, true}));  // with Shift
    EXPECT_EQ(ui::LockKeysFromNativeModifiers(0x01), (ui::LockKeys{false, false}));
}

TEST_F(MainFrameTest, WindowMenuListsTheOpenChildren) {
    MdiClientWindow* client = Frame()->Client();
    QMdiSubWindow* first = client->addSubWindow(new QWidget);
    first->setWindowTitle("Message Areas");
    first->show();
    QMdiSubWindow* second = client->addSubWindow(new QWidget);
    second->setWindowTitle("Main Board");
    second->show();
    client->setActiveSubWindow(second);
    QMenu* window = Frame()->WindowMenu();
    // The signal is emitted by hand so that the list of children is brought up to date without
    // opening the menu on the screen.
    emit window->aboutToShow();
    QStringList texts;
    // The four fixed items and a separator take positions 0 to 4, so the windows begin at 5. A
    // star is added to the text of a checked item, so one comparison covers both the names and the
    // active window.
    for (QAction* action : window->actions().mid(5)) {
        texts << action->text() + (action->isChecked() ? "*" : "");
    }
    EXPECT_EQ(texts, QStringList({"&1 Message Areas", "&2 Main Board*"}));
    EXPECT_TRUE(window->actions()[4]->isSeparator());
    // The second window is active at this point, so finding the first one active afterwards proves
    // that the item switched them.
    window->actions()[5]->trigger();
    EXPECT_EQ(client->activeSubWindow()->windowTitle(), "Message Areas");
}

// Without a settings file the frame opens at 20, 20 sized to show every
// control on a 1280 x 800 screen (less on a smaller one), and closing
// without a packet writes the four "Main Window" keys and nothing else.
TEST_F(MainFrameTest, DefaultPlacementAndClosingWithoutAPacket) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The size is the smaller of 1200 x 760 and the screen less 40 each way, taken for width and
    // height separately. A 1280 x 800 screen leaves 1240 x 760 and gives 1200 x 760; an 800 x 600
    // one gives 760 x 560.
    EXPECT_EQ(Frame()->Placement(), QRect(QPoint(20, 20), QSize(1200, 760).boundedTo(screen - QSize(40, 40))));
    // Opening at the default place must not write it to the settings; only closing does.
    ASSERT_EQ(IniText(), "");
    Frame()->move(33, 44);
    Frame()->resize(500, 450);
    QApplication::processEvents();
    EXPECT_TRUE(Frame()->close());
    // The whole text of the file is compared, so an additional key or a different order of the
    // keys would fail as well.
    EXPECT_EQ(IniText(), "[Main Window]\nX=33\nY=44\nW=500\nH=450\n");
    // Closing the frame also ends the help, with exactly one Quit request.
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::Help).size(), 1u);
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::Help)[0].help, ui::HelpCommand::Quit);
}

TEST_F(MainFrameTest, MessageAreaKeysKeepTheirValuesWhenNoAreaWindowExists) {
    settings::Write(settings::MessageAreaX, 7);
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(settings::Read(settings::MessageAreaX), 7);
    // A Y of 1 would be the area window's, stored by mistake: the main frame opens at Y 20 and is
    // not moved in this test.
    EXPECT_FALSE(IniText().contains("Y=1\n"));
}

// The area list frame's placement: its top-left corner in the MDI client,
// where it is placed again (below 0 as 1), and its outer size.
TEST_F(MainFrameTest, ClosingWithAnAreaWindowStoresItsPlacement) {
    QMdiSubWindow* child = Frame()->Client()->addSubWindow(new QWidget);
    child->show();
    // The test fills in both fields itself, so any child window can stand for the area list
    // without a packet being opened.
    app_->AreaChild = child;
    app_->AreaWindowOpen = true;

    struct Case {
        QRect geometry;  // in the MDI client
        int x, y;
    };
    // Only a negative coordinate is changed, and it becomes 1: -30 is stored as 1, while 0 stays
    // 0. Width and height are stored as they are, even when part of the window is out of view.
    const Case cases[] = {
        {QRect(0, 0, 175, 300), 0, 0},  // at the very top
        {QRect(-30, 120, 200, 250), 1, 120},  // partly off to the left
        {QRect(15, -20, 180, 220), 15, 1},    // partly off the top
        {QRect(15, 200, 180, 220), 15, 200},
    };
    for (const Case& c : cases) {
        child->setGeometry(c.geometry);
        app_->SaveAreaWindowPlacement();
        EXPECT_EQ(settings::Read(settings::MessageAreaX), c.x);
        EXPECT_EQ(settings::Read(settings::MessageAreaY), c.y);
        EXPECT_EQ(settings::Read(settings::MessageAreaW), c.geometry.width());
        EXPECT_EQ(settings::Read(settings::MessageAreaH), c.geometry.height());
    }
    // This geometry differs from each case above, so the values read after closing must come from
    // the close itself and not from the last pass of the loop.
    child->setGeometry(QRect(40, 300, 190, 210));
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(settings::Read(settings::MessageAreaX), 40);
    EXPECT_EQ(settings::Read(settings::MessageAreaY), 300);
    EXPECT_EQ(settings::Read(settings::MessageAreaW), 190);
}

// No frame exists when these tests start. They write the settings first and then build their own
// TQWKApp, since the placement is read while the main window is being set up.
class StoredPlacementTest : public SettingsDirFixture {};

TEST_F(StoredPlacementTest, FrameOpensWhereTheSettingsSayFittedIntoTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A stored rectangle is moved before it is cut. On a screen from 0, 0 with 800 rows, bottom()
    // is 799, so the second case lands at Y 799 + 1 - 240 = 560 and keeps its size. The third is
    // larger than the screen both ways and ends up as exactly the screen.
    struct Case {
        QRect stored, shown;
    } cases[] = {
        {QRect(30, 40, 320, 240), QRect(30, 40, 320, 240)},
        // Off the screen: moved back onto it.
        {QRect(-50, 3000, 320, 240), QRect(screen.left(), screen.bottom() + 1 - 240, 320, 240)},
        // Saved at twice the scale: cut to the screen.
        {QRect(0, 0, 2 * screen.width(), 2 * screen.height()), screen},
    };
    for (const Case& c : cases) {
        settings::Write(settings::MainWindowX, c.stored.x());
        settings::Write(settings::MainWindowY, c.stored.y());
        settings::Write(settings::MainWindowW, c.stored.width());
        settings::Write(settings::MainWindowH, c.stored.height());
        // Each case builds a new application object, which then reads the four values written just
        // above.
        TQWKApp placed;
        placed.InitMainWindow();
        EXPECT_EQ(placed.MainWindow()->Placement(), c.shown) << c.stored.x() << "," << c.stored.y();
    }
    TQWKApp app;
    app.InitMainWindow();
    // The desktop's list font, however the application's font is set.
    EXPECT_EQ(app.ListFont, QApplication::font("QAbstractItemView"));
    // The application's font is shared by the whole process, so it is kept here and put back
    // below; otherwise later tests would run with the large one.
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(17);
    QApplication::setFont(large);
    // The list font is taken at setup, so a second application object is needed to see the changed
    // font; the first keeps the one it started with.
    TQWKApp larger;
    larger.InitMainWindow();
    EXPECT_EQ(QFontInfo(larger.ListFont).pointSize(), 17);
    EXPECT_NE(larger.ListFont.weight(), QFont::Bold);
    QApplication::setFont(before);
    // The state right after setup: a printer object is ready, but no packet is open and no area
    // window is shown.
    EXPECT_NE(app.Printer, nullptr);
    EXPECT_EQ(app.Packet(), nullptr);
    EXPECT_FALSE(app.AreaWindowOpen);
}

}  // namespace
