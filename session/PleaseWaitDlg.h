#pragma once
// PleaseWaitDlg: the small "Please Wait" dialog that the two
// waiting sequences share: a caption, no buttons, no close box, and one
// static text (control 311) telling the current step. A one-second timer
// drives it; each tick calls EvTimer, where the work happens whole. The tick
// that follows the end of the awaited outside program comes at once rather
// than at the next whole second. When the wait has lasted 10 seconds a
// "Cancel" button appears, for an archiver that hangs: it ends the child,
// which then counts as failed (CancelChild).
#include <QElapsedTimer>
#include <QString>

#include "ui/TCDialog.h"

class QLabel;
class QPushButton;
class QSocketNotifier;
class QTimerEvent;

namespace platform {
class ChildProcess;
}

class PleaseWaitDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kStatusTextId = 311;
    static constexpr int kTickMilliseconds = 1000;
    static constexpr int kStatusLength = 100;
    static constexpr int kCancelAfterMilliseconds = 10'000;
    static constexpr int kCancelButtonId = 1400;
    static constexpr int kHelpContext = 30;

    explicit PleaseWaitDlg(QWidget* parent);
    // Stops a running timer.
    ~PleaseWaitDlg() override;

    // One tick of the timer.
    virtual void EvTimer() = 0;

    // The running timer's id; 0 when none runs.
    int TimerId() const { return TimerId_; }
    QString StatusString() const;
    // Set once the dialog has ended.
    bool Ended() const { return ended_; }

    void done(int result) override;

    // The Cancel button, hidden until the wait has lasted long enough.
    QPushButton* CancelButton() const { return cancel_; }
    // Run with each tick: shows the Cancel button once `waited` (ms since
    // the dialog was set up) reaches kCancelAfterMilliseconds.
    void NoteWaiting(qint64 waited);

protected:
    // Starts the one-second timer; false when none could be had.
    bool StartTimer();
    void StopTimer();
    // The next tick comes as soon as `child` ends, if a tick is awaited
    // then; later ticks keep the one-second rhythm. Null forgets the child.
    void TickWhenEnded(platform::ChildProcess* child);
    // Shows string `stringId` at once, also in the middle of a tick.
    void SetStatus(int stringId);
    // Ends the dialog as soon as its modal run is under way; for the set-up,
    // which runs while the dialog is being shown.
    void EndSoon(int result);

    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Cancel was pressed: end the running child; the sequence goes on as
    // after its failure.
    virtual void CancelChild() {}

private:
    void ChildEnded();

    QLabel* StatusText;
    QPushButton* cancel_;
    QElapsedTimer waiting_;
    QSocketNotifier* endNotifier_ = nullptr;
    int TimerId_ = 0;
    bool ended_ = false;
};
