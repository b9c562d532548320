/*
 * Spools an upload of at most m_cap bytes into a temporary file that has no name once it is open.
 * append() gathers small pieces in m_held and writes them out through finish() when heldBytes is
 * reached. finish() must also follow the last append(), since read() refuses while anything is
 * still held.
 */
#include "cloud/upload_spool.h"

#include "app/core/errors.h"

#include <QByteArray>
#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace pelorin::cloud {

UploadSpool::UploadSpool(const QString& folder, size_t cap) : m_cap(cap)
{
    QByteArray name = QDir(folder).filePath(QStringLiteral(".upload-XXXXXX")).toLocal8Bit();
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw StateError(QStringLiteral("No room is left for the upload."));
    ::unlink(name.constData());
}

UploadSpool::~UploadSpool()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool UploadSpool::append(const char* data, size_t length)
{
    if (m_failed || m_tooLarge)
        return false;
    // Subtracting avoids an overflow in the sum; m_size never exceeds m_cap. With a cap of 100 and
    // 90 taken, 10 more fit and 11 do not.
    if (length > m_cap - size_t(m_size)) {
        m_tooLarge = true;
        return false;
    }
    m_size += qint64(length);
    m_held.append(data, length);
    return m_held.size() < heldBytes || finish();
}

bool UploadSpool::finish()
{
    for (size_t written = 0; !m_failed && written < m_held.size();) {
        // A write may take only part of the data, so the loop goes on from where it stopped.
        const ssize_t count = ::write(m_fd, m_held.data() + written, m_held.size() - written);
        if (count > 0)
            written += size_t(count);
        else if (count == 0 || errno != EINTR)
            m_failed = true;
    }
    m_held.clear();
    return !m_failed;
}

bool UploadSpool::read(qint64 offset, char* out, qint64 length) const
{
    if (offset < 0 || length < 0 || length > m_size - offset || !m_held.empty())
        return false;
    while (length > 0) {
        // pread leaves the descriptor's position alone, so reads do not disturb one another.
        const ssize_t count = ::pread(m_fd, out, size_t(length), offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        out += count;
        offset += count;
        length -= count;
    }
    return true;
}

ByteSource UploadSpool::source() const
{
    // The source refers to this spool, which must outlive it.
    return {m_size, [this](qint64 offset, char* out, qint64 length) { return read(offset, out, length); }};
}

} // namespace pelorin::cloud
