#pragma once

#include "app/core/json_value.h"
#include "app/equipment_services/equipment_tab_table.h"
#include "app/maintenance/maintenance_frame.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace pelorin {

class CrewTasksTab;
class EngineHoursTab;
struct EngineHeaderActions;
class FuelTab;
class NauticalAppBar;
class RecordsWatch;

// The one screen of a boat's crew tasks, engines, services, fuel and parts, in one of three
// modes. The tabs a user sees are fixed when the screen starts, from the mode and the user's
// read rights; the equipment's services and its parts are tabs other areas contribute
// (EquipmentTabTable). Every write of the records the tabs show, here or on another page,
// bumps the refresh tick once per turn, which makes the tabs read again.
class MaintenanceScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (MaintenanceArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    MaintenanceScreen(qint64 boatId, QString boatName, QString language, std::optional<QString> focusTaskCode,
                      bool crewTasksMode, bool refuelMode, bool openAddFuelOnStart = false, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    int refreshTick() const { return m_refreshTick; }
    const std::vector<MaintenanceTab>& visibleTabs() const { return m_visibleTabs; }
    const JsonValue& equipmentIdentities() const { return m_equipmentIdentities; }
    CrewTasksTab* tasksTab() const;
    FuelTab* fuelTab() const;
    // The Engines tab of members who may not read maintenance.
    EngineHoursTab* engineHoursTab() const;
    // The page of a visible tab, else none.
    QWidget* tabPage(MaintenanceTab tab) const;
    // A contributed tab's page as its own type; none when the tab shows another kind of page.
    template <class Page> Page* page(MaintenanceTab tab) const { return qobject_cast<Page*>(tabPage(tab)); }
    // Full mode only: one tab per visible tab, in id order.
    QTabBar* tabBar() const;
    // The tab a report is made of: the one shown.
    std::optional<MaintenanceTab> currentTab() const;
    // Shows that tab when it is one of the visible ones.
    void selectTab(MaintenanceTab tab);

    void bumpRefreshTick();
    // The start-up load; a failure is shown with "Try again".
    QCoro::Task<> bootstrap();
    QCoro::Task<> loadEquipmentIdentities();
    // Opens the boat's equipment settings and reloads the identities once they are closed.
    QCoro::Task<> openEquipmentSettings();
    // The identity lines of a unit; the warning line opens the equipment settings.
    QWidget* equipmentSummary(const QString& key, QWidget* parent);
    // The meter history of an engine; without a year, the one last shown for it (else all).
    QCoro::Task<> showMeterHistory(QString key, std::optional<int> initialYear = std::nullopt);
    std::optional<int> meterHistoryYear(const QString& key) const;
    // "Send PDF": the shown tab's report to the share sheet; a failure shows "⚠️ " and its text.
    QCoro::Task<> sendCurrentTabPdf();

private:
    void start();
    void buildTabBar();
    // The tab bar's colours and icons, again after a theme switch.
    void styleTabBar();
    // The tabs the areas contributed that the mode and the rights show.
    void createContributedTabs(const MaintenanceRights& rights);
    EquipmentTabHost equipmentTabHost();
    EngineHeaderActions engineHeaderActions();
    void buildBody();
    // Every tab built so far reads its records for the current tick.
    void readTabsForTick();
    // Once, when the start-up load has ended (either way) and the user may add refuellings.
    QCoro::Task<> openAddFuelOnce();
    QCoro::Task<> openAccount();

    const qint64 m_boatId;
    const QString m_boatName;
    const QString m_language;
    const std::optional<QString> m_focusTaskCode;
    const MaintenanceMode m_mode;

    std::vector<MaintenanceTab> m_visibleTabs;
    bool m_started = false;
    bool m_addFuelPending = false;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    int m_refreshTick = 0;
    RecordsWatch* m_watch = nullptr;
    JsonValue m_equipmentIdentities = JsonValue::object();

    NauticalAppBar* m_bar = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<CrewTasksTab> m_tasksTab;
    QPointer<FuelTab> m_fuelTab;
    QPointer<EngineHoursTab> m_engineHoursTab;
    std::map<MaintenanceTab, EquipmentTabPage> m_contributed;
    QPointer<QWidget> m_tabStrip;
    QPointer<QTabBar> m_tabBar;
    QPointer<QStackedWidget> m_pages;
    std::map<QString, int> m_meterHistoryYear;
};

} // namespace pelorin
