#pragma once

#include "app/core/json_value.h"
#include "app/ui/page_action.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The pages that screens of a lower area open, so their names and arguments sit below every
// caller; each area names the rest of its pages in its own routes header. A route's argument
// struct travels as the QVariantMap the navigator carries (toMap) and is read back by the
// page's factory (fromMap).
namespace pelorin::routes {

inline constexpr char kWelcome[] = "welcome";
inline constexpr char kAppearanceSettings[] = "appearanceSettings";
inline constexpr char kLanguageSettings[] = "languageSettings";
inline constexpr char kAbout[] = "about";
inline constexpr char kBackupSettings[] = "backupSettings";
inline constexpr char kBoatTransferHub[] = "boatTransferHub";
// The notification centre, or its settings.
inline constexpr char kNotificationSettings[] = "notificationSettings";
// The owner's companies.
inline constexpr char kMyCompanies[] = "myCompanies";
// One boat's dashboard: BoatPageArguments.
inline constexpr char kDashboard[] = "dashboard";
inline constexpr char kMaintenance[] = "maintenance";
// One boat's configuration: BoatPageArguments.
inline constexpr char kBoatConfig[] = "boatConfig";
// The user's private crew profile and manifest consents; no arguments.
inline constexpr char kMaritimeIdentity[] = "maritimeIdentity";
// One item of a boat's medical kit: MedicineDetailsArguments.
inline constexpr char kMedicineDetails[] = "medicineDetails";
// A boat's kit composition, as tiles of its medicine or its supply categories:
// BoatPageArguments (its name is not read).
inline constexpr char kMedicinesCategories[] = "medicinesCategories";
inline constexpr char kMedicalSuppliesCategories[] = "medicalSuppliesCategories";
// One shared workspace opened as a boat: SharedBoatArguments without a preview.
inline constexpr char kSharedBoat[] = "sharedBoat";
// The same view, also as a member sees it (crew preview): SharedBoatArguments.
inline constexpr char kUnifiedSharedBoat[] = "unifiedSharedBoat";
// One boat's medical kit, its search and first-aid guides: MedicalKitArguments.
inline constexpr char kMedicalKit[] = "medicalKit";
// The signed-in user's maritime CV editor: MaritimeCvArguments.
inline constexpr char kMaritimeCv[] = "maritimeCv";
// The community home, as a page or placed inside another page: CommunityHomeArguments.
inline constexpr char kCommunityHome[] = "communityHome";
// The two-step community registration; no arguments. On success it puts the home in its place.
inline constexpr char kCommunityOnboarding[] = "communityOnboarding";

} // namespace pelorin::routes

namespace pelorin {

// The boat a page is about, as every boat page takes it (the dashboard adds it to the fixed
// arguments of each tile it opens).
struct BoatPageArguments {
    qint64 boatId = 0;
    QString boatName;
    QString language;

    // Writes the three keys into map, over any already there.
    void addTo(QVariantMap& map) const;
    QVariantMap toMap() const;
    static BoatPageArguments fromMap(const QVariantMap& map);
    bool operator==(const BoatPageArguments&) const = default;
};

// The language the page starts in; empty when absent (the current language).
struct AppearanceSettingsArguments {
    QString language;

    QVariantMap toMap() const;
    static AppearanceSettingsArguments fromMap(const QVariantMap& map);
    bool operator==(const AppearanceSettingsArguments&) const = default;
};

// language: the code the page starts in (the current language when absent); onDataChanged:
// the opener's reload after a restore or reset.
struct BackupSettingsArguments {
    std::optional<QString> language;
    PageAction onDataChanged;

    QVariantMap toMap() const;
    static BackupSettingsArguments fromMap(const QVariantMap& map);
};

// refresh runs each time a transfer page closes.
struct BoatTransferHubArguments {
    std::optional<QString> language;
    PageAction refresh;

    QVariantMap toMap() const;
    static BoatTransferHubArguments fromMap(const QVariantMap& map);
};

// settingsMode: the settings instead of the notification centre.
struct NotificationSettingsArguments {
    bool settingsMode = false;
    QString language;

    QVariantMap toMap() const;
    static NotificationSettingsArguments fromMap(const QVariantMap& map);
    bool operator==(const NotificationSettingsArguments&) const = default;
};

// prefill: column name to text, the new company's starting fields.
struct MyCompaniesArguments {
    std::optional<QVariantMap> prefill;

    QVariantMap toMap() const;
    static MyCompaniesArguments fromMap(const QVariantMap& map);
    bool operator==(const MyCompaniesArguments&) const = default;
};

// focusTaskCode: the one task shown, in the crew's checklist; crewTasksMode: the checklist
// alone; refuelMode: engines and fuel alone; openAddFuelOnStart: the refuel form at once.
struct MaintenanceArguments {
    BoatPageArguments boat;
    std::optional<QString> focusTaskCode;
    bool crewTasksMode = false;
    bool refuelMode = false;
    bool openAddFuelOnStart = false;

    QVariantMap toMap() const;
    static MaintenanceArguments fromMap(const QVariantMap& map);
    bool operator==(const MaintenanceArguments&) const = default;
};

// One item of a boat's medical kit. name is written as the item's name; the two texts are an
// antidote's required quantities by the time to hospital care ashore.
struct MedicineDetailsArguments {
    qint64 boatId = 0;
    QString language;
    QString code;
    QString name;
    qint64 requiredQuantity = 0;
    std::optional<QString> requiredQuantity2to24h;
    std::optional<QString> requiredQuantityUnder2h;

    QVariantMap toMap() const;
    static MedicineDetailsArguments fromMap(const QVariantMap& map);
    bool operator==(const MedicineDetailsArguments&) const = default;
};

// openCode: the catalogue code whose item editor opens at once (an attention row's item).
struct MedicalKitArguments {
    BoatPageArguments boat;
    std::optional<QString> openCode;

    QVariantMap toMap() const;
    static MedicalKitArguments fromMap(const QVariantMap& map);
    bool operator==(const MedicalKitArguments&) const = default;
};

// availabilityOnly: the availability page instead of the full editor.
struct MaritimeCvArguments {
    bool availabilityOnly = false;

    QVariantMap toMap() const;
    static MaritimeCvArguments fromMap(const QVariantMap& map);
    bool operator==(const MaritimeCvArguments&) const = default;
};

// embedded: placed in another page's layout, without an app bar or page background.
struct CommunityHomeArguments {
    bool embedded = false;

    QVariantMap toMap() const;
    static CommunityHomeArguments fromMap(const QVariantMap& map);
    bool operator==(const CommunityHomeArguments&) const = default;
};

// workspace: the crew function's workspace entry (a JSON object with `id`, `name`,
// `localBoatUuid`, ...); with previewMemberId the boat is shown as that member sees it, under
// previewName.
struct SharedBoatArguments {
    JsonValue workspace = JsonValue::object();
    std::optional<QString> previewMemberId;
    std::optional<QString> previewName;

    QVariantMap toMap() const;
    static SharedBoatArguments fromMap(const QVariantMap& map);
};

} // namespace pelorin
