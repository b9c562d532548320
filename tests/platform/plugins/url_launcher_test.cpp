/*
 * Checks which addresses may be launched, what the channel answers, and how DesktopOpener judges
 * whether the desktop took an address. Outside Windows, the opener tests put small shell scripts
 * in the place of xdg-open or the BROWSER program, so exit codes, delays and error output are
 * under the test's control. DesktopOpener reports through a callback, so those tests wait for the
 * answer. They change PATH, BROWSER and standard error for the whole process, and each change is
 * undone afterwards.
 */
#include "platform/engine/method_channel_registry.h"
#include "platform/engine/channel_names.h"
#include "platform/plugins/desktop_opener.h"
#include "platform/plugins/plugins.h"
#include "platform/plugins/url_policy.h"
#include "tests/platform/plugins/plugin_test_support.h"
#include "tests/support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#ifndef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace pelorin;
using test::callChannel;

class UrlLauncherTest : public test::TestEnvironment { };

TEST_F(UrlLauncherTest, OnlyWebMailPhoneAndExistingLocalFileAddressesCanBeLaunched)
{
    const QString existing = root() + QStringLiteral("/report.pdf");
    QFile file(existing);
    // Opening for writing and closing again leaves an empty file, which is enough for it to exist.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Capitals in the scheme make no difference. A scheme with nothing behind it is refused, and
    // so is a well-formed file address whose file is missing.
    const struct {
        QString url;
        bool launchable;
    } cases[] = {
        {QStringLiteral("https://www.example.com/path?q=1"), true},
        {QStringLiteral("HTTP://example.com"), true},
        {QStringLiteral("mailto:crew@example.com?subject=Hi"), true},
        {QStringLiteral("tel:+302101234567"), true},
        {QUrl::fromLocalFile(existing).toString(), true},
        {QUrl::fromLocalFile(root() + QStringLiteral("/missing.pdf")).toString(), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("mailto:"), false},
        {QStringLiteral("tel:"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("ftp://example.com/file"), false},
        {QStringLiteral("sms:+3069"), false},
        {QStringLiteral("smb://server/share"), false},
        {QStringLiteral("no scheme at all"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugins::isLaunchableUrl(QUrl(c.url, QUrl::StrictMode)), c.launchable) << c.url.toStdString();
}

TEST_F(UrlLauncherTest, TheChannelAnswersCanLaunchAndRefusesOtherAddresses)
{
    engine::MethodChannelRegistry registry;
    plugins::registerUrlLauncherPlugin(registry);
    namespace names = channels::url_launcher;
    auto url = [](const char* text) { return QVariantMap{{QStringLiteral("url"), QString::fromUtf8(text)}}; };

    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kCanLaunch, url("https://example.com"))->value(),
              QVariant(true));
    // Asking about an address that cannot be launched is a normal question with the value false.
    // Trying to launch such an address is a failure with a code, as the next check shows.
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kCanLaunch, url("file:///no/such/file"))->value(),
              QVariant(false));
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kLaunch, url("javascript:alert(1)"))->code(),
              QStringLiteral("unsupported-url"));
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kLaunch, QVariantMap{})->code(),
              QStringLiteral("bad-arguments"));
    // An argument that is not a map is refused in the same way as a map without the url.
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, names::kLaunch, QVariant(42))->code(),
              QStringLiteral("bad-arguments"));
    EXPECT_EQ(callChannel(registry, channels::kUrlLauncher, QStringLiteral("closeWebView"))->code(),
              QStringLiteral("unimplemented"));
}

#ifndef _WIN32
namespace {

// A desktop whose opener command (xdg-open, first on PATH) runs the given shell body.
class DesktopOpenerTest : public test::TestEnvironment {
protected:
    void TearDown() override
    {
        // PATH is put back before the base class tears down its own part.
        qputenv("PATH", m_savedPath);
        TestEnvironment::TearDown();
    }
    // Replaces any earlier script, so a test can change the opener between calls. The body "exit
    // 3" becomes a shell script that does nothing but end with code 3.
    void installOpener(const QByteArray& body)
    {
        const QString bin = root() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n" + body + "\n");
        // Closed before it is used, because Linux refuses to run a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Built from the saved PATH, not the current one, so repeated installs do not pile up. The
        // rest of PATH stays reachable, which the script using sleep needs.
        qputenv("PATH", (bin + QLatin1Char(':')).toUtf8() + m_savedPath);
    }

    // Read when the fixture is constructed, before a test body can change it.
    QByteArray m_savedPath = qgetenv("PATH");
};

} // namespace

