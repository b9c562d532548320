#include "app/maintenance/maintenance_screen.h"

#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/maintenance/boat_config_records.h"
#include "app/maintenance/crew_task_checklist.h"
#include "app/maintenance/crew_tasks_tab.h"
#include "app/maintenance/engine_hours_tab.h"
#include "app/maintenance/equipment_labels.h"
#include "app/maintenance/fuel_tab.h"
#include "app/maintenance/inventory_screen.h"
#include "app/maintenance/maintenance_reports.h"
#include "app/maintenance/meter_history_dialog.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QDate>
#include <algorithm>

namespace pelorin {

namespace {

// Pages of other areas, opened by name.
constexpr char kMaintenanceAccountRoute[] = "accountSettings";
constexpr char kMaintenanceBoatConfigRoute[] = "boatConfig";

} // namespace

QWidget* MaintenanceScreen::fromRoute(const QVariant& arguments)
{
    const QVariantMap map = arguments.toMap();
    const QVariant focus = map.value(QStringLiteral("focusTaskCode"));
    return new MaintenanceScreen(map.value(QStringLiteral("boatId")).toLongLong(), map.value(QStringLiteral("boatName")).toString(),
                                 map.value(QStringLiteral("language")).toString(),
                                 focus.isValid() && !focus.isNull() ? std::optional<QString>(focus.toString()) : std::nullopt,
                                 map.value(QStringLiteral("crewTasksMode")).toBool(), map.value(QStringLiteral("refuelMode")).toBool(),
                                 map.value(QStringLiteral("openAddFuelOnStart")).toBool());
}

MaintenanceScreen::MaintenanceScreen(qint64 boatId, QString boatName, QString language, std::optional<QString> focusTaskCode,
                                     bool crewTasksMode, bool refuelMode, bool openAddFuelOnStart, QWidget* parent)
    : QWidget(parent)
    , m_boatId(boatId)
    , m_boatName(std::move(boatName))
    , m_language(std::move(language))
    , m_focusTaskCode(std::move(focusTaskCode))
    , m_mode(MaintenanceFrame::mode(crewTasksMode, refuelMode))
    , m_addFuelPending(openAddFuelOnStart)
{
    setObjectName(QStringLiteral("maintenanceScreen"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_bar = new NauticalAppBar(this);
    m_bar->setTitle(MaintenanceFrame::title(m_mode, m_language));
    if (m_mode == MaintenanceMode::CrewTasks) {
        auto* account = new QToolButton(m_bar);
        account->setObjectName(QStringLiteral("accountButton"));
        account->setToolTip(pickText(m_language, "Λογαριασμός / Αποσύνδεση", "Account / Sign out"));
        account->setIcon(nauticalIcon(NauticalIcon::AccountCircle, 24, Qt::white));
        account->setIconSize(QSize(24, 24));
        account->setAutoRaise(true);
        connect(account, &QToolButton::clicked, this, [this] { openAccount(); });
        m_bar->addAction(account);
    }
    m_column->addWidget(m_bar);
    buildBody();
    // The rights depend on the page the screen is placed in, known once a navigator or a
    // hosting screen holds it.
    QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
}

FuelTab* MaintenanceScreen::fuelTab() const
{
    return m_fuelTab;
}

EngineHoursTab* MaintenanceScreen::engineHoursTab() const
{
    return m_engineHoursTab;
}

std::optional<MaintenanceTab> MaintenanceScreen::currentTab() const
{
    if (m_visibleTabs.empty())
        return std::nullopt;
    return m_visibleTabs.front();
}

void MaintenanceScreen::start()
{
    if (m_started)
        return;
    m_started = true;
    const MaintenanceRights rights{BoatAccess::allows(this, QStringLiteral("maintenance"), QStringLiteral("read")),
                                   BoatAccess::allows(this, QStringLiteral("engine_fuel"), QStringLiteral("read")),
                                   BoatAccess::allows(this, QStringLiteral("inventory"), QStringLiteral("read"))};
    m_visibleTabs = MaintenanceFrame::visibleTabs(m_mode, rights);
    if (BoatAccess::allows(this, QStringLiteral("data"), QStringLiteral("export"))) {
        auto* pdf = new QToolButton(m_bar);
        pdf->setObjectName(QStringLiteral("sendPdfButton"));
        pdf->setToolTip(pickText(m_language, "Αποστολή PDF", "Send PDF"));
        pdf->setText(QStringLiteral("✉"));
        pdf->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 20px; }"));
        pdf->setAutoRaise(true);
        connect(pdf, &QToolButton::clicked, this, [this] { sendCurrentTabPdf(); });
        m_bar->addAction(pdf);
    }
    loadEquipmentIdentities();
    if (std::find(m_visibleTabs.begin(), m_visibleTabs.end(), MaintenanceTab::Tasks) != m_visibleTabs.end()) {
        m_tasksTab = new CrewTasksTab(m_boatId, m_language, m_mode == MaintenanceMode::CrewTasks, m_focusTaskCode,
                                      [this] { bumpRefreshTick(); }, this);
        m_tasksTab->hide();
    }
    if (!rights.maintenance && std::find(m_visibleTabs.begin(), m_visibleTabs.end(), MaintenanceTab::Engines) != m_visibleTabs.end()) {
        EngineHeaderActions actions{[this] { bumpRefreshTick(); },
                                    [this](QString key, std::optional<int> year) { return showMeterHistory(std::move(key), year); }};
        m_engineHoursTab = new EngineHoursTab(m_boatId, m_language, std::move(actions), this);
        m_engineHoursTab->hide();
    }
    if (std::find(m_visibleTabs.begin(), m_visibleTabs.end(), MaintenanceTab::Fuel) != m_visibleTabs.end()) {
        m_fuelTab = new FuelTab(m_boatId, m_language, [this] { bumpRefreshTick(); }, this);
        m_fuelTab->hide();
    }
    // The same question the dashboard asks before it offers "New refueling".
    m_addFuelPending = m_addFuelPending && m_fuelTab && BoatAccess::allows(this, QStringLiteral("engine_fuel"), QStringLiteral("write"));
    if (std::find(m_visibleTabs.begin(), m_visibleTabs.end(), MaintenanceTab::Parts) != m_visibleTabs.end()) {
        m_partsTab = new InventoryScreen(m_boatId, m_language, this);
        m_partsTab->hide();
    }
    bootstrap();
    if (m_tasksTab)
        m_tasksTab->loadActiveCrewRoles();
}

InventoryScreen* MaintenanceScreen::partsTab() const
{
    return m_partsTab;
}

void MaintenanceScreen::bumpRefreshTick()
{
    ++m_refreshTick;
    if (m_loading)
        return;
    if (m_tasksTab)
        m_tasksTab->readForTick(m_refreshTick);
    if (m_fuelTab)
        m_fuelTab->readForTick(m_refreshTick);
    if (m_engineHoursTab)
        m_engineHoursTab->readForTick(m_refreshTick);
}

QCoro::Task<> MaintenanceScreen::bootstrap()
{
    ScreenGuard guard(this);
    m_loadError.reset();
    buildBody();
    try {
        QCoro::Task<> loading = MaintenanceFrame::bootstrap(AccountDatabase::forContext(this), m_boatId);
        co_await std::move(loading);
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        m_loadError = errorText(error, m_language);
        buildBody();
        openAddFuelOnce();
        co_return;
    }
    if (!guard.ok())
        co_return;
    m_loading = false;
    buildBody();
    if (m_tasksTab)
        m_tasksTab->readForTick(m_refreshTick);
    if (m_fuelTab)
        m_fuelTab->readForTick(m_refreshTick);
    if (m_engineHoursTab)
        m_engineHoursTab->readForTick(m_refreshTick);
    openAddFuelOnce();
}

QCoro::Task<> MaintenanceScreen::openAddFuelOnce()
{
    if (!m_addFuelPending || !m_fuelTab)
        co_return;
    m_addFuelPending = false;
    QCoro::Task<> adding = m_fuelTab->addFuelRecord();
    co_await std::move(adding);
}

void MaintenanceScreen::buildBody()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    QWidget* body = nullptr;
    if (m_loadError) {
        body = buildLoadFailureBody(this, *m_loadError, pickText(m_language, "Δοκίμασε ξανά", "Try again"), [this] { bootstrap(); });
    } else if (m_loading) {
        body = buildLoadingBody(this);
    } else if (m_tasksTab) {
        m_tasksTab->show();
        m_column->addWidget(m_tasksTab, 1);
        return;
    } else if (m_fuelTab) {
        m_fuelTab->show();
        m_column->addWidget(m_fuelTab, 1);
        return;
    } else if (m_engineHoursTab) {
        m_engineHoursTab->show();
        m_column->addWidget(m_engineHoursTab, 1);
        return;
    } else if (m_partsTab) {
        m_partsTab->show();
        m_column->addWidget(m_partsTab, 1);
        return;
    } else {
        // No tab the user may read.
        body = new QWidget(this);
    }
    m_body = body;
    m_column->addWidget(body, 1);
    body->show();
}

QCoro::Task<> MaintenanceScreen::openAccount()
{
    QCoro::Task<QVariant> pushed = RootNavigator::instance().pushNamed(QString::fromLatin1(kMaintenanceAccountRoute),
                                                                       QVariantMap{{QStringLiteral("insideSharedBoat"), false}});
    co_await std::move(pushed);
}

QCoro::Task<> MaintenanceScreen::loadEquipmentIdentities()
{
    ScreenGuard guard(this);
    JsonValue identities;
    try {
        QCoro::Task<JsonValue> loading = BoatConfigRecords::getEquipmentIdentities(AccountDatabase::forContext(this), m_boatId);
        identities = co_await std::move(loading);
    } catch (const std::exception& error) {
        // The identities stay as they were; the lines only miss the newest details.
        debugLine(QStringLiteral("Equipment identities not loaded: ") + errorText(error));
        co_return;
    }
    if (!guard.ok())
        co_return;
    m_equipmentIdentities = std::move(identities);
}

QCoro::Task<> MaintenanceScreen::openEquipmentSettings()
{
    ScreenGuard guard(this);
    QCoro::Task<QVariant> pushed = RootNavigator::instance().pushNamed(
        QString::fromLatin1(kMaintenanceBoatConfigRoute),
        QVariantMap{{QStringLiteral("boatId"), m_boatId}, {QStringLiteral("boatName"), m_boatName}, {QStringLiteral("language"), m_language}});
    co_await std::move(pushed);
    if (!guard.ok())
        co_return;
    QCoro::Task<> reloading = loadEquipmentIdentities();
    co_await std::move(reloading);
}

QWidget* MaintenanceScreen::equipmentSummary(const QString& key, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("equipmentSummary_") + key);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const JsonValue* identity = m_equipmentIdentities.isObject() ? m_equipmentIdentities.find(key) : nullptr;
    for (const EquipmentSummaryLine& line :
         EquipmentLabels::equipmentSummary(key, identity ? *identity : JsonValue(), m_language)) {
        if (!line.warning) {
            column->addWidget(plainLabel(line.text, 12, 400, theme.scheme.onSurfaceVariant, holder));
            continue;
        }
        auto* warning = new QPushButton(line.text, holder);
        warning->setObjectName(QStringLiteral("completeEquipmentDetails"));
        warning->setFlat(true);
        warning->setCursor(Qt::PointingHandCursor);
        const QColor amber = CrewTaskChecklist::statusColour(QStringLiteral("soon"), false);
        warning->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; color: %1; font-size: 12px; }")
                                   .arg(readableOn(amber, theme.card.color, amber.darker(170)).name()));
        connect(warning, &QPushButton::clicked, this, [this] { openEquipmentSettings(); });
        column->addWidget(warning);
    }
    return holder;
}

