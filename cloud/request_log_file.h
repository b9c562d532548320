#pragma once

#include <QFile>
#include <QString>
#include <mutex>

namespace pelorin::cloud {

// The request lines of a long-lived stand-in, appended to a file in its data folder instead of
// flooding the terminal it was started from. The file is opened at the first line (the service
// has made the folder by then); one that has grown past kRotateBytes is kept as "<name>.1" and
// started afresh. Lines come from the server's worker threads.
class RequestLogFile {
public:
    static constexpr qint64 kRotateBytes = 4 * 1024 * 1024;
    static QString fileName() { return QStringLiteral("requests.log"); }

    explicit RequestLogFile(QString path);

    void append(const QString& line);

private:
    void open();

    const QString m_path;
    std::mutex m_mutex;
    QFile m_file;
    bool m_opened = false;
};

} // namespace pelorin::cloud
