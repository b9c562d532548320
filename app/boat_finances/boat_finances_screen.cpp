/*
 * Builds the boat finances page from one loaded set of data and one selection of company, boat,
 * year and receipt filter. refresh() starts load(), which reads the data, settles the selection
 * and calls build(); the setters change the selection and call build() directly, without a new
 * read. build() clears the list and lays it out afresh for the state it finds. The records watch
 * calls refresh() when a table the page shows is written. Editing, deleting, syncing and reports
 * are passed on to m_charters, m_expenses and m_reports.
 */
#include "app/boat_finances/boat_finances_screen.h"

#include "app/boat_finances/boat_finances_route_names.h"
#include "app/boat_finances/boat_finances_charter_actions.h"
#include "app/boat_finances/company_choice.h"
#include "app/boat_finances/boat_finances_expense_actions.h"
#include "app/boat_finances/boat_finances_figures.h"
#include "app/boat_finances/boat_finances_ledgers.h"
#include "app/boat_finances/boat_finances_load.h"
#include "app/boat_finances/boat_finances_missing_boat.h"
#include "app/boat_finances/boat_finances_overview.h"
#include "app/boat_finances/boat_finances_report_actions.h"
#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_pieces.h"
#include "app/finance/finance_columns_grid.h"
#include "app/finance/finance_section.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/records_watch.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

QWidget* BoatFinancesScreen::fromRoute(const QVariant& arguments)
{
    const BoatFinancesArguments page = BoatFinancesArguments::fromMap(arguments.toMap());
    return new BoatFinancesScreen(page.boatId, page.expensesExpanded, page.chartersOnly, page.quickCreate);
}

// A quick create of "charter" turns the charters mode on even when chartersOnly is false. The mode
// is worked out from the quickCreate parameter, which m_quickCreate then moves from, so
// m_chartersMode has to be declared before m_quickCreate in the class: members are initialised in
// the order of their declaration.
BoatFinancesScreen::BoatFinancesScreen(qint64 boatId, bool expensesExpanded, bool chartersOnly,
                                       std::optional<QString> quickCreate, QWidget* parent)
    : QWidget(parent), m_chartersMode(chartersOnly || quickCreate == QStringLiteral("charter")),
      m_quickCreate(std::move(quickCreate)), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("boatFinancesScreen"));
    m_selection.boatId = boatId;
    m_selection.year = Clock::instance().now().date().year();
    // The page's own memory of its sections: it lasts as long as the page.
    m_expanded = {{QStringLiteral("overview"), false},
                  {QStringLiteral("charters"), true},
                  {QStringLiteral("expenses"), expensesExpanded}};
    const PageFrame frame = addPageFrame(this, 1100, QMargins(16, 16, 16, 32));
    m_bar = frame.bar;
    m_list = frame.list;
    m_list->setObjectName(QStringLiteral("boatFinancesList"));
    m_list->column()->setSpacing(12);
    // A change of language or theme needs no new read; the page is laid out again from the data it
    // already has.
    const auto rebuild = [this] {
        m_language = LanguageController::instance().language();
        build();
    };
    connect(&LanguageController::instance(), &LanguageController::changed, this, rebuild);
    connect(&ThemeController::instance(), &ThemeController::changed, this, rebuild);
    m_charters.connectCharterEditor();
    // Answers only an expense request; the signal can also carry "charter", which passes by here.
    connect(this, &BoatFinancesScreen::newRecordRequested, this, [this](const QString& kind) {
        if (kind == QLatin1String("expense"))
            editExpense();
    });
    // Every boat's rows are on the page: a write of the tables it shows, in the gateway it reads,
    // brings it up to date. The gateway is known once the page sits in its place; each load
    // names it again.
    m_watch = new RecordsWatch(
        watchScope(), [this] { refresh(); }, this);
    // Has to come after m_watch is made: load() runs at once up to its first wait and sets the
    // watch's scope on the way.
    refresh();
}

// The task is let go here. load() carries on by itself and puts its own failures on the page.
void BoatFinancesScreen::refresh()
{
    load();
}

