/*
 * Shows the crew task checklist of one boat and rebuilds it from its members whenever something
 * changes. readForTick() loads the solo state, the tasks and the vessel type;
 * loadActiveCrewRoles() loads the specialties into m_filters. Both end in build(), which throws
 * the old body away and makes a new one, as does each click on a filter, without reading again.
 * Task changes go through m_changes, while refresh() and a change of the solo state emit
 * readAgainRequested to ask for a new read. The waiting methods test a ScreenGuard before they
 * touch the tab again.
 */
#include "app/maintenance/crew_tasks_tab.h"

#include "app/boats/boat_access.h"
#include "app/boats/boat_database_scope.h"
#include "app/boats/boat_records.h"
#include "app/core/clock.h"
#include "app/core/records_from_rows.h"
#include "app/core/texts.h"
#include "app/maintenance/active_crew_roles.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/maintenance/pre_departure_dialog.h"
#include "app/maintenance/status_counters.h"
#include "app/maintenance/task_card.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/corner_button.h"
#include "app/ui/discard_later.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/loading_body.h"
#include "app/ui/maintenance_placeholder.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Room under the last card, so the floating add button never covers it.
constexpr int kCrewTasksEndBand = 96;

QWidget* crewTasksCentredBusy(QWidget* parent)
{
    return buildLoadingBody(parent);
}

} // namespace

