/*
 * Stateless builders of texts and errors: stamps and dates are taken from the shared Clock, and
 * error texts are put together from their parts.
 */
#include "app/finance/finance_support.h"

#include "app/core/clock.h"
#include "app/core/texts.h"

#include <QUuid>

namespace pelorin {

QString FinanceSupport::nowUtcText()
{
    return Clock::instance().nowUtc().toString(Qt::ISODateWithMs);
}

// Uses the local day, which can differ from the date in nowUtcText: at 00:30 in a UTC+2 zone the
// UTC stamp still has the day before.
QString FinanceSupport::todayLocalText()
{
    return Clock::instance().now().date().toString(Qt::ISODate);
}

QString FinanceSupport::newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

ArgumentError FinanceSupport::namedArgumentError(const QString& name, const SqlValue& value, const QString& message)
{
    QString text = QStringLiteral("Invalid argument (%1)").arg(name);
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    QString shown;
    // Null is written bare and text in quotes, so a null value stays distinct from the text
    // "null".
    if (value.isNull())
        shown = QStringLiteral("null");
    else if (value.isText())
        shown = QLatin1Char('"') + value.toText() + QLatin1Char('"');
    else
        shown = value.toText();
    return ArgumentError(text + QStringLiteral(": ") + shown);
}

QString FinanceSupport::exportFailedText(const std::exception& error, const QString& language)
{
    return pickText(language, "Αποτυχία εξαγωγής", "Export failed") + QStringLiteral(": ") + errorText(error, language);
}

} // namespace pelorin
