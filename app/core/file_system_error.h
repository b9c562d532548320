#pragma once

#include "app/core/errors.h"

#include <QString>
#include <utility>

namespace pelorin {

// A file that an operation needs is missing or unreadable. The path is for diagnostics and
// clean-up; the user sees only the message.
class FileSystemError : public AppError {
public:
    FileSystemError(QString message, QString path) : AppError(std::move(message)), m_path(std::move(path)) { }
    FileSystemError(QString message, QString greekMessage, QString path)
        : AppError(std::move(message), std::move(greekMessage)), m_path(std::move(path))
    {
    }
    const QString& path() const { return m_path; }

protected:
    QString greekKindText() const override { return QStringLiteral("Δεν ήταν δυνατή η πρόσβαση σε ένα αρχείο."); }

private:
    QString m_path;
};

} // namespace pelorin
