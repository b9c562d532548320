/*
 * Shows a boat's planned services as foldable groups of cards, for either the engines or the other
 * equipment. readForTick() starts a read of the rows, meter hours and history counts; readTick()
 * stores all three together and calls build(), which replaces the whole body with a failure,
 * loading, empty or list view. The fold tree calls back into addServiceCards() for each group's
 * cards, and the cards' requests are passed on as the tab's own signals. refresh() only brings in
 * default services and does not read the list itself.
 */
#include "app/equipment_services/services_tab.h"

#include "app/boats/boat_access.h"
#include "app/core/errors.h"
#include "app/core/records_from_rows.h"
#include "app/core/texts.h"
#include "app/equipment_services/engine_meter_reading.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/equipment_services/service_card.h"
#include "app/equipment_services/service_fold_card.h"
#include "app/equipment_services/service_icons.h"
#include "app/equipment_services/service_records.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/discard_later.h"
#include "app/ui/loading_body.h"
#include "app/ui/maintenance_placeholder.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pelorin {

// The fold tree is built from the members because the parameters have been moved from by then.
// m_language and m_host must therefore be declared before m_foldTree in the class.
ServicesTab::ServicesTab(ServicesTabKind kind, qint64 boatId, QString language, ServicesTabHost host, QWidget* screen)
    : QWidget(screen), m_kind(kind), m_boatId(boatId), m_language(std::move(language)), m_host(std::move(host)),
      m_foldTree(m_language,
                 {m_host.equipmentSummary, m_host.engineHeader,
                  [this](const ServiceGroup& group, QVBoxLayout* column, QWidget* parent) {
    addServiceCards(group, column, parent);
                  }})
{
    setObjectName(kind == ServicesTabKind::Engines ? QStringLiteral("enginesServicesTab")
                                                   : QStringLiteral("serviceTab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Limits F5 to when the focus is in this tab or its children, so it does not fire for other
    // parts of the window.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] {
        // Ignored until a first read has been stored, and in the empty state, which has no refresh
        // button either.
        if (m_rows && !m_emptyState)
            refresh();
    });
    // Colours are read from the theme while the body is built, so a theme change needs a full
    // rebuild. No rows are read again.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &ServicesTab::build);
    build();
}

// The two lists share no category, so no category is claimed by both tabs. A category in neither
// list is not asked for by either one.
QStringList ServicesTab::categories(ServicesTabKind kind)
{
    if (kind == ServicesTabKind::Engines)
        return {QStringLiteral("engine"), QStringLiteral("generator")};
    return {QStringLiteral("tender"),    QStringLiteral("outboard"),   QStringLiteral("watermaker"),
            QStringLiteral("ac"),        QStringLiteral("thruster"),   QStringLiteral("anchor_windlass"),
            QStringLiteral("starter"),   QStringLiteral("alternator"), QStringLiteral("battery"),
            QStringLiteral("hydraulic"), QStringLiteral("custom")};
}

QString ServicesTab::emptyMessage(ServicesTabKind kind, const QString& language)
{
    if (kind == ServicesTabKind::Engines)
        return pickText(language, "Δεν υπάρχουν services μηχανών.\nΡύθμισε το σκάφος σου πρώτα.",
                        "No engine services.\nConfigure your boat first.");
    return pickText(language, "Δεν υπάρχουν άλλα services.", "No other services.");
}

void ServicesTab::readForTick(int tick)
{
    // The task is not awaited; the read runs on by itself and reports through m_error and build().
    readTick(tick);
}

QCoro::Task<> ServicesTab::refresh()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<> ensuring = ServiceRecords::ensureDefaultServiceRecords(AccountDatabaseContext::of(this),
                                                                             m_boatId);
        co_await std::move(ensuring);
    } catch (const std::exception& error) {
        // The screen may have gone while the write was awaited, so the guard is asked before the
        // tab is used to show the error.
        if (guard.ok())
            TransientBar::showError(this, error);
    }
}

void ServicesTab::setEquipmentIdentities(const JsonValue& identities)
{
    m_identities = identities;
    // Identities may arrive before the rows. They are then only kept, and the first build uses
    // them.
    if (m_rows)
        build();
}

