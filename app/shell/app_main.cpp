#include "app/shell/app_main.h"
#include "app/ui/focus_visibility.h"
#include "app/ui/wheel_policy.h"

#include "app/backup/google_drive_service.h"
#include "app/boats/expiry_notification_service.h"

#include "app/core/asset_bundle.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/platform_channels.h"
#include "app/shell/area_ports.h"
#include "app/shell/pelorin_app.h"
#include "app/shell/start_up.h"
#include "app/core/texts.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <memory>

namespace pelorin {

namespace {

// Start-up as the program runs it: the root goes into the engine's view.
class ApplicationStartUp final : public StartUp {
public:
    explicit ApplicationStartUp(engine::EngineView* view)
        : StartUp(&ExpiryNotificationService::instance()), m_view(view)
    {
    }

protected:
    void showRoot() override { m_view->setRootWidget(new PelorinApp(m_view->rootParent())); }

private:
    engine::EngineView* m_view;
};

// Nothing can work without the steps that failed: say so, then end the program.
void reportStartUpFailure(const std::exception& error)
{
    debugLine(QStringLiteral("Start-up failed: ") + errorText(error));
    const QString language = LanguageController::instance().language();
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Pelorin"),
                                pickText(language, "Το Pelorin δεν μπόρεσε να ξεκινήσει.", "Pelorin could not start.")
                                    + QStringLiteral("\n\n") + errorText(error, language),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("startUpFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, qApp, [] { QCoreApplication::exit(1); });
    box->open();
}

QCoro::Task<> runStartUp(std::unique_ptr<StartUp> startUp)
{
    try {
        co_await startUp->run();
    } catch (const std::exception& error) {
        reportStartUpFailure(error);
    }
}

} // namespace

void attachEngine(const engine::EngineContext& context)
{
    PlatformChannels::instance().attach(context.channels);
    AssetBundle::instance().setRoot(context.assetsPath);
}

int appMain(const engine::EngineContext& context)
{
    // The store learns who is signed in, the areas reach each other through their ports; every
    // automatic, manual and sign-out backup of the database goes through the drive queue.
    AreaPorts::connect();
    WheelPolicy::install();
    FocusVisibility::install();
    GoogleDriveService::connectDatabaseBackups();
    // The steps wait on plugins, so start-up finishes on the event loop.
    runStartUp(std::make_unique<ApplicationStartUp>(context.view));
    return 0;
}

} // namespace pelorin
