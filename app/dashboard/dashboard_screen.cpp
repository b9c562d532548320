#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/shared_tasks_entry.h"

#include "app/ui/button_text.h"
#include "app/store/records_watch.h"

#include "app/ui/column_fields.h"
#include "app/ui/discard_later.h"
#include "app/ui/google_profile_menu_port.h"
#include "app/account/account_route_names.h"
#include "app/boat_finances/boat_finances_route_names.h"
#include "app/boats/boat.h"
#include "app/boats/boat_records.h"
#include "app/boats/boat_route_names.h"
#include "app/store/account_database.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/loading_body.h"
#include "app/boats/boat_access.h"
#include "app/boats/boat_database_scope.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/safety/safety_route_names.h"
#include "app/ui/theme_controller.h"
#include "app/dashboard/crew_profile_notice.h"
#include "app/dashboard/crew_profile_status.h"
#include "app/dashboard/dashboard_app_bar.h"
#include "app/dashboard/dashboard_counters.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_side_menu.h"
#include "app/dashboard/dashboard_sos_button.h"
#include "app/dashboard/dashboard_values.h"
#include "app/dashboard/financial_overview_card.h"
#include "app/dashboard/quick_add_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/elided_label.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/notification_center_button.h"
#include "app/ui/page_action.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/section_table.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QCoreApplication>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kDashContentWidth = 1100;
constexpr int kDashScrollMargin = 16;
constexpr int kDashScrollMs = 250;

// What the dashboard shows of its boat: the expiring documents and medical items, the crew
// tasks and what judges them (log, configuration, a running charter, a solo outing) and the
// figures of the overview.
const QStringList kDashboardTables{QStringLiteral("boats"),
                                   QStringLiteral("document_records"),
                                   QStringLiteral("medical_items"),
                                   QStringLiteral("maintenance_tasks"),
                                   QStringLiteral("maintenance_log"),
                                   QStringLiteral("boat_config"),
                                   QString::fromLatin1(MaintenanceTaskRecords::kSoloOutingNotice),
                                   QStringLiteral("boat_charters"),
                                   QStringLiteral("charter_extra_receipts"),
                                   QStringLiteral("boat_finance_expenses"),
                                   QStringLiteral("company_expenses"),
                                   QStringLiteral("fuel_records"),
                                   QStringLiteral("service_history")};
// The boat selector lists the fleet.
const QStringList kDashboardFleetTables{QStringLiteral("boats")};

QString dashLang()
{
    return LanguageController::instance().language();
}

// An owner or administrator looking at a shared boat as one of its members sees it.
bool dashPreviewing(const QObject* context)
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(context);
    return scope && scope->boatRecord() && !scope->boat().value(QStringLiteral("previewMemberId")).isNull();
}

// Puts a rebuilt page back at value once its content is tall enough.
void dashKeepScroll(QScrollArea* scroll, int value)
{
    if (value <= 0)
        return;
    QScrollBar* bar = scroll->verticalScrollBar();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, connection](int, int maximum) {
        bar->setValue(std::min(value, maximum));
        if (maximum >= value)
            QObject::disconnect(*connection);
    });
}

QFrame* dashCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    return card;
}

NauticalIcon dashAttentionIcon(const QString& type)
{
    if (type == QLatin1String("expired") || type == QLatin1String("service_overdue"))
        return NauticalIcon::ErrorCircle;
    if (type == QLatin1String("shortage"))
        return NauticalIcon::Description;
    if (type == QLatin1String("expiring"))
        return NauticalIcon::NotificationsActive;
    if (type == QLatin1String("service"))
        return NauticalIcon::Build;
    return NauticalIcon::Description;
}

QColor dashAttentionColour(const QString& type, const ColorScheme& scheme)
{
    if (type == QLatin1String("expired") || type == QLatin1String("service_overdue"))
        return scheme.error;
    if (type == QLatin1String("shortage"))
        return scheme.tertiary;
    if (type == QLatin1String("expiring"))
        return scheme.primary;
    if (type == QLatin1String("service"))
        return scheme.secondary;
    return scheme.onSurfaceVariant;
}

// Account-menu entries run after the sheet has closed; by then the dashboard may be gone.
QCoro::Task<> dashMenuRun(QPointer<DashboardScreen> screen, std::function<QCoro::Task<>(DashboardScreen*)> action)
{
    if (!screen)
        co_return;
    QCoro::Task<> task = action(screen.data());
    co_await std::move(task);
}

} // namespace