// A table the page's figures are read from has to be named here, or a write to it leaves the old
// figures standing until something else reloads the page.
RecordsScope BoatFinancesScreen::watchScope() const
{
    return RecordsScope{&AccountDatabaseContext::of(this),
                        std::nullopt,
                        {QStringLiteral("boats"), QStringLiteral("boat_usage_settings"), QStringLiteral("boat_config"),
                         QStringLiteral("boat_charters"), QStringLiteral("bareboat_charter_details"),
                         QStringLiteral("charter_operating_modes"), QStringLiteral("charter_extra_receipts"),
                         QStringLiteral("boat_finance_expenses"), QStringLiteral("owner_companies"),
                         QStringLiteral("owner_company_boats"), QStringLiteral("company_expenses"),
                         QStringLiteral("company_expense_assignments"), QStringLiteral("company_expense_payments"),
                         QStringLiteral("service_history"), QStringLiteral("service_records"),
                         QStringLiteral("fuel_records")}};
}

QCoro::Task<> BoatFinancesScreen::load()
{
    ScreenGuard guard(this);
    // Each load takes the next number, and after its wait goes on only if that is still the
    // latest. If load 1 is waiting when a write starts load 2, the counter stands at 2; load 1
    // then returns without touching the data, the error or m_loading, and load 2 finishes the
    // page.
    const quint64 generation = ++m_loadGeneration;
    m_watch->setScope(watchScope());
    m_loading = true;
    // Shows the loading body during the wait, on a reload as well as on the first load.
    build();
    std::optional<QString> failure;
    try {
        QCoro::Task<BoatFinancesData> reading = BoatFinancesLoad::load(AccountDatabaseContext::of(this));
        // Read into a local, so a load that fails or is overtaken leaves m_data as it was.
        BoatFinancesData data = co_await std::move(reading);
        // A newer load started meanwhile is the one the page follows.
        if (!guard.ok() || generation != m_loadGeneration)
            co_return;
        m_data = std::move(data);
        BoatFinancesLoad::settleSelection(m_data, m_selection);
    } catch (const std::exception& error) {
        if (!guard.ok() || generation != m_loadGeneration)
            co_return;
        failure = errorText(error, m_language);
        if (m_quickCreate && !m_firstLoadDone)
            debugLine(QStringLiteral("Quick create could not load boat finances: ") + errorText(error));
    }
    // Assigned on success too, when it is empty, so a good load clears the error of an earlier
    // one.
    m_loadError = failure;
    m_loading = false;
    // Taken before the flag is set, so it is true for the first load that finishes, not the first
    // that starts: an overtaken load returns earlier and does not use up the quick create. A
    // failed load does count, so a later retry opens no editor.
    const bool first = !m_firstLoadDone;
    m_firstLoadDone = true;
    build();
    // The editor is asked for from the event loop, after the page has been built and this
    // coroutine has ended. With the page as its context, the timer does nothing if the page has
    // gone by then.
    if (first && !failure && m_quickCreate && !m_data.boats.empty()
        && !BoatFinancesLoad::boatMissing(m_data, m_selection))
        QTimer::singleShot(0, this, &BoatFinancesScreen::requestQuickCreate);
}

// Needs m_quickCreate to be set, which load() checks before it starts the timer. Other words than
// these two are ignored.
void BoatFinancesScreen::requestQuickCreate()
{
    if (*m_quickCreate == QLatin1String("charter") || *m_quickCreate == QLatin1String("expense"))
        emit newRecordRequested(*m_quickCreate);
}

void BoatFinancesScreen::setYear(int year)
{
    m_selection.year = year;
    build();
}

void BoatFinancesScreen::setBoat(qint64 boatId)
{
    m_selection.boatId = boatId;
    // A boat chosen after its page's boat went may be under another company.
    BoatFinancesLoad::settleSelection(m_data, m_selection);
    build();
}

// Selects the company's first boat in the order of the loaded list. With boats 3, 5 and 8 under
// companies 1, 2 and 2, choosing company 2 selects boat 5. A company without boats leaves no boat
// selected, and build() then shows the company page.
void BoatFinancesScreen::setCompany(qint64 companyId)
{
    m_selection.companyId = companyId;
    m_selection.boatId.reset();
    for (const Boat& boat : m_data.boats) {
        // The -1 stands for a boat with no company, so it matches no company as long as ids are
        // not negative.
        if (m_data.companyIdByBoat.value(*boat.id(), -1) == companyId) {
            m_selection.boatId = *boat.id();
            break;
        }
    }
    build();
}

