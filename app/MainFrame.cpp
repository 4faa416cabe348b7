/*
 * Builds the main window around an MDI client and sends the commands of its menus and buttons
 * through one CommandRouter. BuildMenu makes one QAction per command and binds it to the router,
 * and BuildControlBar then reuses those actions, so a menu item and its button share their state.
 * That fixes the constructor's order: client, router, menus, control bar. The recent packets and
 * the list of open children are refilled from current data into menus that already exist. Dropped
 * packets and the question whether the frame may close go to the application object. A one-time
 * check after showing pulls the frame back onto the screen.
 */
#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <tuple>

#include "ui/Commands.h"
#include "app/MdiClientWindow.h"
#include "app/ListCommands.h"
#include "app/RecentPackets.h"
#include "app/SettingToggles.h"
#include "app/StatusBar.h"
#include "app/TQWKApp.h"
#include "platform/Settings.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

const QString MainFrame::kCaption = QStringLiteral("Zyv QWK Mail Reader");

namespace {

constexpr int kSeparatorWidth = 10;
constexpr int kFrameIcon = 1;

// The frame's bars: a separator in the menu bar sends the menus after it to
// the right end; the control bar's separators are 10 pixels wide.
class FrameStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DrawMenuBarSeparator) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ToolBarSeparatorExtent) return kSeparatorWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Control bar separators are gaps, not lines.
        if (element == PE_IndicatorToolBarSeparator) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Gadgets of the control bar show their hint in the status bar, not in a tool tip.
class NoToolTips : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the event, so the tool tip never opens. Everything else, including
    // the separate status tip event that feeds the status bar, goes on to the button.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

}  // namespace

// The router needs the client, and both Build methods need the router: BuildMenu binds actions to
// it, BuildControlBar looks them up again.
MainFrame::MainFrame(TQWKApp& app) : app_(app) {
    client_ = new MdiClientWindow(this);
    setCentralWidget(client_);
    router_ = new ui::CommandRouter(this, &app, this);
    router_->SetClient(client_);
    // Which commands are live can depend on the active child, so a change of child refreshes the
    // actions.
    connect(client_, &QMdiArea::subWindowActivated, router_, &ui::CommandRouter::UpdateActions);

    setWindowTitle(kCaption);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(true);
    // QWidget::setStyle takes no ownership, so the frame becomes the style's parent and frees it.
    // Both bars share this one object.
    auto* style = new FrameStyle;
    style->setParent(this);
    menuBar()->setStyle(style);
    BuildMenu();
    BuildControlBar();
    controlBar_->setStyle(style);
    // A style set on a widget does not reach its children, so every gadget gets it by hand. This
    // must follow BuildControlBar; a gadget added later would keep the application's style.
    for (QWidget* gadget : controlBar_->findChildren<QWidget*>()) gadget->setStyle(style);

    status_ = new StatusBar(this);
    setStatusBar(status_);
    setWindowIcon(resources::Icon(kFrameIcon));
    router_->UpdateActions();
}

// This body runs before the base class deletes the child widgets, so the router is detached while
// the client, the menus and the actions still exist.
MainFrame::~MainFrame() { router_->Detach(); }

QAction* MainFrame::CommandAction(int command) const { return router_->ActionFor(command); }

// The printer still belongs to the application's smart pointer; the caller borrows it and must not
// delete it.
QPrinter* MainFrame::SharedPrinter() const { return app_.Printer.get(); }

void MainFrame::ChooseListOrder(const packet::ListOrder& order) { app_.Lists().SetListOrder(order); }

// A command without an action is passed over. setChecked() emits toggled() but not triggered(), so
// moving a mark does not count as the user choosing the item.
void MainFrame::SetCommandChecked(int command, bool checked) {
    if (QAction* action = CommandAction(command)) action->setChecked(checked);
}

// The command number is also the id of the string shown as status tip, so a new command needs a
// string under the same number. The frame, not the menu, is the action's parent, since the control
// bar may show it too. Its icon is kept out of the menu because BuildControlBar later puts the
// button picture on the same action.
QAction* MainFrame::AddCommand(QMenu* menu, const char* text, int command) {
    auto* action = new QAction(ui::Text(text), this);
    action->setStatusTip(resources::LoadString(command));
    action->setIconVisibleInMenu(false);
    router_->Bind(action, command);
    menu->addAction(action);
    return action;
}

