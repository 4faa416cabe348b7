// The routing and enabling rule: a command goes to the focus window, its
// parents, the frame, the MDI client, the application; it is enabled exactly
// when one of them answers it.
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "AppFixture.h"
#include "ui/Commands.h"
#include "app/MdiClientWindow.h"

namespace {

// A child window that answers what a read window answers (Print, Next,
// Font): the commands are live only while the focus is inside it.
class ReaderLike : public QWidget, public ui::Responder<ReaderLike> {
public:
    // The line edit gives the focus a place below the answering widget, so a command has to climb
    // from it to its parent to be handled.
    ReaderLike() {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
    }
    // The table is built on first use and shared by all instances. Font is in it because the
    // application answers that command too, and Reply is left out so that a test has a command
    // nobody answers.
    static const ui::ResponseTable<ReaderLike>& Responses() {
        static const ui::ResponseTable<ReaderLike> table{
            {cm::Print, &ReaderLike::CmPrint},
            {cm::NextMessage, &ReaderLike::CmNext},
            {cm::Font, &ReaderLike::CmFont},
        };
        return table;
    }
    // The handlers only note their command, so handled shows what arrived, how often and in which
    // order.
    void CmPrint() { handled.push_back(cm::Print); }
    void CmNext() { handled.push_back(cm::NextMessage); }
    void CmFont() { handled.push_back(cm::Font); }

    QLineEdit* edit;
    std::vector<int> handled;
};

class CommandRoutingTest : public AppFixture {
protected:
    // Returns the sub-window wrapped around the widget, not the widget itself. Callers create the
    // widget without a parent and leave its deletion to Qt's parent-child ownership.
    QMdiSubWindow* AddChild(QWidget* client, const QString& title) {
        QMdiSubWindow* child = Frame()->Client()->addSubWindow(client);
        child->setWindowTitle(title);
        child->show();
        return child;
    }
    // Events are processed so that whatever follows a change of focus has run before the caller
    // looks at the actions. The check holds only in an active window, which the fixture waits for.
    void Focus(QWidget* widget) {
        widget->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }
    // Reads the action's state as it stands without asking the router, so a stale state stays
    // visible to the tests.
    bool Enabled(int command) { return Frame()->CommandAction(command)->isEnabled(); }
};

// TileChildrenHorizontal is the odd one out: it is live with no child windows, while the other
// three arrangement commands are grey.
TEST_F(CommandRoutingTest, WithoutChildWindowsOnlyTheApplicationsCommandsAndTileHorizontalAreLive) {
    for (int command : {cm::Print, cm::NextMessage, cm::PreviousMessage, cm::EnterMessage, cm::Reply,
                        cm::CascadeChildren, cm::TileChildren, cm::ArrangeIcons}) {
        EXPECT_FALSE(Enabled(command)) << command;
    }
    for (int command : {cm::About, cm::HelpContents, cm::Exit, cm::Open, cm::HelpUsing, cm::PrinterSetup,
                        cm::Directories, cm::FileLocations, cm::SortBySubject, cm::SortByFrom, cm::SortByNumber,
                        cm::SortByTo, cm::Font, cm::EmailAddresses, cm::TagLines, cm::TileChildrenHorizontal}) {
        EXPECT_TRUE(Enabled(command)) << command;
    }
    // A greyed command never reaches anyone.
    EXPECT_FALSE(Frame()->Router().Send(cm::Print));
}

TEST_F(CommandRoutingTest, AChildsCommandsAreLiveOnlyWhileTheFocusIsInsideIt) {
    auto* reader = new ReaderLike;
    auto* other = new QLineEdit;
    AddChild(reader, "Reader");
    AddChild(other, "Other");

    Focus(reader->edit);  // a descendant of the answering window
    EXPECT_TRUE(Enabled(cm::Print));
    EXPECT_TRUE(Enabled(cm::NextMessage));
    EXPECT_FALSE(Enabled(cm::Reply));  // nobody answers it
    EXPECT_TRUE(Enabled(cm::About));   // the application still answers behind it

    Focus(other);
    EXPECT_FALSE(Enabled(cm::Print));
    EXPECT_FALSE(Enabled(cm::NextMessage));

    // The commands must come back to life with the focus, because triggering a disabled QAction
    // does nothing.
    Focus(reader->edit);
    EXPECT_TRUE(Frame()->Router().Send(cm::Print));
    Frame()->CommandAction(cm::NextMessage)->trigger();  // menu item and button alike
    // One entry for each route, the router's Send and the action's trigger, and nothing handled
    // twice.
    EXPECT_EQ(reader->handled, (std::vector<int>{cm::Print, cm::NextMessage}));
}

// The menu bar lies outside the reader, so following the current focus alone would lose Print as
// soon as the user went to the menu. The router is asked directly here, not the action.
TEST_F(CommandRoutingTest, FocusInAMenuBarKeepsThePathOfTheWindowThatHadTheFocus) {
    auto* reader = new ReaderLike;
    AddChild(reader, "Reader");
    Focus(reader->edit);
    Frame()->menuBar()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(Frame()->Router().IsEnabled(cm::Print));
}

TEST_F(CommandRoutingTest, TheFocusWindowsHandlerTakesACommandTheApplicationAlsoAnswers) {
    auto* reader = new ReaderLike;
    AddChild(reader, "Reader");
    Focus(reader->edit);
    EXPECT_TRUE(Frame()->Router().Send(cm::Font));
    EXPECT_EQ(reader->handled, std::vector<int>{cm::Font});
    // No font dialog was requested, so the command stopped at the reader and did not go on to the
    // application.
    EXPECT_TRUE(dialogs_.Of(ui::Request::Kind::ChooseFont).empty());

    auto* other = new QLineEdit;
    AddChild(other, "Other");
    Focus(other);
    EXPECT_TRUE(Frame()->Router().Send(cm::Font));
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::ChooseFont).size(), 1u);  // the application's CmFont
}