void BoatFinancesScreen::setReceiptFilter(const QString& filter)
{
    m_selection.receiptFilter = filter.isEmpty() ? QStringLiteral("all") : filter;
    build();
}

// The order of the checks matters. While loading or after a failure m_data may be empty or old, so
// those two states come before anything that looks at the boats. The widgets of the last build go
// with clear(), so a picker inside the list must not call this from its own signal. Bodies that
// fill the page are added with stretch 1; the others are followed by a stretch that keeps them at
// the top.
void BoatFinancesScreen::build()
{
    m_bar->setTitle(m_chartersMode ? pickText(m_language, "Ναυλώσεις", "Charters")
                                   : pickText(m_language, "Οικονομικά Σκαφών", "Boat Finances"));
    const AppTheme theme = AppTheme::current();
    m_list->clear();
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();
    if (m_loading) {
        column->addWidget(buildLoadingBody(page), 1);
        return;
    }
    if (m_loadError) {
        column->addWidget(buildFailure(page), 1);
        return;
    }
    if (m_data.boats.empty()) {
        QLabel* none = plainLabel(pickText(m_language, "Πρόσθεσε πρώτα ένα σκάφος.", "Add a boat first."), 16, 500,
                                  theme.scheme.onSurfaceVariant, page);
        none->setObjectName(QStringLiteral("noBoatsText"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
        return;
    }
    // Everything further down reads the boat id without checking it, so the case without a boat
    // has to leave here.
    if (!m_selection.boatId) {
        column->addWidget(buildCompanyPage(page));
        column->addStretch(1);
        return;
    }
    // Worked out before the missing-boat check, since that page is handed the figures too.
    const BoatFinancesFigures figures = BoatFinancesFigures::compute(m_data, m_selection, Clock::instance().now());
    if (BoatFinancesLoad::boatMissing(m_data, m_selection)) {
        column->addWidget(buildMissingBoatPage({this, m_language, m_data, m_selection, figures}, page));
        column->addStretch(1);
        return;
    }
    column->addWidget(buildYearBar(page));
    if (m_data.companyIdByBoat.contains(*m_selection.boatId))
        column->addWidget(buildCompanyPicker(page));
    if (QWidget* actions = buildActions(page))
        column->addWidget(actions);
    // A local of this one build: a slot that runs later has to copy what it needs from it, as the
    // report buttons do.
    const FinancePageContext context{this, m_language, m_data, m_selection, figures};
    if (m_chartersMode) {
        column->addWidget(buildSection(QStringLiteral("charters"), buildChartersContent(context, page), page));
    } else {
        column->addWidget(buildSection(QStringLiteral("overview"), buildOverviewContent(context, page), page));
        column->addWidget(buildSection(QStringLiteral("expenses"), buildExpensesContent(context, page), page));
    }
    column->addStretch(1);
}

QWidget* BoatFinancesScreen::buildFailure(QWidget* parent)
{
    // Reads m_loadError unchecked, so this is only for build() to call once it has found an error.
    return buildLoadFailureBody(
        parent, pickText(m_language, "Σφάλμα φόρτωσης", "Loading error") + QStringLiteral(": ") + *m_loadError,
        pickText(m_language, "Δοκίμασε ξανά", "Try again"), [this] { refresh(); });
}

QComboBox* BoatFinancesScreen::companyCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("companyPicker"));
    for (const Row& row : m_data.companies) {
        const CompanyChoice company = CompanyChoice::fromRow(row);
        combo->addItem(financeSignIcon(FinanceSign::Building, 18, AppTheme::current().scheme.primary), company.name,
                       company.id);
        // The item just added is the last one, so count() - 1 is its index.
        if (m_selection.companyId == company.id)
            combo->setCurrentIndex(combo->count() - 1);
    }
    // activated comes only from the user's choice, not from setCurrentIndex, so filling the combo
    // does not change the company. The id is read at once, because the combo may be gone when the
    // timer runs.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const qint64 id = combo->itemData(index).toLongLong();
        // Built again after the current signal, since the page's rebuild deletes this combo.
        QTimer::singleShot(0, this, [this, id] { setCompany(id); });
    });
    return combo;
}

