/*
 * Turns application failures into the sentence a user sees, in English or Greek. In Greek an
 * error's own wording wins, and the virtual sentence for its kind fills in when that wording is
 * empty. Other languages go through the virtual text(), where a subclass may add its prefix. The
 * free errorText() functions use dynamic_cast to tell this family from other exceptions.
 */
#include "app/core/errors.h"

namespace pelorin {

AppError::AppError(QString message) : m_message(std::move(message))
{
}

AppError::AppError(QString message, QString greekMessage)
    : m_message(std::move(message)), m_greekMessage(std::move(greekMessage))
{
}

QString AppError::text(const QString& language) const
{
    // The match is exact, so a code such as "el-GR" gets text() instead.
    if (language != QLatin1String("el"))
        return text();
    return m_greekMessage.isEmpty() ? greekKindText() : m_greekMessage;
}

QString AppError::greekKindText() const
{
    return QStringLiteral("Παρουσιάστηκε απρόσμενο σφάλμα.");
}

QString ArgumentError::greekKindText() const
{
    return QStringLiteral("Τα στοιχεία της ενέργειας δεν είναι έγκυρα.");
}

QString StateError::greekKindText() const
{
    return QStringLiteral("Η ενέργεια δεν είναι δυνατή αυτή τη στιγμή.");
}

QString UnsupportedError::greekKindText() const
{
    return QStringLiteral("Η ενέργεια δεν υποστηρίζεται.");
}

QString FormatError::greekKindText() const
{
    return QStringLiteral("Τα δεδομένα δεν έχουν την αναμενόμενη μορφή.");
}

QString TimeoutError::greekKindText() const
{
    return QStringLiteral("Η ενέργεια δεν ολοκληρώθηκε εγκαίρως. Δοκίμασε ξανά.");
}

QString AuthError::greekKindText() const
{
    return QStringLiteral("Η ταυτοποίηση απέτυχε. Συνδέσου ξανά.");
}

QString DatabaseError::greekKindText() const
{
    return QStringLiteral("Σφάλμα της βάσης δεδομένων αυτής της συσκευής.");
}

const char* AppError::what() const noexcept
{
    // The caller gets a bare pointer, so the bytes are kept in the error; they hold until the next
    // what() on it or its destruction.
    m_what = text().toUtf8();
    return m_what.constData();
}

QString errorText(const std::exception& error)
{
    if (auto* app = dynamic_cast<const AppError*>(&error))
        return app->text();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception& error, const QString& language)
{
    if (auto* app = dynamic_cast<const AppError*>(&error))
        return app->text(language);
    if (language == QLatin1String("el"))
        return QStringLiteral("Παρουσιάστηκε απρόσμενο σφάλμα.");
    return QString::fromUtf8(error.what());
}

} // namespace pelorin