TEST_F(CommandRoutingTest, ArrangementCommandsFollowTheChildWindows) {
    QMdiSubWindow* child = AddChild(new QLineEdit, "One");
    QApplication::processEvents();
    // Brings the actions up to date at once instead of waiting for the program to become idle.
    Frame()->Router().UpdateActions();
    for (int command : {cm::CascadeChildren, cm::TileChildren, cm::TileChildrenHorizontal, cm::ArrangeIcons}) {
        EXPECT_TRUE(Enabled(command)) << command;
    }
    // Deleting the sub-window takes it out of the client immediately, so the next update already
    // counts no children.
    delete child;
    Frame()->Router().UpdateActions();
    EXPECT_FALSE(Enabled(cm::CascadeChildren));
    EXPECT_TRUE(Enabled(cm::TileChildrenHorizontal));
}

TEST_F(CommandRoutingTest, EnablingIsReevaluatedWhenAPopupOpens) {
    auto* reader = new ReaderLike;
    AddChild(reader, "Reader");
    Focus(reader->edit);
    QAction* print = Frame()->CommandAction(cm::Print);
    print->setEnabled(false);  // stale
    QMenu* file = Frame()->menuBar()->actions().front()->menu();
    // Emitting the signal stands in for opening the menu, so no popup appears and takes the input.
    emit file->aboutToShow();
    EXPECT_TRUE(print->isEnabled());
}

TEST_F(CommandRoutingTest, EnablingIsReevaluatedWhenTheProgramIsIdle) {
    QAction* print = Frame()->CommandAction(cm::Print);
    print->setEnabled(true);  // stale: nobody answers Print
    QEventLoop loop;  // waits for events: the program is idle
    // The timer ends a loop that would otherwise wait for ever; 30 ms leave time for the queue to
    // run empty and the idle update to happen.
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(print->isEnabled());
}

// The handlers are called on the client directly, so this is about geometry and not about routing.
TEST_F(CommandRoutingTest, TilingPlacesChildrenSideBySideOrOneAboveTheOther) {
    MdiClientWindow* client = Frame()->Client();
    QMdiSubWindow* first = AddChild(new QLineEdit, "First");
    QMdiSubWindow* second = AddChild(new QLineEdit, "Second");
    const QRect area = client->viewport()->rect();

    client->CmTileChildren();
    // Halves are whole numbers: in an area 801 wide the first child is 400 wide and the second
    // starts at 400. Only the second child's position is checked, which leaves open who gets the
    // odd pixel.
    EXPECT_EQ(first->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(second->geometry().left(), area.width() / 2);
    EXPECT_EQ(second->geometry().top(), 0);

    client->CmTileChildrenHorizontal();
    EXPECT_EQ(first->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(second->geometry().top(), area.height() / 2);
    EXPECT_EQ(second->geometry().left(), 0);
}

TEST_F(CommandRoutingTest, ArrangeIconsLinesUpMinimisedChildrenAlongTheBottom) {
    MdiClientWindow* client = Frame()->Client();
    QMdiSubWindow* first = AddChild(new QLineEdit, "First");
    QMdiSubWindow* second = AddChild(new QLineEdit, "Second");
    first->showMinimized();
    second->showMinimized();
    // The icons are scattered with the first to the right of the second, so the result shows that
    // they are lined up in the order they were added, not by where they lay.
    first->move(100, 30);
    second->move(50, 60);
    client->CmArrangeIcons();
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height. In a
    // viewport 600 high it is 599, so an icon 30 high belongs at 600 - 30 = 570.
    const int bottom = client->viewport()->rect().bottom() + 1;
    EXPECT_EQ(first->geometry().topLeft(), QPoint(0, bottom - first->height()));
    EXPECT_EQ(second->geometry().topLeft(), QPoint(first->width(), bottom - second->height()));
}

}  // namespace
