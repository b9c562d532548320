/*
 * Runs the start-up steps in a fixed order and ends with the subclass's showRoot. The toolkit and
 * SQLite checks let their exceptions out of run(), while the cloud, reminder and push steps each
 * have a try block of their own. Theme and language load last before the root, so whatever
 * showRoot builds finds both in place.
 */
#include "app/shell/start_up.h"

#include "app/account/cloud_app.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/boats/expiry_notification_initializer.h"
#include "app/core/language_controller.h"
#include "app/ui/theme_controller.h"
#include "app/safety/sos_push_service.h"
#include "app/store/database.h"

#include <QGuiApplication>
#include <sqlite3.h>

namespace pelorin {

StartUp::StartUp(ExpiryNotificationInitializer* expiryNotifications) : m_expiryNotifications(expiryNotifications)
{
}

StartUp::~StartUp() = default;

QCoro::Task<> StartUp::run()
{
    prepareUiBinding();
    initializeSqlite();
    checkDatabaseLibrary();

    // A task's exception is rethrown where it is awaited, so the co_await must stand inside the
    // try. Anything not derived from std::exception still ends start-up.
    try {
        co_await initializeCloudApp();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Firebase init failed: ") + errorText(error));
    }

    try {
        co_await initializeExpiryNotifications();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("ExpiryNotificationService init failed: ") + errorText(error));
    }

    try {
        co_await initializeSosPush();
    } catch (const std::exception& error) {
        // The type, not the message: this line is what support reads for push problems.
        debugLine(QStringLiteral("SOS notifications initialization failed: ") + errorTypeName(error));
    }

    loadTheme();
    loadLanguage();
    showRoot();
}

void StartUp::prepareUiBinding()
{
    // The cast also gives null for a plain QCoreApplication, so a program without a GUI is refused
    // too.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw StateError(QStringLiteral("The UI toolkit is not running."));
}

void StartUp::initializeSqlite()
{
    Database probe = Database::openInMemory();
    probe.close();
}

void StartUp::checkDatabaseLibrary()
{
    // Compares the library loaded at run time with the header built against: 3.45.1 counts as
    // 3045001, and an equal or higher number passes.
    if (sqlite3_libversion_number() < SQLITE_VERSION_NUMBER)
        throw StateError(QStringLiteral("SQLite %1 is older than %2, which this program needs.")
                             .arg(QString::fromUtf8(sqlite3_libversion()), QStringLiteral(SQLITE_VERSION)));
}

QCoro::Task<> StartUp::initializeCloudApp()
{
    co_await CloudApp::instance().initialize();
}

QCoro::Task<> StartUp::initializeExpiryNotifications()
{
    if (m_expiryNotifications)
        co_await m_expiryNotifications->initialize();
}

QCoro::Task<> StartUp::initializeSosPush()
{
    co_await SosPushService::instance().initialize();
}

void StartUp::loadTheme()
{
    ThemeController::instance().load();
}

void StartUp::loadLanguage()
{
    LanguageController::instance().load();
}

} // namespace pelorin
