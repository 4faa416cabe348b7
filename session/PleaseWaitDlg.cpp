/*
 * Shows a small fixed-size waiting box and drives the work behind it by timer ticks. timerEvent
 * picks out its own timer, lets NoteWaiting compare the elapsed time with the Cancel limit and
 * then calls EvTimer of the derived class. TimerId_ and ended_ gate this path: once done() has
 * run, neither a late tick nor the end of a child starts more work.
 */
#include "session/PleaseWaitDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "platform/Process.h"
#include "ui/ControlId.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

PleaseWaitDlg::PleaseWaitDlg(QWidget* parent) : TCDialog(parent) {
    setWindowTitle(ui::Text("Please Wait"));
    OpenHelpOnF1(kHelpContext);
    // No system menu: a title bar and nothing to close it with.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    StatusText = new QLabel(ui::Text("Loading CONTROL.DAT file..."), this);
    ui::SetControlId(StatusText, kStatusTextId);
    StatusText->setAlignment(Qt::AlignCenter);
    StatusText->setMinimumWidth(StatusText->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(StatusText);
    cancel_ = new QPushButton(ui::Text("&Cancel"), this);
    ui::SetControlId(cancel_, kCancelButtonId);
    cancel_->setAutoDefault(false);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    // The room is kept, so the box does not change its size when it shows.
    QSizePolicy keep = cancel_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    cancel_->setSizePolicy(keep);
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (!ended_) CancelChild();
    });
    setFixedSize(sizeHint());
}

void PleaseWaitDlg::showEvent(QShowEvent* event) {
    // The clock starts with the first show and is not restarted by a later one.
    if (!waiting_.isValid()) waiting_.start();
    TCDialog::showEvent(event);
}

void PleaseWaitDlg::NoteWaiting(qint64 waited) {
    // isHidden asks about the button's own flag; isVisible would also be false while the whole
    // dialog is not on screen.
    if (!ended_ && waited >= kCancelAfterMilliseconds && cancel_->isHidden()) cancel_->show();
}

PleaseWaitDlg::~PleaseWaitDlg() { StopTimer(); }

QString PleaseWaitDlg::StatusString() const { return StatusText->text(); }

bool PleaseWaitDlg::StartTimer() {
    if (TimerId_ == 0) TimerId_ = startTimer(kTickMilliseconds);
    return TimerId_ != 0;
}

void PleaseWaitDlg::StopTimer() {
    if (TimerId_ != 0) killTimer(TimerId_);
    TimerId_ = 0;
}

void PleaseWaitDlg::TickWhenEnded(platform::ChildProcess* child) {
    // At most one notifier exists, so the old one goes first; with no child or a negative
    // descriptor the plain timer ticks remain.
    delete endNotifier_;
    endNotifier_ = nullptr;
    if (child == nullptr || child->EndDescriptor() < 0) return;
    endNotifier_ = new QSocketNotifier(child->EndDescriptor(), QSocketNotifier::Read, this);
    connect(endNotifier_, &QSocketNotifier::activated, this, &PleaseWaitDlg::ChildEnded);
}

void PleaseWaitDlg::ChildEnded() {
    // The descriptor stays readable: one end, one early tick.
    endNotifier_->setEnabled(false);
    // This slot runs from the notifier's own signal, so deleting it here directly would pull it
    // from under its caller.
    endNotifier_->deleteLater();
    endNotifier_ = nullptr;
    if (TimerId_ != 0 && !ended_) {
        // The tick takes the place of the timer's next one.
        StopTimer();
        // Restarted before EvTimer, so that a StopTimer or done() inside the tick has the last
        // word.
        StartTimer();
        EvTimer();
    }
}

void PleaseWaitDlg::SetStatus(int stringId) {
    StatusText->setText(resources::LoadString(stringId, kStatusLength));
    // The tick runs on without returning to the event loop.
    if (StatusText->isVisible()) StatusText->repaint();
}

void PleaseWaitDlg::EndSoon(int result) {
    QMetaObject::invokeMethod(this, [this, result] { done(result); }, Qt::QueuedConnection);
}

void PleaseWaitDlg::done(int result) {
    // Timer and flag are settled before the base class ends the dialog, so no tick reaches EvTimer
    // afterwards.
    StopTimer();
    ended_ = true;
    TCDialog::done(result);
}

void PleaseWaitDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == TimerId_ && !ended_) {
        if (waiting_.isValid()) NoteWaiting(waiting_.elapsed());
        EvTimer();
        return;
    }
    TCDialog::timerEvent(event);
}