QCoro::Task<> MaintenanceScreen::showMeterHistory(QString key, std::optional<int> initialYear)
{
    const auto remembered = m_meterHistoryYear.find(key);
    const int year = initialYear.value_or(remembered != m_meterHistoryYear.end() ? remembered->second : 0);
    QPointer<MaintenanceScreen> self(this);
    MeterHistoryHost host{this, m_boatId, m_language,
                          [self, key](int chosen) {
                              if (self)
                                  self->m_meterHistoryYear[key] = chosen;
                          },
                          [self] {
                              if (self)
                                  self->bumpRefreshTick();
                          }};
    QCoro::Task<> shown = MeterHistoryDialog::showFor(std::move(host), std::move(key), year);
    co_await std::move(shown);
}

std::optional<int> MaintenanceScreen::meterHistoryYear(const QString& key) const
{
    const auto found = m_meterHistoryYear.find(key);
    return found == m_meterHistoryYear.end() ? std::nullopt : std::optional<int>(found->second);
}

QCoro::Task<> MaintenanceScreen::sendCurrentTabPdf()
{
    const std::optional<MaintenanceTab> tab = currentTab();
    if (!tab)
        co_return;
    const std::optional<MaintenanceReportKind> kind =
        MaintenanceReports::kindOf(*tab, m_language, BoatAccess::allows(this, QStringLiteral("maintenance"), QStringLiteral("read")));
    if (!kind)
        co_return;
    ScreenGuard guard(this);
    const QDateTime now = Clock::instance().now();
    try {
        QCoro::Task<> sending = MaintenanceReports::send(AccountDatabase::forContext(this), *kind,
                                                         MaintenanceReportContext{m_boatId, m_boatName, m_language, now.date(), now});
        co_await std::move(sending);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(this, QStringLiteral("⚠️ ") + errorText(error, m_language));
    }
}

} // namespace pelorin