// m_changes is given the members, since the language parameter has been moved from by then;
// m_boatId and m_language must therefore be declared before it. Its two functions look at the tab
// when called, so they see the filters and the ownership of that moment and not those of
// construction.
CrewTasksTab::CrewTasksTab(qint64 boatId, QString language, bool crewTasksMode, std::optional<QString> focusTaskCode,
                           QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_language(std::move(language)), m_crewTasksMode(crewTasksMode),
      m_changes(this, m_boatId, m_language,
                {[this]() -> const ChecklistFilters& { return m_filters; }, [this] { return !shared() || owner(); }})
{
    setObjectName(QStringLiteral("crewTasksTab"));
    m_filters.focusTaskCode = std::move(focusTaskCode);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The desktop's pull-to-refresh: F5, beside the refresh button on the list.
    auto* refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Does nothing while the tasks are being read or when there are none.
    connect(refreshKey, &QShortcut::activated, this, [this] {
        if (m_tasks && !m_tasks->empty())
            refresh();
    });
    // Colours are fetched while the widgets are built and go into icons, labels and a style sheet,
    // so a change of theme needs a full rebuild.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CrewTasksTab::build);
    build();
}

bool CrewTasksTab::shared() const
{
    return BoatAccess::shared(this);
}

bool CrewTasksTab::owner() const
{
    const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(this);
    if (!scope)
        return false;
    const JsonValue* flag = scope->boat().find(QStringLiteral("owner"));
    // Only a JSON true makes an owner; an absent flag, a number or a text does not. Without a boat
    // scope the answer is no as well.
    return flag && flag->isBool() && flag->toBool();
}

void CrewTasksTab::readForTick(int tick)
{
    // The returned task is dropped. A QCoro coroutine starts at once and runs on without its
    // handle.
    readTick(tick);
}

// Several reads may overlap, and only the latest may fill the tab. If tick 5 starts while tick 4
// is waiting, m_tick is 5 when tick 4 resumes, and its result is discarded.
QCoro::Task<> CrewTasksTab::readTick(int tick)
{
    ScreenGuard guard(this);
    m_tick = tick;
    // Clearing both values makes the next build() show the busy body until this read is done.
    m_solo.reset();
    m_tasks.reset();
    build();
    AccountDatabase& records = AccountDatabaseContext::of(this);
    qint64 soloState = 0;
    try {
        QCoro::Task<qint64> reading = MaintenanceTaskRecords::getSoloOuting(records, m_boatId);
        soloState = co_await std::move(reading);
    } catch (const std::exception&) {
        soloState = 0; // an unreadable state counts as off
    }
    if (!guard.ok() || tick != m_tick)
        co_return;
    // Collected in locals, so a read that is overtaken or loses its tab leaves the members alone.
    std::vector<CrewTask> tasks;
    std::optional<QString> vesselType;
    try {
        QCoro::Task<Rows> reading = MaintenanceTaskRecords::getTasksWithStatus(records, m_boatId);
        tasks = recordsFromRows<CrewTask>(co_await std::move(reading));
        // The next read uses m_boatId, so the tab must still be there. The tick can wait until
        // after that read, as nothing is stored before it.
        if (!guard.ok())
            co_return;
        // The tasks are already in hand here, so if only the boat cannot be read the list still
        // appears, with a dash for the vessel type.
        QCoro::Task<std::optional<Boat>> boatReading = BoatRecords::getBoat(records, m_boatId);
        const std::optional<Boat> boat = co_await std::move(boatReading);
        if (boat)
            vesselType = boat->vesselType();
    } catch (const std::exception&) {
        // A failed read shows the empty placeholder, as for a boat without tasks.
    }
    if (!guard.ok() || tick != m_tick)
        co_return;
    // Stored together with no wait in between, so build() cannot meet a new solo state beside old
    // tasks.
    m_solo = soloState;
    m_tasks = std::move(tasks);
    m_vesselType = vesselType;
    build();
}

// Reads the specialties the boat's crew covers and brings the role filter in line with them. The
// tab is rebuilt twice: once to show that loading is under way, once with the result.
QCoro::Task<> CrewTasksTab::loadActiveCrewRoles()
{
    ScreenGuard guard(this);
    m_loadingCrewRoles = true;
    build();
    std::optional<JsonValue> workspace;
    // The boat's data is copied out of the scope, so the loader does not depend on the scope
    // during the wait.
    if (const BoatDatabaseScope* scope = BoatDatabaseScope::maybeOf(this))
        workspace = scope->boat();
    QCoro::Task<ActiveCrewRoles> loading = ActiveCrewRolesLoader::load(
        AccountDatabaseContext::of(this), m_boatId, std::move(workspace), m_crewTasksMode, m_language);
    const ActiveCrewRoles roles = co_await std::move(loading);
    if (!guard.ok())
        co_return;
    m_loadingCrewRoles = false;
    m_crewRolesNotice = roles.notice;
    // A locked role becomes both the filter and the only active specialty, and the specialty box
    // is then disabled.
    if (roles.lockedRole) {
        m_filters.roleFilter = *roles.lockedRole;
        m_roleFilterLocked = true;
        m_filters.activeCrewRoles = {*roles.lockedRole};
    } else {
        m_filters.activeCrewRoles = roles.roles;
        // A chosen specialty survives the reload only while it is still active: "Μάγειρας" stays
        // chosen if the new roles contain it, and falls back to "all" if they are only {"Ναύτης"}.
        // A failed load falls back as well.
        if (roles.failed
            || (m_filters.roleFilter != QLatin1String("all") && !roles.roles.contains(m_filters.roleFilter)))
            m_filters.roleFilter = QStringLiteral("all");
    }
    build();
}

// The order matters: the default tasks are put in place first, then the specialties, and the list
// is read again last so that it contains both. A failure with the defaults is shown but does not
// stop the rest.
QCoro::Task<> CrewTasksTab::refresh()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<> defaults = MaintenanceTaskRecords::ensureDefaultMaintenanceTasks(AccountDatabaseContext::of(this),
                                                                                       m_boatId);
        co_await std::move(defaults);
    } catch (const std::exception& error) {
        // The guard is asked even for the error, because the bar is shown on the tab itself.
        if (guard.ok())
            TransientBar::showError(this, error);
    }
    if (!guard.ok())
        co_return;
    QCoro::Task<> roles = loadActiveCrewRoles();
    co_await std::move(roles);
    if (guard.ok())
        emit readAgainRequested();
}

