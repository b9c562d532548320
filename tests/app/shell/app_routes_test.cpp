/*
 * Checks the two things navigation by name depends on: that the route constants and the registered
 * routes agree one to one, and that each page's arguments survive the trip through the map they
 * travel in. The first test compares a written-out list of names with what registerAppRoutes
 * leaves in the root navigator. The second converts argument structs to a map and back, and also
 * builds them from an empty map, as a route opened without arguments does. The last does the same
 * for arguments that carry an action, which it has to run in order to check.
 */
#include "app/account/account_route_names.h"
#include "app/boat_finances/boat_finances_route_names.h"
#include "app/boats/boat_route_names.h"
#include "app/community/community_route_names.h"
#include "app/companies/company_route_names.h"
#include "app/crew/crew_route_names.h"
#include "app/marine_services/marine_services_route_names.h"
#include "app/medical_kit/medical_kit_route_names.h"
#include "app/nautical_reference/nautical_reference_route_names.h"
#include "app/personal_finances/personal_finance_route_names.h"
#include "app/reports/report_route_names.h"
#include "app/safety/safety_route_names.h"
#include "app/shell/app_routes.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/vehicles/vehicle_route_names.h"
#include "tests/app/ui/ui_test_support.h"

#include <QSet>
#include <functional>

using namespace pelorin;

namespace {

class AppRoutesTest : public test::UiTest { };

// Every field set away from its default, so a key missing on either side shows.
template <class Arguments> bool routeRoundTrips(const Arguments& arguments)
{
    // Needs toMap, a static fromMap and an equality operator on the struct.
    // CompanyTaxReportArguments{12} shows the idea: if the two functions used different keys,
    // fromMap would find nothing, fall back to the default and no longer equal 12.
    return Arguments::fromMap(arguments.toMap()) == arguments;
}

// A route opened with no arguments gets the struct's defaults.
template <class Arguments> bool routeDefaultsFromNothing()
{
    // The empty braces are an empty map, so fromMap has to cope with every key being absent. The
    // expected side, Arguments{}, takes its values from the struct itself, so a changed default
    // needs no change here.
    return Arguments::fromMap({}) == Arguments{};
}

} // namespace

// Works in both directions: a constant without a registration and a registration without a
// constant each make the lists differ.
TEST_F(AppRoutesTest, EachRouteIsNamedOnceAndEveryNameIsRegistered)
{
    // Kept by hand. A new route needs its constant added here, otherwise its registered name turns
    // up as one too many in the comparison below.
    const QStringList named{
        QLatin1String(routes::kWelcome),
        QLatin1String(routes::kAppearanceSettings),
        QLatin1String(routes::kLanguageSettings),
        QLatin1String(routes::kAbout),
        QLatin1String(routes::kBackupSettings),
        QLatin1String(routes::kBoatTransferHub),
        QLatin1String(routes::kNotificationSettings),
        QLatin1String(routes::kMyCompanies),
        QLatin1String(routes::kDashboard),
        QLatin1String(routes::kMaintenance),
        QLatin1String(routes::kBoatConfig),
        QLatin1String(routes::kAccountSettings),
        QLatin1String(routes::kMyBoats),
        QLatin1String(routes::kBoatSetup),
        QLatin1String(routes::kDocumentsSetup),
        QLatin1String(routes::kCrewTasks),
        QLatin1String(routes::kMusterList),
        QLatin1String(routes::kVhfChannels),
        QLatin1String(routes::kColregs),
        QLatin1String(routes::kReports),
        QLatin1String(routes::kCompanyExpenses),
        QLatin1String(routes::kCompanyTaxReport),
        QLatin1String(routes::kBoatFinances),
        QLatin1String(routes::kFinancialSummary),
        QLatin1String(routes::kPersonalFinances),
        QLatin1String(routes::kMyVehicles),
        QLatin1String(routes::kMaritimeIdentity),
        QLatin1String(routes::kMedicineDetails),
        QLatin1String(routes::kMedicineInfo),
        QLatin1String(routes::kAntidotes),
        QLatin1String(routes::kMedicinesCategories),
        QLatin1String(routes::kMedicalSuppliesCategories),
        QLatin1String(routes::kMedicines),
        QLatin1String(routes::kMedicalSupplies),
        QLatin1String(routes::kSharedBoat),
        QLatin1String(routes::kUnifiedSharedBoat),
        QLatin1String(routes::kMedicalKit),
        QLatin1String(routes::kCrewBoat),
        QLatin1String(routes::kCrewAccess),
        QLatin1String(routes::kCrewWorkspace),
        QLatin1String(routes::kSharedBoatManagement),
        QLatin1String(routes::kBoatSos),
        QLatin1String(routes::kMaritimeCv),
        QLatin1String(routes::kMarineCommunity),
        QLatin1String(routes::kMarineServices),
        QLatin1String(routes::kMarineCommunityModeration),
        QLatin1String(routes::kCommunityInterestMembers),
        QLatin1String(routes::kCommunityHome),
        QLatin1String(routes::kCommunityOnboarding),
    };
    // A set drops repeats, so it comes out smaller than the list when two constants hold the same
    // text. The message prints all the names, as the sizes alone would not say which one is
    // repeated.
    EXPECT_EQ(QSet<QString>(named.begin(), named.end()).size(), named.size()) << named.join(u' ').toStdString();

    // Registration goes into the shared RootNavigator instance, and the names are read back from
    // there rather than from the registering code.
    registerAppRoutes();
    QStringList registered = RootNavigator::instance().routeNames();
    QStringList expected = named;
    // Both lists are sorted because the order of registration does not matter, only which names
    // there are.
    registered.sort();
    expected.sort();
    // Two registrations under one name would leave fewer routes than names.
    EXPECT_EQ(registered, expected);
}

