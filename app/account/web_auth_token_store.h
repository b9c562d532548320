#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace pelorin {

// What the browser sign-in obtained: the drive/calendar access token and the account e-mail.
// Held in memory only, never written anywhere, and dropped when the user signs out.
class WebAuthTokenStore : public QObject {
    Q_OBJECT
public:
    static WebAuthTokenStore& instance();

    std::optional<QString> accessToken() const { return m_accessToken; }
    void setAccessToken(const QString& token);
    // Stored trimmed and lower-cased.
    std::optional<QString> email() const { return m_email; }
    void setEmail(const QString& email);

    bool hasToken() const { return m_accessToken && !m_accessToken->isEmpty(); }
    // Forgets both fields; also the reset between tests.
    void clear();

    // The one form in which account e-mails are stored and compared.
    static QString normalizeEmail(const QString& email);

signals:
    // After clear(): whatever was derived from the sign-in goes too.
    void cleared();

private:
    WebAuthTokenStore();
    void onUserChanged();

    std::optional<QString> m_accessToken;
    std::optional<QString> m_email;
};

} // namespace pelorin
