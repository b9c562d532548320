/*
 * Shows one boat's maintenance as a set of tabs and keeps them current. The constructor makes only
 * the bar and a first body without tabs; start runs later from the event loop, asks for the
 * rights, creates the tabs and the tab bar, and bootstrap then swaps the body for the page stack.
 * m_visibleTabs gives the shared order: tab bar and page indexes both follow it, so it must not
 * change once they are built. Refreshes raise m_refreshTick, which is handed to the tabs as the
 * signal to read again.
 */
#include "app/maintenance/maintenance_screen.h"

#include "app/account/account_route_names.h"
#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/equipment_services/boat_config_records.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/maintenance/crew_tasks_tab.h"
#include "app/maintenance/engine_header.h"
#include "app/maintenance/engine_hours_tab.h"
#include "app/maintenance/fuel_tab.h"
#include "app/maintenance/maintenance_reports.h"
#include "app/maintenance/meter_history_dialog.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/records_watch.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/discard_later.h"
#include "app/ui/due_status_colour.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QHBoxLayout>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QDate>
#include <algorithm>

namespace pelorin {

namespace {

// What the tabs read: tasks and their log, fuel, meters, planned services and their history,
// and the configuration the services follow.
const QStringList kMaintenanceScreenTables{QStringLiteral("boats"),
                                           QStringLiteral("boat_config"),
                                           QStringLiteral("maintenance_tasks"),
                                           QStringLiteral("maintenance_log"),
                                           QStringLiteral("fuel_records"),
                                           QStringLiteral("engine_hours"),
                                           QStringLiteral("engine_meter_history"),
                                           QStringLiteral("service_records"),
                                           QStringLiteral("service_history")};

} // namespace

// The screen is returned without a parent, so the caller has to place and own it. The queued start
// relies on that being done before control gets back to the event loop.
QWidget* MaintenanceScreen::fromRoute(const QVariant& arguments)
{
    const MaintenanceArguments page = MaintenanceArguments::fromMap(arguments.toMap());
    return new MaintenanceScreen(page.boat.boatId, page.boat.boatName, page.boat.language, page.focusTaskCode,
                                 page.crewTasksMode, page.refuelMode, page.openAddFuelOnStart);
}

// The mode is worked out once here and nothing later changes it. openAddFuelOnStart is only noted
// as pending; start confirms or drops it when the rights are known.
MaintenanceScreen::MaintenanceScreen(qint64 boatId, QString boatName, QString language,
                                     std::optional<QString> focusTaskCode, bool crewTasksMode, bool refuelMode,
                                     bool openAddFuelOnStart, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_boatName(std::move(boatName)), m_language(std::move(language)),
      m_focusTaskCode(std::move(focusTaskCode)), m_mode(MaintenanceFrame::mode(crewTasksMode, refuelMode)),
      m_addFuelPending(openAddFuelOnStart)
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
    // Needs m_column to exist. No tab has been made and m_visibleTabs is still empty, so this call
    // cannot produce a page stack.
    buildBody();
    // The tabs repaint themselves; the screen owns the tab bar and the failure body.
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        // The theme may change before start has made a tab bar; styleTabBar then returns at once.
        styleTabBar();
        if (m_loadError)
            buildBody();
    });
    // The rights depend on the page the screen is placed in, known once a navigator or a
    // hosting screen holds it.
    QMetaObject::invokeMethod(
        this, [this] { start(); }, Qt::QueuedConnection);
}

// Null until start has run, and afterwards too when the mode or the rights leave the tab out.
// Callers of the next three accessors must expect the same.
CrewTasksTab* MaintenanceScreen::tasksTab() const
{
    return m_tasksTab;
}

FuelTab* MaintenanceScreen::fuelTab() const
{
    return m_fuelTab;
}

EngineHoursTab* MaintenanceScreen::engineHoursTab() const
{
    return m_engineHoursTab;
}

QTabBar* MaintenanceScreen::tabBar() const
{
    return m_tabBar;
}

// The tab bar's index is used directly as an index into m_visibleTabs. Modes without a bar report
// the first visible tab, and the result is empty before start or when no tab is left.
std::optional<MaintenanceTab> MaintenanceScreen::currentTab() const
{
    if (m_visibleTabs.empty())
        return std::nullopt;
    if (m_tabBar && m_tabBar->currentIndex() >= 0)
        return m_visibleTabs[std::size_t(m_tabBar->currentIndex())];
    return m_visibleTabs.front();
}