void MainFrame::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);

    QMenu* file = bar->addMenu(ui::Text("&File"));
    AddCommand(file, "&Open...", cm::Open);
    AddCommand(file, "&Get Mail...", cm::GetMail);
    AddCommand(file, "Sen&d Replies...", cm::SendReplies);
    AddCommand(file, "&Bulletins...", cm::Bulletins);
    file->addSeparator();
    AddCommand(file, "Save Message &As...", cm::SaveMessageAs);
    AddCommand(file, "&Print...", cm::Print);
    AddCommand(file, "P&rinter Setup...", cm::PrinterSetup);
    recentSeparator_ = file->addSeparator();
    // The items start without text and stay for the life of the frame; ShowRecentPackets only
    // renames, shows or hides them. Their order in recentItems_ must follow the command numbers,
    // because the position in that list selects the packet shown.
    for (int command : {cm::RecentPacket1, cm::RecentPacket2, cm::RecentPacket3, cm::RecentPacket4, cm::RecentPacket5}) {
        recentItems_ << AddCommand(file, "", command);
    }
    file->addSeparator();
    AddCommand(file, "E&xit", cm::Exit);
    ShowRecentPackets();

    QMenu* messages = bar->addMenu(ui::Text("&Messages"));
    AddCommand(messages, "&Next Message", cm::NextMessage);
    AddCommand(messages, "&Previous Message", cm::PreviousMessage);
    AddCommand(messages, "Next &Unread", cm::NextUnread);
    AddCommand(messages, "Next in T&hread", cm::NextInThread);
    AddCommand(messages, "Pre&vious in Thread", cm::PreviousInThread);
    AddCommand(messages, "&Original Message", cm::OriginalMessage);
    AddCommand(messages, "&Whole Thread", cm::WholeThread);
    messages->addSeparator();
    AddCommand(messages, "&Enter Message...", cm::EnterMessage);
    AddCommand(messages, "&Reply...", cm::Reply);
    AddCommand(messages, "Reply &by Netmail...", cm::ReplyByNetmail);
    QMenu* votes = messages->addMenu(ui::Text("Votes and Po&lls"));
    AddCommand(votes, "Vote &Up", cm::VoteUp);
    AddCommand(votes, "Vote &Down", cm::VoteDown);
    AddCommand(votes, "&Answer Poll...", cm::AnswerPoll);
    QMenu* areaChanges = messages->addMenu(ui::Text("Area &Changes"));
    AddCommand(areaChanges, "&Subscribe", cm::SubscribeArea);
    AddCommand(areaChanges, "&Drop", cm::DropArea);
    AddCommand(areaChanges, "&Reset...", cm::ResetArea);
    messages->addSeparator();
    AddCommand(messages, "F&ind...", cm::Find);
    AddCommand(messages, "Find Ne&xt", cm::FindNext)->setShortcut(QKeySequence(Qt::Key_F3));
    AddCommand(messages, "&Mark Area Read", cm::MarkAreaRead);
    AddCommand(messages, "St&ar Message", cm::StarMessage);
    AddCommand(messages, "Starre&d Messages...", cm::StarredMessages);
    QAction* threads = AddCommand(messages, "Show &Threads", cm::ShowThreads);
    threads->setCheckable(true);
    // Only the value 1 counts as on here, while the toggles of the Options menu take any value but
    // 0.
    threads->setChecked(settings::Read(settings::ShowThreads) == 1);
    messages->addSeparator();
    QMenu* sortBy = messages->addMenu(ui::Text("&Sort By"));
    // The check marks are set by the sort commands alone.
    for (auto [text, command] : {std::pair{"&Number", cm::SortByNumber}, std::pair{"&From", cm::SortByFrom},
                                 std::pair{"&To", cm::SortByTo}, std::pair{"&Subject", cm::SortBySubject},
                                 std::pair{"&Date", cm::SortByDate}}) {
        QAction* item = AddCommand(sortBy, text, command);
        item->setCheckable(true);
        // The list starts sorted by number. The items form no exclusive QActionGroup, so checking
        // one does not clear the others; SetCommandChecked can set and clear each mark.
        item->setChecked(command == cm::SortByNumber);
    }

    QMenu* options = bar->addMenu(ui::Text("&Options"));
    AddCommand(options, "F&ont...", cm::Font);
    // The check marks follow the settings; the commands move them.
    for (const app::SettingToggle& toggle : app::kSettingToggles) {
        QAction* item = AddCommand(options, toggle.text, toggle.command);
        item->setCheckable(true);
        item->setChecked(settings::Read(*toggle.key) != 0);
    }
    options->addSeparator();
    AddCommand(options, "E-Mail &Addresses...", cm::EmailAddresses);
    AddCommand(options, "&Tag Lines...", cm::TagLines);
    AddCommand(options, "&Directories...", cm::Directories);
    AddCommand(options, "&File Locations...", cm::FileLocations);
    AddCommand(options, "&Editor...", cm::Editor);
    AddCommand(options, "&Boards...", cm::Boards);
    AddCommand(options, "Fi&lters...", cm::Filters);

    windowMenu_ = bar->addMenu(ui::Text("&Window"));
    AddCommand(windowMenu_, "&Cascade", cm::CascadeChildren);
    AddCommand(windowMenu_, "&Tile", cm::TileChildren);
    AddCommand(windowMenu_, "Tile &Horizontal", cm::TileChildrenHorizontal);
    AddCommand(windowMenu_, "Arrange &Icons", cm::ArrangeIcons);
    // The list of children is rebuilt just before the menu opens, so nothing has to keep it up to
    // date while children come, go or change their titles.
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainFrame::FillWindowMenu);

    bar->addSeparator();  // the menus after it stand at the right end
    QMenu* help = bar->addMenu(ui::Text("&Help"));
    AddCommand(help, "&Contents", cm::HelpContents);
    AddCommand(help, "Using &Help", cm::HelpUsing);
    help->addSeparator();
    AddCommand(help, "&About...", cm::About);

    // Submenus are listed beside the top-level menus; a menu added above has to be added here as
    // well for the router to watch it.
    for (QMenu* menu : {file, messages, votes, areaChanges, sortBy, options, windowMenu_, help}) router_->WatchMenu(menu);
    SetShortcuts();
}

