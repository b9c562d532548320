/*
 * Turns command-line text into a CloudSettings and checks what comes out: the defaults, the value
 * of each option given, and the ArgumentError for input that is refused. The tests share one
 * helper that builds the argument list and calls CloudSettings::fromArguments, so they exercise
 * the real parser and then compare plain fields. The last test works from text instead: it takes
 * the quota options out of usage() and looks for them in README.md, which it finds through the
 * environment variable PELORIN_SOURCE_DIR.
 */
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "cloud/cloud_settings.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pelorin::test {

namespace {

// Splits on single spaces, so an option value cannot contain one here, and two spaces in a row
// would pass on an empty argument. "--port 8123" becomes the list pelorin-cloud, --port, 8123.
cloud::CloudSettings settingsFrom(const QString& arguments)
{
    // The first element is the program name, as in argv. The parser must step over it, since a
    // bare word elsewhere, such as "stray" below, is refused.
    QStringList list{QStringLiteral("pelorin-cloud")};
    // Splitting an empty string yields one empty element, not an empty list, so the defaults would
    // be tested with a stray argument without this check.
    if (!arguments.isEmpty())
        list += arguments.split(QLatin1Char(' '));
    return cloud::CloudSettings::fromArguments(list);
}

} // namespace

// Adds nothing of its own; it gives the tests their suite name and the set-up of TestEnvironment.
class CloudSettingsTest : public TestEnvironment { };

TEST_F(CloudSettingsTest, DefaultsServeLoopbackOnAFreePort)
{
    const cloud::CloudSettings settings = settingsFrom({});
    EXPECT_EQ(settings.host, QStringLiteral("127.0.0.1"));
    // Port 0 asks the operating system for a free port when the socket is bound.
    EXPECT_EQ(settings.port, 0);
    EXPECT_EQ(settings.project, QStringLiteral("pelorin-local"));
    // The expected folder is worked out from AppPaths at run time, so the test holds wherever the
    // local data folder lies.
    EXPECT_EQ(settings.dataDir, QDir(AppPaths::localAppData()).filePath(QStringLiteral("Pelorin/Cloud")));
    EXPECT_TRUE(settings.tokenSecretFile.isEmpty());
    EXPECT_FALSE(settings.printPort);
    EXPECT_FALSE(settings.verbose);
    EXPECT_FALSE(settings.allowRemote);
    EXPECT_FALSE(settings.showHelp);
    EXPECT_FALSE(settings.standins.seedFirstBackup);
    EXPECT_TRUE(settings.standins.signInEmail.isEmpty());
    // 256 MiB, which is 268435456 bytes.
    EXPECT_EQ(settings.maxBodyBytes, size_t(256) * 1024 * 1024);
    EXPECT_EQ(settings.answerTimeout, std::chrono::seconds(120));
    EXPECT_EQ(settings.idleTimeout, std::chrono::seconds(5));
}

TEST_F(CloudSettingsTest, EveryOptionIsRead)
{
    // The values here differ from the defaults checked above, so an option that is parsed but not
    // stored shows up as a failure. The host ::1 is loopback and therefore needs no
    // --allow-remote.
    const cloud::CloudSettings settings = settingsFrom(QStringLiteral(
        "--port 8123 --host ::1 --data-dir /tmp/pc --project demo-1 --token-secret-file /tmp/s --print-port --seed-first-backup"
        " --sign-in-email demo@pelorin.local --max-body-bytes 1048576 --verbose --answer-timeout 30 --idle-timeout 2"));
    EXPECT_EQ(settings.port, 8123);
    EXPECT_EQ(settings.host, QStringLiteral("::1"));
    EXPECT_EQ(settings.dataDir, QStringLiteral("/tmp/pc"));
    EXPECT_EQ(settings.project, QStringLiteral("demo-1"));
    EXPECT_EQ(settings.tokenSecretFile, QStringLiteral("/tmp/s"));
    EXPECT_TRUE(settings.printPort);
    EXPECT_TRUE(settings.verbose);
    EXPECT_TRUE(settings.standins.seedFirstBackup);
    EXPECT_EQ(settings.standins.signInEmail, QStringLiteral("demo@pelorin.local"));
    EXPECT_EQ(settings.maxBodyBytes, size_t(1048576));
    EXPECT_EQ(settings.answerTimeout, std::chrono::seconds(30));
    EXPECT_EQ(settings.idleTimeout, std::chrono::seconds(2));
    EXPECT_TRUE(settingsFrom(QStringLiteral("--help")).showHelp);
}