DashboardScreen::DashboardScreen(qint64 boatId, QString boatName, QString language, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_boatName(std::move(boatName)), m_language(std::move(language))
{
    setObjectName(QStringLiteral("dashboardScreen"));
    // Placed as a root or in another dashboard's place as well as by route: it says its boat.
    RootNavigator::setPageBoat(this, boatId);
    m_model = new DashboardModel(boatId, this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_appBar = new DashboardAppBar(this);
    connect(m_appBar, &DashboardAppBar::menuRequested, this, [this] { setSideMenuOpen(true); });
    m_column->addWidget(m_appBar);
    buildAppBar();
    buildSideMenu();
    buildQuickAdd();
    build();
    connect(m_model, &DashboardModel::changed, this, &DashboardScreen::build);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &DashboardScreen::onLanguageChanged);
    // Every colour is taken at build time: a theme switch redraws all of it, also below the top.
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        buildAppBar();
        buildSideMenu();
        buildQuickAdd();
        build();
    });
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { reload(); });
    start();
}

QCoro::Task<> DashboardScreen::start()
{
    ScreenGuard guard(this);
    AccountDatabase& records = AccountDatabase::forContext(this);
    // A boat's first dashboard writes its default maintenance tasks. Written before the page
    // follows its records, that write is no reason to read them a second time.
    try {
        QCoro::Task<> defaults = MaintenanceTaskRecords::ensureDefaultMaintenanceTasks(records, m_boatId);
        co_await std::move(defaults);
    } catch (const std::exception& error) {
        // The load asks for them again and shows its failure.
        debugLine(QStringLiteral("Dashboard default tasks not written: ") + errorText(error));
    }
    if (!guard.ok())
        co_return;
    // From here the figures follow every write of what they show, whichever page made it, in the
    // gateway the dashboard reads: on a shared boat only the projection is read again, a write
    // there is no reason to fetch the whole boat from the crew function. The page stays where
    // the reader left it.
    auto* watch = new RecordsWatch(
        RecordsScope{&records, m_boatId, kDashboardTables},
        [this] { m_model->loadDashboard(DashboardModel::Load::Quiet); }, this);
    watch->addScope(RecordsScope{&records, std::nullopt, kDashboardFleetTables});
    QCoro::Task<> loading = m_model->loadDashboard();
    co_await std::move(loading);
}

DashboardScreen::~DashboardScreen() = default;

QWidget* DashboardScreen::fromRoute(const QVariant& arguments)
{
    const BoatPageArguments page = BoatPageArguments::fromMap(arguments.toMap());
    return new DashboardScreen(page.boatId, page.boatName, page.language);
}

bool DashboardScreen::sideMenuOpen() const
{
    return m_sideMenu->isOpen();
}

void DashboardScreen::onLanguageChanged()
{
    m_model->clearAttentionView();
    buildAppBar();
    buildSideMenu();
    buildQuickAdd();
    m_model->loadDashboard();
}

QCoro::Task<> DashboardScreen::reload()
{
    // A shared boat reloads from the crew function first; its view then usually puts a new
    // dashboard in this one's place, hiding this one, which has nothing left to read.
    if (const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(this)) {
        const QPointer<DashboardScreen> self(this);
        QCoro::Task<> shared = scope->reload();
        co_await std::move(shared);
        if (!self || !self->isVisibleTo(self->window()))
            co_return;
    }
    co_await m_model->loadDashboard();
}