// A tab that is not visible, or a screen without a bar, is passed over silently. The page follows
// through the connection made in buildBody.
void MaintenanceScreen::selectTab(MaintenanceTab tab)
{
    const auto found = std::find(m_visibleTabs.begin(), m_visibleTabs.end(), tab);
    if (m_tabBar && found != m_visibleTabs.end())
        m_tabBar->setCurrentIndex(int(found - m_visibleTabs.begin()));
}

// Finds a page wherever it is held. Engines can come from two places: the screen's own hours tab,
// made for a user without the maintenance right, or else the contributed page. Null means the tab
// has no page, and createContributedTabs relies on that to drop it.
QWidget* MaintenanceScreen::tabPage(MaintenanceTab tab) const
{
    switch (tab) {
    case MaintenanceTab::Tasks:
        return m_tasksTab;
    case MaintenanceTab::Fuel:
        return m_fuelTab;
    case MaintenanceTab::Engines:
        if (m_engineHoursTab)
            return m_engineHoursTab;
        break;
    case MaintenanceTab::Service:
    case MaintenanceTab::Parts:
        break;
    }
    const auto contributed = m_contributed.find(tab);
    return contributed == m_contributed.end() ? nullptr : contributed->second.widget;
}

// The order matters: rights decide the visible tabs, these decide which pages are made,
// createContributedTabs drops the tabs without a page, and only then can the bar and the body be
// built from the list. A second call returns at once, so no button or tab is made twice.
void MaintenanceScreen::start()
{
    if (m_started)
        return;
    m_started = true;
    // Filled by position, so the three answers must stay in the order in which the struct declares
    // its members.
    const MaintenanceRights rights{BoatAccess::allows(this, CrewPermission::MaintenanceRead),
                                   BoatAccess::allows(this, CrewPermission::EngineFuelRead),
                                   BoatAccess::allows(this, CrewPermission::InventoryRead)};
    m_visibleTabs = MaintenanceFrame::visibleTabs(m_mode, rights);
    // The button depends on the export right alone. Whether the tab in front has a report is
    // settled at the click, since the user can change tabs after this.
    if (BoatAccess::allows(this, CrewPermission::DataExport)) {
        auto* pdf = new QToolButton(m_bar);
        pdf->setObjectName(QStringLiteral("sendPdfButton"));
        pdf->setToolTip(pickText(m_language, "Αποστολή PDF", "Send PDF"));
        pdf->setText(QStringLiteral("✉"));
        pdf->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 20px; }"));
        pdf->setAutoRaise(true);
        connect(pdf, &QToolButton::clicked, this, [this] { sendCurrentTabPdf(); });
        m_bar->addAction(pdf);
    }
    // Not awaited: the task runs up to its first wait and finishes on its own. Identities that
    // arrive after the tabs are made are pushed to them, and the host's getter serves whoever asks
    // later.
    loadEquipmentIdentities();
    if (std::find(m_visibleTabs.begin(), m_visibleTabs.end(), MaintenanceTab::Tasks) != m_visibleTabs.end()) {
        m_tasksTab = new CrewTasksTab(m_boatId, m_language, m_mode == MaintenanceMode::CrewTasks, m_focusTaskCode,
                                      this);
        connect(m_tasksTab, &CrewTasksTab::readAgainRequested, this, &MaintenanceScreen::bumpRefreshTick);
        // The tab has the screen as parent but is in no layout yet, so it stays hidden until
        // buildBody puts it into the page stack.
        m_tasksTab->hide();
    }
    // A user who may see Engines but not read maintenance gets this tab. The contributed Engines
    // page is asked for only with that right, so the two never exist together.
    if (!rights.maintenance
        && std::find(m_visibleTabs.begin(), m_visibleTabs.end(), MaintenanceTab::Engines) != m_visibleTabs.end()) {
        m_engineHoursTab = new EngineHoursTab(m_boatId, m_language, engineHeaderActions(), this);
        m_engineHoursTab->hide();
    }
    if (std::find(m_visibleTabs.begin(), m_visibleTabs.end(), MaintenanceTab::Fuel) != m_visibleTabs.end()) {
        m_fuelTab = new FuelTab(m_boatId, m_language, this);
        connect(m_fuelTab, &FuelTab::readAgainRequested, this, &MaintenanceScreen::bumpRefreshTick);
        m_fuelTab->hide();
    }
    // The same question the dashboard asks before it offers "New refueling".
    m_addFuelPending = m_addFuelPending && m_fuelTab && BoatAccess::isOwner(this);
    createContributedTabs(rights);
    buildTabBar();
    bootstrap();
    if (m_tasksTab)
        m_tasksTab->loadActiveCrewRoles();
}