QCoro::Task<> ServicesTab::readTick(int tick)
{
    ScreenGuard guard(this);
    // Set before the first await, so that an older read still under way can see it has been
    // overtaken.
    m_tick = tick;
    // A reload keeps the cards in place until the new rows are there.
    if (m_error) {
        // Takes the failure message down at once, before the new read has an answer.
        m_error.reset();
        build();
    }
    std::vector<PlannedService> rows;
    std::optional<QString> error;
    try {
        QCoro::Task<Rows> reading = ServiceRecords::getServiceRecordsByBoat(AccountDatabaseContext::of(this), m_boatId);
        rows = recordsFromRows<PlannedService>(co_await std::move(reading));
    } catch (const std::exception& failure) {
        // Only a failure of this read replaces the list with an error. The meter and history reads
        // below fall back to empty maps, so the services stay usable.
        error = errorText(failure, m_language);
    }
    std::map<QString, qint64> hours;
    try {
        QCoro::Task<Rows> readings = EngineMeterRecords::getEngineHours(AccountDatabaseContext::of(this), m_boatId);
        // A reading stored without hours counts as 0.
        for (const EngineMeterReading& reading : recordsFromRows<EngineMeterReading>(co_await std::move(readings)))
            hours[reading.engineKey] = reading.hours.value_or(0);
    } catch (const std::exception&) {
        hours.clear(); // an unreadable meter counts as no reading
    }
    std::map<QString, qint64> historyCounts;
    try {
        QCoro::Task<std::map<QString, qint64>> counting = ServiceRecords::getServiceHistoryCounts(
            AccountDatabaseContext::of(this), m_boatId);
        historyCounts = co_await std::move(counting);
    } catch (const std::exception&) {
        historyCounts.clear(); // the cards then offer no history button
    }
    // If the read for tick 4 is slow and tick 5 starts meanwhile, m_tick is 5 when 4 ends and its
    // results are dropped, so old rows cannot overwrite newer ones.
    if (!guard.ok() || tick != m_tick)
        co_return;
    // All results are stored after the last await, so a rebuild in between, such as on a theme
    // change, never mixes new rows with old hours or counts.
    m_error = std::move(error);
    m_rows = std::move(rows);
    m_hours = std::move(hours);
    m_historyCounts = std::move(historyCounts);
    m_shownTick = tick;
    build();
}

QCoro::Task<> ServicesTab::configureBoat()
{
    // Without the host's callback there is no settings screen to open; buildEmptyState() leaves
    // the button out in that case.
    if (!m_host.openEquipmentSettings)
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<> opened = m_host.openEquipmentSettings();
    co_await std::move(opened);
    // A new configuration may call for default services the boat lacks.
    if (!guard.ok())
        co_return;
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
}

void ServicesTab::build()
{
    // The list stays where the user left it across reloads.
    auto* oldList = qobject_cast<ScrollColumn*>(m_body.data());
    // Read before the old body is discarded. Any body other than the list gives 0, and the
    // position is then not restored.
    const int scrolled = oldList ? oldList->verticalScrollBar()->value() : 0;
    // The retry button sits in the old body, and its click can reach this line through readTick()
    // while its handler is still running, so the body must not be destroyed on the spot.
    discardLater(m_body);
    m_emptyState = false;
    QWidget* body = nullptr;
    // The error is checked first because a failed read also stores an empty row list, which would
    // otherwise show as a boat without services.
    if (m_error) {
        // Retries under the current tick, so the result passes the check in readTick() unless a
        // newer tick arrives.
        body = buildLoadFailureBody(this, *m_error, pickText(m_language, "Δοκίμασε ξανά", "Try again"),
                                    [this] { readForTick(m_tick); });
    } else if (!m_rows) {
        body = buildLoadingBody(this);
    } else {
        std::vector<PlannedService> visible;
        visible.reserve(m_rows->size());
        const QStringList shown = categories(m_kind);
        // Filtering comes before grouping, so groups are formed only from services this tab shows.
        for (const PlannedService& service : *m_rows)
            if (ServiceGrouping::isVisible(service, shown, m_identities))
                visible.push_back(service);
        // Only the service tab asks for placeholder groups, so it can have groups even when no
        // service is visible.
        const bool placeholders = m_kind == ServicesTabKind::Service;
        const std::vector<ServiceGroup> groups = ServiceGrouping::groups(visible, m_identities, placeholders);
        // A boat without any service row is empty even when tenders are configured.
        m_emptyState = m_rows->empty() || groups.empty();
        body = m_emptyState ? buildEmptyState(this) : buildContent(groups, this);
    }
    // Remembered so that the next build can read its scroll position and discard it.
    m_body = body;
    m_column->addWidget(body, 1);
    body->show();
    // Once laid out, when the list has its height again.
    if (auto* list = qobject_cast<ScrollColumn*>(body); list && scrolled > 0)
        QMetaObject::invokeMethod(
            list, [list, scrolled] { list->verticalScrollBar()->setValue(scrolled); }, Qt::QueuedConnection);
}

QWidget* ServicesTab::buildEmptyState(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QColor faint = theme.scheme.onSurfaceVariant;
    faint.setAlphaF(0.5f);
    // The device pixel ratio is passed so that the icon is drawn sharp on high-density screens.
    QWidget* holder = maintenancePlaceholder(QStringLiteral("servicesEmptyState"),
                                             servicePixmap(ServiceSign::Wrench, 72, faint, devicePixelRatioF()),
                                             emptyMessage(m_kind, m_language), parent);
    if (m_host.openEquipmentSettings) {
        auto* configure = new QPushButton(buttonText(pickText(m_language, "Ρύθμιση σκάφους", "Configure boat")),
                                          holder);
        configure->setObjectName(QStringLiteral("configureBoatButton"));
        configure->setCursor(Qt::PointingHandCursor);
        connect(configure, &QPushButton::clicked, this, [this] { configureBoat(); });
        // The cast is unchecked: maintenancePlaceholder must keep giving its widget a QVBoxLayout.
        auto* column = static_cast<QVBoxLayout*>(holder->layout());
        // Goes in just before the layout's last item; with four items the button lands at index 3
        // and the last one moves to 4.
        column->insertWidget(column->count() - 1, configure, 0, Qt::AlignHCenter);
    }
    return holder;
}

