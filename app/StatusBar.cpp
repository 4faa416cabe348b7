/*
 * Two sunken panels at the right of the bar show the lock keys. A possible change reported by the
 * keyboard object starts a zero-length timer, whose timeout asks source_ for the state and
 * rewrites both labels. Replacing source_ refreshes them at once.
 */
#include "app/StatusBar.h"
#include "ui/Text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

namespace {

QLabel* MakeIndicator(QStatusBar* bar, const QString& text) {
    auto* label = new QLabel(bar);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    // Measured from the full text, so the panel keeps its width when RefreshIndicators empties the
    // label.
    label->setMinimumWidth(QFontMetrics(bar->font()).horizontalAdvance(text) + 12);
    bar->addPermanentWidget(label);
    return label;
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), keyboard_(new ui::KeyboardState(this)) {
    setSizeGripEnabled(true);
    caps_ = MakeIndicator(this, ui::Text("CAPS"));
    num_ = MakeIndicator(this, ui::Text("NUM"));
    source_ = [keyboard = keyboard_] { return keyboard->Current(); };

    // Several key events arrive together; ask once they are handled.
    auto* pending = new QTimer(this);
    // Starting a running timer restarts it, so a burst of changes ends in one refresh.
    pending->setSingleShot(true);
    pending->setInterval(0);
    connect(pending, &QTimer::timeout, this, &StatusBar::RefreshIndicators);
    connect(keyboard_, &ui::KeyboardState::MayHaveChanged, pending, qOverload<>(&QTimer::start));
    RefreshIndicators();
}

void StatusBar::SetLockSource(std::function<ui::LockKeys()> source) {
    source_ = std::move(source);
    RefreshIndicators();
}

void StatusBar::RefreshIndicators() {
    const ui::LockKeys keys = source_();
    caps_->setText(keys.caps ? ui::Text("CAPS") : QString());
    num_->setText(keys.num ? ui::Text("NUM") : QString());
}