// Asks EquipmentTabTable for the pages of Parts, Engines and Service and keeps them in
// m_contributed. A tab that is not visible is skipped, and one without an entry gets no page and
// is erased from m_visibleTabs at the end. It must run after the screen's own tabs are made, or
// that erase would remove Tasks, Fuel and the hours tab as well.
void MaintenanceScreen::createContributedTabs(const MaintenanceRights& rights)
{
    const EquipmentTabHost host = equipmentTabHost();
    const auto contribute = [&](MaintenanceTab tab, EquipmentTab equipment) {
        if (std::find(m_visibleTabs.begin(), m_visibleTabs.end(), tab) == m_visibleTabs.end())
            return;
        if (const EquipmentTabEntry* entry = EquipmentTabTable::instance().find(equipment))
            m_contributed[tab] = entry->make(host);
    };
    contribute(MaintenanceTab::Parts, EquipmentTab::Parts);
    if (rights.maintenance) {
        contribute(MaintenanceTab::Engines, EquipmentTab::Engines);
        contribute(MaintenanceTab::Service, EquipmentTab::Service);
    }
    // A tab no area contributed is not offered.
    std::erase_if(m_visibleTabs, [this](MaintenanceTab tab) { return tabPage(tab) == nullptr; });
}

// Gives contributed tabs callbacks into the screen, filled by position. The identities getter and
// the refresh request hold a QPointer and so may outlive the screen, answering with an empty
// object or doing nothing; the others capture this and may be called only while the screen exists.
EquipmentTabHost MaintenanceScreen::equipmentTabHost()
{
    const QPointer<MaintenanceScreen> self(this);
    return EquipmentTabHost{
        this,
        m_boatId,
        m_boatName,
        m_language,
        [self] { return self ? self->m_equipmentIdentities : JsonValue::object(); },
        [self] {
        if (self)
            self->bumpRefreshTick();
        },
        [this](const QString& key, QWidget* parent) { return equipmentSummary(key, parent); },
        [this] { return openEquipmentSettings(); },
        [this](const QString& key, std::vector<PlannedService> services, QWidget* parent) -> QWidget* {
            return new EngineHeader(this, m_boatId, key, std::move(services), m_language, engineHeaderActions(),
                                    parent);
        },
        };
}

// Shared by the screen's own hours tab and the headers made for contributed tabs, so both open the
// same history with the same remembered year.
EngineHeaderActions MaintenanceScreen::engineHeaderActions()
{
    return EngineHeaderActions{
        [this](QString key, std::optional<int> year) { return showMeterHistory(std::move(key), year); }};
}

// Outside full mode, or with no tab left, nothing is made and m_tabBar stays null, which the other
// methods test before using it.
void MaintenanceScreen::buildTabBar()
{
    if (m_mode != MaintenanceMode::Full || m_visibleTabs.empty())
        return;
    // Tabs as wide as their icon and label, centred on a strip: stretched tabs leave the icon
    // at one edge and the label in the middle.
    m_tabStrip = new QWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("maintenanceTabStrip"));
    m_tabStrip->setAttribute(Qt::WA_StyledBackground);
    auto* strip = new QHBoxLayout(m_tabStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    m_tabBar = new QTabBar(m_tabStrip);
    m_tabBar->setObjectName(QStringLiteral("maintenanceTabBar"));
    m_tabBar->setExpanding(false);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setIconSize(QSize(20, 20));
    // Tabs are added in list order because bar and list indexes are used interchangeably: with
    // Service and Parts visible, index 1 means Parts in the bar, in m_visibleTabs and in the page
    // stack.
    for (const MaintenanceTab tab : m_visibleTabs) {
        switch (tab) {
        case MaintenanceTab::Engines:
            m_tabBar->addTab(buttonText(pickText(m_language, "Μηχανές", "Engines")));
            break;
        case MaintenanceTab::Service:
            m_tabBar->addTab(buttonText(QStringLiteral("Service")));
            break;
        case MaintenanceTab::Parts:
            m_tabBar->addTab(buttonText(pickText(m_language, "Ανταλλακτικά", "Parts")));
            break;
        case MaintenanceTab::Tasks:
        case MaintenanceTab::Fuel:
            // Never in full mode.
            break;
        }
    }
    strip->addStretch(1);
    strip->addWidget(m_tabBar);
    strip->addStretch(1);
    // Must follow the loop above, since the icons are set tab by tab in there.
    styleTabBar();
    // The column already holds a body from the constructor, so appending would put the strip below
    // it.
    m_column->insertWidget(m_column->indexOf(m_bar) + 1, m_tabStrip);
}

