#pragma once
// The whole program for the session tests: the application with the real
// packet session, its main window shown and active, "Please Wait" dialogs
// answered by running their ticks, and the browsing and composing windows
// reached the way the user reaches them.
#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

#include "SessionFixture.h"
#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "app/TQWKApp.h"
#include "browse/AreaListView.h"
#include "browse/TMsgAreaWindow.h"
#include "browse/ChildFrame.h"
#include "browse/MdiWindows.h"
#include "browse/MessageListView.h"
#include "browse/TMessagesWindow.h"
#include "browse/TReadWindow.h"
#include "session/PleaseWaitDlg.h"
#include "app/AppSessionHost.h"
#include "session/QwkSession.h"

namespace session_testing {

class AppSessionTest : public SessionFixture {
protected:
    void SetUp() override { SetUpApp(); }
    // A fresh application with the packet session, as the program starts.
    void SetUpApp() {
        qApp->setQuitOnLastWindowClosed(false);
        app_ = std::make_unique<TQWKApp>();
        app_->SetSession(MakeQwkSession(*app_));
    }
    void TearDown() override {
        // Whatever a test left open is let go without questions.
        dialogs_.dialogs.clear();
        dialogs_.dialogs.push_back(Drive());
        app_.reset();
    }
    // Builds and shows the main window, then opens the command-line packet.
    void Start() {
        app_->InitInstance();
        Frame()->activateWindow();  // the loading dialog had the activation
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    MainFrame* Frame() const { return app_->MainWindow(); }
    // The windows as the main frame's MDI client holds them.
    TMsgAreaWindow* AreaWindow() const { return FindWindow<TMsgAreaWindow>(Frame()->Client()); }
    QMdiSubWindow* AreaFrame() const { return AreaWindow() != nullptr ? ChildFrame(*AreaWindow()) : nullptr; }
    TReadWindow* ReadWindow() const { return TReadWindow::In(Frame()->Client()); }
    QMdiSubWindow* ReadFrame() const { return ReadWindow() != nullptr ? ChildFrame(*ReadWindow()) : nullptr; }
    QMdiSubWindow* ListFrame(int area) const {
        TMessagesWindow* list = TMessagesWindow::Of(Frame()->Client(), area);
        return list != nullptr ? ChildFrame(*list) : nullptr;
    }

    // Answers the next "Please Wait" dialog by running its ticks.
    std::function<void(QDialog&)> Drive() {
        return [this](QDialog& dialog) {
            if (auto* wait = dynamic_cast<PleaseWaitDlg*>(&dialog)) DriveTicks(*wait, app_->Packet());
        };
    }
    // Opens a packet, its sequences driven tick by tick.
    void Open(const fs::path& packet, int sequences = 1) {
        for (int i = 0; i < sequences; ++i) dialogs_.dialogs.push_back(Drive());
        app_->OpenPacket(packet.string());
    }
    void AddReplies(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(app_->Packet()->Replies().AddReply(0, false, 0, "JOHN DOE", "ALL", "Reply " + std::to_string(i), "Text"));
        }
    }
    QStringList RunDialogTitles() const {
        QStringList titles;
        for (const ui::Request& run : dialogs_.Of(Kind::RunDialog)) titles << run.dialogTitle;
        return titles;
    }
    QStringList AreaLines() const {
        QStringList lines;
        if (AreaWindow() == nullptr) return lines;
        const AreaListView& list = *AreaWindow()->AreaList;
        for (int row = 0; row < list.RowCount(); ++row) lines << list.LineText(row);
        return lines;
    }

    // Selects the area list's line with exactly this text, as a click does.
    void SelectAreaLine(const QString& line) const {
        ASSERT_NE(AreaWindow(), nullptr);
        AreaListView& list = *AreaWindow()->AreaList;
        int row = 0;
        while (row < list.RowCount() && list.LineText(row) != line) ++row;
        ASSERT_LT(row, list.RowCount()) << line.toStdString();
        list.SelectRow(row);
    }
    // Gives `widget` the keyboard focus and waits until it has it; its
    // window is activated first (a modal dialog may have had the activation).
    static void Focus(QWidget* widget) {
        widget->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
        widget->setFocus();
        ASSERT_TRUE(WaitFor([widget] { return QApplication::focusWidget() == widget; }));
    }
    // Whether the main frame's menu item of `command` is live now.
    bool Enabled(int command) const {
        Frame()->Router().UpdateActions();
        return Frame()->CommandAction(command)->isEnabled();
    }
    // Triggers the main frame's menu item of `command`, as the user does.
    void Trigger(int command) const {
        Frame()->Router().UpdateActions();
        ASSERT_TRUE(Frame()->CommandAction(command)->isEnabled()) << command;
        Frame()->CommandAction(command)->trigger();
    }

    std::unique_ptr<TQWKApp> app_;
};

}  // namespace session_testing
