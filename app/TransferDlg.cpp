/*
 * Runs the given work on a worker thread while the dialog stays responsive on the GUI thread. The
 * worker leaves progress and the result in members under mutex_, and a timer calls Tick to display
 * them and close the dialog after the work ends. Cancelling only sets a flag that the work sees
 * through its options, so the dialog stays open until the work returns.
 */
#include "app/TransferDlg.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

TransferDlg::TransferDlg(QWidget* parent, const QString& caption, const QString& what,
                         transfer::TransferOptions options, Work work)
    : TCDialog(parent), options_(std::move(options)), work_(std::move(work)) {
    setWindowTitle(caption);
    OpenHelpOnF1(kHelpContext);
    auto* whatLabel = new QLabel(what);
    ui::SetControlId(whatLabel, kWhatId);
    progressText_ = new QLabel(ui::Text("Connecting..."));
    ui::SetControlId(progressText_, kProgressTextId);
    progressText_->setMinimumWidth(320);
    bar_ = new QProgressBar;
    ui::SetControlId(bar_, kBarId);
    // An empty range shows a busy bar until Tick learns a total.
    bar_->setRange(0, 0);
    cancelButton_ = new QPushButton(ui::Text("&Cancel"));
    ui::SetControlId(cancelButton_, kCancel);
    connect(cancelButton_, &QPushButton::clicked, this, &TransferDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(whatLabel);
    layout->addWidget(bar_);
    layout->addWidget(progressText_);
    layout->addWidget(cancelButton_, 0, Qt::AlignRight);

    options_.cancel = &cancel_;
    options_.progress = [this](const transfer::Progress& progress) {
        std::lock_guard<std::mutex> lock(mutex_);
        progress_ = progress;
    };
    // Called on the worker, which blocks until the GUI thread has answered; that is why the lambda
    // can capture locals by reference.
    options_.askHostKey = [this](const std::string& host, const std::string& key) {
        transfer::HostKeyAnswer answer = transfer::HostKeyAnswer::Reject;
        QMetaObject::invokeMethod(
            this, [&] { answer = AskHostKey(host, key); }, Qt::BlockingQueuedConnection);
        return answer;
    };
    timer_.setInterval(kTickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &TransferDlg::Tick);
}

// A joinable std::thread ends the program when destroyed, so the worker is told to stop and waited
// for.
TransferDlg::~TransferDlg() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void TransferDlg::SetupWindow() {
    worker_ = std::thread([this] {
        // The work runs without the lock, since its progress callback takes the same mutex.
        transfer::TransferResult result = work_(options_);
        std::lock_guard<std::mutex> lock(mutex_);
        result_ = std::move(result);
        // Set last, so that Tick finds result_ complete once it sees done_.
        done_ = true;
    });
    timer_.start();
}

void TransferDlg::Tick() {
    transfer::Progress progress;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        progress = progress_;
    }
    // After a cancel the text stays at "Cancelling...".
    if (!cancel_) {
        // The phase, and once bytes move, how many and how fast.
        QString text = QString::fromLatin1(transfer::PhaseText(progress.phase));
        if (progress.phase == transfer::Phase::Transferring && (progress.bytes > 0 || progress.bytesPerSecond > 0))
            text += QStringLiteral(": ") + QString::fromStdString(transfer::DescribeProgress(progress));
        else
            text += QStringLiteral("...");
        progressText_->setText(text);
    }
    // Scaled to thousandths: 3000 of 12000 bytes gives 250. An unknown total of 0 skips the
    // division and leaves the bar busy.
    if (progress.total > 0) {
        bar_->setRange(0, 1000);
        bar_->setValue(static_cast<int>(progress.bytes * 1000 / progress.total));
    }
    if (!done_ || finished_) return;
    worker_.join();
    finished_ = true;
    timer_.stop();
    // The result decides, not cancel_: work that succeeds despite a late cancel still ends with
    // kOk.
    done(result_.ok() ? kOk : kCancel);
}

void TransferDlg::reject() {
    // With no worker running there is nothing to wait for, so the dialog closes directly.
    if (finished_ || !worker_.joinable()) {
        TCDialog::reject();
        return;
    }
    cancel_ = true;
    cancelButton_->setEnabled(false);
    progressText_->setText(ui::Text("Cancelling..."));
}

transfer::HostKeyAnswer TransferDlg::AskHostKey(const std::string& host, const std::string& key) {
    const QString text = ui::Text(
                             "The host %1 is not in your known hosts yet. Its key's fingerprint is\n%2\n\n"
                             "Trust it and remember it in ~/.ssh/known_hosts?\n"
                             "No trusts it for this transfer only; Cancel stops.")
                             .arg(QString::fromStdString(host), QString::fromStdString(key));
    switch (ui::MessageBox(this, text, ui::Text("Unknown Host Key"), ui::Icon::Question, ui::Buttons::YesNoCancel)) {
        case ui::Answer::Yes: return transfer::HostKeyAnswer::AcceptAndRemember;
        case ui::Answer::No: return transfer::HostKeyAnswer::AcceptOnce;
        // Cancel, or any answer other than Yes and No, rejects the key.
        default: return transfer::HostKeyAnswer::Reject;
    }
}
