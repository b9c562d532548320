/*
 * Claims a data folder for one process by holding an flock on a file inside it for as long as the
 * object lives. The constructor creates the folder, opens the file and tries the lock without
 * waiting; if another process holds it, the port written by that holder's recordPort goes into the
 * error. The descriptor in m_fd carries the lock, so it stays open until the destructor.
 */
#include "cloud/data_folder_lock.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pelorin::cloud {

namespace {

// The port the holder wrote, or an empty text while it has not bound yet.
QString dataFolderLockHolderPort(int fd)
{
    char text[32] = {};
    const ssize_t read = pread(fd, text, sizeof text - 1, 0);
    if (read <= 0)
        return {};
    bool ok = false;
    // The newline that recordPort adds is trimmed, so "8080\n" gives 8080. Text that is no number,
    // or a number below 1, counts as no port.
    const int port = QByteArray(text, int(read)).trimmed().toInt(&ok);
    return ok && port > 0 ? QString::number(port) : QString();
}

} // namespace

DataFolderLock::DataFolderLock(const QString& dataDir)
{
    const QString folder = QDir(dataDir).absolutePath();
    if (!QDir().mkpath(folder))
        throw StateError(QStringLiteral("The data folder %1 cannot be created.").arg(folder));
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(fileName()));
    // There is no O_TRUNC, because the file may hold the port of a running holder. O_CLOEXEC keeps
    // the descriptor out of executed programs, where a copy would keep the lock after this process
    // ends.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw StateError(QStringLiteral("The data folder's lock %1 cannot be opened: %2")
                             .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno))));
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    // Saved at once, since the pread and close that follow may overwrite errno.
    const int failure = errno;
    const QString port = failure == EWOULDBLOCK ? dataFolderLockHolderPort(m_fd) : QString();
    ::close(m_fd);
    // A constructor that throws runs no destructor, so the descriptor had to be closed by hand
    // above, after the port was read through it.
    m_fd = -1;
    if (failure != EWOULDBLOCK)
        throw StateError(QStringLiteral("The data folder's lock %1 cannot be taken: %2")
                             .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(failure))));
    const QString holder = port.isEmpty() ? QStringLiteral("another pelorin-cloud")
                                          : QStringLiteral("another pelorin-cloud (port %1)").arg(port);
    throw AppError(QStringLiteral("The data folder %1 is in use by %2. Join that one, stop it, or give this one "
                                  "another --data-dir.")
                       .arg(folder, holder));
}

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void DataFolderLock::recordPort(int port)
{
    // The file is emptied before the write: "80\n" written over "50123\n" would otherwise leave
    // "80\n23\n", which does not parse as a port.
    const QByteArray text = QByteArray::number(port) + '\n';
    // The lock holds without it; a later start only cannot name the port.
    if (ftruncate(m_fd, 0) != 0 || pwrite(m_fd, text.constData(), size_t(text.size()), 0) != text.size())
        debugLine(QStringLiteral("pelorin-cloud: the lock file cannot name the port: ")
                  + QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace pelorin::cloud
