#pragma once

#include "app/core/app_api.h"

#include <QString>
#include <QByteArray>
#include <exception>

namespace pelorin {

// The one error family of the application. `text()` is exactly what a screen shows the user;
// developer detail belongs in a diagnostic line, never in the text.
class PELORIN_APP_API AppError : public std::exception {
public:
    explicit AppError(QString message);
    // With the Greek wording of the same message, for screens shown in Greek.
    AppError(QString message, QString greekMessage);
    const QString& message() const { return m_message; }
    virtual QString text() const { return m_message; }
    // The text in the screen's language: for "el" the Greek wording (without the English kind
    // prefix), else the kind's Greek sentence; text() for any other language.
    QString text(const QString& language) const;
    const char* what() const noexcept override;

protected:
    // What a Greek screen shows for an error raised without a Greek wording: the kind of
    // failure in Greek rather than an English sentence inside a Greek page.
    virtual QString greekKindText() const;

private:
    QString m_message;
    QString m_greekMessage;
    mutable QByteArray m_what;
};

// The caller's arguments are unusable.
class ArgumentError : public AppError {
public:
    using AppError::AppError;

protected:
    QString greekKindText() const override;
};

// Stored data or the sign-in state forbid the operation.
class StateError : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("Bad state: ") + message(); }

protected:
    QString greekKindText() const override;
};

class UnsupportedError : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("Unsupported operation: ") + message(); }

protected:
    QString greekKindText() const override;
};

// Malformed data.
class FormatError : public AppError {
public:
    using AppError::AppError;

protected:
    QString greekKindText() const override;
};

class TimeoutError : public AppError {
public:
    using AppError::AppError;

protected:
    QString greekKindText() const override;
};

class AuthError : public AppError {
public:
    using AppError::AppError;

protected:
    QString greekKindText() const override;
};

// A failure reported by SQLite; the text is SQLite's own message.
class DatabaseError : public AppError {
public:
    DatabaseError(QString message, int code) : AppError(std::move(message)), m_code(code) { }
    int code() const { return m_code; }

protected:
    QString greekKindText() const override;

private:
    int m_code;
};

// The text to show for any exception: an AppError's text, else what() of a standard one.
QString errorText(const std::exception& error);
// The same in the screen's language (see AppError::text(language)); any other exception is
// an unexpected failure, told in Greek as such.
QString errorText(const std::exception& error, const QString& language);

} // namespace pelorin
