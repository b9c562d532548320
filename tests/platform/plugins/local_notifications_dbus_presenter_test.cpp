/*
 * Runs the D-Bus presenter against a notification service of the test's own, on a bus daemon
 * started for the test. The fake service and the presenter use two separately named connections,
 * so calls and signals really cross the bus. Notifications travel from present() to the service's
 * Notify slot, which records them, and taps come back as signals that the presenter turns into its
 * own ids. Everything is handled by one event loop, so each step waits for its effect before the
 * next. Where no daemon is installed, the parts that need a bus are skipped.
 */
#include "platform/plugins/local_notifications_dbus_presenter.h"
#include "tests/support/test_environment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>

using namespace pelorin;
using namespace pelorin::plugins;

namespace {

// Stands in for the desktop's notification service on a private bus.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Call> calls;
    QList<uint> closed;

public slots:
    // The parameter types form the D-Bus signature that callers are matched against, so the unused
    // ones have to stay. A replaced notification keeps its id. A new one gets 100 plus the number
    // of calls including this one: 101 for the first call, 102 for the second.
    uint Notify(const QString&, uint replacesId, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        calls << Call{replacesId, summary, body, actions};
        return replacesId ? replacesId : uint(100 + calls.size());
    }
    void CloseNotification(uint id) { closed << id; }
};

class LocalNotificationsDbusPresenterTest : public test::TestEnvironment {
protected:
    void TearDown() override
    {
        // Connection names are shared by the whole process, and connectToBus() hands back an
        // existing connection of the same name. They are dropped here so that the next test does
        // not get one to a dead bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("presenter-test-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("presenter-test-client"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            // Waits until the process has ended, so that the QProcess member is not destroyed
            // while its child still runs.
            m_daemon.waitForFinished();
        }
        TestEnvironment::TearDown();
    }

    // A private session bus; empty when this machine has no bus daemon.
    QString startBus()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return {};
        // With --nofork the daemon stays the direct child, which kill() can reach. The address
        // goes to standard output, where its first line is read.
        m_daemon.start(program,
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!test::waitUntil([this] { return m_daemon.canReadLine(); }))
            return {};
        return QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    // The test passes the service's connection, so the signal comes from the owner of the
    // notification name.
    void emitSignal(QDBusConnection& bus, const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        bus.send(signal);
    }

    QProcess m_daemon;
};

} // namespace

TEST_F(LocalNotificationsDbusPresenterTest, WithoutABusOrAServiceItSaysWhy)
{
    LocalNotificationsDbusPresenter noBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                        QStringLiteral("presenter-test-client")));
    EXPECT_EQ(noBus.open(), QStringLiteral("Desktop notifications are unavailable: there is no D-Bus session bus."));
    // Frees the name; otherwise the connection below would be the failed one again.
    QDBusConnection::disconnectFromBus(QStringLiteral("presenter-test-client"));

    const QString address = startBus();
    if (address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon on this machine";
    // The bus works here, but nobody owns the notification name, which must give a different
    // message from a missing bus.
    LocalNotificationsDbusPresenter noService(
        QDBusConnection::connectToBus(address, QStringLiteral("presenter-test-client")));
    EXPECT_EQ(noService.open(),
              QStringLiteral("Desktop notifications are unavailable: no notification service is running."));
}

TEST_F(LocalNotificationsDbusPresenterTest, ShowsWithADefaultActionAndReportsTaps)
{
    const QString address = startBus();
    if (address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon on this machine";
    QDBusConnection server = QDBusConnection::connectToBus(address, QStringLiteral("presenter-test-server"));
    FakeNotificationServer service;
    // The object is exported before the name is claimed, so whoever finds the service also finds
    // its methods.
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));

    LocalNotificationsDbusPresenter presenter(
        QDBusConnection::connectToBus(address, QStringLiteral("presenter-test-client")));
    // An empty string means that the presenter opened; any other text is the reason it did not.
    ASSERT_EQ(presenter.open(), QString());
    QList<qint64> activated;
    QObject::connect(&presenter, &LocalNotificationsPresenter::activated, &presenter,
                     [&activated](qint64 id) { activated << id; });

    presenter.present(500000093, QStringLiteral("Expiry approaching: Fiat"),
                      QStringLiteral("Insurance expires in 1 day."));
    // Waiting for each call before sending the next fixes the service's ids: 101 belongs to
    // 500000093 and 102 to 7.
    ASSERT_TRUE(test::waitUntil([&] { return service.calls.size() == 1; }));
    EXPECT_EQ(service.calls[0].summary, QStringLiteral("Expiry approaching: Fiat"));
    EXPECT_EQ(service.calls[0].body, QStringLiteral("Insurance expires in 1 day."));
    // Actions are listed as pairs of key and label, so this is a single action, "default", shown
    // as "Open".
    EXPECT_EQ(service.calls[0].actions, (QStringList{"default", "Open"}));
    presenter.present(7, QStringLiteral("Second"), QString());
    ASSERT_TRUE(test::waitUntil([&] { return service.calls.size() == 2; }));

    // Another action is not a tap. The service's answer with its id may still be on its way,
    // so the tap is repeated until the presenter knows it.
    emitSignal(server, QStringLiteral("ActionInvoked"), {QVariant::fromValue(uint(101)), QStringLiteral("snooze")});
    // The condition sends the tap again on each look until one is reported, so several may arrive.
    ASSERT_TRUE(test::waitUntil([&] {
        if (activated.isEmpty())
            emitSignal(server, QStringLiteral("ActionInvoked"),
                       {QVariant::fromValue(uint(101)), QStringLiteral("default")});
        return !activated.isEmpty();
    }));
    // Repeated taps may have added more than one entry; each must carry the program's id, not the
    // service's 101.
    for (qint64 id : activated)
        EXPECT_EQ(id, 500000093);

    // Showing the same id again replaces the notification; withdrawing closes it.
    presenter.present(500000093, QStringLiteral("Again"), QString());
    ASSERT_TRUE(test::waitUntil([&] { return service.calls.size() == 3; }));
    // The presenter has remembered the service's id for 500000093 and passes it on as the one to
    // replace.
    EXPECT_EQ(service.calls[2].replacesId, 101u);
    presenter.withdraw(7);
    ASSERT_TRUE(test::waitUntil([&] { return !service.closed.isEmpty(); }));
    // The program's id 7 is translated to 102, the id the service gave its second notification.
    EXPECT_EQ(service.closed, QList<uint>{102});
}

#include "local_notifications_dbus_presenter_test.moc"