QWidget* ServicesTab::buildContent(const std::vector<ServiceGroup>& groups, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* scroll = new ScrollColumn(QStringLiteral("servicesList"), 10, parent);
    QWidget* canvas = scroll->canvas();
    // Everything in the list goes into this column with the canvas as parent, so it scrolls and is
    // deleted along with the list.
    QVBoxLayout* column = scroll->column();
    column->setContentsMargins(16, 8, 16, 16);

    auto* tools = new QHBoxLayout;
    tools->addStretch(1);
    auto* refreshButton = new QToolButton(canvas);
    refreshButton->setObjectName(QStringLiteral("refreshServicesButton"));
    refreshButton->setIcon(serviceIcon(ServiceSign::Refresh, 22, theme.scheme.primary));
    refreshButton->setIconSize(QSize(22, 22));
    refreshButton->setToolTip(pickText(m_language, "Ανανέωση (F5)", "Refresh (F5)"));
    refreshButton->setAutoRaise(true);
    refreshButton->setCursor(Qt::PointingHandCursor);
    // The same action as F5.
    connect(refreshButton, &QToolButton::clicked, this, [this] { refresh(); });
    tools->addWidget(refreshButton);
    column->addLayout(tools);

    // Both calls come back to addServiceCards() through the callback given in the constructor.
    if (m_kind == ServicesTabKind::Engines)
        m_foldTree.addEngineCards(groups, column, canvas);
    else
        m_foldTree.addSectionCards(groups, column, canvas);
    // Asked on each build, so a changed permission shows only after the next rebuild. Without it
    // the button is not created at all.
    if (BoatAccess::allows(this, CrewPermission::MaintenanceCreate)) {
        auto* add = new QPushButton(serviceIcon(ServiceSign::Add, 20, theme.scheme.onPrimary),
                                    buttonText(pickText(m_language, "ΝΕΟ SERVICE", "NEW SERVICE")), canvas);
        add->setObjectName(QStringLiteral("newServiceButton"));
        add->setIconSize(QSize(20, 20));
        add->setCursor(Qt::PointingHandCursor);
        add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                          " padding: 12px 16px; font-weight: 700; }")
                               .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name()));
        // The tab only announces the wish; opening a dialog is left to whoever listens.
        connect(add, &QPushButton::clicked, this, &ServicesTab::newServiceRequested);
        column->addSpacing(8);
        column->addWidget(add);
    }
    // Room below the last card, so it scrolls clear of the window's edge.
    column->addSpacing(72);
    // Takes up spare height so that a short list stays at the top instead of spreading out.
    column->addStretch(1);
    return scroll;
}

// Searches all the boat's rows, including those this tab filters out. It returns a copy, which
// stays valid when a reload replaces m_rows; none means not loaded yet or no such key.
std::optional<PlannedService> ServicesTab::plannedService(const QString& serviceKey) const
{
    if (!m_rows)
        return std::nullopt;
    const auto found = std::find_if(m_rows->begin(), m_rows->end(), [&serviceKey](const PlannedService& service) {
        return service.serviceKey == serviceKey;
    });
    if (found == m_rows->end())
        return std::nullopt;
    return *found;
}

void ServicesTab::addServiceCards(const ServiceGroup& group, QVBoxLayout* column, QWidget* parent)
{
    // The rights are the same for the whole group, so they are looked up once and not per card.
    const ServiceCardRights rights{BoatAccess::allows(this, CrewPermission::MaintenanceCreate),
                                   BoatAccess::allows(this, CrewPermission::MaintenanceUpdate),
                                   BoatAccess::allows(this, CrewPermission::MaintenanceDelete)};
    for (const PlannedService& service : group.services) {
        const auto reading = m_hours.find(service.engineKey.value_or(QString()));
        const auto entries = m_historyCounts.find(service.serviceKey);
        // A missing reading or count is passed as 0, which also covers the case where the meter or
        // history read failed.
        auto* card = new ServiceCard(service, reading == m_hours.end() ? 0 : reading->second,
                                     entries == m_historyCounts.end() ? 0 : entries->second, rights, m_language,
                                     parent);
        // Cards are replaced on each build, so listeners connect to the tab's signals, which
        // outlast them.
        connect(card, &ServiceCard::recordRequested, this, &ServicesTab::recordRequested);
        connect(card, &ServiceCard::intervalRequested, this, &ServicesTab::intervalRequested);
        connect(card, &ServiceCard::deleteRequested, this, &ServicesTab::deleteRequested);
        connect(card, &ServiceCard::historyRequested, this, &ServicesTab::historyRequested);
        connect(card, &ServiceCard::batteryRequested, this, &ServicesTab::batteryRequested);
        column->addWidget(card);
    }
}

} // namespace pelorin