void CrewTasksTab::build()
{
    // The call often comes from a click on a widget inside the old body, such as the specialty box
    // or a counter, so that body must not be destroyed before the click has been dealt with.
    discardLater(m_body);
    // The add button is a child of the tab and not of the body, so it has to be removed
    // separately.
    discardLater(m_addButton);
    // buildList() makes a new button only in some cases; otherwise the member would go on pointing
    // at the discarded one.
    m_addButton = nullptr;
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!m_solo || !m_tasks) {
        column->addWidget(crewTasksCentredBusy(body), 1);
    } else {
        // On a shared boat solo mode is not offered.
        if (!shared())
            column->addWidget(buildSoloRow(body));
        column->addWidget(buildList(body), 1);
    }
    m_body = body;
    m_column->addWidget(body, 1);
    // At once, not when the layout gets to it: the rebuilt list is what the user acts on next.
    body->show();
}

// The stored state is 0 for off, 1 for solo and 2 for solo with an outing under way. The row
// offers only these steps: 0 to 1 by the switch, 1 to 2 by "Start outing", 2 back to 1 by "End
// outing" and 1 to 0 by the cross. It needs m_solo to be set, which build() checks.
QWidget* CrewTasksTab::buildSoloRow(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const qint64 state = *m_solo;
    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("soloOutingRow"));
    row->setProperty("card", true);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 8, 8);
    QLabel* title = plainLabel(state == 0
                                   ? pickText(m_language, "Χειρίζομαι το σκάφος μόνος μου", "I operate this boat solo")
                                   : pickText(m_language, "Οι έλεγχοι μου", "My checks"),
                               15, 600, theme.scheme.onSurface, row);
    title->setObjectName(QStringLiteral("soloOutingTitle"));
    line->addWidget(title, 1);
    if (state == 0) {
        auto* toggle = new Switch(QString(), row);
        toggle->setObjectName(QStringLiteral("soloModeSwitch"));
        toggle->setChecked(false);
        // Connected after setChecked(), so setting up the switch writes nothing.
        connect(toggle, &Switch::toggled, this, [this](bool on) {
            if (on)
                setSoloOuting(1);
        });
        line->addWidget(toggle);
    } else if (state == 2) {
        auto* end = new QPushButton(buttonText(pickText(m_language, "Λήξη εξόδου", "End outing")), row);
        end->setObjectName(QStringLiteral("endOutingButton"));
        end->setFlat(true);
        // Ending an outing goes back to plain solo mode, not to off.
        connect(end, &QPushButton::clicked, this, [this] { setSoloOuting(1); });
        line->addWidget(end);
    } else {
        auto* start = new QPushButton(buttonText(pickText(m_language, "Έναρξη εξόδου", "Start outing")), row);
        start->setObjectName(QStringLiteral("startOutingButton"));
        start->setFlat(true);
        connect(start, &QPushButton::clicked, this, [this] { startSoloOuting(); });
        line->addWidget(start);
        // Only a plain solo mode can be switched off; an unknown stored state keeps it on.
        if (state == 1) {
            auto* off = new QToolButton(row);
            off->setObjectName(QStringLiteral("disableSoloButton"));
            off->setIcon(nauticalIcon(NauticalIcon::Close, 20, theme.scheme.onSurfaceVariant));
            off->setToolTip(pickText(m_language, "Απενεργοποίηση ατομικής χρήσης", "Disable solo mode"));
            off->setAutoRaise(true);
            connect(off, &QToolButton::clicked, this, [this] { setSoloOuting(0); });
            line->addWidget(off);
        }
    }
    auto* holder = new QWidget(parent);
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(16, 12, 16, 0);
    margins->addWidget(row);
    return holder;
}

QWidget* CrewTasksTab::buildPlaceholder(QWidget* parent)
{
    QColor faint = AppTheme::current().scheme.onSurfaceVariant;
    faint.setAlphaF(0.35);
    return maintenancePlaceholder(QStringLiteral("tasksPlaceholder"),
                                  nauticalPixmap(NauticalIcon::Description, 72, faint, devicePixelRatioF()),
                                  pickText(m_language, "Δεν υπάρχουν εργασίες.\nΡύθμισε το σκάφος σου πρώτα.",
                                           "No tasks yet.\nConfigure your boat first."),
                                  parent);
}

