/*
 * Builds the dashboard of one boat and redraws it whenever the model reports a change. The
 * constructor makes the model, the bar, the menu, the quick-add button and a first body; start()
 * then writes the default tasks, sets up the records watch and runs the first load. Each redraw
 * discards the body and makes a new one from the model, so what must outlive it (scroll position,
 * open overview panel, expanded selector, crew-profile state) is kept in the screen's fields. The
 * bar, menu and quick-add button lie outside the body and are rebuilt on a language or theme
 * switch. Coroutines that touch the screen after a wait first check that it still exists.
 */
#include "app/dashboard/dashboard_screen.h"

#include "app/store/records_watch.h"

#include "app/ui/column_fields.h"
#include "app/ui/discard_later.h"
#include "app/boat_finances/boat_finances_route_names.h"
#include "app/boats/boat.h"
#include "app/boats/boat_route_names.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/loading_body.h"
#include "app/boats/boat_access.h"
#include "app/boats/boat_database_scope.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/ui/theme_controller.h"
#include "app/dashboard/crew_profile_notice.h"
#include "app/dashboard/crew_profile_status.h"
#include "app/dashboard/dashboard_account_menu.h"
#include "app/dashboard/dashboard_app_bar.h"
#include "app/dashboard/dashboard_attention_list.h"
#include "app/dashboard/dashboard_boat_selector.h"
#include "app/dashboard/dashboard_counter_section.h"
#include "app/dashboard/dashboard_model.h"
#include "app/dashboard/dashboard_routes.h"
#include "app/dashboard/dashboard_side_menu.h"
#include "app/dashboard/dashboard_sos_button.h"
#include "app/dashboard/financial_overview_card.h"
#include "app/dashboard/quick_add_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/elided_label.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/notification_center_button.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QCoreApplication>
#include <QPropertyAnimation>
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
// Left free above the attention heading when the page scrolls to it, so the heading does not stick
// to the top edge.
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

// Asked at every build, which is how a rebuild after a language switch gets the new texts;
// m_language keeps the opener's code and is not used for drawing.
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
    // The handler has to disconnect itself, but its handle exists only once connect() has
    // returned; the shared pointer lets the lambda read it later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, connection](int, int maximum) {
        // The range grows in steps as the layouts run. With value 800, a maximum of 500 puts the
        // bar at 500 and keeps listening; a maximum of 1200 puts it at 800 and disconnects, so
        // later growth no longer moves the reader.
        bar->setValue(std::min(value, maximum));
        if (maximum >= value)
            QObject::disconnect(*connection);
    });
}

} // namespace

// m_routes is initialised from the boat id, name and language fields, so it has to stay declared
// after them in the class: members are initialised in the order of declaration.
DashboardScreen::DashboardScreen(qint64 boatId, QString boatName, QString language, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_boatName(std::move(boatName)), m_language(std::move(language)),
      m_routes(this, m_boatId, m_boatName, m_language)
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
    // The menu comes before the quick-add button and the body, because buildQuickAdd() and build()
    // both call place() on it without a null check.
    buildSideMenu();
    buildQuickAdd();
    // The model starts out as loading, so this first body is the loading one.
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
    // Last, because the coroutine runs inside this call up to its first suspension and may use
    // whatever the constructor has set up.
    start();
}

QCoro::Task<> DashboardScreen::start()
{
    ScreenGuard guard(this);
    AccountDatabase& records = AccountDatabaseContext::of(this);
    // A boat's first dashboard writes its default maintenance tasks. Written before the page
    // follows its records, that write is no reason to read them a second time.
    try {
        QCoro::Task<> defaults = MaintenanceTaskRecords::ensureDefaultMaintenanceTasks(records, m_boatId);
        co_await std::move(defaults);
    } catch (const std::exception& error) {
        // The load asks for them again and shows its failure.
        debugLine(QStringLiteral("Dashboard default tasks not written: ") + errorText(error));
    }
    // The wait above may have outlived the screen; the watch below would get a dead parent.
    if (!guard.ok())
        co_return;
    // From here the figures follow every write of what they show, whichever page made it, in the
    // gateway the dashboard reads: on a shared boat only the projection is read again, a write
    // there is no reason to fetch the whole boat from the crew function. The page stays where
    // the reader left it.
    auto* watch = new RecordsWatch(
        RecordsScope{&records, m_boatId, kDashboardTables},
        [this] { m_model->loadDashboard(DashboardModel::Load::Quiet); }, this);
    // The first scope is bound to this boat's id. This one names no boat, so a change to another
    // boat's row reaches the selector as well.
    watch->addScope(RecordsScope{&records, std::nullopt, kDashboardFleetTables});
    // The watch is already in place here, so a write that lands during the first load starts a
    // quiet one, and the model keeps the results of the newest.
    QCoro::Task<> loading = m_model->loadDashboard();
    co_await std::move(loading);
}

