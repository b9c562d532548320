#include "app/shell/area_ports.h"

#include "app/account/account_session_end.h"
#include "app/account/assistance_profile_port.h"
#include "app/account/crew_preview_port.h"
#include "app/account/google_profile_menu.h"
#include "app/account/session_end.h"
#include "app/account/store_connection.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/backup/backup_session_end.h"
#include "app/charters/charter_apa_screen.h"
#include "app/charters/charter_editor_dialog.h"
#include "app/charters/charter_log_flow.h"
#include "app/charters/charter_page.h"
#include "app/charters/charter_screens.h"
#include "app/charters/crew_manifest_dialog.h"
#include "app/community/community_ads_port.h"
#include "app/community/community_onboarding_service.h"
#include "app/companies/company_link_records.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_invitations.h"
#include "app/dashboard/notification_badge_count.h"
#include "app/equipment_services/services_tab_page.h"
#include "app/inventory/inventory_tab_page.h"
#include "app/marine_services/marine_ads_panel.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/nautical_reference/radio_script_dialog.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/sos_radio_script_port.h"
#include "app/safety/sos_session_end.h"
#include "app/store/backup_request_port.h"
#include "app/ui/google_profile_menu_port.h"
#include "app/ui/notification_badge_port.h"

namespace pelorin {

void AreaPorts::connect()
{
    StoreConnection::connect();
    BackupRequestPort::instance().connect([] { AutoBackupScheduler::instance().trigger(); });
    BackupRequestPort::instance().connectAwaiter([]() -> QCoro::Task<> {
        QCoro::Task<QString> backup = AutoBackupScheduler::instance().backupAndWait();
        co_await std::move(backup);
    });
    AssistanceProfilePort::instance().connect({
        [] { return MarivoChatService::instance().getMyProfile(); },
        [](QString displayName) { return MarivoChatService::instance().saveMyProfile(std::move(displayName)); },
        [](QString phone, bool showPhoneOnPosts) {
        return MarivoChatService::instance().saveMyContact(std::move(phone), showPhoneOnPosts);
        },
    });
    CrewPreviewPort::instance().connect([](QString memberId) {
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("memberId"), memberId);
        return CrewAccessService::instance().call(QStringLiteral("listAdminCrewPreviewBoats"), std::move(arguments));
    });
    // The boats read the medical kit, the community registration and the owner's companies
    // through ports.
    MedicalKitRecords::connectBoatReminders();
    CommunityOnboardingService::connectFleet();
    CompanyLinkRecords::connectBoatSetup();
    // The bells count pending invitations too: an answer on any page counts again at once.
    NotificationBadgePort::instance().connect(&notificationBadgeCount,
                                              {QString::fromLatin1(CrewInvitations::kInvitesNotice)});
    // The maintenance screen shows the tabs the equipment's services and the parts inventory
    // contribute; the emergency hub shows the radio script of the nautical references.
    ServicesTabPage::contribute();
    InventoryTabPage::contribute();
    SosRadioScriptPort::instance().connect(&RadioScriptDialog::present);
    // The board shows the advertisements of the marine services.
    CommunityAdsPort::instance().connect(
        [](QString placement, QWidget* parent) -> QWidget* { return new MarineAdsPanel(std::move(placement), parent); },
        [](QWidget* panel) {
        if (auto* ads = qobject_cast<MarineAdsPanel*>(panel))
            ads->relabel();
        });
    // The boat finances page opens the charter screens through a port.
    CharterScreens::instance().connect({
        [](QWidget* over, AccountDatabase& records, CharterEditorValues values, bool canWrite, bool saved) {
        return CharterEditorDialog::ask(over, records, std::move(values),
                                        CharterEditorDialog::Options{canWrite, saved});
        },
        &CharterApaScreen::open,
        &openCharterLog,
        [](CharterPage* page, Row charter) {
        return CrewManifestDialog::exportCharter(page->pageWidget(), page->data(), std::move(charter),
                                                 page->language());
    },
    });
    GoogleProfileMenuPort::instance().connect([](std::vector<GoogleProfileMenuItem> items,
                                                 std::function<QCoro::Task<>()> accountAction, const QString& tooltip,
                                                 QWidget* parent) -> QToolButton* {
        return new GoogleProfileMenuButton(std::move(items), std::move(accountAction), tooltip, parent);
    });
    // The final backup needs the drive account and the tokens, so it runs first; the drive
    // account is forgotten last.
    SessionEnd::instance().setSteps({
        BackupSessionEnd::finalBackupStep(),
        SosSessionEnd::deviceStep(),
        SosSessionEnd::pushStep(),
        AccountSessionEnd::cloudSignOutStep(),
        AccountSessionEnd::tokenStoreStep(),
        BackupSessionEnd::driveAccountStep(),
    });
}

} // namespace pelorin
