#pragma once

#include "app/backup/google_drive_service.h"
#include "app/boats/calendar_service.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/row.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/medical_kit/medical_kit_routes.h"
#include "app/medical_kit/medicine_details_rules.h"
#include "app/nautical_reference/nautical_reference_routes.h"
#include "app/safety/safety_routes.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/drive_backup_port.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

namespace pelorin::test {

// The medical kit's pages over the signed-in owner's account, one boat ("Thalassa"), the
// drive and calendar stand-ins, the backup queue connected as at start-up and the safety
// routes registered; the navigator at 1280 by 720.
class MedicineScreensFixture : public ScreenTest<DriveBackupFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        pinTimeZone();
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        prepareRestoredMachine();
        // The queue as at start-up, counted: a save's backup is not awaited by its page, and a
        // test ends only once every backup it started has ended.
        DriveBackupPort::instance().connect([this](std::optional<QString> email) -> QCoro::Task<QString> {
            ++backupsRunning;
            const std::shared_ptr<int> running(&backupsRunning, [](int* count) { --*count; });
            QCoro::Task<QString> backup = GoogleDriveService::backupToDrive(std::nullopt, std::move(email));
            co_return co_await std::move(backup);
        });
        boatId = db().scalar(QStringLiteral("SELECT id FROM boats LIMIT 1")).toInt();
        RootNavigator& navigator = RootNavigator::instance();
        registerSafetyRoutes();
        registerMedicalKitRoutes();
        registerNauticalReferenceRoutes();
        navigator.setRoot(new QWidget);
        navigator.show();
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([this] { return backupsRunning == 0; }, 30000));
        closeScreens();
        SectionTable::resetForTesting();
        CalendarService::resetForTesting();
        ExpiryNotificationService::resetForTesting();
        ScreenTest::TearDown();
    }

public:
    FakeTime& fakeTime() { return time(); }
    Database& db() { return *taskResult(AccountDatabase::instance().databaseForTesting()); }
    std::optional<Row> item(const QString& code)
    {
        return taskResult(MedicalKitRecords::getMedicalItem(AccountDatabase::instance(), boatId, code));
    }
    void storeItem(const QString& code, Row columns)
    {
        columns.set(QStringLiteral("boat_id"), boatId);
        columns.set(QStringLiteral("catalog_code"), code);
        if (!columns.contains(QStringLiteral("name")))
            columns.set(QStringLiteral("name"), code);
        for (const char* stamp : {"created_at", "updated_at"})
            columns.set(QLatin1String(stamp), QStringLiteral("2026-12-01T08:00:00.000"));
        if (!columns.contains(QStringLiteral("category")))
            columns.set(QStringLiteral("category"), medicalCategoryOf(code));
        db().insert(QStringLiteral("medical_items"), columns);
    }
    // Lets queued edits and deletions run; the store works on this thread, so nothing else waits.
    // Events only, unlike the base's: the backup queue's timers stay put, so taps in a row stay
    // quick taps that share a backup run.
    static void settle()
    {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The requests that reached a stand-in path.
    QStringList requestsTo(const QString& path) const { return server().requestLog().filter(path); }

    qint64 boatId = 0;
    int backupsRunning = 0;
};

} // namespace pelorin::test
