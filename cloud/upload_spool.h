#pragma once

#include "cloud/byte_reader.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <string>

namespace pelorin::cloud {

// A request body written to a file as it arrives, so that an upload is never held in memory.
// The file is made in the given folder (the store's, so it is on the store's disk) and removed at
// once, unnamed: it goes with the spool, or with the process however that ends. Use it from one
// thread at a time.
class UploadSpool {
public:
    // Throws StateError when the file cannot be made.
    UploadSpool(const QString& folder, size_t cap);
    ~UploadSpool();
    UploadSpool(const UploadSpool&) = delete;
    UploadSpool& operator=(const UploadSpool&) = delete;

    // False, keeping nothing more, when the data would take the body past the cap (tooLarge())
    // or the file could not take it.
    bool append(const char* data, size_t length);
    // Writes out what append() still holds; false when the file could not take it.
    bool finish();
    bool tooLarge() const { return m_tooLarge; }
    // The file could not take what was appended.
    bool failed() const { return m_failed; }
    qint64 size() const { return m_size; }
    // Copies length bytes from offset on into out, once finish() has been called; false when
    // they are not all there.
    bool read(qint64 offset, char* out, qint64 length) const;
    // The whole body, read from the file; the spool must outlive it.
    ByteSource source() const;

    // The largest piece append() holds before it writes.
    static constexpr size_t heldBytes = 256 * 1024;

private:
    int m_fd = -1;
    size_t m_cap;
    qint64 m_size = 0;
    bool m_tooLarge = false;
    bool m_failed = false;
    std::string m_held;
};

} // namespace pelorin::cloud
