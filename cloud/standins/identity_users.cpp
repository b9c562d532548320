/*
 * Stores the users of the sign-in service in one table and the hashes of their refresh tokens in
 * another. A Google sign-in finds its user by the Google id or inserts one, and every read turns
 * rows into users through the same column list and conversion. The account methods reduce those
 * users to the records that the directory interface asks for. Steps that must hold together, a
 * sign-in or the use of a refresh token, run in a transaction; the rest are single statements. No
 * user is cached here, so a returned user is a snapshot that later setters do not change.
 */
#include "cloud/standins/identity_users.h"

#include "app/core/errors.h"
#include "cloud/id_token.h"
#include "cloud/standins/vendor_http.h"

#include <openssl/rand.h>

namespace pelorin::cloud {

namespace {

// 28 letters and digits, like the vendor's uids.
QString newIdentityUid()
{
    // Holds 62 characters, the number used as divisor below; change both together. A byte of 27
    // picks 'b'.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[28];
    // The array has no defined content until RAND_bytes reports 1. Throwing ends the sign-in
    // before a row with a bad uid is written.
    if (RAND_bytes(bytes, int(sizeof bytes)) != 1)
        throw StateError(QStringLiteral("No random bytes are available."));
    QString uid;
    for (const unsigned char byte : bytes)
        uid += QLatin1Char(alphabet[byte % 62]);
    return uid;
}

// Every column that identityUserFrom reads by name has to be listed here, as all the queries for
// whole users insert this text for %1.
constexpr const char* identityUserColumns
    = "uid, email, email_verified, google_sub, claims, disabled, created_ms, last_sign_in_ms, last_refresh_ms, photo_url";

// Null columns become the empty string or 0, the values that IdentityUser uses for "none" and
// "never".
IdentityUser identityUserFrom(const Row& row)
{
    IdentityUser user;
    user.uid = row["uid"].toText();
    user.email = row["email"].textOrNull().value_or(QString());
    user.emailVerified = row["email_verified"].toInt() != 0;
    user.googleSub = row["google_sub"].toText();
    // Parsing runs with exceptions off, so broken text gives a discarded value. That is not an
    // object, and the user is read with no claims instead of failing the whole query.
    user.claims = Json::parse(row["claims"].toText().toStdString(), nullptr, false);
    if (!user.claims.is_object())
        user.claims = Json::object();
    user.disabled = row["disabled"].toInt() != 0;
    user.createdMs = row["created_ms"].toInt();
    user.lastSignInMs = row["last_sign_in_ms"].intOrNull().value_or(0);
    user.lastRefreshMs = row["last_refresh_ms"].intOrNull().value_or(0);
    user.photoUrl = row["photo_url"].textOrNull().value_or(QString());
    return user;
}

} // namespace

// Needs a boolean true, the same test that sign-in uses before it grants the claim.
bool IdentityUser::isAdministrator() const
{
    const auto it = claims.find("pelorinAdmin");
    return it != claims.end() && it->is_boolean() && it->get<bool>();
}

// The values are matched by position, so their order must follow the fields of AccountRecord.
AccountRecord IdentityUser::account() const
{
    return AccountRecord{uid, email, isAdministrator(), disabled, createdMs, lastSignInMs, photoUrl};
}

IdentityUsers::IdentityUsers(CloudStore& store) : m_store(store)
{
}

// The Google id alone identifies the user; a changed e-mail updates the same row and keeps the
// uid. Lookup, write and re-read share one transaction, so the returned user is the one just
// written.
IdentityUsers::SignIn IdentityUsers::signInWithGoogle(const QString& googleSub, const QString& email, qint64 nowMs)
{
    if (googleSub.isEmpty())
        throw ArgumentError(QStringLiteral("A Google sign-in needs the account's id."));
    // COALESCE in the update skips only NULL. An empty string would pass as a value and wipe the
    // stored address.
    const SqlValue storedEmail = email.isEmpty() ? SqlValue() : SqlValue(email);
    return m_store.inTransaction([&](Database& db) {
        SignIn signIn;
        const SqlValue existing = db.scalar(QStringLiteral("SELECT uid FROM identity_users WHERE google_sub = ?"),
                                            {googleSub});
        QString uid = existing.toText();
        if (existing.isNull()) {
            uid = newIdentityUid();
            // A given address counts as verified from the start, and without one both the e-mail
            // and the flag stay unset. Columns not named here are left to the table.
            db.execute(
                QStringLiteral(
                    "INSERT INTO identity_users (uid, email, email_verified, google_sub, created_ms, last_sign_in_ms)"
                    " VALUES (?, ?, ?, ?, ?, ?)"),
                {uid, storedEmail, !email.isEmpty(), googleSub, nowMs, nowMs});
            signIn.isNewUser = true;
        } else {
            // An account signed in without the e-mail scope keeps the e-mail it had.
            db.execute(
                QStringLiteral(
                    "UPDATE identity_users SET email = COALESCE(?, email),"
                    " email_verified = CASE WHEN ? IS NULL THEN email_verified ELSE 1 END, last_sign_in_ms = ? WHERE uid = ?"),
                {storedEmail, storedEmail, nowMs, uid});
        }
        // Reading the row back brings in the columns that this call did not set, such as claims
        // and disabled. front() relies on the insert or update above having left a row with this
        // uid.
        const Rows rows = db.query(
            QStringLiteral("SELECT %1 FROM identity_users WHERE uid = ?").arg(QLatin1String(identityUserColumns)),
            {uid});
        signIn.user = identityUserFrom(rows.front());
        return signIn;
    });
}

std::optional<IdentityUser> IdentityUsers::find(const QString& uid)
{
    return m_store.withDatabase([&](Database& db) -> std::optional<IdentityUser> {
        const Rows rows = db.query(
            QStringLiteral("SELECT %1 FROM identity_users WHERE uid = ?").arg(QLatin1String(identityUserColumns)),
            {uid});
        if (rows.empty())
            return std::nullopt;
        return identityUserFrom(rows.front());
    });
}

// Several users may share an address, as nothing here keeps it unique. The oldest is returned, and
// the uid breaks a tie in the creation time, so the choice is stable.
std::optional<IdentityUser> IdentityUsers::findByEmail(const QString& email)
{
    return m_store.withDatabase([&](Database& db) -> std::optional<IdentityUser> {
        const Rows rows = db.query(
            QStringLiteral(
                "SELECT %1 FROM identity_users WHERE email = ? COLLATE NOCASE ORDER BY created_ms, uid LIMIT 1")
                .arg(QLatin1String(identityUserColumns)),
            {email.trimmed()});
        if (rows.empty())
            return std::nullopt;
        return identityUserFrom(rows.front());
    });
}

// Pages by position, not by a row count, so users added later do not shift a page. The pair
// (created_ms, uid) orders users of the same millisecond: with (100, a), (100, b) and (200, c),
// asking after a gives b and c. An afterUid that is not in the table makes the comparison NULL and
// the list empty.
std::vector<IdentityUser> IdentityUsers::list(const std::optional<QString>& afterUid, int limit)
{
    return m_store.withDatabase([&](Database& db) {
        std::vector<IdentityUser> users;
        const QString columns = QLatin1String(identityUserColumns);
        const Rows rows = afterUid
            ? db.query(
                QStringLiteral(
                    "SELECT %1 FROM identity_users WHERE (created_ms, uid) >"
                    " (SELECT created_ms, uid FROM identity_users WHERE uid = ?) ORDER BY created_ms, uid LIMIT ?")
                    .arg(columns),
                {*afterUid, limit})
            : db.query(QStringLiteral("SELECT %1 FROM identity_users ORDER BY created_ms, uid LIMIT ?").arg(columns),
                       {limit});
        for (const Row& row : rows)
            users.push_back(identityUserFrom(row));
        return users;
    });
}

std::optional<AccountRecord> IdentityUsers::findAccount(const QString& uid)
{
    const std::optional<IdentityUser> user = find(uid);
    return user ? std::optional(user->account()) : std::nullopt;
}

std::optional<AccountRecord> IdentityUsers::findAccountByEmail(const QString& email)
{
    const std::optional<IdentityUser> user = findByEmail(email);
    return user ? std::optional(user->account()) : std::nullopt;
}

// Keeps the order of list, so the uid of the last record can be passed as the next afterUid.
std::vector<AccountRecord> IdentityUsers::listAccounts(const std::optional<QString>& afterUid, int limit)
{
    std::vector<AccountRecord> accounts;
    for (const IdentityUser& user : list(afterUid, limit))
        accounts.push_back(user.account());
    return accounts;
}

// Replaces all claims of the user, so a caller adding one must pass the existing ones too. All
// names are checked before the write, and a reserved one leaves the row as it was.
bool IdentityUsers::setClaims(const QString& uid, const Json& claims)
{
    if (!claims.is_object())
        throw ArgumentError(QStringLiteral("Custom claims must be an object."));
    for (const auto& [name, value] : claims.items()) {
        if (id_token::isStandardClaim(name))
            throw ArgumentError(QStringLiteral("Reserved claim name: ") + QString::fromStdString(name));
    }
    return m_store.withDatabase([&](Database& db) {
        return db.execute(QStringLiteral("UPDATE identity_users SET claims = ? WHERE uid = ?"),
                          {QString::fromStdString(claims.dump()), uid})
            > 0;
    });
}

// An empty URL is stored as NULL, which identityUserFrom turns back into an empty string.
bool IdentityUsers::setPhotoUrl(const QString& uid, const QString& photoUrl)
{
    return m_store.withDatabase([&](Database& db) {
        return db.execute(QStringLiteral("UPDATE identity_users SET photo_url = ? WHERE uid = ?"),
                          {photoUrl.isEmpty() ? SqlValue() : SqlValue(photoUrl), uid})
            > 0;
    });
}

// The change is seen at the next sign-in, which tests the flag in the row it gets back.
bool IdentityUsers::setDisabled(const QString& uid, bool disabled)
{
    return m_store.withDatabase([&](Database& db) {
        return db.execute(QStringLiteral("UPDATE identity_users SET disabled = ? WHERE uid = ?"), {disabled, uid}) > 0;
    });
}

// The return value is the only copy of the token, as the table gets just its hash. The hash covers
// the "AMf-" prefix as well, so the token has to come back whole.
std::string IdentityUsers::issueRefreshToken(const QString& uid)
{
    const std::string token = "AMf-" + vendor::randomBase64Url(72);
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("INSERT INTO identity_refresh_tokens (token_hash, uid, created_ms) VALUES (?, ?, ?)"),
                   {QString::fromStdString(vendor::sha256Hex(token)), uid, vendor::nowMs()});
    });
    return token;
}

std::optional<QString> IdentityUsers::useRefreshToken(const std::string& refreshToken, qint64 nowMs)
{
    // Bounds the input before any hashing or database work.
    if (refreshToken.empty() || refreshToken.size() > vendor::maxTextBytes)
        return std::nullopt;
    return m_store.inTransaction([&](Database& db) -> std::optional<QString> {
        const SqlValue uid = db.scalar(QStringLiteral("SELECT uid FROM identity_refresh_tokens WHERE token_hash = ?"),
                                       {QString::fromStdString(vendor::sha256Hex(refreshToken))});
        if (uid.isNull())
            return std::nullopt;
        // The time is kept on the user, not on the token, so it tells of the latest refresh with
        // any of the user's tokens. The token's row stays, and the same token works again.
        db.execute(QStringLiteral("UPDATE identity_users SET last_refresh_ms = ? WHERE uid = ?"), {nowMs, uid});
        return uid.toText();
    });
}

} // namespace pelorin::cloud
