/*
 * Passes a packet path from a newly started program to the one already running, over a local
 * socket found through SocketPath. HandOver is the sending side: it writes one line and blocks
 * until the answer comes or a wait runs out. Listen and Receive are the other side: the line is
 * read and acknowledged, then OpenWhenFree holds the path back until no modal dialog is up and
 * calls open_.
 */
#include "session/SingleInstance.h"

#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include "platform/Profile.h"
#include "platform/Settings.h"

namespace {

constexpr int kHandOverMilliseconds = 3000;
constexpr int kRetryMilliseconds = 250;
constexpr char kAccepted[] = "OK\n";

}  // namespace

SingleInstance::SingleInstance(std::function<void(const QString&)> open, QObject* parent)
    : QObject(parent), open_(std::move(open)), server_(new QLocalServer(this)) {
    // Has to be set before listen(), which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Receive);
}

QString SingleInstance::SocketPath() {
    // Two programs with different settings files are different installations.
    const QByteArray settings = QString::fromStdString(platform::ProfilePath(settings::kIniFile).string()).toUtf8();
    // 16 hex digits of the hash keep the name short, as Unix limits the length of a socket path.
    const QString key = QString::fromLatin1(QCryptographicHash::hash(settings, QCryptographicHash::Sha1).toHex().left(16));
    QString directory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (directory.isEmpty() || !QDir::isAbsolutePath(directory)) directory = QDir::tempPath();
    return QStringLiteral("%1/zyvqwk-%2-%3.socket").arg(directory).arg(::getuid()).arg(key);
}

bool SingleInstance::HandOver(const QString& packet) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(kHandOverMilliseconds)) return false;
    // Made absolute because the running program may have another working directory.
    socket.write(QFileInfo(packet).absoluteFilePath().toUtf8() + '\n');
    if (!socket.waitForBytesWritten(kHandOverMilliseconds)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kHandOverMilliseconds)) return false;
    }
    // readLine() keeps the newline, so kAccepted contains it too.
    return socket.readLine() == kAccepted;
}

bool SingleInstance::Listen() {
    if (server_->listen(SocketPath())) return true;
    // A socket left by a program that died: nobody answers on it.
    QLocalSocket probe;
    probe.connectToServer(SocketPath());
    if (probe.waitForConnected(500)) return false;
    QLocalServer::removeServer(SocketPath());
    return server_->listen(SocketPath());
}

void SingleInstance::Receive() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            const QString packet = QString::fromUtf8(socket->readLine()).trimmed();
            // Answered before opening: a modal dialog may delay that beyond the sender's 3 second
            // wait.
            socket->write(kAccepted);
            socket->flush();
            socket->disconnectFromServer();
            if (!packet.isEmpty()) OpenWhenFree(packet);
        });
    }
}

void SingleInstance::OpenWhenFree(const QString& packet) {
    // A "Please Wait" or any other modal dialog finishes first.
    if (QApplication::activeModalWidget() != nullptr) {
        // With this as context, a pending retry is dropped when the object is destroyed.
        QTimer::singleShot(kRetryMilliseconds, this, [this, packet] { OpenWhenFree(packet); });
        return;
    }
    open_(packet);
}