// Each row is one struct in one state. Structs with optional values tend to appear twice, once
// with the value and once without, because an unset value has to come back unset and not as an
// empty text or a zero.
TEST_F(AppRoutesTest, EachArgumentStructComesBackFromItsMap)
{
    // Shared by several rows, whose lambdas capture it by reference. That holds because the
    // lambdas run in the loop at the end of this same test, while boat still exists.
    const BoatPageArguments boat{42, QStringLiteral("Aura"), QStringLiteral("el")};
    const struct {
        // Printed when the row fails; it is the only hint of which struct was at fault, since the
        // check itself gives just true or false.
        const char* name;
        // A std::function lets rows with and without a capture sit in the same array, although
        // each lambda has its own type. Nothing is converted until the loop calls it.
        std::function<bool()> holds;
    } cases[] = {
        {"boat page", [&] { return routeRoundTrips(boat); }},
        {"boat page from nothing", [] { return routeDefaultsFromNothing<BoatPageArguments>(); }},
        {"appearance", [] { return routeRoundTrips(AppearanceSettingsArguments{QStringLiteral("el")}); }},
        {"notifications", [] { return routeRoundTrips(NotificationSettingsArguments{true, QStringLiteral("el")}); }},
        {"companies with a prefill",
         [] { return routeRoundTrips(MyCompaniesArguments{QVariantMap{{QStringLiteral("name"), QStringLiteral("Aura Yachting")}}}); }},
        {"companies without a prefill", [] { return routeRoundTrips(MyCompaniesArguments{}); }},
        {"maintenance on one task",
         [&] { return routeRoundTrips(MaintenanceArguments{boat, QStringLiteral("oil"), true, true, true}); }},
        {"maintenance without a task", [&] { return routeRoundTrips(MaintenanceArguments{boat, std::nullopt, false, true, false}); }},
        {"maintenance from nothing", [] { return routeDefaultsFromNothing<MaintenanceArguments>(); }},
        {"account settings", [] { return routeRoundTrips(AccountSettingsArguments{true}); }},
        {"boat set-up of a boat", [] { return routeRoundTrips(BoatSetupRequest{QStringLiteral("el"), true, 7, true}); }},
        {"boat set-up of a new boat", [] { return routeRoundTrips(BoatSetupRequest{QStringLiteral("en"), false, std::nullopt, true}); }},
        {"boat set-up from nothing", [] { return routeDefaultsFromNothing<BoatSetupRequest>(); }},
        {"documents on one document",
         [&] { return routeRoundTrips(DocumentsSetupArguments{boat, QStringLiteral("fire"), QStringLiteral("fire_extinguisher")}); }},
        {"documents from nothing", [] { return routeDefaultsFromNothing<DocumentsSetupArguments>(); }},
        {"company expenses", [] { return routeRoundTrips(CompanyExpensesArguments{QStringLiteral("el")}); }},
        {"tax report of a company", [] { return routeRoundTrips(CompanyTaxReportArguments{12}); }},
        {"tax report from nothing", [] { return routeDefaultsFromNothing<CompanyTaxReportArguments>(); }},
        {"boat finances with a quick create",
         [] { return routeRoundTrips(BoatFinancesArguments{42, true, true, QStringLiteral("charter")}); }},
        {"boat finances from nothing", [] { return routeDefaultsFromNothing<BoatFinancesArguments>(); }},
        {"personal finances", [] { return routeRoundTrips(PersonalFinancesArguments{true}); }},
        {"an antidote's details",
         [] {
             // An antidote's row fills every member, the last two texts included; the next row
             // leaves those two unset.
             return routeRoundTrips(MedicineDetailsArguments{42, QStringLiteral("el"), QStringLiteral("A20"), QStringLiteral("Paracetamol"),
                                                             100, QStringLiteral("100"), QStringLiteral("20")});
         }},
        {"a medicine's details without variants",
         [] {
             // Both trailing values are nullopt, so a map that stored them as empty texts would
             // give back a struct that is no longer equal.
             return routeRoundTrips(MedicineDetailsArguments{42, QStringLiteral("en"), QStringLiteral("M1"), QStringLiteral("Adrenaline"),
                                                             5, std::nullopt, std::nullopt});
         }},
        {"medicine details from nothing", [] { return routeDefaultsFromNothing<MedicineDetailsArguments>(); }},
        {"the medical kit on an item",
         [] { return routeRoundTrips(MedicalKitArguments{{7, QStringLiteral("Aura"), QStringLiteral("el")}, QStringLiteral("M19")}); }},
        {"the medical kit", [] { return routeRoundTrips(MedicalKitArguments{{7, QStringLiteral("Aura"), QStringLiteral("en")}, std::nullopt}); }},
        {"medical kit from nothing", [] { return routeDefaultsFromNothing<MedicalKitArguments>(); }},
        {"the availability page", [] { return routeRoundTrips(MaritimeCvArguments{true}); }},
        {"maritime CV from nothing", [] { return routeDefaultsFromNothing<MaritimeCvArguments>(); }},
        {"the embedded community home", [] { return routeRoundTrips(CommunityHomeArguments{true}); }},
        {"community home from nothing", [] { return routeDefaultsFromNothing<CommunityHomeArguments>(); }},
        {"medicine information", [] { return routeRoundTrips(MedicineInfoArguments{QStringLiteral("el"), QStringLiteral("Y37"), QStringLiteral("x")}); }},
        {"kit list", [] { return routeRoundTrips(MedicalKitListArguments{QStringLiteral("el"), 7, 5}); }},
        {"kit list from nothing", [] { return routeDefaultsFromNothing<MedicalKitListArguments>(); }},
        {"emergency hub of a shared boat",
         [] { return routeRoundTrips(BoatSosArguments{7, QStringLiteral("Aura"), QStringLiteral("w_1")}); }},
        {"emergency hub of an own boat", [] { return routeRoundTrips(BoatSosArguments{7, QStringLiteral("Aura"), std::nullopt}); }},
        {"emergency hub from nothing", [] { return routeDefaultsFromNothing<BoatSosArguments>(); }},
        {"shared boat in preview",
         [] {
             // Numbers keep their kind and members their order through the map.
             const SharedBoatArguments given{JsonValue::parse(R"({"id":"w1","name":"Αύρα","size":12,"ratio":1.0})"),
                                             QStringLiteral("uid-1"), QStringLiteral("m@example.com")};
             // Compared member by member here, with the workspace as serialized text. That is
             // stricter than comparing values: if 1.0 came back as 1, or size moved ahead of name,
             // the texts would differ.
             const SharedBoatArguments back = SharedBoatArguments::fromMap(given.toMap());
             return back.workspace.serialize() == given.workspace.serialize() && back.previewMemberId == given.previewMemberId
                    && back.previewName == given.previewName;
         }},
        {"shared boat from nothing",
         [] {
             // Does not use routeDefaultsFromNothing, but states the expected result directly: the
             // workspace must be a JSON object even when the map has none, and there is no preview
             // member.
             const SharedBoatArguments back = SharedBoatArguments::fromMap({});
             return back.workspace.isObject() && !back.previewMemberId && !back.previewName;
         }},
        {"crew boat with tasks only",
         [] { return routeRoundTrips(CrewBoatArguments{JsonValue::parse(R"({"id":"w1","owner":false,"revision":3})"), false, true}); }},
        {"crew boat with members only",
         [] { return routeRoundTrips(CrewBoatArguments{JsonValue::parse(R"({"id":"w1","name":"Αύρα"})"), true, false}); }},
        {"crew boat from nothing", [] { return routeDefaultsFromNothing<CrewBoatArguments>(); }},
        {"crew access for a boat",
         [] { return routeRoundTrips(CrewAccessArguments{QStringLiteral("0b7c-uuid"), QStringLiteral("Αύρα")}); }},
        {"crew access from nothing", [] { return routeDefaultsFromNothing<CrewAccessArguments>(); }},
        {"crew workspace with its boat",
         [] { return routeRoundTrips(CrewWorkspaceArguments{JsonValue::parse(R"({"id":"w1","owner":true,"size":2})"), 42}); }},
        {"crew workspace from nothing", [] { return routeDefaultsFromNothing<CrewWorkspaceArguments>(); }},
        {"community board on one post",
         [] {
             // The first two flags are true and the third false, while the next row sets all
             // three; a third flag that was always read as false would pass here and fail there.
             return routeRoundTrips(MarineCommunityArguments{7, QStringLiteral("Αύρα"), true, true, false, QStringLiteral("p1")});
         }},
        {"community board seeking work", [] { return routeRoundTrips(MarineCommunityArguments{0, {}, true, true, true, std::nullopt}); }},
        {"community hub from nothing", [] { return routeDefaultsFromNothing<MarineCommunityArguments>(); }},
        {"interested members of a post",
         [] {
             // A nested value: contact and cv are objects inside the member, so the map has to
             // carry more than one level without losing any.
             const JsonValue member = JsonValue::parse(
                 R"({"contact":{"email":"b@example.com","name":"Βασίλης"},"cv":{"role":"Chef"},"pdfName":"cv.pdf","uid":"b"})");
             // Two members of different shape, one full and one with only a uid, so the length and
             // the order of the list are checked along with the contents.
             return routeRoundTrips(CommunityInterestMembersArguments{QStringLiteral("el"), QStringLiteral("p1"), {member, JsonValue::parse(R"({"uid":"c"})")}});
         }},
        {"interested members from nothing", [] { return routeDefaultsFromNothing<CommunityInterestMembersArguments>(); }},
    };
    // Uses EXPECT, so one failing struct does not hide the rows after it.
    for (const auto& testCase : cases)
        EXPECT_TRUE(testCase.holds()) << testCase.name;
}

