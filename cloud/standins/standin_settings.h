#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

namespace pelorin::cloud {

// How the stand-ins of the vendor services behave: the OAuth client they know, the API key the
// identity services want, token lifetimes and the accounts that are administrators.
struct StandinSettings {
    QString oauthClientId = QStringLiteral("pelorin-desktop.apps.local");
    // Empty: the client has no secret and must send none.
    QString oauthClientSecret;
    QString apiKey = QStringLiteral("pelorin-local-api-key");
    std::chrono::seconds accessTokenLifetime{3599};
    std::chrono::seconds idTokenLifetime{3600};
    // Accounts with these e-mails (lower case) carry the administrator claim from their next sign-in.
    QStringList adminEmails;
    // Accounts with these e-mails (lower case) carry the community moderator claim from their next sign-in.
    QStringList moderatorEmails;
    // A new account's drive starts with the backup of an empty account, so that a first
    // sign-in has a backup to restore (local runs have no other device to make one).
    bool seedFirstBackup = false;
    // The e-mail the sign-in page offers when the request carries no login_hint; empty: none.
    QString signInEmail;
    // Events per page of a calendar listing that names no maxResults.
    int calendarPageSize = 250;
};

} // namespace pelorin::cloud