// Looks the actions up by command, so it has to run after the menus are built. setShortcuts()
// replaces an action's whole list: a command in this table loses a key given to it earlier, while
// Find Next, which is not in it, keeps F3. A standard key such as QKeySequence::Open stands here
// for the platform's first binding only.
void MainFrame::SetShortcuts() {
    // The keys of today's desktop programs; the arrows as the peer readers
    // step through messages. A disabled command lets its key through.
    const std::pair<int, QList<QKeySequence>> keys[] = {
        {cm::Open, {QKeySequence::Open}},
        {cm::Print, {QKeySequence::Print}},
        {cm::Exit, {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        {cm::Reply, {QKeySequence(Qt::CTRL | Qt::Key_R)}},
        {cm::EnterMessage, {QKeySequence::New}},
        {cm::NextMessage, {QKeySequence(Qt::CTRL | Qt::Key_Right), QKeySequence(Qt::Key_N)}},
        {cm::PreviousMessage, {QKeySequence(Qt::CTRL | Qt::Key_Left), QKeySequence(Qt::Key_P)}},
        {cm::Find, {QKeySequence::Find}},
        {cm::HelpContents, {QKeySequence::HelpContents}},
    };
    for (const auto& [command, sequences] : keys) {
        if (QAction* action = CommandAction(command)) action->setShortcuts(sequences);
    }
}

void MainFrame::BuildControlBar() {
    controlBar_ = new QToolBar(ui::Text("Control Bar"), this);
    controlBar_->setMovable(false);
    controlBar_->setFloatable(false);
    // The icons take the style's tool-bar size (the bar follows it when the style changes).
    controlBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto* noToolTips = new NoToolTips(this);
    // 0 stands for a separator.
    const int gadgets[] = {cm::Exit,       0, cm::Open,  cm::GetMail, 0, cm::PreviousMessage, cm::NextMessage, cm::Print, 0,
                           cm::EnterMessage, cm::Reply, cm::EmailAddresses, cm::TagLines, 0, cm::HelpContents};
    for (int command : gadgets) {
        if (command == 0) {
            controlBar_->addSeparator();
            continue;
        }
        // Each command in the list must already have its action from BuildMenu, since the result
        // is used directly.
        QAction* action = CommandAction(command);
        action->setIcon(resources::ButtonPicture(command));
        controlBar_->addAction(action);
        // Tool tip events go to the button that the bar made for the action, not to the action, so
        // the filter sits on the button.
        if (QWidget* button = controlBar_->widgetForAction(action)) button->installEventFilter(noToolTips);
    }
    addToolBar(Qt::TopToolBarArea, controlBar_);
    // The button that shows the gadgets a narrow frame cannot hold.
    if (auto* more = controlBar_->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(ui::Text("More Buttons"));
    }
}

// Item i shows packet i, and items past the end of the list are hidden. With two packets the first
// two items become "&1 ..." and "&2 ...", and the other three disappear; the separator goes only
// when there is no packet at all.
void MainFrame::ShowRecentPackets() {
    const std::vector<std::string> packets = recent::Packets();
    for (qsizetype i = 0; i < recentItems_.size(); ++i) {
        QAction* item = recentItems_[i];
        const bool shown = static_cast<std::size_t>(i) < packets.size();
        item->setVisible(shown);
        if (!shown) continue;
        // "&" in a path would otherwise be read as a mnemonic.
        QString path = QString::fromStdString(packets[static_cast<std::size_t>(i)]);
        // The path is put in last, so a "%1" inside a file name is not taken for a place marker.
        // For the first packet, "a&b.qwk" becomes "&1 a&&b.qwk".
        item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(path.replace(QLatin1Char('&'), QLatin1String("&&"))));
    }
    recentSeparator_->setVisible(!packets.empty());
}

// Goes by the file name's ending alone and does not look at the file. Enter, move and drop all ask
// this one function, so the cursor promises exactly what the drop will take.
QString MainFrame::DroppedPacket(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (path.endsWith(QLatin1String(".qwk"), Qt::CaseInsensitive)) return path;
    }
    return {};
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPacket(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedPacket(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    const QString path = DroppedPacket(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // Opening runs dialogs of its own: not inside the drag and drop's loop.
    QMetaObject::invokeMethod(
        this, [this, path] { app_.OpenPacket(path.toStdString()); }, Qt::QueuedConnection);
}

// windowList_ holds just what the last call added, separator included, so the four fixed commands
// above it survive the clearing.
void MainFrame::FillWindowMenu() {
    for (QAction* action : windowList_) {
        windowMenu_->removeAction(action);
        delete action;
    }
    windowList_.clear();
    const QList<QMdiSubWindow*> children = client_->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty()) return;
    windowList_ << windowMenu_->addSeparator();
    int number = 1;
    for (QMdiSubWindow* child : children) {
        // Only the first nine children get a digit as mnemonic; the tenth and later ones show
        // their title alone.
        const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(child->windowTitle())
                                         : child->windowTitle();
        QAction* item = windowMenu_->addAction(text);
        item->setCheckable(true);
        item->setChecked(child == client_->activeSubWindow());
        // The captured child pointer serves this opening of the menu; the next one replaces the
        // item with one made from the children then present.
        connect(item, &QAction::triggered, client_, [client = client_, child] {
            if (child->isMinimized()) child->showNormal();
            client->setActiveSubWindow(child);
        });
        windowList_ << item;
        ++number;
    }
}

void MainFrame::SetPlacement(const QRect& placement) {
    move(placement.topLeft());
    resize(placement.size());
}

// The corner with the window system's border, the size without it: what
// move() and resize() take back, so that a placement saved and restored
// puts the frame where it was whatever border the window manager draws.
QRect MainFrame::Placement() const { return {frameGeometry().topLeft(), geometry().size()}; }

void MainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitBorderIntoScreen();
}

void MainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitBorderIntoScreen();
}

