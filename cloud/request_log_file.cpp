/*
 * Appends lines to a log file under one mutex; size is checked once, at the first append, so a
 * long run can grow past kRotateBytes.
 */
#include "cloud/request_log_file.h"

#include <QDebug>
#include <QFileInfo>

namespace pelorin::cloud {

RequestLogFile::RequestLogFile(QString path) : m_path(std::move(path)), m_file(m_path)
{
}

void RequestLogFile::open()
{
    // Set before the attempt: a failed open warns once, and later lines are dropped without a
    // retry.
    m_opened = true;
    if (QFileInfo(m_path).size() > kRotateBytes) {
        const QString previous = m_path + QStringLiteral(".1");
        // QFile::rename does not overwrite an existing target.
        QFile::remove(previous);
        QFile::rename(m_path, previous);
    }
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        qWarning().noquote() << QStringLiteral("pelorin-cloud: the request log cannot be written: ")
                + m_file.errorString();
}

void RequestLogFile::append(const QString& line)
{
    const std::lock_guard lock(m_mutex);
    if (!m_opened)
        open();
    if (!m_file.isOpen())
        return;
    m_file.write((line + QLatin1Char('\n')).toUtf8());
    m_file.flush();
}

} // namespace pelorin::cloud