// Runs when the bar is built and at each theme change. The icons are drawn in a theme colour and a
// style sheet does not recolour them, so they are made anew here along with the sheets.
void MaintenanceScreen::styleTabBar()
{
    if (!m_tabBar)
        return;
    const AppTheme theme = AppTheme::current();
    // The selector goes by object name and must match the one set in buildTabBar.
    m_tabStrip->setStyleSheet(
        QStringLiteral("QWidget#maintenanceTabStrip { background: %1; }").arg(theme.scheme.surfaceContainer.name()));
    // Unselected tabs carry a transparent border as thick as the selected one's, which keeps the
    // labels from moving when the selection changes.
    m_tabBar->setStyleSheet(
        QStringLiteral("QTabBar { background: %1; }"
                       " QTabBar::tab { background: %1; color: %2; padding: 10px 28px; border: none;"
                       " border-bottom: 3px solid transparent; font-weight: 600; }"
                       " QTabBar::tab:selected { color: %3; border-bottom: 3px solid %3; }")
            .arg(theme.scheme.surfaceContainer.name(), theme.scheme.onSurfaceVariant.name(),
                 theme.scheme.primary.name()));
    for (int index = 0; index < m_tabBar->count(); ++index) {
        switch (m_visibleTabs[std::size_t(index)]) {
        case MaintenanceTab::Engines:
            m_tabBar->setTabIcon(index, nauticalIcon(NauticalIcon::Timer, 20, theme.scheme.primary));
            break;
        case MaintenanceTab::Service:
            m_tabBar->setTabIcon(index, nauticalIcon(NauticalIcon::Build, 20, theme.scheme.primary));
            break;
        case MaintenanceTab::Parts:
            m_tabBar->setTabIcon(index, nauticalIcon(NauticalIcon::Inventory, 20, theme.scheme.primary));
            break;
        case MaintenanceTab::Tasks:
        case MaintenanceTab::Fuel:
            break;
        }
    }
}

// The tick rises even while loading, but the reading waits for bootstrap to succeed: three
// requests during the load lead to one read, with a tick three higher. After a failed load
// m_loading is still set, so requests go on waiting for a retry.
void MaintenanceScreen::bumpRefreshTick()
{
    ++m_refreshTick;
    if (m_loading)
        return;
    readTabsForTick();
}

void MaintenanceScreen::readTabsForTick()
{
    if (m_tasksTab)
        m_tasksTab->readForTick(m_refreshTick);
    if (m_fuelTab)
        m_fuelTab->readForTick(m_refreshTick);
    if (m_engineHoursTab)
        m_engineHoursTab->readForTick(m_refreshTick);
    // readForTick is optional for a contributed page, and calling an empty function would throw.
    for (const auto& [tab, page] : m_contributed)
        if (page.readForTick)
            page.readForTick(m_refreshTick);
}