TEST_F(CloudSettingsTest, ListeningBeyondLoopbackNeedsConsent)
{
    for (const char* host : {"0.0.0.0", "192.168.1.5", "::", "example.com"}) {
        SCOPED_TRACE(host);
        EXPECT_THROW(settingsFrom(QStringLiteral("--host ") + QLatin1String(host)), ArgumentError);
        EXPECT_EQ(settingsFrom(QStringLiteral("--allow-remote --host ") + QLatin1String(host)).host,
                  QLatin1String(host));
    }
    for (const char* host : {"127.0.0.1", "127.0.0.2", "::1", "localhost"})
        EXPECT_NO_THROW(settingsFrom(QStringLiteral("--host ") + QLatin1String(host))) << host;
}

TEST_F(CloudSettingsTest, BadArgumentsAreRefused)
{
    // Each text has one fault: a number out of range (70000 is above the highest port, 65535), a
    // number not written as a whole one (1e6, 1.5), a malformed value, an option without its
    // value, an unknown option or a bare word.
    for (const char* arguments :
         {"--port 70000", "--port -1", "--port x", "--project Bad/Id", "--project", "--data-dir", "--bogus", "stray",
          "--max-body-bytes 1023", "--max-body-bytes 1000000001", "--max-body-bytes 1e6", "--sign-in-email nobody",
          "--answer-timeout 0", "--answer-timeout 3601", "--idle-timeout 0", "--idle-timeout 301",
          "--idle-timeout 1.5"}) {
        SCOPED_TRACE(arguments);
        EXPECT_THROW(settingsFrom(QLatin1String(arguments)), ArgumentError);
    }
}

TEST_F(CloudSettingsTest, VendorCallsGoToTheVendorsOrToAStandInRootOnLoopback)
{
    // Without --vendor-root a vendor's address comes back from route() unchanged. The expected
    // address is read from a default VendorCalls, so the test need not repeat it.
    EXPECT_EQ(settingsFrom({}).vendorCalls.route(cloud::VendorCalls().viesUrl), cloud::VendorCalls().viesUrl);
    const cloud::CloudSettings self = settingsFrom(QStringLiteral("--vendor-root self"));
    // The word "self" is not an address: it sets a flag, where a URL is stored in root.
    EXPECT_TRUE(self.vendorCalls.toSelf);
    EXPECT_EQ(settingsFrom(QStringLiteral("--vendor-root http://127.0.0.1:9000")).vendorCalls.root,
              QStringLiteral("http://127.0.0.1:9000"));
    // A private network address is still not loopback, so it is refused like a public one. The
    // address of a single vendor, given by its own option, is checked as well.
    EXPECT_THROW(settingsFrom(QStringLiteral("--vendor-root http://10.0.0.5:9000")), ArgumentError);
    EXPECT_THROW(settingsFrom(QStringLiteral("--vies-url http://vies.example.org/check")), ArgumentError);
}

} // namespace pelorin::test

