/*
 * Checks where the dark or light answer comes from: a value set for testing, the desktop portal's
 * colour scheme or the window colour of the palette. The fixture cuts each test off from the real
 * session bus; startPortal() then brings up a private bus with a fake portal, and announce() sends
 * changes through it. Environment, palette and SystemTheme are shared by the whole process, so the
 * fixture saves or resets them around each test. Tests that use the portal start it before they
 * first ask for the system's preference.
 */
#include "app/ui/system_theme.h"
#include "tests/support/test_environment.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

using namespace pelorin;

namespace {

// A stand-in for the desktop portal's Settings interface.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Both fields are set before the object moves to its thread; after that only code running in
    // that thread touches them, so they need no lock.
    uint scheme = 0;
    bool knowsReadOne = true;

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key)
    {
        if (!knowsReadOne) {
            // Once an error reply is sent, QtDBus ignores the slot's return value, so the empty
            // variant never reaches the caller.
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
            return {};
        }
        return answer(group, key);
    }
    // The older call wraps the value in one more variant.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // For scheme 1 the caller gets a variant holding a variant holding 1, where ReadOne gives
        // a single layer. If answer() has sent an error, this wrapped value is ignored too.
        return QDBusVariant(QVariant::fromValue(answer(group, key)));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QDBusVariant answer(const QString& group, const QString& key)
    {
        if (group != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Unknown setting"));
            return {};
        }
        // The scheme stays an unsigned integer on the bus, since the variant takes its type from
        // the field.
        return QDBusVariant(scheme);
    }
};

class SystemThemeTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        m_oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_oldPalette = QGuiApplication::palette();
        // No session bus unless a test starts one.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // With the address unset, a D-Bus client may still look for a socket named bus in the
        // runtime folder, so that variable is turned away from the real session as well.
        qputenv("XDG_RUNTIME_DIR", root().toUtf8());
        SystemTheme::resetForTesting();
    }

    void TearDown() override
    {
        // Reset first, while the portal and its bus are still running; the clients go next and the
        // daemon last.
        SystemTheme::resetForTesting();
        if (m_portal) {
            // Deleted in its own thread as that thread ends.
            m_portal->deleteLater();
            m_portalThread.quit();
            // The thread must have ended before the fixture destroys its QThread, and before the
            // connection used there is dropped.
            m_portalThread.wait();
            QDBusConnection::disconnectFromBus(QStringLiteral("fakePortal"));
        }
        // Not running when the test never started a bus or dbus-daemon is missing.
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(2000);
        }
        QGuiApplication::setPalette(m_oldPalette);
        restore("DBUS_SESSION_BUS_ADDRESS", m_oldBus);
        restore("XDG_RUNTIME_DIR", m_oldRuntime);
        TestEnvironment::TearDown();
    }

    static void setWindowColour(const QColor& colour)
    {
        QPalette palette = QGuiApplication::palette();
        // Without a colour group this sets the role for active, inactive and disabled alike.
        palette.setColor(QPalette::Window, colour);
        QGuiApplication::setPalette(palette);
    }

    // Starts a private session bus and a fake portal on it (in a thread of its own, since the
    // application asks the portal with a blocking call). False when dbus-daemon is missing.
    bool startPortal(uint scheme, bool knowsReadOne)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return false;
        const QString config = root() + QStringLiteral("/bus.conf");
        QFile file(config);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                "<allow own=\"*\"/></policy></busconfig>")
                .arg(root())
                .toUtf8());
        // Closing flushes the text to disk, which must happen before the daemon reads it.
        file.close();
        // Staying in the foreground keeps the daemon a direct child, so terminate() reaches it.
        // The daemon picks its own socket name in the folder, so the address is only known from
        // what it prints to standard output.
        m_daemon.start(daemon,
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        // Waits for a whole line, so the address is not read half written.
        EXPECT_TRUE(test::waitUntil([&] { return m_daemon.canReadLine(); }));
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();

        m_portal = new FakePortalSettings;
        m_portal->scheme = scheme;
        m_portal->knowsReadOne = knowsReadOne;
        m_portalThread.start();
        m_portal->moveToThread(&m_portalThread);
        bool registered = false;
        // Blocks until the lambda has run in the portal's thread, which keeps the locals it
        // captures by reference alive. It needs that thread's event loop running and would
        // deadlock if called from that same thread.
        QMetaObject::invokeMethod(
            m_portal,
            [&] {
            QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fakePortal"));
            registered = bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))
                && bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal,
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
            },
            Qt::BlockingQueuedConnection);
        EXPECT_TRUE(registered);
        // Set last, so that whoever reads the address finds the portal already registered.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        return registered;
    }

    void announce(uint scheme)
    {
        // Only queues the change and returns at once, so a test has to wait for the effect. The
        // scheme is captured by value because the lambda runs later, and it is stored before the
        // signal so that a new query agrees with it.
        QMetaObject::invokeMethod(m_portal, [this, scheme] {
            m_portal->scheme = scheme;
            emit m_portal->SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                          QDBusVariant(scheme));
        });
    }

