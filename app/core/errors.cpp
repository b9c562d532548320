#include "app/core/errors.h"

namespace pelorin {

AppError::AppError(QString message) : m_message(std::move(message)) {}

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

} // namespace pelorin