QWidget* CrewTasksTab::buildList(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    // Tested before the specialties, so a boat without tasks gets the placeholder even while they
    // load, and no add button.
    if (m_tasks->empty())
        return buildPlaceholder(parent);
    // Without the specialties visible() would leave out nearly everything, so the list waits for
    // them. Solo mode does not depend on them and shows its tasks meanwhile.
    if (m_loadingCrewRoles && !solo())
        return crewTasksCentredBusy(parent);
    // The solo and shared flags are worked out anew for each build and set on this copy only;
    // m_filters does not carry them.
    ChecklistFilters filters = m_filters;
    filters.solo = solo();
    filters.shared = shared();
    const std::vector<CrewTask> visible = CrewTaskChecklist::visible(*m_tasks, filters);
    const std::vector<CrewTask> shown = CrewTaskChecklist::shown(visible, filters);

    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("taskList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(10);
    column->addWidget(buildVesselCard(int(shown.size()), int(visible.size()), content));
    // With one task in focus the specialty box and the counters would have no effect, so a button
    // back to the whole list takes their place.
    if (m_filters.focusTaskCode) {
        auto* all = new QPushButton(nauticalIcon(NauticalIcon::ArrowBack, 18, theme.scheme.primary),
                                    buttonText(pickText(m_language, "Όλες οι εργασίες", "All tasks")), content);
        all->setObjectName(QStringLiteral("allTasksButton"));
        all->setProperty("outlined", true);
        // Drops the other filters together with the focus, so that the button really leads to all
        // tasks. A locked role stays.
        connect(all, &QPushButton::clicked, this, [this] {
            m_filters.focusTaskCode.reset();
            if (!m_roleFilterLocked)
                m_filters.roleFilter = QStringLiteral("all");
            m_filters.statusFilter.reset();
            build();
        });
        column->addWidget(all, 0, Qt::AlignLeft);
    } else {
        column->addWidget(buildSpecialtyChoice(content));
        // Counted from the visible tasks and not from the shown ones, so the numbers do not change
        // with the chosen due state.
        auto* counters = new StatusCounters(
            CrewTaskChecklist::counts(CrewTaskChecklist::counted(visible, m_filters.roleFilter)),
            m_filters.statusFilter, m_language, content);
        connect(counters, &StatusCounters::tapped, this, [this](const QString& status) {
            // A second tap on the chosen counter takes its filter off again.
            if (m_filters.statusFilter == status)
                m_filters.statusFilter.reset();
            else
                m_filters.statusFilter = status;
            build();
        });
        column->addWidget(counters);
    }
    if (shown.empty()) {
        QLabel* none = plainLabel(
            pickText(m_language, "Δεν υπάρχουν εργασίες για αυτή την επιλογή.", "No tasks for this selection."), 15,
            400, theme.scheme.onSurfaceVariant, content);
        none->setObjectName(QStringLiteral("noTasksText"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    }
    for (const auto& [category, tasks] : CrewTaskChecklist::groups(shown)) {
        QLabel* heading = plainLabel(CrewTaskChecklist::categoryLabel(category, m_language), 15, 700,
                                     theme.scheme.primary, content);
        heading->setObjectName(QStringLiteral("groupHeading_") + category);
        column->addWidget(heading);
        for (const CrewTask& task : tasks)
            addCard(task, column, content);
    }
    column->addSpacing(kCrewTasksEndBand);
    column->addStretch(1);
    scroll->setWidget(content);

    // A new task needs an active specialty, and CrewTaskChanges::addCustomTask() would return at
    // once without one. On a shared boat only the owner gets the button.
    const bool mayAdd = !m_filters.activeCrewRoles.isEmpty() && (!filters.shared || owner());
    if (mayAdd) {
        // The parent is the tab, so the button stays put while the list scrolls. Being made after
        // the body, it also lies above it.
        auto* add = new QPushButton(fleetIcon(FleetIcon::Add, 18, theme.scheme.onPrimary),
                                    buttonText(pickText(m_language, "Νέα Εργασία", "New Task")), this);
        m_addButton = add;
        add->setObjectName(QStringLiteral("addTaskButton"));
        add->setCursor(Qt::PointingHandCursor);
        add->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 16px; padding: 12px 18px;"
                           " font-weight: 600; }")
                .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name()));
        connect(add, &QPushButton::clicked, this, [this] { m_changes.addCustomTask(); });
        add->show();
        keepInCorner(add);
    }
    return scroll;
}

