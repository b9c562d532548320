#pragma once

#include "app/core/errors.h"

#include <QString>
#include <utility>

namespace pelorin {

// A file that an operation needs is missing or unreadable. The path is for diagnostics and
// clean-up; the user sees only the message.
class FileSystemError : public AppError {
public:
    FileSystemError(QString message, QString path) : AppError(std::move(message)), m_path(std::move(path)) {}
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace pelorin