// Runs from start and again from the button of the failure body. The error is cleared before the
// first buildBody, so a retry leaves the failure body at once. The screen may be closed during the
// wait, which is why the guard is asked before a member is touched again.
QCoro::Task<> MaintenanceScreen::bootstrap()
{
    ScreenGuard guard(this);
    m_loadError.reset();
    buildBody();
    try {
        QCoro::Task<> loading = MaintenanceFrame::bootstrap(AccountDatabaseContext::of(this), m_boatId);
        co_await std::move(loading);
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        m_loadError = errorText(error, m_language);
        buildBody();
        // A pending refuelling is started even though loading failed. Its flag is used up by this,
        // so a later retry does not open a second form.
        openAddFuelOnce();
        co_return;
    }
    if (!guard.ok())
        co_return;
    m_loading = false;
    // From here every write of what the tabs show, made on this screen or anywhere else, reads
    // the tabs again, once per turn.
    const RecordsScope scope{&AccountDatabaseContext::of(this), m_boatId, kMaintenanceScreenTables};
    // An existing watch is given the scope again instead of being joined by a second one, which
    // would report each change twice.
    if (m_watch)
        m_watch->setScope(scope);
    else
        m_watch = new RecordsWatch(
            scope, [this] { bumpRefreshTick(); }, this);
    buildBody();
    readTabsForTick();
    openAddFuelOnce();
}

// Needs the fuel tab, and does nothing once the request has been used or start has dropped it.
QCoro::Task<> MaintenanceScreen::openAddFuelOnce()
{
    if (!m_addFuelPending || !m_fuelTab)
        co_return;
    // Cleared before the wait, so a call arriving while the form is open finds nothing pending.
    m_addFuelPending = false;
    QCoro::Task<> adding = m_fuelTab->addFuelRecord();
    co_await std::move(adding);
}

// Replaces everything below the bars with one of four bodies, tested in this order: failure,
// loading, pages, blank. An error therefore hides tabs that already exist. The tabs are first
// taken out of the old stack, because deleting a widget deletes its children.
void MaintenanceScreen::buildBody()
{
    if (m_pages) {
        // The tabs outlive the page stack.
        while (m_pages->count() > 0) {
            // Index 0 each time, as every removal moves the remaining pages down. removeWidget
            // leaves the page a child of the stack, so without the new parent it would be deleted
            // with it.
            QWidget* page = m_pages->widget(0);
            m_pages->removeWidget(page);
            page->setParent(this);
            page->hide();
        }
    }
    // The old body can hold the very button whose click is being handled, as on a retry, so it is
    // passed to discardLater and not deleted on the spot.
    discardLater(m_body);
    QWidget* body = nullptr;
    if (m_loadError) {
        body = buildLoadFailureBody(this, *m_loadError, pickText(m_language, "Δοκίμασε ξανά", "Try again"),
                                    [this] { bootstrap(); });
    } else if (m_loading) {
        body = buildLoadingBody(this);
    } else if (!m_visibleTabs.empty()) {
        auto* pages = new QStackedWidget(this);
        pages->setObjectName(QStringLiteral("maintenancePages"));
        for (const MaintenanceTab tab : m_visibleTabs) {
            // Pages go in by list order to match the tab bar. None is null, since tabs without a
            // page left the list in createContributedTabs.
            pages->addWidget(tabPage(tab));
        }
        if (m_tabBar) {
            // The bar may already stand on another tab, so its index is copied once and the
            // connection carries later changes. With the stack as receiver, the connection ends
            // when that stack is deleted.
            pages->setCurrentIndex(m_tabBar->currentIndex());
            connect(m_tabBar, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
        }
        m_pages = pages;
        body = pages;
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
    QCoro::Task<QVariant> pushed = RootNavigator::of(this).pushNamed(
        QLatin1String(routes::kAccountSettings), AccountSettingsArguments{.insideSharedBoat = false}.toMap());
    co_await std::move(pushed);
}

// Fills the copy that equipmentSummary and the host's getter read, then pushes it to the
// contributed pages that accept one. It runs at start and again after the equipment settings have
// been open.
QCoro::Task<> MaintenanceScreen::loadEquipmentIdentities()
{
    ScreenGuard guard(this);
    JsonValue identities;
    try {
        QCoro::Task<JsonValue> loading = BoatConfigRecords::getEquipmentIdentities(AccountDatabaseContext::of(this),
                                                                                   m_boatId);
        identities = co_await std::move(loading);
    } catch (const std::exception& error) {
        // The identities stay as they were; the lines only miss the newest details.
        debugLine(QStringLiteral("Equipment identities not loaded: ") + errorText(error));
        co_return;
    }
    if (!guard.ok())
        co_return;
    m_equipmentIdentities = std::move(identities);
    for (const auto& [tab, page] : m_contributed)
        if (page.setEquipmentIdentities)
            page.setEquipmentIdentities(m_equipmentIdentities);
}

// Reads the identities again whatever the pushed page returned, since they may have been edited
// there. The screen itself may be gone by then, hence the guard.
QCoro::Task<> MaintenanceScreen::openEquipmentSettings()
{
    ScreenGuard guard(this);
    QCoro::Task<QVariant> pushed = RootNavigator::of(this).pushNamed(
        QLatin1String(routes::kBoatConfig), BoatPageArguments{m_boatId, m_boatName, m_language}.toMap());
    co_await std::move(pushed);
    if (!guard.ok())
        co_return;
    QCoro::Task<> reloading = loadEquipmentIdentities();
    co_await std::move(reloading);
}

// Builds the lines from the identities held at this moment and does not update them later; newer
// details need a new widget. The parent owns the result. A key that is not found, or identities
// not loaded yet, goes on as an empty JsonValue and EquipmentLabels decides which lines that
// gives.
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
        // A warning line becomes a flat button that leads to the equipment settings, where the
        // details can be completed.
        auto* warning = new QPushButton(buttonText(line.text), holder);
        warning->setObjectName(QStringLiteral("completeEquipmentDetails"));
        warning->setFlat(true);
        warning->setCursor(Qt::PointingHandCursor);
        const QColor amber = dueStatusColour(QStringLiteral("soon"), false);
        // The amber is checked against the card's background, with a darker amber as the other
        // choice; darker(170) divides the colour's brightness by 1.7.
        warning->setStyleSheet(
            QStringLiteral("QPushButton { border: none; text-align: left; color: %1; font-size: 12px; }")
                .arg(readableOn(amber, theme.card.color, amber.darker(170)).name()));
        connect(warning, &QPushButton::clicked, this, [this] { openEquipmentSettings(); });
        column->addWidget(warning);
    }
    return holder;
}

