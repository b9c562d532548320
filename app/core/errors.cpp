#include "app/core/errors.h"

namespace pelorin {

AppError::AppError(QString message) : m_message(std::move(message)) {}

AppError::AppError(QString message, QString greekMessage)
    : m_message(std::move(message)), m_greekMessage(std::move(greekMessage))
{
}

QString AppError::text(const QString& language) const
{
    return language == QLatin1String("el") && !m_greekMessage.isEmpty() ? m_greekMessage : text();
}

const char* AppError::what() const noexcept
{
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
    return QString::fromUtf8(error.what());
}

} // namespace pelorin