DashboardScreen::~DashboardScreen() = default;

QWidget* DashboardScreen::fromRoute(const QVariant& arguments)
{
    const BoatPageArguments page = BoatPageArguments::fromMap(arguments.toMap());
    // Made without a parent; whoever calls the factory has to place it.
    return new DashboardScreen(page.boatId, page.boatName, page.language);
}

bool DashboardScreen::sideMenuOpen() const
{
    return m_sideMenu->isOpen();
}

void DashboardScreen::onLanguageChanged()
{
    // The body is not rebuilt here: the load in its Shown mode takes the page through the loading
    // state, and the model's changed signal calls build().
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
        // The shared reload can replace and delete this dashboard while it is awaited, so the
        // members may be read again only after this pointer has been checked.
        const QPointer<DashboardScreen> self(this);
        QCoro::Task<> shared = scope->reload();
        co_await std::move(shared);
        // isVisibleTo() asks whether the page was hidden within its window. isVisible() would also
        // be false while the window itself is hidden, and the load would then be skipped for a
        // dashboard still in place.
        if (!self || !self->isVisibleTo(self->window()))
            co_return;
    }
    // Outside a shared boat this is the whole reload. Nothing touches the screen after the wait,
    // so it needs no check.
    co_await m_model->loadDashboard();
}

void DashboardScreen::buildAppBar()
{
    const QString lang = dashLang();
    // While previewing a member's view the bar has no actions.
    if (dashPreviewing(this)) {
        // The null actions widget leaves the bar without the bell, the emergency button and the
        // account menu.
        m_appBar->rebuild(lang, nullptr);
        return;
    }

    m_accountButton = DashboardAccountMenu::makeButton(this, lang, m_appBar);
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
    // The bell moves to the new row before rebuild() swaps the rows, so it is no longer a child of
    // the old one by then. A bell just made gets its parent here too.
    m_bell->setParent(actions);
    actionRow->addWidget(m_bell);
    auto* sos = new DashboardSosButton(lang, actions);
    connect(sos, &QToolButton::clicked, this, [this] { m_routes.openEmergencyHub(); });
    actionRow->addWidget(sos);
    m_accountButton->setParent(actions);
    actionRow->addWidget(m_accountButton);
    m_appBar->rebuild(lang, actions);
}

void DashboardScreen::buildSideMenu()
{
    // What the old menu shows has to be read before it is deleted. The first call finds no menu
    // and carries on with closed and a default Shown.
    const bool wasOpen = m_sideMenu && m_sideMenu->isOpen();
    const DashboardSideMenu::Shown before = m_sideMenu ? m_sideMenu->shown() : DashboardSideMenu::Shown();
    // m_sideMenu is a plain pointer that does not clear itself, so the new menu is assigned in the
    // very next statement and no other method meets the deleted one.
    delete m_sideMenu;
    m_sideMenu = new DashboardSideMenu(m_boatName, dashLang(), this);
    connect(m_sideMenu, &DashboardSideMenu::closeRequested, this, [this] { setSideMenuOpen(false); });
    connect(m_sideMenu, &DashboardSideMenu::sectionChosen, this, [this](const QString& id) {
        // Closed first, so the reader does not find the menu still open on coming back from the
        // section.
        setSideMenuOpen(false);
        m_routes.openSection(id);
    });
    connect(m_sideMenu, &DashboardSideMenu::returnHomeRequested, this, [this] {
        setSideMenuOpen(false);
        RootNavigator::of(this).leave(RootNavigator::pageContaining(this));
    });
    // A theme or language switch with the menu open leaves it open and showing what it showed.
    m_sideMenu->setOpen(wasOpen);
    m_sideMenu->showAsBefore(before);
}

QuickAddButton* DashboardScreen::quickAdd() const
{
    return m_quickAdd;
}

void DashboardScreen::buildQuickAdd()
{
    // The QPointer turns null with the delete. In a shared boat it stays null, which is why
    // quickAdd() can return null and build() and resizeEvent() test it first.
    delete m_quickAdd;
    if (BoatAccess::shared(this))
        return;
    m_quickAdd = new QuickAddButton(dashLang(), this);
    // It floats outside the layout: made again on a shown page (a theme or language switch) it
    // would stay hidden.
    m_quickAdd->show();
    connect(m_quickAdd, &QuickAddButton::shortcutChosen, this,
            [this](const QString& id) { m_routes.openQuickAdd(id); });
    // A new child widget is stacked above its siblings, so the menu's place() follows the button's
    // creation here, just as it follows the button's place() in build() and resizeEvent().
    m_sideMenu->place();
}

