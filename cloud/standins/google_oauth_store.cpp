/*
 * Persists accounts, authorization codes and tokens for the OAuth flow in the database. An e-mail
 * is resolved to an account, a code is issued for it, the code is redeemed once, and the redeemed
 * grant is turned into a refresh and an access token; later access tokens come from the refresh
 * token alone. Codes and tokens are stored as SHA-256 hashes, and their plain text exists only in
 * the value returned to the caller. Rows also record the hash of the code or refresh token they
 * came from, which lets revocation reach every descendant.
 */
#include "cloud/standins/google_oauth_store.h"

#include "app/core/errors.h"
#include "cloud/standins/vendor_http.h"

#include <openssl/rand.h>

namespace pelorin::cloud {

namespace {

// Builds a 21-digit ID: a fixed leading 1, then one digit for each of bytes 1 to 20, so byte 137
// gives '7'. It is kept as text because 21 digits do not fit a 64-bit integer.
QString newGoogleSub()
{
    unsigned char bytes[21];
    // RAND_bytes reports success with 1; on anything else the buffer must not be used, so sign-up
    // fails instead.
    if (RAND_bytes(bytes, int(sizeof bytes)) != 1)
        throw StateError(QStringLiteral("No random bytes are available."));
    QString sub = QStringLiteral("1");
    for (size_t i = 1; i < sizeof bytes; ++i)
        sub += QChar(u'0' + bytes[i] % 10);
    return sub;
}

// Must give the same hex text as the direct vendor::sha256Hex calls below, since refresh_hash
// values are matched against token_hash.
QString hashOf(const std::string& token)
{
    return QString::fromStdString(vendor::sha256Hex(token));
}

} // namespace

GoogleOAuthStore::GoogleOAuthStore(CloudStore& store) : m_store(store)
{
}

// Finds or creates the account for an e-mail. The address is normalized again here, so callers
// need not do it, and a blank one throws. Lookup and insert share a transaction so that two first
// sign-ins cannot both find the address missing; later sign-ins get the same sub.
GoogleAccount GoogleOAuthStore::accountForEmail(const QString& email)
{
    const QString normalized = email.trimmed().toLower();
    if (normalized.isEmpty())
        throw ArgumentError(QStringLiteral("An account needs an e-mail."));
    return m_store.inTransaction([&](Database& db) {
        const SqlValue existing = db.scalar(QStringLiteral("SELECT sub FROM google_accounts WHERE email = ?"),
                                            {normalized});
        if (!existing.isNull())
            return GoogleAccount{existing.toText(), normalized};
        const GoogleAccount account{newGoogleSub(), normalized};
        db.execute(QStringLiteral("INSERT INTO google_accounts (sub, email, created_ms) VALUES (?, ?, ?)"),
                   {account.sub, account.email, vendor::nowMs()});
        return account;
    });
}

std::string GoogleOAuthStore::issueCode(const GoogleAccount& account, const AuthorizationRequest& request,
                                        qint64 expiresMs)
{
    const std::string code = "4/" + vendor::randomBase64Url(32);
    // Rows stay for a day (86400000 ms) past their expiry, so a late or repeated exchange in that
    // time is still recognized as expired or used instead of unknown.
    m_store.withDatabase([&](Database& db) {
        // Codes live minutes; forgetting the old ones keeps the table small.
        db.execute(QStringLiteral("DELETE FROM oauth_codes WHERE expires_ms < ?"), {vendor::nowMs() - 86400000});
        db.execute(
            QStringLiteral(
                "INSERT INTO oauth_codes (code_hash, client_id, redirect_uri, code_challenge, scope, sub, expires_ms)"
                " VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {hashOf(code), request.clientId, request.redirectUri, request.codeChallenge, request.scope, account.sub,
             expiresMs});
    });
    return code;
}

// Reading the used flag and setting it share one transaction, so of two simultaneous exchanges
// only one can find the code unused.
GoogleOAuthStore::RedeemedCode GoogleOAuthStore::redeemCode(const std::string& code, qint64 nowMs)
{
    const QString codeHash = hashOf(code);
    return m_store.inTransaction([&](Database& db) {
        RedeemedCode redeemed;
        redeemed.codeHash = codeHash.toStdString();
        const Rows rows = db.query(
            QStringLiteral(
                "SELECT c.client_id, c.redirect_uri, c.code_challenge, c.scope, c.sub, c.expires_ms, c.used, a.email"
                " FROM oauth_codes c JOIN google_accounts a ON a.sub = c.sub WHERE c.code_hash = ?"),
            {codeHash});
        // The state keeps its initial value here. The join also brings a code whose account no
        // longer exists to this point.
        if (rows.empty())
            return redeemed;
        const Row& row = rows.front();
        redeemed.request = {row["client_id"].toText(), row["redirect_uri"].toText(), row["code_challenge"].toText(),
                            row["scope"].toText()};
        redeemed.account = {row["sub"].toText(), row["email"].toText()};
        if (row["used"].toInt() != 0) {
            // Revokes in two steps: tokens issued directly from the code carry its code_hash,
            // while access tokens made later by refreshing carry only the refresh token's hash,
            // which the subquery collects.
            db.execute(QStringLiteral("UPDATE oauth_tokens SET revoked = 1 WHERE code_hash = ? OR refresh_hash IN"
                                      " (SELECT token_hash FROM oauth_tokens WHERE code_hash = ?)"),
                       {codeHash, codeHash});
            redeemed.state = CodeState::AlreadyUsed;
            return redeemed;
        }
        // Set even when the code turns out to be expired, so a further attempt reports
        // AlreadyUsed. A code whose expiry equals nowMs counts as expired.
        db.execute(QStringLiteral("UPDATE oauth_codes SET used = 1 WHERE code_hash = ?"), {codeHash});
        redeemed.state = row["expires_ms"].toInt() <= nowMs ? CodeState::Expired : CodeState::Valid;
        return redeemed;
    });
}

// Creates and stores one token and returns its plain text. The kind picks the prefix and is saved
// for grantFor to filter on; no expiry is stored as NULL.
std::string GoogleOAuthStore::storeToken(const char* kind, const OAuthGrant& grant, std::optional<qint64> expiresMs,
                                         const std::string& codeHash, const std::string& refreshHash)
{
    const std::string token = (std::string_view(kind) == "access" ? "ya29." : "1//") + vendor::randomBase64Url(48);
    m_store.withDatabase([&](Database& db) {
        // Clears access tokens more than a day past expiry. The kind filter keeps refresh tokens
        // out of it.
        db.execute(QStringLiteral("DELETE FROM oauth_tokens WHERE kind = 'access' AND expires_ms < ?"),
                   {vendor::nowMs() - 86400000});
        // Absent links are saved as NULL, not as empty text, because NULL never equals anything in
        // SQL and so cannot match a revocation.
        db.execute(
            QStringLiteral(
                "INSERT INTO oauth_tokens (token_hash, kind, client_id, sub, scope, expires_ms, code_hash, refresh_hash)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {hashOf(token), kind, grant.clientId, grant.account.sub, grant.scope, SqlValue(expiresMs),
             codeHash.empty() ? SqlValue() : SqlValue(QString::fromStdString(codeHash)),
             refreshHash.empty() ? SqlValue() : SqlValue(QString::fromStdString(refreshHash))});
    });
    return token;
}

GoogleOAuthStore::IssuedTokens GoogleOAuthStore::issueTokens(const OAuthGrant& grant, qint64 accessExpiresMs,
                                                             const std::string& codeHash)
{
    // The refresh token comes first because the access token's row needs its hash. The surrounding
    // transaction stores both or neither; storeToken enters the database again inside it, so
    // CloudStore has to allow that nesting.
    return m_store.inTransaction([&](Database&) {
        IssuedTokens tokens;
        tokens.refreshToken = storeToken("refresh", grant, std::nullopt, codeHash);
        tokens.accessToken = storeToken("access", grant, accessExpiresMs, codeHash,
                                        vendor::sha256Hex(tokens.refreshToken));
        return tokens;
    });
}

std::string GoogleOAuthStore::issueAccessToken(const OAuthGrant& grant, qint64 expiresMs,
                                               const std::string& refreshToken)
{
    // The code hash is left empty; redeemCode still reaches this token through its refresh hash.
    return storeToken("access", grant, expiresMs, {}, vendor::sha256Hex(refreshToken));
}

// Looks up an unrevoked token by hash. Matching the kind keeps a refresh token from passing as an
// access token and the reverse.
std::optional<OAuthGrant> GoogleOAuthStore::grantFor(const std::string& tokenHash, const char* kind,
                                                     std::optional<qint64> nowMs)
{
    return m_store.withDatabase([&](Database& db) -> std::optional<OAuthGrant> {
        const Rows rows = db.query(
            QStringLiteral(
                "SELECT t.client_id, t.scope, t.expires_ms, t.sub, a.email FROM oauth_tokens t JOIN google_accounts a ON a.sub = t.sub"
                " WHERE t.token_hash = ? AND t.kind = ? AND t.revoked = 0"),
            {QString::fromStdString(tokenHash), kind});
        if (rows.empty())
            return std::nullopt;
        const Row& row = rows.front();
        // With a time given, a token without an expiry counts as expired; without a time, expiry
        // is not looked at.
        if (nowMs && (row["expires_ms"].isNull() || row["expires_ms"].toInt() <= *nowMs))
            return std::nullopt;
        return OAuthGrant{
            {row["sub"].toText(), row["email"].toText()}, row["client_id"].toText(), row["scope"].toText()};
    });
}

std::optional<OAuthGrant> GoogleOAuthStore::accessGrant(const std::string& accessToken, qint64 nowMs)
{
    if (accessToken.empty() || accessToken.size() > vendor::maxTextBytes)
        return std::nullopt;
    return grantFor(vendor::sha256Hex(accessToken), "access", nowMs);
}

std::optional<OAuthGrant> GoogleOAuthStore::refreshGrant(const std::string& refreshToken)
{
    if (refreshToken.empty() || refreshToken.size() > vendor::maxTextBytes)
        return std::nullopt;
    // Passing no time means that a refresh token stays valid until it is revoked.
    return grantFor(vendor::sha256Hex(refreshToken), "refresh", std::nullopt);
}

bool GoogleOAuthStore::revoke(const std::string& token)
{
    const QString tokenHash = hashOf(token);
    return m_store.inTransaction([&](Database& db) {
        const bool known = db.execute(QStringLiteral("UPDATE oauth_tokens SET revoked = 1 WHERE token_hash = ?"),
                                      {tokenHash})
            > 0;
        // Revoking a refresh token takes its access tokens along. For an access token this matches
        // nothing, so its refresh token goes on working. The result reflects the first update
        // only.
        db.execute(QStringLiteral("UPDATE oauth_tokens SET revoked = 1 WHERE refresh_hash = ?"), {tokenHash});
        return known;
    });
}

// Ends current access tokens by moving their expiry to nowMs, which grantFor already treats as
// expired. Earlier expiries are left alone, and refresh tokens are untouched, so clients can still
// obtain new access tokens.
void GoogleOAuthStore::expireAccessTokens(qint64 nowMs)
{
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("UPDATE oauth_tokens SET expires_ms = ? WHERE kind = 'access' AND expires_ms > ?"),
                   {nowMs, nowMs});
    });
}

} // namespace pelorin::cloud