void DashboardScreen::buildAppBar()
{
    const QString lang = dashLang();
    // While previewing a member's view the bar has no actions.
    if (dashPreviewing(this)) {
        m_appBar->rebuild(lang, nullptr);
        return;
    }

    const QColor iconColour(0x08, 0x7E, 0x91);
    const bool shared = BoatAccess::shared(this);
    const QPointer<DashboardScreen> self(this);
    std::vector<GoogleProfileMenuItem> items;
    if (!shared)
        items.push_back({fleetIcon(FleetIcon::BoatOutlined, 24, iconColour), pickText(lang, "Στόλος μου", "My fleet"),
                         [self] {
            return dashMenuRun(self, [](DashboardScreen* s) { return s->pushRoute(QLatin1String(routes::kMyBoats)); });
                         },
                         menu_accent::kTeal});
    if (!shared)
        items.push_back({fleetIcon(FleetIcon::Business, 24, iconColour), pickText(lang, "Εταιρείες", "Companies"),
                         [self] {
            return dashMenuRun(self,
                               [](DashboardScreen* s) { return s->pushRoute(QLatin1String(routes::kMyCompanies)); });
                         },
                         menu_accent::kIndigo});
    if (!shared)
        items.push_back({nauticalIcon(NauticalIcon::CloudUpload, 24, iconColour), QStringLiteral("Backup"),
                         [self, lang] {
            // A restore and a reset announce what they wrote: the page needs no reload of its own.
            return dashMenuRun(self, [lang](DashboardScreen* s) {
                return s->openDataScreen(QLatin1String(routes::kBackupSettings),
                                         BackupSettingsArguments{lang, PageAction{}}.toMap());
            });
                         },
                         menu_accent::kBlue});
    if (!shared)
        items.push_back({fleetIcon(FleetIcon::SwapArrows, 24, iconColour), pickText(lang, "Μεταφορά", "Transfer"),
                         [self, lang] {
            // An import announces its boat: the hub needs no reload of its own here.
            return dashMenuRun(self, [lang](DashboardScreen* s) {
                return s->openDataScreen(QLatin1String(routes::kBoatTransferHub),
                                         BoatTransferHubArguments{lang, PageAction{}}.toMap());
            });
                         },
                         menu_accent::kIndigo});
    items.push_back({nauticalIcon(NauticalIcon::NotificationsActive, 24, iconColour),
                     pickText(lang, "Ειδοποιήσεις", "Notifications"),
                     [self] {
        return dashMenuRun(self, [](DashboardScreen* s) {
            return s->pushRoute(QLatin1String(routes::kNotificationSettings),
                                NotificationSettingsArguments{true, dashLang()}.toMap());
        });
                     },
                     menu_accent::kOrange});
    items.push_back({fleetIcon(FleetIcon::Palette, 24, iconColour), pickText(lang, "Εμφάνιση", "Appearance"),
                     [self, lang] {
        return dashMenuRun(self, [lang](DashboardScreen* s) {
            return s->pushRoute(QLatin1String(routes::kAppearanceSettings), AppearanceSettingsArguments{lang}.toMap());
        });
                     },
                     menu_accent::kPurple});
    items.push_back({fleetIcon(FleetIcon::Globe, 24, iconColour), pickText(lang, "Γλώσσα", "Language"),
                     [self] {
        return dashMenuRun(self,
                           [](DashboardScreen* s) { return s->pushRoute(QLatin1String(routes::kLanguageSettings)); });
                     },
                     menu_accent::kBlue});
    if (!shared)
        items.push_back(
            {fleetIcon(FleetIcon::Tune, 24, iconColour), pickText(lang, "Παράθυρο λήξης", "Expiry window"),
             [self] { return dashMenuRun(self, [](DashboardScreen* s) { return s->chooseExpiryWindow(); }); },
             menu_accent::kOrange});
    if (shared)
        items.push_back({fleetIcon(FleetIcon::Group, 24, iconColour), pickText(lang, "Κοινές εργασίες", "Shared tasks"),
                         [self] { return dashMenuRun(self, [](DashboardScreen* s) { return openSharedTasks(s); }); },
                         menu_accent::kIndigo});
    if (shared)
        items.push_back({nauticalIcon(NauticalIcon::Refresh, 24, iconColour),
                         pickText(lang, "Ανανέωση δεδομένων", "Refresh shared data"),
                         [self] { return dashMenuRun(self, &DashboardScreen::reload); }, menu_accent::kTeal});
    items.push_back({fleetIcon(FleetIcon::Info, 24, iconColour), pickText(lang, "Σχετικά", "About"),
                     [self] {
        return dashMenuRun(self, [](DashboardScreen* s) { return s->pushRoute(QLatin1String(routes::kAbout)); });
                     },
                     menu_accent::kGreen});
    m_accountButton = GoogleProfileMenuPort::instance().makeButton(
        std::move(items),
        [self] {
        return dashMenuRun(self, [](DashboardScreen* s) {
            return s->pushRoute(QLatin1String(routes::kAccountSettings),
                                AccountSettingsArguments{.insideSharedBoat = BoatAccess::shared(s)}.toMap());
        });
        },
        pickText(lang, "Λογαριασμός και μενού", "Account and menu"), m_appBar);
    m_accountButton->setObjectName(QStringLiteral("accountMenuButton"));
    auto* actions = new QWidget(m_appBar);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(4);
    // One bell for the dashboard's life: rebuilding the bar keeps its count and its timer.
    if (m_bell)
        m_bell->setLanguage(lang);
    else
        m_bell = new NotificationCenterButton(lang);
    m_bell->setParent(actions);
    actionRow->addWidget(m_bell);
    auto* sos = new DashboardSosButton(lang, actions);
    connect(sos, &QToolButton::clicked, this, [this] { openEmergencyHub(); });
    actionRow->addWidget(sos);
    m_accountButton->setParent(actions);
    actionRow->addWidget(m_accountButton);
    m_appBar->rebuild(lang, actions);
}

void DashboardScreen::buildSideMenu()
{
    const bool wasOpen = m_sideMenu && m_sideMenu->isOpen();
    delete m_sideMenu;
    m_sideMenu = new DashboardSideMenu(m_boatName, dashLang(), this);
    connect(m_sideMenu, &DashboardSideMenu::closeRequested, this, [this] { setSideMenuOpen(false); });
    connect(m_sideMenu, &DashboardSideMenu::sectionChosen, this, [this](const QString& id) {
        setSideMenuOpen(false);
        openSectionEntry(id);
    });
    connect(m_sideMenu, &DashboardSideMenu::returnHomeRequested, this, [this] {
        setSideMenuOpen(false);
        RootNavigator::of(this).leave(RootNavigator::pageContaining(this));
    });
    m_sideMenu->setOpen(wasOpen);
}

