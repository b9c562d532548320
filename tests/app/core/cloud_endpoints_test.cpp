/*
 * Checks which address a cloud request goes to: the vendor's by default, a replacement from the
 * preferences, or a path under PELORIN_CLOUD_URL whose first segment is the original host. url
 * builds the address of a known endpoint and route takes a complete URL; both throw StateError
 * when the outcome would be plain http to another computer. The variable takes effect at the next
 * call, so tests change it midway, and the fixture puts the old value back afterwards.
 */
#include "app/core/cloud_endpoints.h"
#include "app/core/errors.h"
#include "app/core/preferences.h"
#include "tests/support/test_environment.h"

using namespace pelorin;

namespace {

class CloudEndpointsTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        m_saved = qgetenv("PELORIN_CLOUD_URL");
        // A value from the developer's shell would otherwise reroute the addresses that are
        // expected to be the defaults.
        qunsetenv("PELORIN_CLOUD_URL");
    }
    void TearDown() override
    {
        // A null array means the variable was not set, an empty one that it was set to nothing,
        // and each is restored as it was.
        if (m_saved.isNull())
            qunsetenv("PELORIN_CLOUD_URL");
        else
            qputenv("PELORIN_CLOUD_URL", m_saved);
        TestEnvironment::TearDown();
    }

private:
    QByteArray m_saved;
};

} // namespace

TEST_F(CloudEndpointsTest, VendorAddressesByDefaultAndLoopbackPathsUnderTheCloudUrl)
{
    struct Case {
        CloudEndpoint endpoint;
        const char* path;
        const char* vendor;
        const char* loopback;
    };
    // An empty path adds no slash, a leading slash is not doubled, and %2F stays encoded, since
    // decoding it would split one path segment into two.
    const Case cases[] = {
        {CloudEndpoint::OAuthAuthorize, "", "https://accounts.google.com/o/oauth2/v2/auth",
         "http://127.0.0.1:8123/accounts.google.com/o/oauth2/v2/auth"},
        {CloudEndpoint::OAuthToken, "", "https://oauth2.googleapis.com/token",
         "http://127.0.0.1:8123/oauth2.googleapis.com/token"},
        {CloudEndpoint::OAuthTokenInfo, "", "https://oauth2.googleapis.com/tokeninfo",
         "http://127.0.0.1:8123/oauth2.googleapis.com/tokeninfo"},
        {CloudEndpoint::Identity, "accounts:signInWithIdp",
         "https://identitytoolkit.googleapis.com/v1/accounts:signInWithIdp",
         "http://127.0.0.1:8123/identitytoolkit.googleapis.com/v1/accounts:signInWithIdp"},
        {CloudEndpoint::SecureToken, "/token", "https://securetoken.googleapis.com/v1/token",
         "http://127.0.0.1:8123/securetoken.googleapis.com/v1/token"},
        {CloudEndpoint::Drive, "files/a%2Fb", "https://www.googleapis.com/drive/v3/files/a%2Fb",
         "http://127.0.0.1:8123/www.googleapis.com/drive/v3/files/a%2Fb"},
        {CloudEndpoint::DriveUpload, "files", "https://www.googleapis.com/upload/drive/v3/files",
         "http://127.0.0.1:8123/www.googleapis.com/upload/drive/v3/files"},
        {CloudEndpoint::Calendar, "calendars/primary/events",
         "https://www.googleapis.com/calendar/v3/calendars/primary/events",
         "http://127.0.0.1:8123/www.googleapis.com/calendar/v3/calendars/primary/events"},
        {CloudEndpoint::DocumentDatabase, "projects/p/databases/(default)/documents:commit",
         "https://firestore.googleapis.com/v1/projects/p/databases/(default)/documents:commit",
         "http://127.0.0.1:8123/firestore.googleapis.com/v1/projects/p/databases/(default)/documents:commit"},
        {CloudEndpoint::Functions, "getAccountAccess",
         "https://europe-west1-boats-1.cloudfunctions.net/getAccountAccess",
         "http://127.0.0.1:8123/europe-west1-boats-1.cloudfunctions.net/getAccountAccess"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vendor);
        // The previous round left the variable set, so it has to go before the vendor address is
        // checked.
        qunsetenv("PELORIN_CLOUD_URL");
        // The project id shows up only in the Functions host, as europe-west1-boats-1; the other
        // endpoints are given it too, and their addresses do not change.
        EXPECT_EQ(CloudEndpoints::url(c.endpoint, QString::fromLatin1(c.path), QStringLiteral("boats-1"))
                      .toString(QUrl::FullyEncoded),
                  QString::fromLatin1(c.vendor));
        qputenv("PELORIN_CLOUD_URL", "http://127.0.0.1:8123/");
        EXPECT_EQ(CloudEndpoints::url(c.endpoint, QString::fromLatin1(c.path), QStringLiteral("boats-1"))
                      .toString(QUrl::FullyEncoded),
                  QString::fromLatin1(c.loopback));
    }
}

