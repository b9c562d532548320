/*
 * Collects the paged account listing into one vector and turns single account records into the
 * flags and Greek texts the administrators see. The flags count only a JSON true, so a missing,
 * null or text value reads as false.
 */
#include "app/account/admin_account_list.h"

#include "app/core/errors.h"

#include <QHash>
#include <QSet>

namespace pelorin {

QCoro::Task<std::vector<JsonValue>> readAllAccounts(AccountPageReader readPage)
{
    std::vector<JsonValue> users;
    // Maps a uid to its index in users. Pages A, B and then B', C give A, B', C.
    QHash<QString, std::size_t> positions;
    QSet<QString> seenTokens;
    std::optional<QString> token;
    while (true) {
        const JsonValue page = co_await readPage(token);
        const JsonValue list = page.isObject() ? page.value(QStringLiteral("users")) : JsonValue();
        if (list.isArray()) {
            for (const JsonValue& user : list.items()) {
                if (!user.isObject())
                    throw FormatError(QStringLiteral("An account of the listing is not an object."));
                const JsonValue uidValue = user.value(QStringLiteral("uid"));
                // A uid that is not text is keyed by its JSON text, so such an account is still
                // listed.
                const QString uid = uidValue.isString() ? uidValue.toString() : QString::fromUtf8(uidValue.serialize());
                const auto known = positions.constFind(uid);
                if (known != positions.constEnd()) {
                    users[*known] = user;
                } else {
                    positions.insert(uid, users.size());
                    users.push_back(user);
                }
            }
        }
        const JsonValue next = page.isObject() ? page.value(QStringLiteral("nextPageToken")) : JsonValue();
        // With the tokens t1, t2, t1 the reading stops after three pages, because t1 is already in
        // seenTokens.
        if (!next.isString() || next.toString().isEmpty() || seenTokens.contains(next.toString()))
            break;
        seenTokens.insert(next.toString());
        token = next.toString();
    }
    co_return users;
}

bool isSuspendedAccount(const JsonValue& user)
{
    const JsonValue access = user.isObject() ? user.value(QStringLiteral("access")) : JsonValue();
    const JsonValue suspended = access.isObject() ? access.value(QStringLiteral("suspended")) : JsonValue();
    return suspended.isBool() && suspended.toBool();
}

bool isAdministratorAccount(const JsonValue& user)
{
    const JsonValue admin = user.isObject() ? user.value(QStringLiteral("isAdmin")) : JsonValue();
    return admin.isBool() && admin.toBool();
}

QString adminAuthDate(const JsonValue& value)
{
    if (!value.isString() || value.toString().isEmpty())
        return QString::fromUtf8("Δεν υπάρχει καταγραφή");
    const QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!moment.isValid())
        return QString::fromUtf8("Μη διαθέσιμο");
    // A time carrying a zone is converted first: 21:30Z shows as 00:30 of the next day at UTC+3.
    return moment.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString adminAccountStatus(const JsonValue& user)
{
    // Suspension is tested first, so a suspended administrator shows as suspended.
    if (isSuspendedAccount(user))
        return QString::fromUtf8("Αναστολή πρόσβασης");
    if (isAdministratorAccount(user))
        return QString::fromUtf8("Διαχειριστής");
    return QString::fromUtf8("Ενεργός λογαριασμός");
}

} // namespace pelorin