namespace pelorin::test {

TEST_F(CloudSettingsTest, QuotasAreReadAndMustBeWholeNumbersFromOne)
{
    const cloud::CloudSettings defaults = settingsFrom({});
    EXPECT_EQ(defaults.quotas.sharedRecordsPerWorkspace, 100000);
    // The cast comes first so that the product is computed in 64 bits: 2147483648 is one more than
    // a 32-bit int can hold.
    EXPECT_EQ(defaults.quotas.driveBytesPerAccount, std::int64_t(2) * 1024 * 1024 * 1024);
    // The numbers all differ, so a value stored in the wrong quota fails the comparison.
    // 4294967296 is 2 to the power 32 and would become 0 if it were cut to 32 bits.
    const cloud::CloudSettings set = settingsFrom(QStringLiteral(
        "--quota-shared-records 7 --quota-shared-record-bytes 8 --quota-attachment-bytes 9 --quota-documents 10 --quota-drive-bytes 4294967296"
        " --quota-workspaces 11 --quota-shared-tasks 12 --quota-commit-answer-bytes 13 --quota-calendar-events 14"
        " --quota-calendar-bytes 15"));
    EXPECT_EQ(set.quotas.sharedRecordsPerWorkspace, 7);
    EXPECT_EQ(set.quotas.sharedRecordBytesPerWorkspace, 8);
    EXPECT_EQ(set.quotas.attachmentBytesPerWorkspace, 9);
    EXPECT_EQ(set.quotas.documentsPerAccount, 10);
    EXPECT_EQ(set.quotas.driveBytesPerAccount, std::int64_t(4294967296));
    EXPECT_EQ(set.quotas.workspacesPerAccount, 11);
    EXPECT_EQ(set.quotas.sharedTasksPerWorkspace, 12);
    EXPECT_EQ(set.quotas.commitAnswerBytesPerWorkspace, 13);
    EXPECT_EQ(set.quotas.calendarEventsPerAccount, 14);
    EXPECT_EQ(set.quotas.calendarEventBytesPerAccount, 15);
    // Zero is refused along with negatives, so a quota cannot be switched off that way. A unit
    // suffix such as 2GB is not understood, and a missing value is an error too.
    for (const char* arguments : {"--quota-shared-records 0", "--quota-documents -3", "--quota-drive-bytes 2GB",
                                  "--quota-attachment-bytes", "--quota-workspaces 0", "--quota-calendar-bytes -1"}) {
        SCOPED_TRACE(arguments);
        EXPECT_THROW(settingsFrom(QLatin1String(arguments)), ArgumentError);
    }
}

} // namespace pelorin::test

namespace pelorin::test {

// The README's table of quotas has a row for each quota option the program takes.
TEST_F(CloudSettingsTest, EveryQuotaOptionHasItsRowInTheReadmeTable)
{
    // With the variable unset, QDir takes the empty path as the current directory and the README
    // is looked for there.
    QFile readme(QDir(qEnvironmentVariable("PELORIN_SOURCE_DIR")).filePath(QStringLiteral("README.md")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly)) << readme.fileName().toStdString();
    QStringList rows;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        // Table rows alone are kept, so an option mentioned in the prose does not count as
        // documented.
        if (line.startsWith(QLatin1Char('|')))
            rows << line;
    }
    // The match runs on to the first character that is neither a lower-case letter nor a hyphen,
    // so a long name is taken whole.
    static const QRegularExpression option(QStringLiteral("--quota-[a-z-]+"));
    QStringList options;
    for (auto match = option.globalMatch(cloud::CloudSettings::usage()); match.hasNext();)
        options << match.next().captured();
    // The usage text may name an option more than once; one check per name is enough.
    options.removeDuplicates();
    // Without this floor the loop below would pass with nothing to check if the pattern stopped
    // matching the usage text.
    EXPECT_GE(options.size(), 10);
    for (const QString& name : options) {
        SCOPED_TRACE(name.toStdString());
        // The closing backquote keeps a name from matching a longer one that begins the same.
        // Exactly one row is wanted, so a missing row and a doubled one both fail.
        EXPECT_EQ(rows.filter(QStringLiteral("(`%1`)").arg(name)).size(), 1);
    }
}

} // namespace pelorin::test