QuickAddButton* DashboardScreen::quickAdd() const
{
    return m_quickAdd;
}

void DashboardScreen::buildQuickAdd()
{
    delete m_quickAdd;
    if (BoatAccess::shared(this))
        return;
    m_quickAdd = new QuickAddButton(dashLang(), this);
    // It floats outside the layout: made again on a shown page (a theme or language switch) it
    // would stay hidden.
    m_quickAdd->show();
    connect(m_quickAdd, &QuickAddButton::shortcutChosen, this, &DashboardScreen::openQuickAdd);
    m_sideMenu->place();
}

void DashboardScreen::openQuickAdd(const QString& id)
{
    const QuickAddEntry* entry = QuickAddTable::instance().find(id);
    if (!entry)
        return;
    QVariantMap arguments = entry->arguments;
    BoatPageArguments{m_boatId, m_boatName, m_language}.addTo(arguments);
    pushRoute(entry->route, arguments);
}

void DashboardScreen::setSideMenuOpen(bool open)
{
    m_sideMenu->setOpen(open);
}

void DashboardScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && sideMenuOpen()) {
        setSideMenuOpen(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DashboardScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_quickAdd)
        m_quickAdd->place();
    m_sideMenu->place();
}

void DashboardScreen::scrollToAttentionList()
{
    // After the frame: the new list has its place only once the layouts have run.
    QTimer::singleShot(0, this, [this] {
        auto* scroll = qobject_cast<QScrollArea*>(m_body.data());
        QWidget* heading = scroll ? scroll->findChild<QWidget*>(QStringLiteral("attentionHeading")) : nullptr;
        if (!heading || !isVisible())
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar* bar = scroll->verticalScrollBar();
        const int top = heading->mapTo(scroll->widget(), QPoint(0, 0)).y() - kDashScrollMargin;
        const int target = std::clamp(top, bar->minimum(), bar->maximum());
        if (target == bar->value())
            return;
        auto* animation = new QPropertyAnimation(bar, "value", bar);
        animation->setObjectName(QStringLiteral("attentionScroll"));
        animation->setDuration(kDashScrollMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(target);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void DashboardScreen::build()
{
    // Redraws keep the reader's place; only a new dashboard starts at the top.
    if (auto* shown = qobject_cast<QScrollArea*>(m_body.data()))
        m_scrollValue = shown->verticalScrollBar()->value();
    discardLater(m_body);
    QWidget* body = nullptr;
    if (m_model->loading()) {
        body = buildLoadingBody(this);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("dashboardBody"));
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget(scroll);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(16, 16, 16, 16);
        QWidget* content = m_model->loadError() ? buildLoadError(page) : buildContent(page);
        content->setMaximumWidth(kDashContentWidth);
        row->addWidget(content, 1, Qt::AlignTop);
        scroll->setWidget(page);
        dashKeepScroll(scroll, m_scrollValue);
        body = scroll;
    }
    m_column->addWidget(body, 1);
    m_body = body;
    if (m_quickAdd)
        m_quickAdd->place();
    m_sideMenu->place();
    // Until a first answer, every build of a shared boat's dashboard asks again, after the frame.
    if (m_crewProfile == CrewProfileState::Pending && BoatAccess::shared(this))
        QTimer::singleShot(0, this, [this] { checkCrewProfile(); });
}

QCoro::Task<> DashboardScreen::checkCrewProfile()
{
    if (!BoatAccess::shared(this) || m_crewProfileChecking)
        co_return;
    m_crewProfileChecking = true;
    ScreenGuard guard(this);
    const std::optional<bool> complete = co_await fetchCrewProfileComplete();
    if (!guard.ok())
        co_return;
    m_crewProfileChecking = false;
    if (!complete)
        co_return;
    m_crewProfile = *complete ? CrewProfileState::Complete : CrewProfileState::Incomplete;
    build();
}

QCoro::Task<> DashboardScreen::openMaritimeIdentity()
{
    ScreenGuard guard(this);
    QCoro::Task<> pushed = pushRoute(QLatin1String(routes::kMaritimeIdentity));
    co_await std::move(pushed);
    // Only the notice follows what was saved there; the dashboard's records are not read again.
    if (!guard.ok())
        co_return;
    QCoro::Task<> checking = checkCrewProfile();
    co_await std::move(checking);
}

QWidget* DashboardScreen::buildContent(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    QLabel* title = elidedLabel(m_boatName, 26, 700, theme.scheme.onSurface, content);
    title->setObjectName(QStringLiteral("boatTitle"));
    titleRow->addWidget(title, 1);
    // The desktop's pull-to-refresh: a refresh button (and F5).
    auto* refresh = new QToolButton(content);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setToolTip(pickText(lang, "Ανανέωση", "Refresh"));
    refresh->setIcon(nauticalIcon(NauticalIcon::Refresh, 22, theme.scheme.primary));
    refresh->setIconSize(QSize(22, 22));
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, this, [this] { reload(); });
    titleRow->addWidget(refresh, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    if (BoatAccess::allows(this, CrewPermission::FinancesRead)
        || BoatAccess::allows(this, CrewPermission::ExpensesRead))
        column->addWidget(buildFinancialOverview(content));
    if (m_crewProfile == CrewProfileState::Incomplete && BoatAccess::shared(this) && !dashPreviewing(this)) {
        auto* notice = new CrewProfileNotice(lang, content);
        connect(notice, &CrewProfileNotice::opened, this, [this] { openMaritimeIdentity(); });
        column->addWidget(notice);
    }
    if (m_model->boats().size() >= 2)
        column->addWidget(buildBoatSelector(content));
    column->addWidget(buildCounters(content));
    if (m_model->attentionFilter()) {
        column->addWidget(buildAttentionList(content));
        const AttentionSummary& summary = m_model->summary();
        if (!summary.quantitiesComplete || summary.invalidExpiry > 0) {
            if (QWidget* notice = buildDataNotice(content))
                column->addWidget(notice);
        }
    }
    column->addSpacing(24);
    column->addStretch(1);
    return content;
}

QWidget* DashboardScreen::buildFinancialOverview(QWidget* parent)
{
    auto* card = new FinancialOverviewCard(*m_model, m_boatName, m_overviewPanel, parent);
    connect(card, &FinancialOverviewCard::panelToggled, this, [this](const QString& panel) {
        m_overviewPanel = m_overviewPanel == panel ? std::nullopt : std::optional<QString>(panel);
        build();
    });
    connect(card, &FinancialOverviewCard::opened, this, [this] {
        pushRoute(QLatin1String(routes::kBoatFinances),
                  BoatFinancesArguments{
                      .boatId = m_boatId, .expensesExpanded = true, .chartersOnly = false, .quickCreate = std::nullopt}
                      .toMap());
    });
    connect(card, &FinancialOverviewCard::yearChosen, this, [this](int year) {
        m_overviewPanel.reset();
        m_model->selectOverviewYear(year);
    });
    return card;
}

QWidget* DashboardScreen::buildCounters(QWidget* parent)
{
    const QString lang = dashLang();
    const AttentionSummary& summary = m_model->summary();
    const std::optional<QString>& filter = m_model->attentionFilter();
    auto* grid = new DashboardCounterGrid(parent);
    grid->setObjectName(QStringLiteral("counters"));
    const bool documents = BoatAccess::allows(this, CrewPermission::DocumentsRead);
    const bool medical = BoatAccess::allows(this, CrewPermission::MedicalRead);
    const bool maintenance = BoatAccess::allows(this, CrewPermission::MaintenanceRead);
    const QString window = QString::number(m_model->expiryWindowDays());
    const auto add =
        [&](const QString& key, const QString& value, const QString& title, const QString& caption, NauticalIcon icon) {
        auto* card = new DashboardCounterCard(value, title, caption, icon, filter == key, grid);
        card->setObjectName(QStringLiteral("counter_") + key);
        connect(card, &QAbstractButton::clicked, this, [this, key] {
            const bool opening = m_model->attentionFilter() != key;
            m_model->selectFilter(key);
            if (opening)
                scrollToAttentionList();
        });
        grid->addCard(card);
    };
    if (documents || medical) {
        add(QStringLiteral("expired"), QString::number(summary.expired), pickText(lang, "Ληγμένα", "Expired"),
            pickText(lang, "Έγγραφα & ιατρικό υλικό", "Documents & medical items"), NauticalIcon::Description);
        add(QStringLiteral("expiring"), QString::number(summary.expiring),
            pickText(lang, "Λήγουν σύντομα", "Expiring soon"),
            pickText(lang, QStringLiteral("Έγγραφα & ιατρικά · ") + window + QStringLiteral(" ημέρες"),
                     QStringLiteral("Documents & medical · ") + window + QStringLiteral(" days")),
            NauticalIcon::NotificationsActive);
    }
    if (medical)
        add(QStringLiteral("shortage"),
            summary.quantitiesComplete ? QString::number(summary.shortage) : QStringLiteral("—"),
            pickText(lang, "Ελλείψεις", "Shortages"),
            pickText(lang, "Ποσότητες ιατρικού υλικού", "Medical kit quantities"), NauticalIcon::ErrorCircle);
    if (maintenance)
        add(QStringLiteral("service"), QString::number(summary.service), QStringLiteral("Service"),
            pickText(lang, "Συντήρηση & εργασίες σκάφους", "Boat maintenance & tasks"), NauticalIcon::Build);
    return grid;
}

QWidget* DashboardScreen::buildAttentionList(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    const std::vector<AttentionItem> items = m_model->visibleItems();
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("attentionList"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    QLabel* heading = plainLabel(
        attention_list::filterLabel(m_model->attentionFilter(), m_model->expiryWindowDays(), lang)
            + QStringLiteral(" (") + QString::number(items.size()) + QStringLiteral(")"),
        18, 700, theme.scheme.onSurface, block);
    heading->setObjectName(QStringLiteral("attentionHeading"));
    column->addWidget(heading);
    auto* card = dashCard(block);
    card->setStyleSheet(QStringLiteral("QFrame#attentionCard { border: 1px solid %1; border-radius: 12px; }")
                            .arg(theme.scheme.outlineVariant.name()));
    card->setObjectName(QStringLiteral("attentionCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(0);
    if (items.empty()) {
        auto* empty = new QHBoxLayout;
        auto* icon = new QLabel(card);
        icon->setPixmap(
            nauticalPixmap(NauticalIcon::CheckCircle, 24, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        empty->addWidget(icon);
        QLabel* text = plainLabel(
            pickText(lang, "Δεν βρέθηκαν εκκρεμότητες με αυτό το φίλτρο.", "No pending items match this filter."), 14,
            400, theme.scheme.onSurfaceVariant, card);
        text->setObjectName(QStringLiteral("attentionEmpty"));
        empty->addWidget(text, 1);
        empty->setContentsMargins(12, 16, 12, 16);
        rows->addLayout(empty);
    }
    const std::size_t shown = m_model->showAllAttention() ? items.size()
                                                          : std::min<std::size_t>(items.size(), kAttentionPreview);
    for (std::size_t i = 0; i < shown; ++i) {
        const AttentionItem& item = items[i];
        if (i > 0) {
            auto* divider = new QFrame(card);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.outlineVariant.name()));
            rows->addWidget(divider);
        }
        auto* row = new QPushButton(card);
        row->setObjectName(QStringLiteral("attentionRow%1").arg(i));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setToolTip(item.label);
        row->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        auto* icon = new QLabel(row);
        icon->setPixmap(nauticalPixmap(dashAttentionIcon(item.type), 24, dashAttentionColour(item.type, theme.scheme),
                                       devicePixelRatioF()));
        line->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* label = plainLabel(item.label, 15, 600, theme.scheme.onSurface, row);
        label->setMaximumHeight(2 * QFontMetrics(label->font()).lineSpacing() + 2);
        texts->addWidget(label);
        texts->addWidget(plainLabel(item.subtitle, 13, 400, theme.scheme.onSurfaceVariant, row));
        line->addLayout(texts, 1);
        auto* chevron = new QLabel(row);
        chevron->setObjectName(QStringLiteral("attentionChevron"));
        chevron->setPixmap(
            fleetPixmap(FleetIcon::ChevronRight, 20, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        line->addWidget(chevron);
        for (QLabel* child : row->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // As tall as its texts need at the width it gets: a height fixed before the row had a
        // width kept room for a second title line that a wide window never uses.
        QSizePolicy rowPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        rowPolicy.setHeightForWidth(true);
        row->setSizePolicy(rowPolicy);
        connect(row, &QPushButton::clicked, this, [this, item] { onAttentionTap(item); });
        rows->addWidget(row);
    }
    column->addWidget(card);
    if (items.size() > std::size_t(kAttentionPreview)) {
        const bool all = m_model->showAllAttention();
        auto* toggle = new QPushButton(block);
        toggle->setObjectName(QStringLiteral("viewAllButton"));
        toggle->setFlat(true);
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setText(buttonText(all ? pickText(lang, "Λιγότερα", "Show less")
                                       : pickText(lang, "Προβολή όλων (", "View all (") + QString::number(items.size())
                                           + QStringLiteral(")")));
        toggle->setIcon(
            nauticalIcon(all ? NauticalIcon::ArrowUpward : NauticalIcon::ArrowForward, 16, theme.scheme.primary));
        connect(toggle, &QPushButton::clicked, this, [this, all] { m_model->setShowAllAttention(!all); });
        column->addWidget(toggle, 0, Qt::AlignRight);
    }
    return block;
}

QWidget* DashboardScreen::buildDataNotice(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    const AttentionSummary& summary = m_model->summary();
    QStringList lines;
    if (!summary.quantitiesComplete && BoatAccess::allows(this, CrewPermission::MedicalRead))
        lines << pickText(
            lang,
            "Οι ελλείψεις χρειάζονται διαθέσιμες απαιτούμενες ποσότητες και ποσότητες επί σκάφους. Ελέγχονται μόνο "
            "οι εγγραφές που φορτώθηκαν.",
            "Shortages require both required and on-board quantities. Only loaded records are checked.");
    if (summary.invalidExpiry > 0)
        lines << QString::number(summary.invalidExpiry)
                + pickText(lang, " εγγραφές δεν έχουν έγκυρη ημερομηνία λήξης.", " records have no valid expiry date.");
    if (lines.isEmpty())
        return nullptr;
    QLabel* notice = plainLabel(lines.join(QLatin1Char('\n')), 13, 400, theme.scheme.onSurfaceVariant, parent);
    notice->setObjectName(QStringLiteral("dataNotice"));
    notice->setContentsMargins(0, 0, 0, 16);
    return notice;
}

QWidget* DashboardScreen::buildBoatSelector(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    const std::vector<Boat>& boats = m_model->boats();
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("boatSelector"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QPushButton(block);
    header->setObjectName(QStringLiteral("boatSelectorHeader"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setIcon(fleetIcon(FleetIcon::BoatOutlined, 22, theme.scheme.primary));
    header->setText(buttonText(QStringLiteral("  ") + pickText(lang, "Τα σκάφη μου", "My boats") + QStringLiteral("  (")
                               + QString::number(boats.size()) + QStringLiteral(")  ")
                               + (m_boatSelectorExpanded ? QStringLiteral("▲") : QStringLiteral("▼"))));
    header->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; font-weight: 600; padding: 8px; border: none; }"));
    connect(header, &QPushButton::clicked, this, [this] {
        m_boatSelectorExpanded = !m_boatSelectorExpanded;
        build();
    });
    column->addWidget(header);
    if (!m_boatSelectorExpanded)
        return block;
    auto* strip = new QScrollArea(block);
    strip->setFixedHeight(144);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cards = new QWidget(strip);
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    for (const Boat& boat : boats) {
        const bool current = boat.id() == m_boatId;
        auto* card = new QPushButton(cards);
        card->setObjectName(QStringLiteral("boatCard_%1").arg(boat.id().value_or(0)));
        card->setFixedSize(210, 120);
        card->setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
        card->setStyleSheet(
            current
                ? QStringLiteral("QPushButton { background: #0A1D42; border: 2px solid #4DE8F4; border-radius: 14px; }")
                : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px; }")
                      .arg(theme.scheme.surfaceContainer.name(), theme.scheme.outlineVariant.name()));
        const QColor text = current ? QColor(Qt::white) : theme.scheme.onSurface;
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 10, 12, 10);
        auto* top = new QHBoxLayout;
        auto* icon = new QLabel(card);
        icon->setPixmap(fleetPixmap(_getBoatIcon(boat.vesselType()), 30,
                                    current ? QColor(0x4D, 0xE8, 0xF4) : theme.scheme.primary, devicePixelRatioF()));
        top->addWidget(icon);
        top->addStretch(1);
        auto* mark = new QLabel(card);
        mark->setPixmap(
            current
                ? nauticalPixmap(NauticalIcon::CheckCircle, 20, QColor(0x4D, 0xE8, 0xF4), devicePixelRatioF())
                : nauticalPixmap(NauticalIcon::ArrowForward, 18, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
        top->addWidget(mark, 0, Qt::AlignTop);
        lines->addLayout(top);
        QLabel* name = plainLabel(QString(), 16, 700, text, card);
        name->setWordWrap(false);
        name->setText(QFontMetrics(name->font()).elidedText(boat.name(), Qt::ElideRight, 186));
        lines->addWidget(name);
        QStringList details;
        if (boat.vesselType() && !boat.vesselType()->isEmpty())
            details << *boat.vesselType();
        if (!boat.portOfRegistry().isEmpty())
            details << boat.portOfRegistry();
        QLabel* detail = plainLabel(QString(), 12, 400,
                                    current ? QColor(255, 255, 255, 200) : theme.scheme.onSurfaceVariant, card);
        detail->setWordWrap(false);
        detail->setText(
            QFontMetrics(detail->font()).elidedText(details.join(QStringLiteral(" • ")), Qt::ElideRight, 186));
        lines->addWidget(detail);
        for (QLabel* child : card->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!current) {
            const Boat target = boat;
            connect(card, &QPushButton::clicked, this, [this, target] { switchBoat(target); });
        }
        row->addWidget(card);
    }
    row->addStretch(1);
    strip->setWidget(cards);
    column->addWidget(strip);
    return block;
}

QWidget* DashboardScreen::buildLoadError(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    auto* card = dashCard(parent);
    card->setObjectName(QStringLiteral("loadErrorCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setPixmap(nauticalPixmap(NauticalIcon::ErrorCircle, 40, theme.scheme.error, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* message = plainLabel(m_model->loadError().value_or(QString()), 15, 400, theme.scheme.onSurface, card);
    message->setObjectName(QStringLiteral("loadErrorText"));
    message->setAlignment(Qt::AlignHCenter);
    column->addWidget(message);
    addTryAgainButton(column, card, lang, [this] { reload(); });
    return card;
}

QCoro::Task<> DashboardScreen::chooseExpiryWindow()
{
    ScreenGuard guard(this);
    const QString lang = dashLang();
    const int windows[] = {30, 60, 90};
    QStringList options;
    std::optional<int> current;
    for (int days : windows) {
        if (days == m_model->expiryWindowDays())
            current = int(options.size());
        options << QString::number(days) + pickText(lang, " ημέρες", " days");
    }
    // Arguments are made before the co_await: temporaries inside it are not safe with GCC's coroutines.
    QCoro::Task<std::optional<int>> asked = Dialogs::choose(this, pickText(lang, "Παράθυρο λήξης", "Expiry window"),
                                                            options, current);
    const std::optional<int> choice = co_await std::move(asked);
    if (!choice || !guard.ok() || *choice < 0 || *choice >= 3)
        co_return;
    m_model->setExpiryWindowDays(windows[*choice]);
    build();
    co_await m_model->loadDashboard();
}

QCoro::Task<> DashboardScreen::openEmergencyHub()
{
    // A shared boat is known to the assistance network by its workspace id.
    std::optional<QString> networkBoatId;
    if (const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(this); scope && scope->boatRecord()) {
        const JsonValue id = scope->boat().value(QStringLiteral("id"));
        if (id.isString())
            networkBoatId = id.toString();
    }
    QCoro::Task<> pushed = pushRoute(QLatin1String(routes::kBoatSos),
                                     BoatSosArguments{m_boatId, m_boatName, networkBoatId}.toMap());
    co_await std::move(pushed);
}

QCoro::Task<> DashboardScreen::openSectionEntry(QString id)
{
    const SectionEntry* entry = SectionTable::instance().find(id);
    if (!entry)
        co_return;
    QVariantMap arguments = entry->arguments;
    BoatPageArguments{m_boatId, m_boatName, dashLang()}.addTo(arguments);
    QCoro::Task<> pushed = pushRoute(entry->route, arguments);
    co_await std::move(pushed);
}

QCoro::Task<> DashboardScreen::onAttentionTap(AttentionItem item)
{
    if (item.itemType == QLatin1String("medical")) {
        // The kit opens on the item's editor; closing the editor closes the kit too.
        const MedicalKitArguments kit{{m_boatId, m_boatName, dashLang()}, item.code};
        QCoro::Task<> medical = pushRoute(QLatin1String(routes::kMedicalKit), kit.toMap());
        co_await std::move(medical);
        co_return;
    }
    if (item.itemType == QLatin1String("service")) {
        // The task alone, in the crew's checklist.
        const MaintenanceArguments task{.boat = {m_boatId, m_boatName, dashLang()},
                                        .focusTaskCode = item.code,
                                        .crewTasksMode = true,
                                        .refuelMode = false,
                                        .openAddFuelOnStart = false};
        QCoro::Task<> tasks = pushRoute(QLatin1String(routes::kMaintenance), task.toMap());
        co_await std::move(tasks);
        co_return;
    }
    const DocumentsSetupArguments document{
        .boat = {m_boatId, m_boatName, dashLang()}, .categoryId = std::nullopt, .documentKey = item.code};
    QCoro::Task<> section = pushRoute(QLatin1String(routes::kDocumentsSetup), document.toMap());
    co_await std::move(section);
}

void DashboardScreen::switchBoat(const Boat& boat)
{
    if (!boat.id())
        return;
    RootNavigator::of(this).pushReplacement(new DashboardScreen(*boat.id(), boat.name(), dashLang()));
}

QCoro::Task<> DashboardScreen::pushRoute(QString route, QVariantMap arguments)
{
    QCoro::Task<QVariant> pushed = RootNavigator::of(this).pushNamed(route, arguments);
    co_await std::move(pushed);
}

QCoro::Task<> DashboardScreen::openDataScreen(QString route, QVariantMap arguments)
{
    ScreenGuard guard(this);
    QCoro::Task<> pushed = pushRoute(std::move(route), std::move(arguments));
    co_await std::move(pushed);
    if (!guard.ok())
        co_return;
    // A reset or restore there may have removed this boat: its dashboard would show a name with no records.
    QCoro::Task<std::optional<Boat>> reading = BoatRecords::getBoat(AccountDatabase::forContext(this), m_boatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    if (!guard.ok() || boat || !RootNavigator::of(this).isCurrent(this))
        co_return;
    RootNavigator::of(this).pushReplacementNamed(QLatin1String(routes::kMyBoats));
}

} // namespace pelorin
