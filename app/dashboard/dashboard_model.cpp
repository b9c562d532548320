/*
 * Loads one boat's figures in coroutines and announces each change of state through changed. A
 * load reads boats, expiry report and tasks in turn, then condenses them into the summary; the
 * financial overview follows separately or, in a quiet load, is stored together with the rest.
 * Since the model may be destroyed or a newer load started during any wait, results are stored
 * only after checking both. Permissions are read from the context, which is also the parent
 * object.
 */
#include "app/dashboard/dashboard_model.h"

#include "app/boats/boat_access.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"

namespace pelorin {

DashboardModel::DashboardModel(qint64 boatId, QObject* context)
    : QObject(context), m_boatId(boatId), m_context(context), m_overviewYear(Clock::instance().now().date().year())
{
}

DashboardModel::~DashboardModel()
{
    // QPointer is cleared later, in the QObject part of destruction. Raising the number already
    // marks the waiting loads as outdated.
    ++m_loadGeneration;
}

// The new filter is worked out from the current one and the pressed value, so the order of presses
// matters. Going back to the short list keeps an earlier "View all" from carrying over to another
// selection.
void DashboardModel::selectFilter(const QString& value)
{
    m_attentionFilter = attention_list::toggledFilter(m_attentionFilter, value);
    m_showAllAttention = false;
    emit changed();
}

void DashboardModel::setShowAllAttention(bool showAll)
{
    m_showAllAttention = showAll;
    emit changed();
}

// Unlike the other two setters, this one does not emit changed, so the caller has to see to the
// redraw.
void DashboardModel::clearAttentionView()
{
    m_attentionFilter.reset();
    m_showAllAttention = false;
}

std::vector<AttentionItem> DashboardModel::visibleItems() const
{
    std::vector<AttentionItem> items;
    for (const AttentionItem& item : m_summary.items) {
        if (attention_list::matchesFilter(item, m_attentionFilter))
            items.push_back(item);
    }
    return items;
}

QCoro::Task<> DashboardModel::loadDashboard(Load how)
{
    // Each wait is followed by the same test, and its order matters: self first, because reading a
    // member of a destroyed model would be invalid. The generation is taken before the first wait,
    // so of two overlapping loads the one started last wins, whichever finishes first.
    QPointer<DashboardModel> self(this);
    const int generation = ++m_loadGeneration;
    const qint64 boatId = m_boatId;
    // The window is fixed for the whole load. A change made during the waits does not reach this
    // result and needs another load.
    const int windowDays = m_expiryWindowDays;
    const QObject* context = m_context.data();
    AccountDatabase& service = AccountDatabaseContext::of(context);
    // The error is logged in any case but shown only if this load is still the newest. The summary
    // and overview are left as they were, so a failed refresh does not empty them.
    const auto failed = [&self, generation](const std::exception& error) {
        debugLine(QStringLiteral("Dashboard load error: ") + errorText(error));
        if (!self || self->m_loadGeneration != generation)
            return;
        self->m_loadError = pickText(LanguageController::instance().language(),
                                     QStringLiteral("Δεν ήταν δυνατή η φόρτωση των στοιχείων. Δοκίμασε ξανά."),
                                     QStringLiteral("Could not load the dashboard. Please try again."));
        self->m_loading = false;
        emit self->changed();
    };
    std::vector<Boat> boats;
    AttentionSummary summary;
    try {
        // The selector shows the fleet; the load itself concerns this boat alone.
        boats = co_await BoatRecords::getBoatChoices(service);
        if (!self || m_loadGeneration != generation)
            co_return;
        // A shown load publishes the fleet early, so the selector is filled while the figures are
        // still loading. A quiet one keeps the boats local until everything is ready.
        if (how == Load::Shown) {
            m_boats = boats;
            m_loading = true;
            m_loadError.reset();
            emit changed();
        }

        ExpiryReport report = co_await DocumentRecords::getExpiryReport(service, boatId);
        if (!self || m_loadGeneration != generation)
            co_return;
        AttentionInput input;
        // Rows the reader has no right to are dropped here, before the summary is made, so they
        // enter neither the counts nor the list. The rights are looked up again after each wait,
        // not remembered from the start.
        if (BoatAccess::allows(m_context.data(), CrewPermission::DocumentsRead))
            input.documents = ExpiringRecord::fromRows(report.documents);
        if (BoatAccess::allows(m_context.data(), CrewPermission::MedicalRead))
            input.medical = ExpiringRecord::fromRows(report.medical);

        Rows tasks = co_await MaintenanceTaskRecords::getTasksWithStatus(service, boatId);
        if (!self || m_loadGeneration != generation)
            co_return;
        if (BoatAccess::allows(m_context.data(), CrewPermission::MaintenanceRead))
            input.tasks = ServiceTaskStatus::fromRows(tasks);

        input.today = Clock::instance().now().date();
        input.windowDays = windowDays;
        input.language = LanguageController::instance().language();
        summary = attention_list::summarize(input);
    } catch (const std::exception& error) {
        failed(error);
        co_return;
    }
    if (how == Load::Shown) {
        m_summary = std::move(summary);
        m_loading = false;
        emit changed();
        // The overview fills in on its own; the load (and a pull-to-refresh) does not wait for it.
        loadFinancialOverview(generation);
        co_return;
    }
    // The year is remembered because the user may pick another during the read. Nothing has been
    // stored up to here, so the old figures stay on screen meanwhile.
    const int year = m_overviewYear;
    OverviewRead overview = co_await readOverview(year);
    if (!self || m_loadGeneration != generation)
        co_return;
    m_boats = std::move(boats);
    m_summary = std::move(summary);
    // A quiet load can overtake a shown one, which then returns without clearing its own loading
    // flag. Clearing it here keeps the screen from staying in the loading state.
    m_loading = false;
    m_loadError.reset();
    // Another year chosen meanwhile is filled in by its own read.
    if (m_overviewYear == year) {
        // A failed read keeps the last overview under its error, as a shown load does.
        if (overview.overview || !overview.error)
            m_overview = std::move(overview.overview);
        m_overviewError = std::move(overview.error);
        m_overviewLoading = false;
    }
    emit changed();
}

// The year must be stored before the load, which reads it from the member. The generation is not
// raised, so a dashboard load under way stays valid.
QCoro::Task<> DashboardModel::selectOverviewYear(int year)
{
    m_overviewYear = year;
    m_overview.reset();
    emit changed();
    co_await loadFinancialOverview(m_loadGeneration);
}

QCoro::Task<> DashboardModel::loadFinancialOverview(int generation)
{
    QPointer<DashboardModel> self(this);
    if (!BoatAccess::allows(m_context.data(), CrewPermission::FinancesRead)
        && !BoatAccess::allows(m_context.data(), CrewPermission::ExpensesRead)) {
        m_overview.reset();
        emit changed();
        co_return;
    }
    m_overviewLoading = true;
    m_overviewError.reset();
    emit changed();
    const int year = m_overviewYear;
    OverviewRead read = co_await readOverview(year);
    // The year is compared as well because choosing one keeps the generation. If 2023 is picked
    // and then 2024, the late result for 2023 finds 2024 selected and is dropped.
    if (!self || m_loadGeneration != generation || m_overviewYear != year)
        co_return;
    // After a failure the previous overview stays beside the error. Choosing a year has already
    // cleared it, so the figures of one year do not appear under another.
    if (read.overview)
        m_overview = std::move(read.overview);
    m_overviewError = std::move(read.error);
    m_overviewLoading = false;
    emit changed();
}

// Returns its result instead of storing it, so that each caller can first check whether it is
// still wanted and decide when to redraw. Exceptions become a message in the result.
QCoro::Task<DashboardModel::OverviewRead> DashboardModel::readOverview(int year)
{
    QPointer<DashboardModel> self(this);
    const bool chartersAllowed = BoatAccess::allows(m_context.data(), CrewPermission::FinancesRead);
    const bool expensesAllowed = BoatAccess::allows(m_context.data(), CrewPermission::ExpensesRead);
    OverviewRead read;
    // An empty result without an error means there was no right to read. The quiet load tells it
    // apart from a failure by that and clears the overview, whereas after a failure it keeps the
    // old one. One right of the two is enough to go on.
    if (!chartersAllowed && !expensesAllowed)
        co_return read;
    const qint64 boatId = m_boatId;
    AccountDatabase& service = AccountDatabaseContext::of(m_context.data());
    try {
        FinancialOverviewSources sources = co_await financial_overview::readSources(service, boatId, year,
                                                                                    chartersAllowed, expensesAllowed);
        if (!self)
            co_return read;
        read.overview = co_await financial_overview::compute(service, std::move(sources), boatId, year,
                                                             LanguageController::instance().language());
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Dashboard financial overview error: ") + errorText(error));
        read.overview.reset();
        read.error = pickText(LanguageController::instance().language(),
                              QStringLiteral("Δεν ήταν δυνατή η φόρτωση των οικονομικών."),
                              QStringLiteral("Could not load financial overview."));
    }
    co_return read;
}

} // namespace pelorin
