#include "app/core/document_text.h"

#include "app/core/file_system_error.h"
#include "app/core/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pelorin {

namespace {

constexpr qsizetype kWriteBuffer = 1024 * 1024;
constexpr qsizetype kWindow = 4 * 1024 * 1024;

qsizetype documentTextPageSize()
{
#if defined(Q_OS_UNIX)
    static const qsizetype size = qsizetype(sysconf(_SC_PAGESIZE));
    return size;
#else
    return 4096;
#endif
}

FileSystemError documentTextFailure(const QString& path)
{
    return FileSystemError(QStringLiteral("Could not write a temporary file; nothing was changed"),
                           QStringLiteral("Δεν ήταν δυνατή η εγγραφή προσωρινού αρχείου· τίποτα δεν άλλαξε"), path);
}

// Where a file must have a name, one the program did not let go of (it was ended) stays in the
// folder; one left a day ago is no writer's any more.
void documentTextSweep(const QString& folder)
{
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    const QFileInfoList left = QDir(folder).entryInfoList({QStringLiteral("pelorin-text-*")},
                                                          QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : left) {
        if (file.lastModified().toUTC() < dayAgo)
            QFile::remove(file.absoluteFilePath());
    }
}

} // namespace

class DocumentTextFile {
public:
    QTemporaryFile file;
    const uchar* mapped = nullptr;
    qsizetype size = 0;
    qsizetype released = 0; // pages before this were let go

    void release(qsizetype offset)
    {
        if (offset < released)
            released = 0;
        const qsizetype page = documentTextPageSize();
        const qsizetype until = std::min(offset, size) / page * page;
        if (until <= released)
            return;
#if defined(Q_OS_UNIX)
        // A shared mapping never written through: the pages stay in the file and come back on a read.
        ::madvise(const_cast<uchar*>(mapped) + released, size_t(until - released), MADV_DONTNEED);
#endif
        released = until;
    }
};

DocumentText::DocumentText(QByteArray bytes) : m_bytes(std::move(bytes)), m_view(m_bytes)
{
}

DocumentText::DocumentText(std::shared_ptr<DocumentTextFile> file)
    : m_file(std::move(file)), m_view(reinterpret_cast<const char*>(m_file->mapped), m_file->size)
{
}

void DocumentText::passed(qsizetype offset) const
{
    if (m_file)
        m_file->release(offset);
}

void DocumentText::forEachPiece(const std::function<void(QByteArrayView)>& piece) const
{
    for (qsizetype at = 0; at < size(); at += kWindow) {
        piece(m_view.sliced(at, std::min(kWindow, size() - at)));
        passed(at + kWindow);
    }
}

bool DocumentText::contains(QByteArrayView needle) const
{
    if (!m_file)
        return m_view.contains(needle);
    // Windows overlap by the needle's length less one, so a match across their edge is seen.
    const qsizetype step = std::max(kWindow - needle.size() + 1, qsizetype(1));
    for (qsizetype at = 0;; at += step) {
        const qsizetype length = std::min(kWindow, size() - at);
        const bool found = m_view.sliced(at, length).contains(needle);
        passed(at + length);
        if (found)
            return true;
        if (at + length >= size())
            return false;
    }
}

DocumentTextWriter::DocumentTextWriter() : m_file(std::make_shared<DocumentTextFile>())
{
    m_folder = AppPaths::ensureFolder(AppPaths::workingFiles());
    documentTextSweep(m_folder);
    // Its name is never asked for: where the system can, the file then has none, and nothing is
    // left behind should the program end without letting it go.
    m_file->file.setFileTemplate(QDir(m_folder).filePath(QStringLiteral("pelorin-text-XXXXXX")));
    if (!m_file->file.open())
        throw documentTextFailure(m_folder);
    m_buffer.reserve(kWriteBuffer);
}

DocumentTextWriter::~DocumentTextWriter() = default;

void DocumentTextWriter::append(QByteArrayView bytes)
{
    if (!m_file)
        return;
    m_size += bytes.size();
    if (m_buffer.size() + bytes.size() > kWriteBuffer)
        flush();
    if (bytes.size() >= kWriteBuffer) {
        if (m_file->file.write(bytes.data(), bytes.size()) != bytes.size())
            throw documentTextFailure(m_folder);
        return;
    }
    m_buffer.append(bytes);
}

void DocumentTextWriter::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_file->file.write(m_buffer) != m_buffer.size())
        throw documentTextFailure(m_folder);
    m_buffer.resize(0);
}

DocumentText DocumentTextWriter::finish()
{
    if (!m_file)
        return DocumentText();
    flush();
    std::shared_ptr<DocumentTextFile> file = std::move(m_file);
    m_buffer = QByteArray();
    if (!file->file.flush())
        throw documentTextFailure(m_folder);
    // An empty file has nothing to map.
    if (m_size == 0)
        return DocumentText(QByteArray());
    file->size = qsizetype(m_size);
    file->mapped = file->file.map(0, m_size);
    if (!file->mapped)
        throw documentTextFailure(m_folder);
    return DocumentText(std::move(file));
}

} // namespace pelorin