// The window system's border is known when the frame is shown or, under a
// window manager, once that has framed it (the frame then moves); a frame
// whose border then stands past the screen's available area is moved (and,
// when too large, cut) back into it, once.
void MainFrame::FitBorderIntoScreen() {
    // Returning here leaves bordersFitted_ false, so a frame first shown maximised is still
    // checked at a later move in its normal state.
    if (bordersFitted_ || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QWindow* window = windowHandle();
    // Null margins mean that no border is known yet; a later show or move event tries again.
    if (window == nullptr || window->frameMargins().isNull() || screen() == nullptr) return;
    // Set before move() below, which raises moveEvent and so calls this method again. It is set
    // even when the frame already fits, so that a user who later drags the frame partly off the
    // screen is left alone.
    bordersFitted_ = true;
    const QMargins border = window->frameMargins();
    const QRect available = screen()->availableGeometry();
    const QRect outer = frameGeometry();
    if (available.contains(outer)) return;
    // The border's share comes off first. On a screen area of 1920 by 1080 with borders of 8, 8, 8
    // and a title of 30, the inside may be at most 1904 by 1042, which makes the outer size
    // exactly 1920 by 1080.
    const QSize size = geometry().size().boundedTo(available.size().shrunkBy(border));
    const QSize outerSize = size.grownBy(border);
    // QRect::right() is left + width - 1, hence the + 1. An outer width of 816 at left 1500 on a
    // 1920-pixel area moves to 1919 + 1 - 816 = 1104. std::clamp needs its lower bound not above
    // the upper one, which holds because the size was cut first.
    const QPoint corner(std::clamp(outer.left(), available.left(), available.right() + 1 - outerSize.width()),
                        std::clamp(outer.top(), available.top(), available.bottom() + 1 - outerSize.height()));
    resize(size);
    move(corner);
}

// An ignored event makes QWidget::close() fail and the window stay, so CanClose decides for the
// title bar's button and for calls of close() alike.
void MainFrame::closeEvent(QCloseEvent* event) {
    if (app_.CanClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}
