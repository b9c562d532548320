#pragma once

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace pelorin {

class ExpiryNotificationInitializer;

// The application's start-up, run once per process before the root is shown. Each step waits
// for the one before. A failure of an unguarded step ends start-up and reaches the caller of
// run(); a guarded step's failure leaves one diagnostic line and start-up goes on.
// Steps are virtual so tests can make any of them fail.
class StartUp {
public:
    // With no expiry reminders service given, that step is left out.
    explicit StartUp(ExpiryNotificationInitializer* expiryNotifications = nullptr);
    virtual ~StartUp();

    QCoro::Task<> run();

protected:
    // 1: the UI toolkit must exist before plugins and preferences are used.
    virtual void prepareUiBinding();
    // 2: open and close an in-memory database through the linked SQLite library.
    virtual void initializeSqlite();
    // 3: every later open goes through that library; refuse one older than the build's.
    virtual void checkDatabaseLibrary();
    // 4 (guarded): the cloud app, through the cloud core plugin, which holds the options.
    virtual QCoro::Task<> initializeCloudApp();
    // 5 (guarded)
    virtual QCoro::Task<> initializeExpiryNotifications();
    // 6 (guarded)
    virtual QCoro::Task<> initializeSosPush();
    // 7, 8
    virtual void loadTheme();
    virtual void loadLanguage();
    // 9
    virtual void showRoot() = 0;

private:
    ExpiryNotificationInitializer* m_expiryNotifications;
};

} // namespace pelorin