void DashboardScreen::setSideMenuOpen(bool open)
{
    m_sideMenu->setOpen(open);
}

void DashboardScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed only while the menu is open. Otherwise it goes to the base class, which
    // ignores it and lets it travel on to the parent.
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
    // The layout manages neither the button nor the menu, so both have to be placed again at every
    // new size.
    if (m_quickAdd)
        m_quickAdd->place();
    m_sideMenu->place();
}

void DashboardScreen::scrollToAttentionList()
{
    // After the frame: the new list has its place only once the layouts have run.
    QTimer::singleShot(0, this, [this] {
        // The body is looked up when the timer fires, not when it is set, so this finds the one
        // build() has put there since. A loading or error body has no heading, and nothing
        // scrolls.
        auto* scroll = qobject_cast<QScrollArea*>(m_body.data());
        QWidget* heading = scroll ? scroll->findChild<QWidget*>(QStringLiteral("attentionHeading")) : nullptr;
        if (!heading || !isVisible())
            return;
        // Runs the layout requests still waiting in the queue; without them the heading's position
        // below could be the one from before the layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar* bar = scroll->verticalScrollBar();
        // A heading at 640 gives 624. The clamp covers both ends: with a maximum of 500 the target
        // is 500, and a heading at 10 gives -6, which becomes the minimum.
        const int top = heading->mapTo(scroll->widget(), QPoint(0, 0)).y() - kDashScrollMargin;
        const int target = std::clamp(top, bar->minimum(), bar->maximum());
        if (target == bar->value())
            return;
        // The bar is the parent, so a redraw that discards the body in mid-scroll takes the
        // animation with it. No start value is set: it begins from where the bar stands.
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
    // Not deleted at once: build() often runs from a signal of a widget inside this very body,
    // such as the selector's toggle or the overview card's panel, and that widget must survive
    // until its signal has returned. The scroll value has to be read before this; a body that is
    // no scroll area leaves the earlier value alone, so the place also survives a loading state.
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
        // A failed load replaces the whole content, title and selector included, with the error
        // card.
        QWidget* content = m_model->loadError() ? buildLoadError(page) : buildContent(page);
        content->setMaximumWidth(kDashContentWidth);
        row->addWidget(content, 1, Qt::AlignTop);
        scroll->setWidget(page);
        // After setWidget(), since the page inside is what makes the bar's range grow.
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
    // The flag stops a second request while one is under way; several builds can each have
    // scheduled a check before the first answer arrives.
    if (!BoatAccess::shared(this) || m_crewProfileChecking)
        co_return;
    m_crewProfileChecking = true;
    ScreenGuard guard(this);
    const std::optional<bool> complete = co_await fetchCrewProfileComplete();
    if (!guard.ok())
        co_return;
    // Cleared before the answer is looked at, so that a request without an answer can be repeated
    // by a later build.
    m_crewProfileChecking = false;
    // No answer means no redraw either: build() schedules a new check while the state is Pending,
    // so redrawing here would ask again and again for as long as the request fails.
    if (!complete)
        co_return;
    // Set before build(), which then finds the state no longer Pending and schedules nothing more.
    m_crewProfile = *complete ? CrewProfileState::Complete : CrewProfileState::Incomplete;
    build();
}

QCoro::Task<> DashboardScreen::openMaritimeIdentity()
{
    ScreenGuard guard(this);
    QCoro::Task<> pushed = m_routes.push(QLatin1String(routes::kMaritimeIdentity));
    co_await std::move(pushed);
    // Only the notice follows what was saved there; the dashboard's records are not read again.
    if (!guard.ok())
        co_return;
    // The check does not look at the present state, so it can turn Incomplete into Complete and
    // take the notice away, or leave things as they are if the request fails.
    QCoro::Task<> checking = checkCrewProfile();
    co_await std::move(checking);
}

// Puts the page together from top to bottom out of what the model holds at this moment; parts
// without a right, a filter or enough boats are simply not added. Every widget is a child of
// content, so discarding the body removes them all.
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
    // Either right is enough for the card to appear.
    if (BoatAccess::allows(this, CrewPermission::FinancesRead)
        || BoatAccess::allows(this, CrewPermission::ExpensesRead))
        column->addWidget(buildFinancialOverview(content));
    // The notice concerns the member's own profile, so it stays away while someone else previews
    // that member's view.
    if (m_crewProfile == CrewProfileState::Incomplete && BoatAccess::shared(this) && !dashPreviewing(this)) {
        auto* notice = new CrewProfileNotice(lang, content);
        connect(notice, &CrewProfileNotice::opened, this, [this] { openMaritimeIdentity(); });
        column->addWidget(notice);
    }
    // With a single boat there is nothing to switch to.
    if (m_model->boats().size() >= 2) {
        auto* selector = new DashboardBoatSelector(m_model->boats(), m_boatId, m_boatSelectorExpanded, content);
        // The expanded state is held by the screen, because the redraw replaces the selector that
        // was tapped.
        connect(selector, &DashboardBoatSelector::toggled, this, [this] {
            m_boatSelectorExpanded = !m_boatSelectorExpanded;
            build();
        });
        connect(selector, &DashboardBoatSelector::boatChosen, this,
                [this](const Boat& boat) { m_routes.switchBoat(boat); });
        column->addWidget(selector);
    }
    column->addWidget(DashboardCounterSection::build(
        *m_model, this,
        [this](const QString& key) {
        // Compared before selectFilter() changes the filter. With no filter set, or another one,
        // the page scrolls to the list; a tap on the counter already chosen does not scroll.
        const bool opening = m_model->attentionFilter() != key;
        m_model->selectFilter(key);
        if (opening)
            scrollToAttentionList();
        },
        content));
    // The list, and with it the notice about incomplete data, appears only while a counter is
    // chosen.
    if (m_model->attentionFilter()) {
        auto* attention = new DashboardAttentionList(*m_model, content);
        connect(attention, &DashboardAttentionList::itemTapped, this,
                [this](const AttentionItem& item) { m_routes.openAttentionItem(item); });
        column->addWidget(attention);
        const AttentionSummary& summary = m_model->summary();
        if (!summary.quantitiesComplete || summary.invalidExpiry > 0) {
            // dataNotice() may return null, in which case no row is added.
            if (QWidget* notice = DashboardAttentionList::dataNotice(
                    *m_model, BoatAccess::allows(this, CrewPermission::MedicalRead), content))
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
        // With "income" open, a tap on "income" closes it and a tap on "expenses" opens that one
        // instead, so at most one breakdown is open.
        m_overviewPanel = m_overviewPanel == panel ? std::nullopt : std::optional<QString>(panel);
        build();
    });
    connect(card, &FinancialOverviewCard::opened, this, [this] {
        m_routes.push(
            QLatin1String(routes::kBoatFinances),
            BoatFinancesArguments{
                .boatId = m_boatId, .expensesExpanded = true, .chartersOnly = false, .quickCreate = std::nullopt}
                .toMap());
    });
    connect(card, &FinancialOverviewCard::yearChosen, this, [this](int year) {
        // Reset before the year changes, so the redraws that follow show the new year with no
        // breakdown open.
        m_overviewPanel.reset();
        m_model->selectOverviewYear(year);
    });
    return card;
}

QWidget* DashboardScreen::buildLoadError(QWidget* parent)
{
    const QString lang = dashLang();
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    card->setObjectName(QStringLiteral("loadErrorCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* icon = new QLabel(card);
    // Rendered at the screen's pixel ratio, so the icon stays sharp on a high-density display.
    icon->setPixmap(nauticalPixmap(NauticalIcon::ErrorCircle, 40, theme.scheme.error, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* message = plainLabel(m_model->loadError().value_or(QString()), 15, 400, theme.scheme.onSurface, card);
    message->setObjectName(QStringLiteral("loadErrorText"));
    message->setAlignment(Qt::AlignHCenter);
    column->addWidget(message);
    // Goes through reload() rather than straight to the model, so in a shared boat trying again
    // also fetches the boat anew.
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
        // Finds the option to preselect: the model's default of 30 gives index 0. A window that is
        // not in the list leaves current empty and nothing is preselected.
        if (days == m_model->expiryWindowDays())
            current = int(options.size());
        options << QString::number(days) + pickText(lang, " ημέρες", " days");
    }
    // Arguments are made before the co_await: temporaries inside it are not safe with GCC's coroutines.
    QCoro::Task<std::optional<int>> asked = Dialogs::choose(this, pickText(lang, "Παράθυρο λήξης", "Expiry window"),
                                                            options, current);
    const std::optional<int> choice = co_await std::move(asked);
    // An empty choice means nothing was picked. The guard comes before any use of the model, and
    // the index is checked against the three windows before it is used.
    if (!choice || !guard.ok() || *choice < 0 || *choice >= 3)
        co_return;
    // The options follow the order of the array, so index 2 stands for 90 days. The window is set
    // before the load begins.
    m_model->setExpiryWindowDays(windows[*choice]);
    build();
    co_await m_model->loadDashboard();
}

} // namespace pelorin