TEST_F(CloudEndpointsTest, ASettingReplacesTheAddressAndTheQueryTravelsAlong)
{
    Preferences::instance().setString(QStringLiteral("cloud/endpoint/drive"),
                                      QStringLiteral("https://drive.example.org/api/"));
    EXPECT_EQ(CloudEndpoints::url(CloudEndpoint::Drive, QStringLiteral("about")).toString(),
              QStringLiteral("https://drive.example.org/api/about"));

    qputenv("PELORIN_CLOUD_URL", "http://localhost:9000");
    // QUrl lowercases the host, so Example.org becomes the segment example.org. The query must
    // keep its escapes: a bare plus sign in place of %2B is read as a space by servers that decode
    // form data.
    const QUrl routed = CloudEndpoints::route(QUrl(QStringLiteral("https://Example.org/v1/x?key=a%2Bb&q=%27c%27")));
    EXPECT_EQ(routed.toString(QUrl::FullyEncoded),
              QStringLiteral("http://localhost:9000/example.org/v1/x?key=a%2Bb&q=%27c%27"));
}

TEST_F(CloudEndpointsTest, PlainHttpOnlyToThisComputer)
{
    // The whole 127.x.x.x block and ::1 are this computer, while https may go to another host.
    const char* allowed[] = {"http://127.0.0.1:5000/x", "http://127.8.9.1/x", "http://localhost/x", "http://[::1]:80/x",
                             "https://example.org/x"};
    for (const char* address : allowed)
        EXPECT_NO_THROW(CloudEndpoints::route(QUrl(QString::fromLatin1(address)))) << address;

    const char* refused[] = {"http://example.org/x", "http://10.0.0.2/x", "ftp://example.org/x",
                             "http://127.0.0.1.example.org/x", "/relative"};
    for (const char* address : refused)
        EXPECT_THROW(CloudEndpoints::route(QUrl(QString::fromLatin1(address))), StateError) << address;

    Preferences::instance().setString(QStringLiteral("cloud/endpoint/oauthToken"),
                                      QStringLiteral("http://tokens.example.org/token"));
    EXPECT_THROW(CloudEndpoints::url(CloudEndpoint::OAuthToken), StateError);

    // The rewrite itself must stay on this computer when it is plain http.
    qputenv("PELORIN_CLOUD_URL", "http://192.168.1.20:8000");
    EXPECT_THROW(CloudEndpoints::url(CloudEndpoint::Drive), StateError);
    // A value that is no address throws instead of falling back to the vendor, so a mistyped test
    // setting does not send requests to the real service.
    qputenv("PELORIN_CLOUD_URL", "not a url");
    EXPECT_THROW(CloudEndpoints::url(CloudEndpoint::Drive), StateError);
}

TEST_F(CloudEndpointsTest, TheFunctionsAddressNeedsTheProject)
{
    // No project id is passed here, and the host name cannot be built without it. EXPECT_THROW
    // would check the type but not the wording.
    try {
        CloudEndpoints::url(CloudEndpoint::Functions, QStringLiteral("f"));
        FAIL() << "no error";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: The cloud project id is not configured."));
    }
}
