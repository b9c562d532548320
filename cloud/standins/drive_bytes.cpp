/*
 * Lets a writer take content from memory or from a streaming source through one call, with the
 * size known before the first piece arrives.
 */
#include "cloud/standins/drive_bytes.h"

#include <utility>

namespace pelorin::cloud {

DriveBytes::DriveBytes(QByteArray bytes) : m_bytes(std::move(bytes)), m_size(m_bytes.size())
{
}

DriveBytes::DriveBytes(qint64 size, DrivePieces pieces) : m_pieces(std::move(pieces)), m_size(size)
{
}

bool DriveBytes::eachPiece(const std::function<bool(const char* data, qint64 length)>& each) const
{
    if (!m_pieces)
        return m_bytes.isEmpty() || each(m_bytes.constData(), m_bytes.size());
    qint64 given = 0;
    const bool whole = m_pieces([&](const char* data, qint64 length) {
        // Counted before each is called, so a writer that reserved m_size bytes is never handed
        // more.
        given += length;
        return given <= m_size && each(data, length);
    });
    return whole && given == m_size;
}

} // namespace pelorin::cloud