QWidget* CrewTasksTab::buildVesselCard(int shown, int visible, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("vesselTypeCard"));
    card->setProperty("card", true);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(14, 10, 8, 10);
    auto* icon = new QLabel(card);
    icon->setPixmap(fleetPixmap(FleetIcon::BoatOutlined, 26, theme.scheme.primary, devicePixelRatioF()));
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(
        plainLabel(pickText(m_language, "Τύπος Σκάφους", "Vessel Type"), 12, 400, theme.scheme.onSurfaceVariant, card));
    const QString type = m_vesselType.value_or(QString());
    QLabel* typeLabel = plainLabel(type.isEmpty() ? QStringLiteral("—") : type, 16, 700, theme.scheme.onSurface, card);
    typeLabel->setObjectName(QStringLiteral("vesselType"));
    texts->addWidget(typeLabel);
    line->addLayout(texts, 1);
    // With 3 of 12 tasks shown the card reads "Tasks: 3 / 12"; when nothing is filtered out it
    // reads "Tasks: 12".
    const QString count = shown == visible ? QString::number(visible)
                                           : QString::number(shown) + QStringLiteral(" / ") + QString::number(visible);
    QLabel* counter = plainLabel(pickText(m_language, "Εργασίες", "Tasks") + QStringLiteral(": ") + count, 14, 600,
                                 theme.scheme.primary, card);
    counter->setObjectName(QStringLiteral("taskCount"));
    line->addWidget(counter);
    auto* refreshButton = new QToolButton(card);
    refreshButton->setObjectName(QStringLiteral("refreshTasksButton"));
    refreshButton->setToolTip(pickText(m_language, "Ανανέωση", "Refresh"));
    refreshButton->setIcon(nauticalIcon(NauticalIcon::Refresh, 22, theme.scheme.primary));
    refreshButton->setAutoRaise(true);
    connect(refreshButton, &QToolButton::clicked, this, [this] { refresh(); });
    line->addWidget(refreshButton);
    return card;
}

