#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace pelorin::cloud {

// Hands pieces of content in order to each; false when a piece could not be had or each refused it.
using DrivePieces = std::function<bool(const std::function<bool(const char* data, qint64 length)>& each)>;

// A file's content on its way into the store: bytes in memory, or pieces read as they are
// stored (from an upload's spool, decoded on the way when need be), so that a large upload is
// never held whole.
class DriveBytes {
public:
    // Content the caller holds, such as a seeded file's.
    DriveBytes(QByteArray bytes); // NOLINT(google-explicit-constructor): content in memory is content
    // Content of the given size that pieces gives.
    DriveBytes(qint64 size, DrivePieces pieces);

    qint64 size() const { return m_size; }
    // Hands the content in order to each; false when a piece could not be had, each refused one,
    // or the pieces did not come to size().
    bool eachPiece(const std::function<bool(const char* data, qint64 length)>& each) const;

private:
    QByteArray m_bytes;
    DrivePieces m_pieces;
    qint64 m_size = 0;
};

} // namespace pelorin::cloud
