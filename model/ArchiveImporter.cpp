/*
 * Runs an outside program on packets as the model opens them, one child process at a time. The
 * model's Opened signal puts the packet's path in a queue; the child's standard error becomes
 * Progress texts, and its standard output and exit status make the Finished text. The queue moves
 * on when a child has ended or failed to start, so signals drive it from one packet to the next.
 */
#include "model/ArchiveImporter.h"

#include <QFileInfo>

#include "model/PacketModel.h"
#include "platform/Cp437.h"

namespace model {

ArchiveImporter::ArchiveImporter(PacketModel& model, QString program, std::function<bool()> enabled,
                                 QObject* parent)
    : QObject(parent), model_(model), program_(std::move(program)), enabled_(std::move(enabled)) {
    connect(&model_, &PacketModel::Opened, this, [this] {
        // Without the program (a test's own build) there is nothing to run.
        if (model_.Packet() == nullptr || !enabled_() || !QFileInfo(program_).isExecutable()) return;
        board_ = QString::fromStdString(platform::DecodeCp437(model_.Packet()->GetBbsId()));
        Queue(QString::fromStdString(model_.Packet()->GetPacketPath()));
    });
    connect(&process_, &QProcess::readyReadStandardError, this, &ArchiveImporter::ReadProgress);
    connect(&process_, &QProcess::finished, this, &ArchiveImporter::Ended);
    // A child that fails to start sends no finished signal, so the queue has to be moved on here.
    // A crash does end in finished and is left to Ended.
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            emit Finished(tr("The packet could not be archived: %1 did not start").arg(program_));
            StartNext();
        }
    });
}

ArchiveImporter::~ArchiveImporter() {
    waiting_.clear();
    if (IsRunning()) {
        // Waiting below can deliver finished, and Ended would then emit from an object being
        // destroyed.
        process_.disconnect(this);
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void ArchiveImporter::Queue(const QString& packet) {
    // The packet being imported is no longer in waiting_, so opening it again meanwhile queues it
    // once more.
    if (!waiting_.contains(packet)) waiting_.append(packet);
    if (!IsRunning()) StartNext();
}

void ArchiveImporter::StartNext() {
    if (waiting_.isEmpty() || IsRunning()) return;
    const QString packet = waiting_.takeFirst();
    process_.setProgram(program_);
    process_.setArguments({QStringLiteral("import"), QStringLiteral("--progress"), packet});
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.start();
}

void ArchiveImporter::ReadProgress() {
    pending_ += process_.readAllStandardError();
    const qsizetype end = pending_.lastIndexOf('\n');
    if (end < 0) return;
    // Only whole lines are decoded: a read that stops at "prog" leaves those four bytes in
    // pending_, and a UTF-8 character split between two reads stays intact.
    const QStringList lines = QString::fromUtf8(pending_.left(end)).split('\n', Qt::SkipEmptyParts);
    pending_.remove(0, end + 1);
    for (const QString& line : lines) {
        const QStringList parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == QLatin1String("progress")) {
            emit Progress(tr("Archiving %1: %2 of %3 messages").arg(board_, parts[1], parts[2]));
        } else {
            failure_ = line.trimmed();
        }
    }
}

void ArchiveImporter::Ended(int exitCode, QProcess::ExitStatus status) {
    // The added newline closes a last line the child left open, so its reason is still read and
    // pending_ is empty for the next child.
    pending_ += '\n';
    ReadProgress();
    // "BBSID: N new, M known"
    const QString out = QString::fromUtf8(process_.readAllStandardOutput()).trimmed();
    if (status == QProcess::NormalExit && exitCode == 0 && !out.isEmpty()) {
        emit Finished(tr("Archived %1").arg(out));
    } else {
        emit Finished(tr("The packet could not be archived: %1").arg(failure_.isEmpty() ? tr("the import ended early")
                                                                                         : failure_));
    }
    failure_.clear();
    StartNext();
}

}  // namespace model