QWidget* CrewTasksTab::buildSpecialtyChoice(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("specialtyChoice"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Reached only in solo mode, since buildList() otherwise shows the busy body while the
    // specialties load. The range 0 to 0 makes the bar run without a percentage.
    if (m_loadingCrewRoles) {
        auto* bar = new QProgressBar(holder);
        bar->setObjectName(QStringLiteral("crewRolesProgress"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        column->addWidget(bar);
        return holder;
    }
    auto* labelRow = new QHBoxLayout;
    auto* icon = new QLabel(holder);
    icon->setPixmap(fleetPixmap(FleetIcon::Group, 18, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
    labelRow->addWidget(icon);
    labelRow->addWidget(plainLabel(pickText(m_language, "Ειδικότητα εργασιών", "Task specialty"), 13, 600,
                                   theme.scheme.onSurfaceVariant, holder),
                        1);
    column->addLayout(labelRow);
    QStringList roles = m_filters.activeCrewRoles;
    // Sorts a copy by the stored Greek titles, so the order is the same in both languages.
    roles.sort();
    const QStringList choices = CrewTaskChecklist::roleChoices(roles, m_filters.roleFilter, m_roleFilterLocked);
    // A filter that is no longer offered is shown as "all", which keeps the index below from being
    // -1.
    const QString selected = choices.contains(m_filters.roleFilter) ? m_filters.roleFilter : QStringLiteral("all");
    auto* choice = new QComboBox(holder);
    choice->setObjectName(QStringLiteral("crewSpecialtyChoice"));
    for (const QString& role : choices)
        choice->addItem(role == QLatin1String("all") ? pickText(m_language, "Όλες οι εργασίες", "All tasks")
                                                     : CrewTaskChecklist::roleLabel(role, m_language),
                        role);
    choice->setCurrentIndex(int(choices.indexOf(selected)));
    choice->setEnabled(!m_roleFilterLocked);
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated fires only for a choice made by the user, so the setCurrentIndex() above does not
    // start another rebuild.
    connect(choice, &QComboBox::activated, this, [this, choice](int index) {
        m_filters.roleFilter = choice->itemData(index).toString();
        // A new specialty starts with every due state, so that an earlier counter filter does not
        // hide its tasks.
        m_filters.statusFilter.reset();
        build();
    });
    column->addWidget(choice);
    if (m_crewRolesNotice) {
        QLabel* notice = plainLabel(*m_crewRolesNotice, 13, 400, theme.scheme.onSurfaceVariant, holder);
        notice->setObjectName(QStringLiteral("crewRolesNotice"));
        notice->setWordWrap(true);
        column->addWidget(notice);
    }
    return holder;
}

void CrewTasksTab::addCard(const CrewTask& task, QVBoxLayout* column, QWidget* parent)
{
    const bool shared = this->shared();
    TaskCardRights rights;
    // The same rule that m_changes asks through mayEditTasks, so the card offers an edit only
    // where the change would go through.
    rights.edit = !shared || owner();
    rights.remove = BoatAccess::allows(this, CrewPermission::MaintenanceDelete);
    // Undoing removes the last completion record, so it takes the right to delete.
    rights.undo = rights.remove;
    rights.complete = BoatAccess::allows(this, CrewPermission::MaintenanceCreate);
    const bool today = CrewTaskChecklist::isCompletedToday(task.lastCompletedAt, Clock::instance().now().date());
    auto* card = new TaskCard(task, rights, today, m_language, parent);
    // The task belongs to a list that is gone once buildList() returns, so the handlers below hold
    // copies of the key, the title or the whole task.
    const QString key = task.taskKey;
    const QString title = CrewTaskChecklist::title(task, m_language);
    connect(card, &TaskCard::completeRequested, this, [this, key, title] { m_changes.completeTask(key, title); });
    connect(card, &TaskCard::undoRequested, this, [this, key] { m_changes.undoCompleteTask(key); });
    connect(card, &TaskCard::editRequested, this, [this, task] { m_changes.editCrewTask(task); });
    connect(card, &TaskCard::deleteRequested, this,
            [this, key, title] { m_changes.confirmDeleteCustomTask(key, title); });
    column->addWidget(card);
}

// Stores the new state and then asks for a new read instead of changing m_solo itself, so the row
// shows what was really stored. After a failure the filters stay as they were.
QCoro::Task<> CrewTasksTab::setSoloOuting(qint64 state)
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<> writing = MaintenanceTaskRecords::setSoloOuting(AccountDatabaseContext::of(this), m_boatId,
                                                                      state);
        co_await std::move(writing);
    } catch (const std::exception& error) {
        if (guard.ok()) {
            TransientBar::showError(this, error);
            // The switch goes back to what is stored.
            build();
        }
        co_return;
    }
    if (!guard.ok())
        co_return;
    // Solo mode changes which tasks are visible, so the filters chosen in the former mode are
    // dropped.
    m_filters.roleFilter = QStringLiteral("all");
    m_filters.statusFilter.reset();
    // The outing state is a preference, not a record: no notice brings it.
    emit readAgainRequested();
}

// The outing begins only if the pre-departure dialog is answered with yes; otherwise nothing is
// written and the state stays as it is.
QCoro::Task<> CrewTasksTab::startSoloOuting()
{
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = PreDepartureDialog::ask(this, m_language);
    const bool start = co_await std::move(asking);
    if (!guard.ok() || !start)
        co_return;
    // From here setSoloOuting() takes over, with its own guard and its own error message.
    QCoro::Task<> setting = setSoloOuting(2);
    co_await std::move(setting);
}

} // namespace pelorin
