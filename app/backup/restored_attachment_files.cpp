/*
 * Moves attachment bytes from restored records into files in two steps around the database commit.
 * stage comes before the commit: it decodes a record's bytes into a staging folder and writes the
 * final path into the record. place comes after it and renames the staged files to those paths.
 * m_staging links the steps: while it is set the destructor removes the folder, and place clears
 * it, so an object dropped without place takes its staged files with it.
 */
#include "app/backup/restored_attachment_files.h"

#include "app/core/file_system_error.h"
#include "app/backup/staged_attachment_sweep.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace pelorin {

namespace {

QString restoredAttachmentText(const JsonValue& row, const QString& key)
{
    const JsonValue* value = row.find(key);
    if (!value || value->isNull())
        return {};
    return value->isString() ? value->toString() : QString::fromUtf8(value->serialize());
}

// The attachment file's extension: the name's own when it is short and plain, else by type.
QString restoredAttachmentExtension(const JsonValue& record)
{
    static const QRegularExpression plain(QStringLiteral("^\\.[a-z0-9]{1,8}$"));
    const QString name = restoredAttachmentText(record, QStringLiteral("attachment_name"));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Scan.PDF gives .pdf and a.tar.gz gives .gz; a name ending in ".final copy" fails the pattern
    // on its space and takes the extension of its type.
    if (dot >= 0) {
        const QString extension = name.mid(dot).toLower();
        if (plain.match(extension).hasMatch())
            return extension;
    }
    return restoredAttachmentText(record, QStringLiteral("attachment_type")) == QLatin1String("pdf")
        ? QStringLiteral(".pdf")
        : QStringLiteral(".jpg");
}

} // namespace

// One stamp serves the whole restore, in milliseconds times 1000. The position keeps the names
// apart, so two records must not share one.
RestoredAttachmentFiles::RestoredAttachmentFiles() : m_micros(Clock::instance().nowUtc().toMSecsSinceEpoch() * 1000)
{
}

RestoredAttachmentFiles::~RestoredAttachmentFiles()
{
    if (!m_staging.isEmpty())
        StagedAttachmentSweep::removeStagingFolder(m_staging);
}

void RestoredAttachmentFiles::stage(JsonValue& record, qsizetype position)
{
    const QString key = record.contains(QStringLiteral("document_key"))
        ? restoredAttachmentText(record, QStringLiteral("document_key"))
        : QStringLiteral("unknown");
    const JsonValue* data = record.find(QStringLiteral("attachment_data"));
    const bool hasData = data && data->isString() && !data->toUtf8().isEmpty();
    // Tested before the return below, so a path without bytes is not mistaken for a record with no
    // attachment.
    if (!restoredAttachmentText(record, QStringLiteral("attachment_path")).trimmed().isEmpty() && !hasData)
        throw StateError(QStringLiteral("Restore blocked: missing attachment bytes for ") + key,
                         QStringLiteral("Η επαναφορά μπλοκαρίστηκε: λείπουν τα δεδομένα του συνημμένου ") + key);
    if (!data)
        return;
    if (!hasData)
        throw FormatError(QStringLiteral("Invalid attachment data for ") + key);
    const auto decoded = QByteArray::fromBase64Encoding(data->toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw FormatError(QStringLiteral("Invalid Base64 attachment data for ") + key);
    if (decoded.decoded.isEmpty())
        throw FormatError(QStringLiteral("Empty attachment for ") + key);
    // data points into the record and must not be used after this. An error from here on leaves
    // the record without its bytes.
    record.remove(QStringLiteral("attachment_data"));

    if (m_staging.isEmpty()) {
        m_folder = AppPaths::ensureFolder(QDir(AppPaths::documents()).filePath(QStringLiteral("documents")));
        m_staging = StagedAttachmentSweep::makeStagingFolder(m_folder, QStringLiteral("restore"));
    }
    const QString name
        = QStringLiteral("restored_%1_%2%3").arg(m_micros).arg(position).arg(restoredAttachmentExtension(record));
    const QString path = QDir(m_staging).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(decoded.decoded) != decoded.decoded.size() || !file.commit())
        throw FileSystemError(QStringLiteral("Could not write a restored attachment."),
                              QStringLiteral("Δεν ήταν δυνατή η εγγραφή ενός συνημμένου της επαναφοράς."), path);
    // Noted only after the file's commit, so staged is true only for a file that was written
    // whole.
    m_positions.insert(position);
    m_placements.emplace_back(path, QDir(m_folder).filePath(name));
    record.insert(QStringLiteral("attachment_path"), QStringLiteral("documents/") + name);
}

void RestoredAttachmentFiles::place()
{
    bool allPlaced = true;
    for (const auto& [stagedPath, finalPath] : m_placements) {
        QFile file(stagedPath);
        // QFile::rename does not overwrite, so a final name already taken is a failure too; the
        // loop still goes on with the rest.
        if (!file.rename(finalPath)) {
            allPlaced = false;
            debugLine(QStringLiteral("⚠️ Restored attachment left staged until the next start: ")
                      + file.errorString());
        }
    }
    if (allPlaced && !m_staging.isEmpty())
        StagedAttachmentSweep::removeStagingFolder(m_staging);
    // Cleared even when a file stayed behind; otherwise the destructor would remove it with the
    // folder.
    m_staging.clear();
}

} // namespace pelorin
