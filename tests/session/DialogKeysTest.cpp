// The keyboard in every window and dialog: each button, check box, radio
// button, menu item and label of a control has a mnemonic, no two that are
// live together share one, and Tab walks each dialog and window in the
// order of its layout (rows top to bottom, within a row left to right).
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "EveryWindow.h"

namespace {

using namespace session_testing;

// The letter that Alt takes to the control, lower case; empty for none.
QString Mnemonic(const QString& text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    return key.isEmpty() ? QString() : key.toString().section(u'+', -1).toLower();
}

QString Describe(const QObject* object, const QString& text) {
    return QStringLiteral("%1 \"%2\"").arg(object->metaObject()->className(), text);
}

// The items of one menu and of its submenus: a text without a mnemonic or
// a mnemonic taken twice in one menu, each as "menu: item".
void CheckMenu(const QMenu* menu, const QString& path, QStringList& faults) {
    std::map<QString, QString> taken;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || action->text().isEmpty()) continue;
        const QString letter = Mnemonic(action->text());
        if (letter.isEmpty()) {
            faults << path + ": no mnemonic: " + action->text();
        } else if (auto [it, added] = taken.emplace(letter, action->text()); !added) {
            faults << path + ": " + action->text() + " and " + it->second + " share Alt+" + letter;
        }
        if (action->menu() != nullptr) CheckMenu(action->menu(), path + " > " + action->text(), faults);
    }
}

void LayoutOrder(QWidget* widget, QWidgetList& order);

// Whether `widget` is on screen in `window` (not in a window of its own).
bool Shown(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window->window()) && widget->window() == window->window();
}

// The mnemonics of the controls in `window` and of the menu bar whose
// titles compete with them: a control that lacks one, a label of a control
// without a buddy, two that share a letter; with `menus`, those of the
// menu bar's menus too.
QStringList MnemonicFaults(QWidget* window, const QMenuBar* menuBar, bool menus) {
    QStringList faults;
    std::map<QString, QString> taken;
    auto take = [&](const QObject* object, const QString& text) {
        const QString letter = Mnemonic(text);
        if (letter.isEmpty()) {
            faults << "no mnemonic: " + Describe(object, text);
        } else if (auto [it, added] = taken.emplace(letter, Describe(object, text)); !added) {
            faults << Describe(object, text) + " and " + it->second + " share Alt+" + letter;
        }
    };
    if (menuBar != nullptr) {
        for (const QAction* title : menuBar->actions()) {
            if (!title->isVisible() || title->text().isEmpty()) continue;
            take(menuBar, title->text());
            if (menus && title->menu() != nullptr) CheckMenu(title->menu(), QString(title->text()).remove(u'&'), faults);
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!Shown(button, window) || button->text().isEmpty()) continue;
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            // A tool bar's button shows no mnemonic: its command is in a
            // menu, or its action has a key of its own.
            const QAction* action = tool->defaultAction();
            if (action == nullptr) continue;  // a frame's own buttons
            const QObjectList users = action->associatedObjects();
            const bool inMenu = std::any_of(users.begin(), users.end(),
                                            [](const QObject* user) { return qobject_cast<const QMenu*>(user) != nullptr; });
            if (!inMenu && action->shortcut().isEmpty()) faults << "no key: " + Describe(tool, action->text());
            continue;
        }
        take(button, button->text());
    }
    // A label labels the control that follows it in the layout; a button
    // carries its own text.
    QWidgetList order;
    LayoutOrder(window, order);
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!Shown(label, window) || label->text().trimmed().isEmpty()) continue;
        const QString text = label->text().trimmed();
        const qsizetype at = order.indexOf(label);
        const QWidget* next = at >= 0 && at + 1 < order.size() ? order[at + 1] : nullptr;
        if (label->buddy() != nullptr) {
            take(label, text);
        } else if (next != nullptr && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
                   qobject_cast<const QAbstractButton*>(next) == nullptr) {
            faults << "labels " + Describe(next, {}) + " but has no buddy: " + Describe(label, text);
        }
    }
    // The title of a group labels the fields in it, unless labels inside
    // the group name them (buttons carry their own text).
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (!Shown(group, window) || group->title().isEmpty()) continue;
        const QWidgetList inside = group->findChildren<QWidget*>();
        const QList<QLabel*> labelsInside = group->findChildren<QLabel*>();
        const bool named = std::any_of(labelsInside.begin(), labelsInside.end(),
                                       [](const QLabel* label) { return label->buddy() != nullptr; });
        const bool labels = !named && std::any_of(inside.begin(), inside.end(), [&](const QWidget* w) {
            return Shown(w, window) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr &&
                   qobject_cast<const QAbstractButton*>(w) == nullptr;
        });
        if (labels || !Mnemonic(group->title()).isEmpty()) take(group, group->title());
    }
    return faults;
}

