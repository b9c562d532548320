/*
 * Checks how command line options become the settings of the local cloud services. Both tests pass
 * their options through one helper that builds a complete argument list and parses it. One test
 * covers the defaults and a full set of options, the other the values that must end in an
 * ArgumentError. The fixture provides the directory for the secret file.
 */
#include "app/core/errors.h"
#include "cloud/cloud_settings.h"
#include "tests/support/test_environment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pelorin::test {

namespace {

cloud::CloudSettings standinSettingsFrom(QStringList arguments)
{
    // The first argument stands for the program's name, as on a real command line, so the options
    // under test begin at the second.
    arguments.prepend(QStringLiteral("pelorin-cloud"));
    return cloud::CloudSettings::fromArguments(arguments);
}

} // namespace

class StandinSettingsTest : public TestEnvironment { };

TEST_F(StandinSettingsTest, DefaultsAndOptions)
{
    const cloud::StandinSettings defaults = standinSettingsFrom({}).standins;
    EXPECT_EQ(defaults.oauthClientId, QStringLiteral("pelorin-desktop.apps.local"));
    EXPECT_TRUE(defaults.oauthClientSecret.isEmpty());
    EXPECT_EQ(defaults.apiKey, QStringLiteral("pelorin-local-api-key"));
    EXPECT_EQ(defaults.accessTokenLifetime, std::chrono::seconds(3599));
    EXPECT_EQ(defaults.idTokenLifetime, std::chrono::seconds(3600));
    EXPECT_TRUE(defaults.adminEmails.isEmpty());
    EXPECT_TRUE(defaults.moderatorEmails.isEmpty());

    const QString secretFile = root() + QStringLiteral("/client_secret");
    QFile file(secretFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line break belongs to the file and not to the secret: the value expected below is
    // "top-secret" without it.
    file.write("top-secret\n");
    // Closing writes out QFile's buffer. The parser opens the file by its path, and without this
    // it could find it still empty.
    file.close();
    const cloud::StandinSettings set = standinSettingsFrom(
                                           {QStringLiteral("--oauth-client-id"), QStringLiteral("client-7"),
                                            QStringLiteral("--oauth-client-secret-file"), secretFile,
                                            QStringLiteral("--api-key"), QStringLiteral("key-7"),
                                            QStringLiteral("--access-token-lifetime"), QStringLiteral("120"),
                                            QStringLiteral("--id-token-lifetime"), QStringLiteral("90"),
                                            QStringLiteral("--admin-email"), QStringLiteral(" Admiral@Example.com"),
                                            QStringLiteral("--admin-email"), QStringLiteral("b@c.d"),
                                            QStringLiteral("--moderator-email"), QStringLiteral("Mod@Example.com ")})
                                           .standins;
    EXPECT_EQ(set.oauthClientId, QStringLiteral("client-7"));
    EXPECT_EQ(set.oauthClientSecret, QStringLiteral("top-secret"));
    EXPECT_EQ(set.apiKey, QStringLiteral("key-7"));
    EXPECT_EQ(set.accessTokenLifetime, std::chrono::seconds(120));
    EXPECT_EQ(set.idTokenLifetime, std::chrono::seconds(90));
    EXPECT_EQ(set.adminEmails, (QStringList{QStringLiteral("admiral@example.com"), QStringLiteral("b@c.d")}));
    EXPECT_TRUE(cloud::CloudSettings::usage().contains(QStringLiteral("--oauth-client-id")));
    EXPECT_EQ(set.moderatorEmails, (QStringList{QStringLiteral("mod@example.com")}));
    EXPECT_TRUE(cloud::CloudSettings::usage().contains(QStringLiteral("--admin-email")));
    EXPECT_TRUE(cloud::CloudSettings::usage().contains(QStringLiteral("--moderator-email")));
}

TEST_F(StandinSettingsTest, BadValuesAreRefused)
{
    // Lifetimes are refused when they are zero, not a number or too large; addresses when they are
    // not e-mail addresses; a secret file when it does not exist. The last row uses the form with
    // "=" to give an option an empty value within a single argument.
    const QStringList bad[] = {
        {QStringLiteral("--access-token-lifetime"), QStringLiteral("0")},
        {QStringLiteral("--id-token-lifetime"), QStringLiteral("soon")},
        {QStringLiteral("--id-token-lifetime"), QStringLiteral("9999999")},
        {QStringLiteral("--admin-email"), QStringLiteral("nobody")},
        {QStringLiteral("--moderator-email"), QStringLiteral("nobody")},
        {QStringLiteral("--oauth-client-secret-file"), root() + QStringLiteral("/missing")},
        {
            QStringLiteral("--api-key="),
        },
    };
    // Each row is parsed by itself, so one bad value has to be enough for the refusal, and the
    // trace shows which row was accepted.
    for (const QStringList& arguments : bad) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_THROW(standinSettingsFrom(arguments), ArgumentError);
    }
}

} // namespace pelorin::test
