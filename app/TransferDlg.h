#pragma once
// TransferDlg: one transfer of a board (Get Mail or Send Replies) with its
// progress: the phase (connecting, securing the connection, logging in,
// transferring, acknowledging), the bytes so far and the speed, and a
// Cancel button. The
// transfer runs on a thread of its own, so the windows keep repainting; a
// tick ten times a second shows its progress and, once it has ended, ends
// the dialog. Cancel (and Escape) asks the transfer to stop; the dialog
// ends when it has.
#include <QTimer>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "ui/TCDialog.h"
#include "transfer/Transfer.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TransferDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kWhatId = 2050;
    static constexpr int kProgressTextId = 2051;
    static constexpr int kBarId = 2052;
    static constexpr int kTickMilliseconds = 100;
    static constexpr int kHelpContext = 28;

    using Work = std::function<transfer::TransferResult(const transfer::TransferOptions&)>;

    // `options` gives the password and the like; progress, cancel and the
    // host key question are the dialog's.
    TransferDlg(QWidget* parent, const QString& caption, const QString& what, transfer::TransferOptions options,
                Work work);
    ~TransferDlg() override;

    // Shows the progress; once the transfer has ended, ends the dialog.
    void Tick();
    void reject() override;

    bool Finished() const { return finished_; }
    const transfer::TransferResult& Result() const { return result_; }

protected:
    void SetupWindow() override;

private:
    transfer::HostKeyAnswer AskHostKey(const std::string& host, const std::string& key);

    transfer::TransferOptions options_;
    Work work_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    transfer::Progress progress_;  // guarded by mutex_
    transfer::TransferResult result_;
    bool finished_ = false;
    QTimer timer_;
    QLabel* progressText_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;
};