QWidget* BoatFinancesScreen::buildCompanyPage(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("companyPage"));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(plainLabel(pickText(m_language, "Εταιρεία διαχείρισης", "Managing company"), 13, 600,
                                 theme.scheme.onSurfaceVariant, card));
    column->addWidget(companyCombo(card));
    QLabel* none = plainLabel(pickText(m_language, "Δεν υπάρχουν συνδεδεμένα σκάφη σε αυτή την εταιρεία.",
                                       "No linked boats for this company."),
                              15, 400, theme.scheme.onSurface, card);
    none->setObjectName(QStringLiteral("noLinkedBoatsText"));
    column->addWidget(none);
    column->addWidget(linkBoatButton(this, m_language, card), 0, Qt::AlignLeft);
    return card;
}

QWidget* BoatFinancesScreen::buildYearBar(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("yearBar"));
    bar->setProperty("card", true);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    auto* icon = new QLabel(bar);
    icon->setPixmap(financeSignPixmap(FinanceSign::Calendar, 22, theme.scheme.primary, devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(plainLabel(m_chartersMode ? pickText(m_language, "Έτος", "Year")
                                             : pickText(m_language, "Οικονομικό έτος", "Financial year"),
                              15, 600, theme.scheme.onSurface, bar),
                   1);
    auto* years = new QComboBox(bar);
    years->setObjectName(QStringLiteral("yearPicker"));
    const int current = Clock::instance().now().date().year();
    // Newest first, from five years ahead to twenty back: in 2025 that is 2030 down to 2005, 26
    // entries.
    for (int year = current + 5; year >= current - 20; --year) {
        years->addItem(QString::number(year), year);
        if (year == m_selection.year)
            years->setCurrentIndex(years->count() - 1);
    }
    connect(years, &QComboBox::activated, this, [this, years](int index) {
        const int year = years->itemData(index).toInt();
        // Put off for the same reason as in companyCombo(): setYear() rebuilds the list this
        // picker is in.
        QTimer::singleShot(0, this, [this, year] { setYear(year); });
    });
    row->addWidget(years);
    return bar;
}

QWidget* BoatFinancesScreen::buildCompanyPicker(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(plainLabel(pickText(m_language, "Εταιρεία διαχείρισης", "Managing company"), 13, 600,
                                 theme.scheme.onSurfaceVariant, box));
    column->addWidget(companyCombo(box));
    return box;
}

// Returns null when the user may use none of the buttons, so that build() adds no empty grid.
// Outside the charters mode the two buttons depend on separate rights, and either can stand alone.
QWidget* BoatFinancesScreen::buildActions(QWidget* parent)
{
    if (m_chartersMode) {
        QPushButton* newCharter = newCharterButton(this, m_language, QStringLiteral("newCharterButton"), parent);
        if (!newCharter)
            return nullptr;
        auto* grid = new FinanceColumnsGrid(&FinanceColumnsGrid::buttonColumns, 12, parent);
        grid->setObjectName(QStringLiteral("financeActions"));
        grid->add(newCharter);
        return grid;
    }
    // openRefuelling() reads the boat id unchecked, so its button must not exist without a boat.
    if (!m_selection.boatId)
        return nullptr;
    const bool refuelling = BoatAccess::allows(this, CrewPermission::EngineFuelRead);
    QPushButton* newExpense = newExpenseButton(this, m_language, QStringLiteral("newExpenseButton"), parent);
    if (!refuelling && !newExpense)
        return nullptr;
    const AppTheme theme = AppTheme::current();
    auto* grid = new FinanceColumnsGrid(&FinanceColumnsGrid::buttonColumns, 12, parent);
    grid->setObjectName(QStringLiteral("financeActions"));
    if (newExpense)
        grid->add(newExpense);
    if (!refuelling)
        return grid;
    auto* refuel = new QPushButton(financeSignIcon(FinanceSign::FuelPump, 20, theme.scheme.onPrimaryContainer),
                                   buttonText(QStringLiteral(" ") + pickText(m_language, "Ανεφοδιασμοί", "Refueling")));
    refuel->setObjectName(QStringLiteral("refuelingButton"));
    refuel->setCursor(Qt::PointingHandCursor);
    refuel->setMinimumHeight(44);
    refuel->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: 12px; font-weight: 600; }")
            .arg(theme.scheme.primaryContainer.name(), theme.scheme.onPrimaryContainer.name()));
    connect(refuel, &QPushButton::clicked, this, [this] { openRefuelling(); });
    grid->add(refuel);
    return grid;
}

