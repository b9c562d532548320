/*
 * Turns catalogue and item rows into the required text and the counts that an antidote list shows.
 */
#include "app/medical_kit/antidote_rules.h"

namespace pelorin {

QString antidoteRequiredText(const Row& row)
{
    const QString longer = row.value(QStringLiteral("required_quantity_2_24h")).textOrNull().value_or(QString());
    const QString shorter = row.value(QStringLiteral("required_quantity_under_2h")).textOrNull().value_or(QString());
    // Null and empty texts count alike as not given. With "100" and no second text, the result is
    // required_quantity alone, not half a pair.
    if (!longer.isEmpty() && !shorter.isEmpty())
        return longer + QStringLiteral(" / ") + shorter;
    return QString::number(row.value(QStringLiteral("required_quantity")).toInt());
}

QHash<QString, qint64> antidoteCounts(const Rows& items)
{
    QHash<QString, qint64> counts;
    for (const Row& item : items) {
        const QString code = item.value(QStringLiteral("catalog_code")).textOrNull().value_or(QString());
        if (!code.isEmpty())
            counts.insert(code, item.value(QStringLiteral("quantity")).toInt());
    }
    return counts;
}

} // namespace pelorin
