#pragma once
// SingleInstance: one running program per settings file. The first start
// listens on a local socket; a later start with a packet hands the packet's
// path to it and ends, and the running program opens it as File > Open
// would (once no modal dialog is up), its own window brought to the front.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `open` receives each packet path handed over.
    explicit SingleInstance(std::function<void(const QString&)> open, QObject* parent = nullptr);

    // The socket's path: per user and settings file, in $XDG_RUNTIME_DIR
    // (else the temporary directory).
    static QString SocketPath();
    // Hands `packet` (made absolute) to a running program; true when it took
    // it, false when none runs.
    static bool HandOver(const QString& packet);
    // Starts listening for later starts; false when the socket cannot be made.
    bool Listen();

private:
    void Receive();
    void OpenWhenFree(const QString& packet);

    std::function<void(const QString&)> open_;
    QLocalServer* server_;
};
