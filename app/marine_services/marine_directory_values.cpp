/*
 * Readers for JSON answers, and a filter for addresses to open. The member readers give a default
 * for a missing member, but marineAnswerItems throws when the list itself is missing, so a
 * malformed answer is not taken for an empty list.
 */
#include "app/marine_services/marine_directory_values.h"

#include "app/core/errors.h"
#include "app/core/url_launcher.h"

namespace pelorin {

namespace {

// Takes the address by value, since the caller does not wait and its own copy may be gone. For the
// same reason exceptions end here: nobody awaits the task to receive them.
QCoro::Task<> openMarineUrl(QUrl url)
{
    try {
        QCoro::Task<bool> opening = UrlLauncher::openExternal(url);
        co_await std::move(opening);
    } catch (const std::exception&) {
        // Whether the desktop could open it is not the panel's to say.
    }
}

} // namespace

QString marineMemberText(const JsonValue& item, const QString& key)
{
    const JsonValue* member = item.find(key);
    if (!member || member->isNull())
        return {};
    if (member->isString())
        return member->toString();
    if (member->isBool())
        return member->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (member->isInteger())
        return QString::number(member->toInt());
    return QString::fromUtf8(member->serialize());
}

bool marineMemberIsTrue(const JsonValue& item, const QString& key)
{
    const JsonValue* member = item.find(key);
    // The type is tested before the value, so the text "true" and the number 1 both count as
    // false.
    return member && member->isBool() && member->toBool();
}

std::vector<JsonValue> marineAnswerItems(const JsonValue& answer)
{
    const JsonValue* items = answer.isObject() ? answer.find(QStringLiteral("items")) : nullptr;
    if (!items || !items->isArray())
        throw FormatError(QStringLiteral("The list answer holds no items."),
                          QStringLiteral("Η απάντηση της λίστας δεν έχει στοιχεία."));
    std::vector<JsonValue> out;
    for (const JsonValue& item : items->items()) {
        if (item.isObject())
            out.push_back(item);
    }
    return out;
}

std::optional<QUrl> openableMarineAddress(const QString& text, const QStringList& schemes)
{
    const QUrl url(text);
    // A bare host name parses as a valid relative URL without a scheme, so the empty scheme is
    // refused as well.
    if (!url.isValid() || url.scheme().isEmpty() || !schemes.contains(url.scheme().toLower()))
        return std::nullopt;
    return url;
}

void openMarineAddress(const QString& text, const QStringList& schemes)
{
    if (const std::optional<QUrl> url = openableMarineAddress(text, schemes))
        openMarineUrl(*url);
}

} // namespace pelorin
