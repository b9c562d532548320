/*
 * Turns typed text into checked numbers and prices, and stored values into the texts that are
 * shown. Quantities are compared and printed only after roundQuantity, so the stock state, the low
 * stock count and the displayed figure agree on the same value. The parse functions answer refused
 * input with an empty optional, and no function here keeps state.
 */
#include "app/inventory/inventory_rules.h"

#include "app/core/json_value.h"
#include "app/core/money.h"

#include <cmath>

namespace pelorin {

double InventoryRules::asDouble(const SqlValue& value)
{
    return value.isNull() ? 0.0 : value.toReal();
}

double InventoryRules::roundQuantity(double value)
{
    // 0.1 + 0.2 gives 0.30000000000000004 and comes out as 0.3; this is what lets stockState test
    // for exactly 0.
    const double rounded = std::round(value * 1e6) / 1e6;
    // No negative zero in the table.
    return rounded == 0 ? 0.0 : rounded;
}

QString InventoryRules::quantityText(double value)
{
    value = roundQuantity(value);
    if (value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

StockState InventoryRules::stockState(double quantity, double minimum)
{
    const double q = roundQuantity(quantity);
    const double min = roundQuantity(minimum);
    // Tested first, so an empty item with a minimum of 2 is Out and not Low.
    if (q == 0)
        return StockState::Out;
    if (min > 0 && q <= min)
        return StockState::Low;
    return StockState::InStock;
}

bool InventoryRules::countsAsLow(double quantity, double minimum)
{
    const double min = roundQuantity(minimum);
    // Without a minimum nothing counts: 0 in stock with a minimum of 0 is Out in stockState, yet
    // not counted here.
    return min > 0 && roundQuantity(quantity) <= min;
}

std::optional<double> InventoryRules::parseNumber(const QString& text)
{
    QString typed = text.trimmed();
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = typed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> InventoryRules::parseStockAmount(const QString& text)
{
    const std::optional<double> value = parseNumber(text);
    if (!value || *value < 0 || *value >= kQuantityLimit)
        return std::nullopt;
    return roundQuantity(*value);
}

std::optional<double> InventoryRules::parseMovementAmount(const QString& text)
{
    const std::optional<double> value = parseNumber(text);
    if (!value || *value <= 0 || *value >= kQuantityLimit)
        return std::nullopt;
    // 0,0000004 passes the range test above but rounds to 0.
    const double rounded = roundQuantity(*value);
    // An amount that rounds to nothing would be a movement of 0.
    if (rounded <= 0)
        return std::nullopt;
    return rounded;
}

std::optional<SqlValue> InventoryRules::parsePriceCents(const QString& text)
{
    if (text.trimmed().isEmpty())
        return SqlValue();
    // The one rule every money field reads with, so "1,005" is 100 cents here as everywhere.
    const std::optional<Money> price = Money::parse(text);
    // Compared in whole cents as qint64, since the limit of 10,000,000,000 cents does not fit in
    // 32 bits.
    if (!price || price->cents() > qint64(kPriceLimitEuros) * 100)
        return std::nullopt;
    return SqlValue(price->cents());
}

QString InventoryRules::centsText(const SqlValue& cents)
{
    if (cents.isNull())
        return QString();
    const std::optional<Money> money = cents.isInteger() ? Money::fromCents(cents.toInt())
                                                         : Money::fromEuros(cents.toReal() / 100.0);
    return money ? money->plainText() : QString();
}

QString InventoryRules::minimumText(double minimum)
{
    // The bound keeps the cast within qint64; larger values take the general format below, as
    // fractions do.
    if (minimum == std::trunc(minimum) && std::abs(minimum) < 1e15)
        return QString::number(qint64(minimum)) + QStringLiteral(".0");
    return QString::number(minimum, 'g', 15);
}

QStringList InventoryRules::photos(const SqlValue& photosJson)
{
    const QString text = photosJson.isNull() ? QStringLiteral("[]") : photosJson.toText();
    QStringList photos;
    try {
        const JsonValue list = JsonValue::parse(text.toUtf8());
        if (!list.isArray())
            return photos;
        for (const JsonValue& item : list.items()) {
            if (photos.size() == kMaxPhotos)
                break;
            // Other elements are skipped without using up one of the five places.
            if (item.isString())
                photos << item.toString();
        }
    } catch (const std::exception&) {
        // A failure part way drops the texts already collected too.
        return {};
    }
    return photos;
}

QString InventoryRules::photosJson(const QStringList& photos)
{
    JsonValue list = JsonValue::array();
    for (const QString& photo : photos.mid(0, kMaxPhotos))
        list.append(photo);
    return QString::fromUtf8(list.serialize());
}

QString InventoryRules::movementNotes(bool added, const QString& supplier, const QString& unitPrice,
                                      const QString& notes)
{
    QStringList lines;
    if (added && !supplier.trimmed().isEmpty())
        lines << QStringLiteral("Supplier: ") + supplier.trimmed();
    if (added && !unitPrice.trimmed().isEmpty())
        lines << QStringLiteral("Unit price EUR: ") + unitPrice.trimmed();
    if (!notes.trimmed().isEmpty())
        lines << notes.trimmed();
    return lines.join(QLatin1Char('\n'));
}

QString InventoryRules::historyDate(const SqlValue& movementDate)
{
    const QString text = movementDate.isNull() ? QString() : movementDate.toText();
    // Cuts the time off a full timestamp; a shorter text stays whole.
    return text.size() >= 10 ? text.left(10) : text;
}

} // namespace pelorin