// The controls that Tab may stop at: those of the focus chain that are
// visible, enabled, take focus by Tab and stand in for no other.
QWidgetList TabChain(QWidget* window) {
    QWidgetList chain;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w->window() == window || window->isAncestorOf(w)) && w->isVisibleTo(window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr)
            chain << w;
    }
    return chain;
}

// The reading order of rectangles: rows top to bottom (a rectangle that
// starts above the bottom of the row's first one stands in that row),
// within a row left to right. The indexes of `rects` in that order.
std::vector<int> ReadingOrder(const std::vector<QRect>& rects) {
    std::vector<int> byTop(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) byTop[i] = static_cast<int>(i);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) { return rects[a].top() < rects[b].top(); });
    std::vector<int> order;
    for (std::size_t start = 0; start < byTop.size();) {
        const int rowBottom = rects[byTop[start]].top() + rects[byTop[start]].height();
        std::size_t end = start + 1;
        while (end < byTop.size() && rects[byTop[end]].top() < rowBottom) ++end;
        std::vector<int> row(byTop.begin() + static_cast<long>(start), byTop.begin() + static_cast<long>(end));
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) { return rects[a].left() < rects[b].left(); });
        order.insert(order.end(), row.begin(), row.end());
        start = end;
    }
    return order;
}

// Every widget under `widget` in the order of its layout: the items of each
// layout in reading order, a nested layout or a widget's own layout taken
// whole where it stands; children outside a layout in reading order.
void LayoutOrder(QWidget* widget, QWidgetList& order);

void LayoutItemsOrder(QLayout* layout, QWidgetList& order) {
    std::vector<QLayoutItem*> items;
    std::vector<QRect> rects;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() != nullptr && item->widget()->isHidden()) continue;
        if (item->widget() == nullptr && item->layout() == nullptr) continue;  // a spacer
        items.push_back(item);
        rects.push_back(item->geometry());
    }
    for (int index : ReadingOrder(rects)) {
        QLayoutItem* item = items[static_cast<std::size_t>(index)];
        if (item->layout() != nullptr) {
            LayoutItemsOrder(item->layout(), order);
        } else {
            order << item->widget();
            LayoutOrder(item->widget(), order);
        }
    }
}

void LayoutOrder(QWidget* widget, QWidgetList& order) {
    if (QLayout* layout = widget->layout()) LayoutItemsOrder(layout, order);
    // Children that no layout places (all of them, for a widget without one).
    std::vector<QWidget*> loose;
    std::vector<QRect> rects;
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || child->isHidden() || order.contains(child)) continue;
        loose.push_back(child);
        rects.push_back(child->geometry());
    }
    for (int index : ReadingOrder(rects)) {
        QWidget* child = loose[static_cast<std::size_t>(index)];
        order << child;
        LayoutOrder(child, order);
    }
}

// The controls that Tab reaches, pressed on the focus from `first` on,
// until it comes back to `first` or leaves `window` (at most `most` presses).
QWidgetList TabWalk(QWidget* window, QWidget* first, qsizetype most) {
    QWidgetList walked;
    window->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window->window())) return walked;
    first->setFocus(Qt::TabFocusReason);
    for (QWidget* focus = QApplication::focusWidget(); focus != nullptr && walked.size() < most;) {
        walked << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (focus == first || (focus != nullptr && !window->isAncestorOf(focus) && focus != window)) break;
    }
    return walked;
}

