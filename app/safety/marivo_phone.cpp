/*
 * Brings typed phone numbers into one form by pattern and checks that form separately, so a
 * normalised result can still be refused.
 */
#include "app/safety/marivo_phone.h"

#include <QRegularExpression>

namespace pelorin {

QString normalizeMarivoPhone(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return {};
    // Unicode properties let \s match the no-break spaces of pasted numbers too.
    static const QRegularExpression separators(QStringLiteral("[\\s().\\-]"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression greekMobile(QStringLiteral("^69[0-9]{8}$"));
    QString phone = value.toString();
    phone.remove(separators);
    // "690 000-0000" becomes +306900000000; "0030 690 000 0000" misses this pattern and gets its
    // plus below.
    if (greekMobile.match(phone).hasMatch())
        return QStringLiteral("+30") + phone;
    if (phone.startsWith(QLatin1String("00")))
        return QLatin1Char('+') + phone.mid(2);
    return phone;
}

bool isMarivoPhone(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9]{8,15}$"));
    return pattern.match(text).hasMatch();
}

} // namespace pelorin
