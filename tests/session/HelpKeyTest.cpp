// F1 in every window and dialog of the program opens the help window on that
// window's own page: each one reached as the user reaches it, the key
// pressed where the keyboard focus is, and the page the help window shows
// then checked by its title.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTextBrowser>
#include <QtTest/QtTest>
#include <gtest/gtest.h>
#include <map>

#include "EveryWindow.h"
#include "ui/HelpViewer.h"

namespace {

using namespace session_testing;
using Kind = ui::Request::Kind;

// The title of the page F1 shows in each window; the message boxes are the
// desktop's own and have none.
const std::map<QString, QString>& PageTitles() {
    static const std::map<QString, QString> titles = {
        {"Please Wait (loading)", "Please Wait"},
        {"Bulletins", "Bulletins"},
        {"Message Areas", "Message Areas"},
        {"Message List", "Message List"},
        {"Read Window", "Read Window"},
        {"Main Window", "Contents"},
        {"File Locations", "File Location and Names"},
        {"Directories", "Default Directories"},
        {"Tag Lines", "Tag Lines"},
        {"E-Mail Addresses", "E-Mail Addresses"},
        {"Add E-Mail Address", "Add E-Mail Address"},
        {"Editor", "External Editor"},
        {"Boards", "Boards"},
        {"About", "About Zyvqwk"},
        {"Find", "Find Messages"},
        {"Search Results", "Search Results"},
        {"Search Progress", "Find Messages"},
        {"Compose (reply)", "Compose Message"},
        {"Compose (new)", "Compose Message"},
        {"External Editor Wait", "External Editor"},
        {"Choose Board", "Choose a Board"},
        {"Password", "Password"},
        {"Transfer", "Transfer"},
        {"Help", "Using Help"},
        {"Please Wait (saving)", "Please Wait"},
    };
    return titles;
}

class HelpKeyTest : public EveryWindowTest {
protected:
    // Where the keyboard focus is in `open` once its window is active: the
    // window's own focus, or its first control that takes the focus. In the
    // main window, the frame itself: no window inside it has the focus.
    QWidget* FocusIn(const OpenWindow& open) const {
        QWidget* top = open.widget->window();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(top)) << open.name.toStdString();
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top)) << open.name.toStdString();
        if (open.widget == Frame()) {
            Frame()->setFocus();
            return Frame();
        }
        QWidget* focus = QApplication::focusWidget();
        const bool inside = focus != nullptr && (focus == open.widget || open.widget->isAncestorOf(focus));
        if (inside && !open.topLevel) return focus;
        if (!open.topLevel) {
            for (QWidget* child : open.widget->findChildren<QWidget*>()) {
                if (child->isVisible() && child->isEnabled() && child->focusPolicy() != Qt::NoFocus) {
                    focus = child;
                    break;
                }
            }
            if (focus == nullptr || !open.widget->isAncestorOf(focus)) focus = open.widget;
            focus->setFocus();
            return focus;
        }
        return focus != nullptr && top->isAncestorOf(focus) ? focus : top;
    }

    // The title of the page now in the help window, without the program's name.
    static QString ShownTitle() {
        ui::HelpViewer* viewer = ui::HelpViewer::Current();
        if (viewer == nullptr || !viewer->isVisible()) return {};
        const QUrl page = viewer->Browser()->source();
        if (!QFile::exists(":" + page.path())) return "missing page " + page.toString();
        return viewer->Browser()->documentTitle().remove(QStringLiteral("Zyvqwk Help: "));
    }
};

TEST_F(HelpKeyTest, F1InEveryWindowAndDialogOpensItsOwnPage) {
    std::map<QString, QString> shown;
    const QStringList seen = VisitEveryWindow([&](const OpenWindow& open) {
        if (open.name.startsWith("Message Box")) return;
        if (open.name == "Help") {
            // The help window answers F1 itself.
            QTest::keyClick(FocusIn(open), Qt::Key_F1);
            shown[open.name] = ShownTitle();
            return;
        }
        const std::size_t before = dialogs_.Of(Kind::Help).size();
        QTest::keyClick(FocusIn(open), Qt::Key_F1);
        const std::vector<ui::Request> help = dialogs_.Of(Kind::Help);
        if (help.size() != before + 1) {
            shown[open.name] = QString("%1 help requests").arg(help.size() - before);
            return;
        }
        // The request, as the program's dialog layer hands it to the help window.
        EXPECT_EQ(help.back().owner, open.widget) << open.name.toStdString();
        ui::HelpViewer::Request(help.back().help, help.back().context);
        shown[open.name] = ShownTitle();
        ui::HelpViewer::Request(ui::HelpCommand::Quit, 0);
    });
    ASSERT_EQ(seen, EveryWindowName());
    std::map<QString, QString> expected = PageTitles();
    EXPECT_EQ(shown, expected);
}

}  // namespace