// The controls by name. Tab stops once in a group of radio buttons (the
// arrows move within it), so a group is one name, however many it holds.
QStringList Names(const QWidgetList& widgets) {
    QStringList names;
    for (const QWidget* w : widgets) {
        QString name;
        if (const auto* radio = qobject_cast<const QRadioButton*>(w); radio != nullptr && radio->autoExclusive()) {
            name = QStringLiteral("the radio buttons of %1").arg(reinterpret_cast<quintptr>(radio->parentWidget()));
        } else {
            QString text = w->accessibleName();
            if (text.isEmpty()) text = w->property("text").toString();
            name = Describe(w, text);
        }
        if (names.isEmpty() || names.back() != name) names << name;
    }
    return names;
}

class DialogKeysTest : public EveryWindowTest {};

TEST_F(DialogKeysTest, EveryControlHasAMnemonicOfItsOwnInItsWindow) {
    const QStringList seen = VisitEveryWindow([this](const OpenWindow& open) {
        // Alt and a letter in a window of the frame reach its controls and
        // the frame's menu titles alike.
        const QMenuBar* menuBar = open.topLevel ? open.widget->findChild<QMenuBar*>() : Frame()->menuBar();
        EXPECT_EQ(MnemonicFaults(open.widget, menuBar, open.topLevel), QStringList()) << open.name.toStdString();
    });
    EXPECT_EQ(seen, EveryWindowName());
}

TEST_F(DialogKeysTest, TabWalksEachDialogAndWindowInTheOrderOfItsLayout) {
    int walked = 0;
    const QStringList seen = VisitEveryWindow([&](const OpenWindow& open) {
        // The frame's Tab goes through the window that has the focus; the
        // help window's through the links of its page.
        if (open.widget == Frame() || open.name == "Help") return;
        ++walked;
        const QWidgetList chain = TabChain(open.widget);
        if (chain.isEmpty()) return;  // a "Please Wait" before its Cancel shows
        QWidgetList expected;
        LayoutOrder(open.widget, expected);
        expected.removeIf([&](QWidget* w) { return !chain.contains(w); });
        EXPECT_EQ(Names(TabWalk(open.widget, expected.front(), chain.size() + 1)), Names(expected))
            << open.name.toStdString();
    });
    EXPECT_EQ(seen, EveryWindowName());
    EXPECT_GT(walked, 25);
}

TEST_F(DialogKeysTest, AltAndTheLetterOfALabelOrGroupTakesTheFocusToItsField) {
    int fields = 0;
    const QStringList seen = VisitEveryWindow([&](const OpenWindow& open) {
        auto* dialog = qobject_cast<QDialog*>(open.widget);
        if (dialog == nullptr) return;
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog)) << open.name.toStdString();
        std::vector<std::pair<QString, const QWidget*>> targets;  // a mnemonic's text and where it leads
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->buddy() != nullptr && Shown(label, dialog) && label->buddy()->isEnabled())
                targets.emplace_back(label->text(), label->buddy());
        }
        for (const QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
            if (Shown(group, dialog) && !Mnemonic(group->title()).isEmpty()) targets.emplace_back(group->title(), group);
        }
        for (const auto& [text, target] : targets) {
            ++fields;
            QWidget* from = QApplication::focusWidget();
            ASSERT_NE(from, nullptr) << open.name.toStdString();
            QTest::keyClick(from, static_cast<char>(Mnemonic(text).front().toLatin1()), Qt::AltModifier);
            const QWidget* now = QApplication::focusWidget();
            EXPECT_TRUE(now != nullptr && (now == target || target->isAncestorOf(now) || now->focusProxy() == target ||
                                           target->focusProxy() == now))
                << open.name.toStdString() << ": " << text.toStdString() << " led to "
                << (now ? Names({const_cast<QWidget*>(now)}).join("").toStdString() : "nothing");
        }
    });
    EXPECT_EQ(seen, EveryWindowName());
    EXPECT_GT(fields, 20);
}

}  // namespace
