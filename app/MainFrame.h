#pragma once
// The main window: a frame with the main menu, the control bar along its top,
// the status bar along its bottom and the MDI client in between. Its commands
// go through its CommandRouter; closing it asks the application's CanClose.
#include <QMainWindow>

#include "ui/CommandRouter.h"
#include "ui/FrameServices.h"

class MdiClientWindow;
class QMenu;
class QMimeData;
class QToolBar;
class StatusBar;
class TQWKApp;

class MainFrame : public QMainWindow, public ui::FrameServices {
    Q_OBJECT
public:
    static const QString kCaption;

    explicit MainFrame(TQWKApp& app);
    ~MainFrame() override;

    MdiClientWindow* Client() const { return client_; }
    QToolBar* ControlBar() const { return controlBar_; }
    StatusBar* Status() const { return status_; }
    ui::CommandRouter& Router() { return *router_; }
    QMenu* WindowMenu() const { return windowMenu_; }
    // The action of a command of menu 1 (the same action drives its button).
    QAction* CommandAction(int command) const;

    QPrinter* SharedPrinter() const override;
    void ChooseListOrder(const packet::ListOrder& order) override;
    void SetCommandChecked(int command, bool checked) override;

    // The frame's place as the settings keep it, in screen pixels: the
    // top-left corner of its outer rectangle (the window system's border
    // included) and the size inside that border.
    void SetPlacement(const QRect& placement);
    QRect Placement() const;
    // Fills File's items of the recent packets from the settings.
    void ShowRecentPackets();
    // The first local *.qwk file (any case) among dropped URLs; empty when none.
    static QString DroppedPacket(const QMimeData* data);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // A packet file dropped on the frame opens as File > Open opens it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    QAction* AddCommand(QMenu* menu, const char* text, int command);
    void BuildMenu();
    void SetShortcuts();
    void BuildControlBar();
    void FillWindowMenu();
    void FitBorderIntoScreen();

    TQWKApp& app_;
    ui::CommandRouter* router_;
    MdiClientWindow* client_;
    QToolBar* controlBar_ = nullptr;
    StatusBar* status_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowList_;
    QList<QAction*> recentItems_;
    QAction* recentSeparator_ = nullptr;
    bool bordersFitted_ = false;
};