// Actions cannot be compared for equality the way the other members are, so the test calls the
// ones that came back and counts the runs.
TEST_F(AppRoutesTest, TheOpenersActionAndLanguageTravelWithTheBackupAndTransferPages)
{
    // Counted by reference from inside the action, so copies of it made on the way through the map
    // still raise this one number.
    int runs = 0;
    // One action is handed to both pages, under the member names onDataChanged and refresh.
    const PageAction reload{[&runs]() -> QCoro::Task<> {
        ++runs;
        // Makes the lambda a coroutine; without it the body would have no co_ keyword and would
        // return no task at all.
        co_return;
    }};
    // Uses a different language from the transfer page below, el against en, so a value that ended
    // up with the wrong page would show.
    const BackupSettingsArguments backup = BackupSettingsArguments::fromMap(
        BackupSettingsArguments{QStringLiteral("el"), reload}.toMap());
    const BoatTransferHubArguments transfer = BoatTransferHubArguments::fromMap(
        BoatTransferHubArguments{QStringLiteral("en"), reload}.toMap());
    EXPECT_EQ(backup.language, QStringLiteral("el"));
    EXPECT_EQ(transfer.language, QStringLiteral("en"));
    // Fatal, because the next lines call both actions and an empty one must not be called.
    ASSERT_TRUE(backup.onDataChanged.run && transfer.refresh.run);
    // QCoro tasks start running when they are called, and this body waits for nothing, so the
    // count has already gone up when run() returns. That is why runs can be checked straight
    // after, without an event loop.
    QCoro::Task<> first = backup.onDataChanged.run();
    QCoro::Task<> second = transfer.refresh.run();
    EXPECT_EQ(runs, 2);

    // Without a language the page starts in the current one; without an action nothing runs.
    EXPECT_EQ(BackupSettingsArguments::fromMap({}).language, std::nullopt);
    // The action is tested as a condition only, which is also how a page can tell that its opener
    // passed none.
    EXPECT_FALSE(BoatTransferHubArguments::fromMap({}).refresh.run);
}
