#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace pelorin {

// The one error family of the application. `text()` is exactly what a screen shows the user;
// developer detail belongs in a diagnostic line, never in the text.
class AppError : public std::exception {
public:
    explicit AppError(QString message);
    // With the Greek wording of the same message, for screens shown in Greek.
    AppError(QString message, QString greekMessage);
    const QString& message() const { return m_message; }
    virtual QString text() const { return m_message; }
    // The text in the screen's language: the Greek wording when there is one and language is
    // "el" (without the English kind prefix), else text().
    QString text(const QString& language) const;
    const char* what() const noexcept override;

private:
    QString m_message;
    QString m_greekMessage;
    mutable QByteArray m_what;
};

// The caller's arguments are unusable.
class ArgumentError : public AppError {
public:
    using AppError::AppError;
};

// Stored data or the sign-in state forbid the operation.
class StateError : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("Bad state: ") + message(); }
};

class UnsupportedError : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("Unsupported operation: ") + message(); }
};

// Malformed data.
class FormatError : public AppError {
public:
    using AppError::AppError;
};

class TimeoutError : public AppError {
public:
    using AppError::AppError;
};

class AuthError : public AppError {
public:
    using AppError::AppError;
};

// A failure reported by SQLite; the text is SQLite's own message.
class DatabaseError : public AppError {
public:
    DatabaseError(QString message, int code) : AppError(std::move(message)), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// The text to show for any exception: an AppError's text, else what() of a standard one.
QString errorText(const std::exception& error);
// The same in the screen's language where the error has a Greek wording.
QString errorText(const std::exception& error, const QString& language);

} // namespace pelorin