// The key picks the title, the sign and the remembered open state. It has to be one of the three
// in kTitles, as any other gives null title pointers.
QWidget* BoatFinancesScreen::buildSection(const QString& key, QWidget* content, QWidget* parent)
{
    static const QHash<QString, std::pair<const char*, const char*>> kTitles = {
        {QStringLiteral("overview"), {"Οικονομική Επισκόπηση", "Financial Overview"}},
        {QStringLiteral("charters"), {"Ναυλώσεις", "Charters"}},
        {QStringLiteral("expenses"), {"Έξοδα Σκάφους", "Boat Expenses"}},
    };
    const FinanceSign sign = key == QLatin1String("overview") ? FinanceSign::Analytics
        : key == QLatin1String("charters")                    ? FinanceSign::Sailing
                                                              : FinanceSign::Receipt;
    const auto [greek, english] = kTitles.value(key);
    auto* section = new FinanceSection(key, sign, pickText(m_language, greek, english), m_expanded.value(key), parent);
    section->content()->addWidget(content);
    // Remembered on the page because each build makes new sections; without it a change of year
    // would put them back as they were at the start.
    connect(section, &FinanceSection::expandedChanged, this,
            [this, key](bool expanded) { m_expanded[key] = expanded; });
    return section;
}

QCoro::Task<> BoatFinancesScreen::openRefuelling()
{
    QString boatName;
    for (const Boat& boat : m_data.boats) {
        // If the loaded list has no such boat, the name stays empty and the page still opens by
        // id.
        if (boat.id() == m_selection.boatId)
            boatName = boat.name();
    }
    // A language other than "el" is passed on as "en".
    const MaintenanceArguments arguments{
        .boat = {*m_selection.boatId, boatName,
                 m_language == QLatin1String("el") ? QStringLiteral("el") : QStringLiteral("en")},
        .focusTaskCode = std::nullopt,
        .crewTasksMode = false,
        .refuelMode = true,
        .openAddFuelOnStart = false};
    QCoro::Task<QVariant> page = RootNavigator::of(this).pushNamed(QLatin1String(routes::kMaintenance),
                                                                   arguments.toMap());
    // The page's result is not used and nothing here touches this object after the wait, so no
    // ScreenGuard is needed. Fuel records written meanwhile come back through the records watch.
    co_await std::move(page);
}

// Not a coroutine itself, like the forwarders below: it returns the task of the object that does
// the work. The arguments are moved on, so that task holds them itself during its waits.
QCoro::Task<> BoatFinancesScreen::sendFinanceReport(QString section, QString boatName, std::vector<QStringList> rows)
{
    return m_reports.sendFinanceReport(std::move(section), std::move(boatName), std::move(rows));
}

QCoro::Task<> BoatFinancesScreen::editAnnualTarget(qint64 daysInForce, int year)
{
    return m_reports.editAnnualTarget(daysInForce, year);
}

QCoro::Task<> BoatFinancesScreen::linkBoatToSelectedCompany()
{
    return m_reports.linkBoatToSelectedCompany();
}

QCoro::Task<> BoatFinancesScreen::openRegistrySettings()
{
    return m_reports.openRegistrySettings();
}

QCoro::Task<> BoatFinancesScreen::editCharter(std::optional<Row> charter)
{
    return m_charters.editCharter(std::move(charter));
}

// Called without a row for a new expense, as the quick create request does.
QCoro::Task<> BoatFinancesScreen::editExpense(std::optional<Row> row)
{
    return m_expenses.editExpense(std::move(row));
}

QCoro::Task<> BoatFinancesScreen::confirmDeleteOtherExpense(Row row)
{
    return m_expenses.confirmDeleteOtherExpense(std::move(row));
}

QCoro::Task<> BoatFinancesScreen::deleteCharter(Row charter)
{
    return m_charters.deleteCharter(std::move(charter));
}

QCoro::Task<> BoatFinancesScreen::syncBookingCalendar(QString charterUuid)
{
    return m_charters.syncBookingCalendar(std::move(charterUuid));
}

// An empty boatId goes on as it is; the selected boat is not put in its place.
QCoro::Task<> BoatFinancesScreen::syncCharterMeters(std::optional<qint64> boatId)
{
    return m_charters.syncCharterMeters(boatId);
}

} // namespace pelorin
