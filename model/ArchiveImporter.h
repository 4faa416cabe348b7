#pragma once
// Files each packet the program opens into the archive, in the background:
// `zyvqwk-archive import --progress PACKET` runs as a child of its own once
// the packet's windows are shown, so the windows never wait for it. An
// import that the program ends (another packet queued behind it is still
// done; at exit it is stopped) leaves the archive as it was before that
// packet, and the next opening of the packet imports it.
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace model {

class PacketModel;

class ArchiveImporter : public QObject {
    Q_OBJECT
public:
    // `program`: the path of zyvqwk-archive. Imports only while `enabled`
    // answers true when a packet has opened.
    ArchiveImporter(PacketModel& model, QString program, std::function<bool()> enabled,
                    QObject* parent = nullptr);
    ~ArchiveImporter() override;

    bool IsRunning() const { return process_.state() != QProcess::NotRunning; }
    // Packets waiting behind the one being imported.
    const QStringList& Waiting() const { return waiting_; }

signals:
    // "Archiving MYBBS: 12000 of 100000 messages"
    void Progress(const QString& text);
    // "Archived MYBBS: 100 new, 3 known", or why it could not be.
    void Finished(const QString& text);

private:
    void Queue(const QString& packet);
    void StartNext();
    void ReadProgress();
    void Ended(int exitCode, QProcess::ExitStatus status);

    PacketModel& model_;
    QString program_;
    std::function<bool()> enabled_;
    QProcess process_;
    QString board_;
    QStringList waiting_;
    QByteArray pending_;  // standard error not yet read to a line's end
    QString failure_;     // the child's last line that was not progress
};

}  // namespace model