TEST_F(DesktopOpenerTest, AnOpenerThatFailsQuicklyMeansNotOpened)
{
    // An exit code other than 0 within the verdict time means not opened. The last opener sleeps
    // for 1 second against a verdict time of 100 ms, so it is still running when time is up and
    // counts as opened.
    const struct {
        const char* name;
        QByteArray body;
        std::chrono::milliseconds verdictTime;
        bool opened;
    } cases[] = {
        {"no program for the address", "exit 3", plugins::DesktopOpener::kVerdictTime, false},
        {"the opener failed", "exit 4", plugins::DesktopOpener::kVerdictTime, false},
        {"handed over", "exit 0", plugins::DesktopOpener::kVerdictTime, true},
        {"a browser in the foreground", "sleep 1", std::chrono::milliseconds(100), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installOpener(c.body);
        std::optional<bool> opened;
        int answers = 0;
        plugins::DesktopOpener::open(
            QUrl(QStringLiteral("https://example.com/")),
            [&](bool answer) {
            opened = answer;
            ++answers;
            },
            c.verdictTime);
        ASSERT_TRUE(test::waitUntil([&] { return opened.has_value(); }));
        EXPECT_EQ(*opened, c.opened);
        // The condition is never true, so this simply runs events for 150 ms and gives a wrong
        // second answer the chance to be counted.
        test::waitUntil([] { return false; }, 150);
        EXPECT_EQ(answers, 1);
    }
    // The foreground opener outlives its answer; its process object goes when it ends.
    test::waitUntil([] { return false; }, 1500);
    // The wait above outlasts the 1 second sleep. Objects released with deleteLater normally go
    // when control returns to an event loop, which does not happen inside a test body, so their
    // deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DesktopOpenerTest, WithoutXdgOpenTheBrowserVariablesProgramGivesTheVerdict)
{
    // A PATH holding no xdg-open, and a BROWSER program that takes only some addresses.
    const QString bin = root() + QStringLiteral("/only-browser");
    QDir().mkpath(bin);
    QFile script(bin + QStringLiteral("/take-https"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\ncase \"$1\" in https:*) exit 0 ;; *) exit 1 ;; esac\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // PATH is replaced, not extended, so an xdg-open installed on the machine cannot be found. The
    // script still runs, as it names /bin/sh in full and uses only shell built-ins.
    qputenv("PATH", bin.toUtf8());
    // Saves the variable when created and restores it when the test ends, even if an assertion
    // returns early. An unset variable is remembered apart from an empty one, so it is unset
    // again.
    struct RestoreBrowser {
        bool had = qEnvironmentVariableIsSet("BROWSER");
        QByteArray value = qgetenv("BROWSER");
        ~RestoreBrowser() { had ? void(qputenv("BROWSER", value)) : void(qunsetenv("BROWSER")); }
    } restoreBrowser;
    qputenv("BROWSER", (bin + QStringLiteral("/take-https")).toUtf8());
    for (const auto& [address, expected] : {std::pair{"tel:112", false}, std::pair{"https://example.com/", true}}) {
        SCOPED_TRACE(address);
        std::optional<bool> opened;
        plugins::DesktopOpener::open(QUrl(QString::fromLatin1(address)), [&](bool answer) { opened = answer; });
        ASSERT_TRUE(test::waitUntil([&] { return opened.has_value(); }));
        EXPECT_EQ(*opened, expected);
    }
}

TEST_F(DesktopOpenerTest, TheOpenersComplaintReachesTheTerminal)
{
    // Writes one line to each output stream; only the one on standard error should reach the
    // terminal.
    installOpener("echo 'opened in a tab' ; echo 'no browser for this address' >&2 ; exit 3");
    // The terminal is this process's standard error, pointed at a file while the opener runs.
    const QString captured = root() + QStringLiteral("/stderr.txt");
    // Flushed before each switch, so buffered text ends up where it was meant to go.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = ::open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    // From here descriptor 2 refers to the file, so the extra descriptor can be closed.
    dup2(file, STDERR_FILENO);
    ::close(file);
    std::optional<bool> opened;
    plugins::DesktopOpener::open(QUrl(QStringLiteral("https://example.com/")), [&](bool answer) { opened = answer; });
    // The result is kept and asserted only after standard error is restored, since a failed
    // assertion here would return with it still pointing at the file.
    const bool answered = test::waitUntil([&] { return opened.has_value(); });
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    ::close(saved);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(*opened);
    QFile terminal(captured);
    ASSERT_TRUE(terminal.open(QIODevice::ReadOnly));
    const QByteArray written = terminal.readAll();
    EXPECT_TRUE(written.contains("no browser for this address")) << written.toStdString();
    EXPECT_FALSE(written.contains("opened in a tab")) << written.toStdString();
}

TEST_F(DesktopOpenerTest, TheChannelAnswersWhatTheDesktopDid)
{
    engine::MethodChannelRegistry registry;
    plugins::registerUrlLauncherPlugin(registry);
    const QVariantMap arguments{{QStringLiteral("url"), QStringLiteral("https://example.com/")}};
    installOpener("exit 3");
    auto refused = callChannel(registry, channels::kUrlLauncher, channels::url_launcher::kLaunch, arguments);
    // The first call must be answered before the script is rewritten, or it might run the second
    // one.
    ASSERT_TRUE(test::waitUntil([&] { return refused->answered(); }));
    // A refusal by the desktop is the value false, not a channel failure.
    EXPECT_EQ(refused->value(), QVariant(false));
    installOpener("exit 0");
    auto opened = callChannel(registry, channels::kUrlLauncher, channels::url_launcher::kLaunch, arguments);
    ASSERT_TRUE(test::waitUntil([&] { return opened->answered(); }));
    EXPECT_EQ(opened->value(), QVariant(true));
    EXPECT_EQ(opened->replies, 1);
}
#endif
