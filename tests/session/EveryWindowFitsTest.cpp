// Every window and dialog at its default size on the screen the test runs on
// (ctest runs it on a 1280 x 800 screen, at scale 1 and with
// QT_SCALE_FACTOR=2): each lies on the screen, each window of the frame
// inside the MDI client, and each control inside its window, not cut by
// an edge.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "EveryWindow.h"
#include "app/MdiClientWindow.h"

namespace session_testing {
namespace {

QString Describe(const QWidget* w) {
    QString text = w->property("text").toString();
    if (text.isEmpty()) text = w->accessibleName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

QString Rect(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The controls a user reaches (buttons, combo boxes, edits, lists and text
// boxes), each inside `window`'s rectangle; what is cut, and by how much.
QStringList CutControls(QWidget* window) {
    QStringList cut;
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0) continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractScrollArea*>(w);
        if (!control) continue;
        // The parts of a control (a combo box's edit, a list's scroll bars) go with it.
        bool part = false;
        for (QWidget* up = w->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
            if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractScrollArea*>(up)) part = true;
        }
        if (part) continue;
        // The list and text boxes of the browsing windows stand one pixel past both side edges.
        const int past = qobject_cast<QAbstractScrollArea*>(w) ? 1 : 0;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.adjusted(-past, 0, past, 0).contains(r)) cut << Describe(w) + " at " + Rect(r) + " in " + Rect(inside);
    }
    return cut;
}

class EveryWindowFitsTest : public EveryWindowTest {};

TEST_F(EveryWindowFitsTest, EveryWindowLiesOnTheScreenWithEveryControlInView) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QStringList seen = VisitEveryWindow([&](const OpenWindow& open) {
        SCOPED_TRACE(open.name.toStdString());
        if (open.topLevel) {
            EXPECT_TRUE(screen.contains(open.widget->frameGeometry()))
                << Rect(open.widget->frameGeometry()).toStdString() << " on " << Rect(screen).toStdString();
        } else {
            auto* frame = qobject_cast<QMdiSubWindow*>(open.widget->parentWidget());
            ASSERT_NE(frame, nullptr);
            const QRect client = frame->mdiArea()->viewport()->rect();
            EXPECT_TRUE(client.contains(frame->geometry()))
                << Rect(frame->geometry()).toStdString() << " in " << Rect(client).toStdString();
        }
        EXPECT_EQ(CutControls(open.widget), QStringList());
    });
    EXPECT_EQ(seen, EveryWindowName());
}

}  // namespace
}  // namespace session_testing
