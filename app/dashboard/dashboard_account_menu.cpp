/*
 * Builds the account button with its menu entries and decides by the kind of boat which entries go
 * in. Outside a shared boat there are nine, from the fleet to the about page; inside one there are
 * six, where shared tasks and the refresh replace the entries for managing one's own boats. Each
 * callback passes through accountMenuRun(), which starts the action only if the screen still
 * exists. Labels and the choice of entries are settled when the button is made, so a change of
 * language or boat shows only in a new button.
 */
#include "app/dashboard/dashboard_account_menu.h"

#include "app/account/account_route_names.h"
#include "app/boats/boat_access.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/shared_tasks_entry.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/google_profile_menu_port.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_action.h"

#include <QPointer>
#include <QToolButton>

namespace pelorin {

namespace {

// Account-menu entries run after the sheet has closed; by then the dashboard may be gone.
QCoro::Task<> accountMenuRun(QPointer<DashboardScreen> screen, std::function<QCoro::Task<>(DashboardScreen*)> action)
{
    // QPointer turns null when the screen is destroyed, so an entry chosen too late ends here as a
    // finished task that did nothing.
    if (!screen)
        co_return;
    // The check above covers only the start. The action gets a plain pointer, so one that suspends
    // and then uses the screen again needs its own guard. The action is taken by value so that it
    // lives in this coroutine's frame until the await ends; a reference would point to the
    // caller's temporary std::function, which is gone once the caller has returned the task.
    QCoro::Task<> task = action(screen.data());
    co_await std::move(task);
}

} // namespace

QToolButton* DashboardAccountMenu::makeButton(DashboardScreen* screen, const QString& lang, QWidget* parent)
{
    const QColor iconColour(0x08, 0x7E, 0x91);
    const bool shared = BoatAccess::shared(screen);
    // Each callback copies this guarded pointer and not the raw one, because the menu can outlast
    // the screen; the copies do not keep the screen alive.
    const QPointer<DashboardScreen> self(screen);
    // Entries are handed over in the order they are pushed, so moving a block below changes the
    // order of the list.
    std::vector<GoogleProfileMenuItem> items;
    if (!shared)
        items.push_back(
            {fleetIcon(FleetIcon::BoatOutlined, 24, iconColour), pickText(lang, "Στόλος μου", "My fleet"),
             [self] { return accountMenuRun(self, [](DashboardScreen* s) { return s->routes().openFleet(); }); },
             menu_accent::kTeal});
    if (!shared)
        items.push_back({fleetIcon(FleetIcon::Business, 24, iconColour), pickText(lang, "Εταιρείες", "Companies"),
                         [self] {
            return accountMenuRun(
                self, [](DashboardScreen* s) { return s->routes().push(QLatin1String(routes::kMyCompanies)); });
                         },
                         menu_accent::kIndigo});
    if (!shared)
        items.push_back({nauticalIcon(NauticalIcon::CloudUpload, 24, iconColour), QStringLiteral("Backup"),
                         [self, lang] {
            // A restore and a reset announce what they wrote: the page needs no reload of its own.
            return accountMenuRun(self, [lang](DashboardScreen* s) {
                return s->routes().openDataScreen(QLatin1String(routes::kBackupSettings),
                                                  BackupSettingsArguments{lang, PageAction{}}.toMap());
            });
                         },
                         menu_accent::kBlue});
    if (!shared)
        items.push_back({fleetIcon(FleetIcon::SwapArrows, 24, iconColour), pickText(lang, "Μεταφορά", "Transfer"),
                         [self, lang] {
            // An import announces its boat: the hub needs no reload of its own here.
            return accountMenuRun(self, [lang](DashboardScreen* s) {
                return s->routes().openDataScreen(QLatin1String(routes::kBoatTransferHub),
                                                  BoatTransferHubArguments{lang, PageAction{}}.toMap());
            });
                         },
                         menu_accent::kIndigo});
    // This entry and the next two have no condition: they are offered for the user's own boats and
    // for shared ones.
    items.push_back({nauticalIcon(NauticalIcon::NotificationsActive, 24, iconColour),
                     pickText(lang, "Ειδοποιήσεις", "Notifications"),
                     [self] {
        // The language is asked for when the entry runs, unlike the neighbouring entries, which
        // pass on the one captured when the button was made.
        return accountMenuRun(self, [](DashboardScreen* s) {
            return s->routes().push(
                QLatin1String(routes::kNotificationSettings),
                NotificationSettingsArguments{true, LanguageController::instance().language()}.toMap());
        });
                     },
                     menu_accent::kOrange});
    items.push_back({fleetIcon(FleetIcon::Palette, 24, iconColour), pickText(lang, "Εμφάνιση", "Appearance"),
                     [self, lang] {
        return accountMenuRun(self, [lang](DashboardScreen* s) {
            return s->routes().push(QLatin1String(routes::kAppearanceSettings),
                                    AppearanceSettingsArguments{lang}.toMap());
        });
                     },
                     menu_accent::kPurple});
    items.push_back({fleetIcon(FleetIcon::Globe, 24, iconColour), pickText(lang, "Γλώσσα", "Language"),
                     [self] {
        return accountMenuRun(
            self, [](DashboardScreen* s) { return s->routes().push(QLatin1String(routes::kLanguageSettings)); });
                     },
                     menu_accent::kBlue});
    // Works on the dashboard itself through chooseExpiryWindow() and opens no route from here.
    if (!shared)
        items.push_back(
            {fleetIcon(FleetIcon::Tune, 24, iconColour), pickText(lang, "Παράθυρο λήξης", "Expiry window"),
             [self] { return accountMenuRun(self, [](DashboardScreen* s) { return s->chooseExpiryWindow(); }); },
             menu_accent::kOrange});
    if (shared)
        items.push_back({fleetIcon(FleetIcon::Group, 24, iconColour), pickText(lang, "Κοινές εργασίες", "Shared tasks"),
                         [self] { return accountMenuRun(self, [](DashboardScreen* s) { return openSharedTasks(s); }); },
                         menu_accent::kIndigo});
    // The std::function parameter of accountMenuRun() can hold a member function pointer: called
    // with the screen, it runs reload() on it, and the returned task is awaited like that of the
    // other entries.
    if (shared)
        items.push_back({nauticalIcon(NauticalIcon::Refresh, 24, iconColour),
                         pickText(lang, "Ανανέωση δεδομένων", "Refresh shared data"),
                         [self] { return accountMenuRun(self, &DashboardScreen::reload); }, menu_accent::kTeal});
    items.push_back({fleetIcon(FleetIcon::Info, 24, iconColour), pickText(lang, "Σχετικά", "About"),
                     [self] {
        return accountMenuRun(self, [](DashboardScreen* s) { return s->routes().push(QLatin1String(routes::kAbout)); });
                     },
                     menu_accent::kGreen});
    // The account settings callback is passed apart from the item list but keeps to the same rule
    // of running only while the screen exists. It asks BoatAccess again when it runs instead of
    // using the value read above.
    return GoogleProfileMenuPort::instance().makeButton(
        std::move(items),
        [self] {
        return accountMenuRun(self, [](DashboardScreen* s) {
            return s->routes().push(QLatin1String(routes::kAccountSettings),
                                    AccountSettingsArguments{.insideSharedBoat = BoatAccess::shared(s)}.toMap());
        });
        },
        pickText(lang, "Λογαριασμός και μενού", "Account and menu"), parent);
}

} // namespace pelorin
