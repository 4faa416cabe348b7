#include "session/BoardLock.h"
#include "ui/Text.h"

#include <QString>

BoardLock::BoardLock(const std::filesystem::path& path)
    : path_(path), file_(QString::fromStdString(path.string())) {
    // The lock lasts as long as the packet is open, however long that is:
    // only the death of its process makes it stale.
    file_.setStaleLockTime(0);
}

std::unique_ptr<BoardLock> BoardLock::Take(const std::filesystem::path& replyDirectory, std::string_view stem) {
    std::unique_ptr<BoardLock> lock(new BoardLock(replyDirectory / ("." + std::string(stem) + ".lock")));
    if (lock->file_.tryLock(0)) {
        lock->result_ = Result::Taken;
    } else if (lock->file_.error() == QLockFile::LockFailedError) {
        lock->result_ = Result::HeldElsewhere;
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock->file_.getLockInfo(&pid, &host, &application)) {
            const QString holder = host.isEmpty() ? ui::Text("process %1").arg(pid)
                                                  : ui::Text("process %1 on %2").arg(pid).arg(host);
            lock->holder_ = holder.toStdString();
        }
    }
    return lock;
}