private:
    static void restore(const char* name, const QByteArray& value)
    {
        // A null value means the variable was not set at all; an empty one was set and is put back
        // as empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_oldBus;
    QByteArray m_oldRuntime;
    QPalette m_oldPalette;
    QProcess m_daemon;
    QThread m_portalThread;
    FakePortalSettings* m_portal = nullptr;
};

} // namespace

TEST_F(SystemThemeTest, WithoutASessionBusThePaletteDecides)
{
    // Lightness is half the sum of the highest and lowest channel: (37 + 32) / 2 is about 34 here
    // and 240 for the next colour. For the greys below it equals the channel value.
    setWindowColour(QColor(0x20, 0x22, 0x25));
    EXPECT_TRUE(systemPrefersDark());
    setWindowColour(QColor(0xef, 0xf0, 0xf1));
    EXPECT_FALSE(systemPrefersDark());
    // Lightness 127 is dark, 128 is not.
    setWindowColour(QColor(127, 127, 127));
    EXPECT_TRUE(systemPrefersDark());
    setWindowColour(QColor(128, 128, 128));
    EXPECT_FALSE(systemPrefersDark());
}

TEST_F(SystemThemeTest, ATestAnswerWinsAndAnnouncesItself)
{
    setWindowColour(Qt::white);
    QSignalSpy changes(&SystemTheme::instance(), &SystemTheme::changed);
    setSystemPrefersDarkForTesting(true);
    EXPECT_TRUE(systemPrefersDark());
    // Repeats the answer already in force, which is why four calls give only three signals.
    setSystemPrefersDarkForTesting(true);
    setSystemPrefersDarkForTesting(false);
    EXPECT_FALSE(systemPrefersDark());
    // Black is set before the test answer is withdrawn, so falling back to the palette turns light
    // into dark and counts as a change.
    setWindowColour(Qt::black);
    setSystemPrefersDarkForTesting(std::nullopt);
    EXPECT_TRUE(systemPrefersDark());
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(SystemThemeTest, ThePortalsColourSchemeWinsOverThePaletteAndItsChangesArrive)
{
    if (!startPortal(1, true))
        GTEST_SKIP() << "dbus-daemon is not installed";
    // The palette says light, so a dark answer can only come from the portal's scheme 1.
    setWindowColour(Qt::white);
    EXPECT_TRUE(systemPrefersDark());

    QSignalSpy changes(&SystemTheme::instance(), &SystemTheme::changed);
    announce(2);
    ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 1; }));
    // Again the palette contradicts the portal, now with scheme 2 for light. The same black
    // decides once scheme 0 arrives, which turns the answer dark.
    setWindowColour(Qt::black);
    EXPECT_FALSE(systemPrefersDark());
    // "No preference" leaves it to the palette.
    announce(0);
    ASSERT_TRUE(test::waitUntil([&] { return changes.count() == 2; }));
    EXPECT_TRUE(systemPrefersDark());
}

TEST_F(SystemThemeTest, AnOlderPortalIsAskedWithRead)
{
    if (!startPortal(1, false))
        GTEST_SKIP() << "dbus-daemon is not installed";
    // ReadOne is refused here, so with a light palette the dark answer must have come through Read
    // and its double wrapping.
    setWindowColour(Qt::white);
    EXPECT_TRUE(systemPrefersDark());
}

#include "system_theme_test.moc"