// The year is the one asked for, else the one last chosen for this key, else 0. With 2023
// remembered, a call for 2021 opens with 2021 and a call without a year with 2023. The memory
// belongs to this screen object and goes with it.
QCoro::Task<> MaintenanceScreen::showMeterHistory(QString key, std::optional<int> initialYear)
{
    const auto remembered = m_meterHistoryYear.find(key);
    const int year = initialYear.value_or(remembered != m_meterHistoryYear.end() ? remembered->second : 0);
    QPointer<MaintenanceScreen> self(this);
    // The callback keeps its own copy of the key because the parameter is moved into showFor
    // below. The QPointer covers a year chosen after the screen is gone.
    MeterHistoryHost host{this, m_boatId, m_language, [self, key](int chosen) {
                              if (self)
                                  self->m_meterHistoryYear[key] = chosen;
                          }};
    QCoro::Task<> shown = MeterHistoryDialog::showFor(std::move(host), std::move(key), year);
    co_await std::move(shown);
}

std::optional<int> MaintenanceScreen::meterHistoryYear(const QString& key) const
{
    const auto found = m_meterHistoryYear.find(key);
    return found == m_meterHistoryYear.end() ? std::nullopt : std::optional<int>(found->second);
}

// The tab and the right are read before the first wait, so changing tabs while the report is being
// made does not affect it. A tab without a report, such as Parts, ends here without a message.
QCoro::Task<> MaintenanceScreen::sendCurrentTabPdf()
{
    const std::optional<MaintenanceTab> tab = currentTab();
    if (!tab)
        co_return;
    const std::optional<MaintenanceReportKind> kind = MaintenanceReports::kindOf(
        *tab, m_language, BoatAccess::allows(this, CrewPermission::MaintenanceRead));
    if (!kind)
        co_return;
    ScreenGuard guard(this);
    // One reading of the clock gives both the report day and the footer stamp, so the two cannot
    // fall on different sides of midnight.
    const QDateTime now = Clock::instance().now();
    try {
        QCoro::Task<> sending = MaintenanceReports::send(
            AccountDatabaseContext::of(this), *kind,
            MaintenanceReportContext{m_boatId, m_boatName, m_language, now.date(), now});
        co_await std::move(sending);
    } catch (const std::exception& error) {
        // The message is shown on this screen, so an error that arrives after it has closed is
        // dropped.
        if (guard.ok())
            TransientBar::show(this, QStringLiteral("⚠️ ") + errorText(error, m_language));
    }
}

} // namespace pelorin
