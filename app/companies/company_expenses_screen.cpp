/*
 * Shows the company expenses screen from three separate asynchronous reads: the categories, the
 * companies and the overview of the selected company. Each read stores its result in members, and
 * build, buildSelector and buildOverview draw from those members, so the page can be rebuilt at
 * any time without reading again. Overview reads may overlap; a generation number lets only the
 * newest one store its outcome, while a counter tells when none is left in flight. loadSettled
 * announces the end of a read, and the PDF export waits on it before it uses the same data and
 * filters as the page.
 */
#include "app/companies/company_expenses_screen.h"

#include "app/companies/company_route_names.h"
#include "app/companies/company_expense_icons.h"
#include "app/companies/company_expense_report.h"
#include "app/companies/company_expense_report_pdf.h"
#include "app/companies/company_expenses_report_buttons.h"
#include "app/companies/company_expenses_load.h"
#include "app/companies/company_expenses_overview_section.h"
#include "app/companies/company_figure_tables.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_icons.h"
#include "app/print/report_email_share.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/discard_later.h"
#include "app/ui/list_page.h"
#include "app/ui/loading_body.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <coroutine>

namespace pelorin {

namespace {

// Caps the content width, side padding included: availableWidth gives at most 960 - 2 * 16 = 928.
constexpr int kExpensesMaxWidth = 960;
constexpr int kExpensesPadding = 16;
// The selector's value of "No companies" and of "No company".
constexpr qint64 kExpensesNoCompanies = -1;
// Both values are negative because the selector's handler turns anything below zero into "no
// company selected"; a real company id must therefore never be negative.
constexpr qint64 kExpensesOfNoCompany = -2;

// Resumes, from the event loop, once a read of the screen has ended or the screen is
// gone: a wait on the signal alone would never end for a screen closed meanwhile.
class CompanyExportWait {
public:
    // The awaiter lives in the frame of the waiting coroutine, so it stays valid for the resume
    // lambda until the handle is resumed.
    explicit CompanyExportWait(CompanyExpensesScreen* screen) : m_screen(screen) { }

    // Always suspends; the caller checks its own condition first and again after each wake-up.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Whichever signal comes first drops both connections, so the handle is resumed once and
        // not a second time when the screen is destroyed later. The resume is queued because
        // loadSettled is emitted before reloadOverview has stored its data: resuming directly
        // would show the waiter the old state. The application object is the context, since the
        // screen itself may be the one going away.
        const auto resume = [this, handle] {
            QObject::disconnect(m_settled);
            QObject::disconnect(m_gone);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        };
        m_settled = QObject::connect(m_screen, &CompanyExpensesScreen::loadSettled, resume);
        m_gone = QObject::connect(m_screen, &QObject::destroyed, resume);
    }
    void await_resume() const noexcept { }

private:
    CompanyExpensesScreen* m_screen;
    QMetaObject::Connection m_settled;
    QMetaObject::Connection m_gone;
};

} // namespace

// The hooks given to m_actions read the members when they are called, so the actions see the
// current language, selection and companies rather than those at construction. The first overview
// read runs with no company selected; loadCompanies then selects the first company and starts a
// second read. If the first read is still under way by then, its result is dropped as outdated.
CompanyExpensesScreen::CompanyExpensesScreen(QString languageCode, QWidget* parent)
    : QWidget(parent), m_languageCode(std::move(languageCode)), m_language(LanguageController::instance().language()),
      m_actions(this, m_languageCode,
                {[this] { return m_language; }, [this] { return m_busy; }, [this](bool busy) { setBusy(busy); },
                 [this] { return m_selected; }, [this] { return m_companies; }, [this] { return reloadCategories(); },
                 [this] { reloadOverview(); }})
{
    setObjectName(QStringLiteral("companyExpensesScreen"));
    // The page gets two reload callbacks: the first reads the categories alone, the last one the
    // categories and the overview.
    m_page = new ListPage(
        this, &m_language,
        {QStringLiteral("companyExpensesList"), kExpensesMaxWidth,
         QMargins(kExpensesPadding, kExpensesPadding, kExpensesPadding, kExpensesPadding)},
        [this] { build(); }, [this] { return reloadCategories(); },
        RecordsScope{&AccountDatabase::instance(), std::nullopt,
                     QStringList{QStringLiteral("company_expense_categories"), QStringLiteral("company_expenses"),
                                 QStringLiteral("company_expense_assignments"),
                                 QStringLiteral("company_expense_payments")}
                         + companyVehicleCostTables()},
        [this] {
        reloadCategories();
        reloadOverview();
        });
    // Installed only once m_page is set, because eventFilter goes through it.
    m_page->list()->viewport()->installEventFilter(this);
    build();
    reloadCategories();
    reloadOverview();
    loadCompanies();
}

QWidget* CompanyExpensesScreen::fromRoute(const QVariant& arguments)
{
    return new CompanyExpensesScreen(CompanyExpensesArguments::fromMap(arguments.toMap()).language);
}

// Follows m_language, not the m_languageCode handed in by the opener.
QString CompanyExpensesScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

// m_companiesDone also turns true on a failed read, so a failure ends the loading state. The
// counter includes reads that a newer one has already replaced.
bool CompanyExpensesScreen::isLoading() const
{
    return m_page->isLoading() || !m_companiesDone || m_overviewReads > 0;
}

// For example, a viewport of 1200 gives 960 - 32 = 928, and one of 500 gives 500 - 32 = 468.
int CompanyExpensesScreen::availableWidth() const
{
    return std::min(kExpensesMaxWidth, m_page->list()->viewport()->width()) - 2 * kExpensesPadding;
}

// The first callback replaces the stored categories; the second only logs, so after a failure
// m_categories keeps what it had.
QCoro::Task<> CompanyExpensesScreen::reloadCategories()
{
    m_page->showLoading();
    QCoro::Task<bool> reading = m_page->read(
        CompanyExpensesLoad::categories(),
        [this](std::vector<CompanyCategory> categories) { m_categories = std::move(categories); },
        [](const std::exception& error) {
        debugLine(QStringLiteral("Company categories load error: ") + errorText(error));
        });
    co_await std::move(reading);
}

// Sets two flags with different meanings: m_companiesDone says that the wait is over,
// m_companiesLoaded that there is a list to choose from. After a failure only the first is set, so
// an export can go on while the selector stays hidden.
QCoro::Task<> CompanyExpensesScreen::loadCompanies()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<std::vector<Company>> reading = CompanyExpensesLoad::companies();
        std::vector<Company> companies = co_await std::move(reading);
        // Members may be touched only after this check, as the screen can be closed while the read
        // is under way.
        if (!guard.ok())
            co_return;
        m_companies = std::move(companies);
        m_companiesLoaded = true;
        // Without companies nothing is selected, and the overview is that of the expenses of no
        // company.
        m_selected = m_companies.empty() ? std::nullopt : std::optional<qint64>(m_companies.front().id);
    } catch (const std::exception& error) {
        // The selector stays hidden and the expenses of no company stay shown.
        debugLine(QStringLiteral("Company expenses companies error: ") + errorText(error));
        if (guard.ok()) {
            m_companiesDone = true;
            emit loadSettled();
        }
        co_return;
    }
    // No loadSettled is emitted here. The overview read below starts before control returns to the
    // event loop, so a waiting export finds it counted in m_overviewReads and is woken by its end
    // instead.
    m_companiesDone = true;
    buildSelector();
    QCoro::Task<> reloading = reloadOverview();
    co_await std::move(reloading);
}

// Every call takes a new generation and counts itself as in flight. Example: read 1 is slow and
// read 2 starts; when read 1 ends, the counter falls from 2 to 1, but 1 is not the current
// generation 2, so its data or its failure is discarded.
QCoro::Task<> CompanyExpensesScreen::reloadOverview()
{
    ScreenGuard guard(this);
    const quint64 generation = ++m_overviewGeneration;
    ++m_overviewReads;
    try {
        QCoro::Task<CompanyOverviewData> reading = CompanyExpensesLoad::overview(m_selected);
        CompanyOverviewData data = co_await std::move(reading);
        // The guard has to come first, because endOverviewRead changes members of the screen. It
        // must also run for an outdated read, or the counter would never return to zero and
        // exports would wait forever.
        if (!guard.ok() || !endOverviewRead(generation))
            co_return;
        m_data = std::move(data);
        m_overviewError.reset();
    } catch (const std::exception& error) {
        if (!guard.ok() || !endOverviewRead(generation))
            co_return;
        debugLine(QStringLiteral("Company expenses load error: ") + errorText(error));
        // Data of an earlier load stays shown; only without any is the failure shown.
        m_overviewError = errorText(error, m_language);
    }
    // The selector is rebuilt as well, since its "No company" entry depends on the unassignedCount
    // just read.
    buildSelector();
    buildOverview();
}

// Emits before the caller has stored the result, so a directly connected listener still sees the
// previous data. Call it exactly once for each read, and only while the screen exists.
bool CompanyExpensesScreen::endOverviewRead(quint64 generation)
{
    --m_overviewReads;
    emit loadSettled();
    return generation == m_overviewGeneration;
}

// Lays out the whole body anew from the members, without starting a read.
void CompanyExpensesScreen::build()
{
    const AppTheme theme = AppTheme::current();
    m_page->bar()->setTitle(text("Εταιρικά Έξοδα", "Company Expenses"));
    // Cleared before the early return below: while the body is not shown, reads may still finish,
    // and buildSelector, buildOverview and setBusy use these null pointers to know that there is
    // nothing to draw into. Their results are kept in the members for the next build.
    m_selectorHost = nullptr;
    m_overviewHost = nullptr;
    m_addCategoryButton = nullptr;
    QVBoxLayout* column = m_page->column();
    QWidget* page = m_page->canvas();
    if (!m_page->showsContent(text("Δεν ήταν δυνατή η φόρτωση των κατηγοριών.", "Could not load categories.")))
        return;
    m_selectorHost = new QWidget(page);
    auto* selector = new QVBoxLayout(m_selectorHost);
    selector->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_selectorHost);
    buildSelector();
    auto* report = new CompanyExpensesReportButtons(m_language, page);
    connect(report, &CompanyExpensesReportButtons::exportRequested, this,
            [this](bool email) { exportCompanyPdf(email); });
    column->addWidget(report);
    column->addWidget(
        plainLabel(text("Εταιρική διαχείριση", "Company Management"), 19, 700, theme.scheme.onSurface, page));
    QLabel* intro = plainLabel(text("Οργάνωσε τις δαπάνες της εταιρείας ανεξάρτητα από τα οικονομικά των σκαφών.",
                                    "Organize company expenses separately from boat finances."),
                               14, 400, theme.scheme.onSurfaceVariant, page);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto* addExpenseButton = new QPushButton(
        companyExpenseSignIcon(CompanyExpenseSign::Add, 18, theme.scheme.onPrimary),
        buttonText(text("Νέο Εταιρικό Έξοδο", "New Company Expense")), page);
    addExpenseButton->setObjectName(QStringLiteral("newCompanyExpenseButton"));
    addExpenseButton->setCursor(Qt::PointingHandCursor);
    connect(addExpenseButton, &QPushButton::clicked, this, [this] { m_actions.addExpense(); });
    column->addWidget(addExpenseButton);

    m_overviewHost = new QWidget(page);
    m_overviewHost->setObjectName(QStringLiteral("companyOverviewHost"));
    auto* host = new QVBoxLayout(m_overviewHost);
    host->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_overviewHost);
    buildOverview();

    // In a widget of its own: the list takes only widgets out of its column when it rebuilds.
    auto* addBox = new QWidget(page);
    auto* addRow = new QHBoxLayout(addBox);
    addRow->setContentsMargins(0, 4, 0, 0);
    m_addCategoryButton = new QPushButton(buttonText(text("Προσθήκη δικής μου κατηγορίας", "Add Custom Category")),
                                          addBox);
    m_addCategoryButton->setObjectName(QStringLiteral("addCategoryButton"));
    m_addCategoryButton->setProperty("outlined", true);
    m_addCategoryButton->setCursor(Qt::PointingHandCursor);
    connect(m_addCategoryButton, &QPushButton::clicked, this, [this] { m_actions.addCategory(); });
    addRow->addWidget(m_addCategoryButton);
    addRow->addStretch(1);
    column->addWidget(addBox);
    column->addWidget(customCategories(page));
    column->addStretch(1);
    // Brings the new buttons into the current busy state, and gives the add button its icon, which
    // is set nowhere else.
    setBusy(m_busy);
}

// Draws one of three states: loading while there is neither data nor an error, the failure when
// there is only an error, and the section whenever there is data, even if the latest read failed.
void CompanyExpensesScreen::buildOverview()
{
    if (!m_overviewHost)
        return;
    const AppTheme theme = AppTheme::current();
    QLayout* host = m_overviewHost->layout();
    // A filter change or "Try again" calls this from inside the content being replaced, so the old
    // widgets have to outlive the signal that is still running.
    clearLayoutLater(host);
    // Remembered so that eventFilter can tell whether a new width changes the number of tiles in a
    // row.
    m_laidOutWidth = availableWidth();
    if (!m_data && !m_overviewError) {
        host->addWidget(buildLoadingBody(m_overviewHost));
        return;
    }
    if (!m_data) {
        QWidget* failure = buildLoadFailureBody(
            m_overviewHost, text("Δεν ήταν δυνατή η φόρτωση των εξόδων.", "Could not load expenses."),
            text("Δοκίμασε ξανά", "Try again"), [this] {
                // Clearing the error first makes buildOverview show the loading body at once;
                // otherwise the failure would stay until the new read ended.
                m_overviewError.reset();
                buildOverview();
                reloadOverview();
            });
        failure->setObjectName(QStringLiteral("overviewLoadFailure"));
        QLabel* detail = plainLabel(*m_overviewError, 12, 400, theme.scheme.onSurfaceVariant, failure);
        detail->setObjectName(QStringLiteral("overviewLoadError"));
        detail->setAlignment(Qt::AlignCenter);
        detail->setWordWrap(true);
        failure->layout()->addWidget(detail);
        host->addWidget(failure);
        return;
    }
    CompanyOverviewSectionState state;
    // Points into m_data rather than copying it. Whoever replaces m_data must rebuild the overview
    // in the same step, as reloadOverview does.
    state.data = &*m_data;
    state.list = m_page->list();
    state.filters = m_filters;
    state.openCards = m_openCards;
    state.availableWidth = m_laidOutWidth;
    state.currentYear = Clock::instance().now().date().year();
    state.language = m_language;
    CompanyOverviewSectionHooks hooks;
    // Filters apply to the data already held, so a change needs a rebuild but no new read.
    hooks.setFilters = [this](CompanyOverviewFilters filters) {
        m_filters = std::move(filters);
        buildOverview();
    };
    // Only recorded, without a rebuild, so that the next rebuild can open the same cards again.
    hooks.setCardOpen = [this](QString key, bool open) { m_openCards.insert(key, open); };
    hooks.tiles.open = [this](CompanyExpenseRecord expense) { m_actions.openExpense(std::move(expense)); };
    hooks.tiles.remove = [this](CompanyExpenseRecord expense) { m_actions.deleteExpense(std::move(expense)); };
    // Assigning is offered only among the expenses of no company, and only if there is a company
    // to assign them to.
    if (!m_selected && !m_companies.empty())
        hooks.tiles.assign = [this](CompanyExpenseRecord expense) { m_actions.assignExpense(std::move(expense)); };
    // The state at build time; later changes reach the delete buttons through setBusy.
    hooks.tiles.busy = m_busy;
    host->addWidget(new CompanyExpensesOverviewSection(state, hooks, m_overviewHost));
}

// Refills the selector from m_companies, m_selected and m_data; called when any of them may have
// changed and when the body is rebuilt.
void CompanyExpensesScreen::buildSelector()
{
    if (!m_selectorHost)
        return;
    QLayout* host = m_selectorHost->layout();
    clearLayoutLater(host);
    if (!m_companiesLoaded)
        return;
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(m_selectorHost);
    auto* field = new QVBoxLayout(box);
    field->setContentsMargins(0, 0, 0, 0);
    field->setSpacing(4);
    QLabel* label = plainLabel(text("Εταιρεία", "Company"), 12, 400, theme.scheme.onSurfaceVariant, box);
    field->addWidget(label);
    auto* combo = new QComboBox(box);
    combo->setObjectName(QStringLiteral("companySelector"));
    combo->setAccessibleName(label->text());
    label->setBuddy(combo);
    for (const Company& company : m_companies)
        combo->addItem(company.name, company.id);
    // "No company" is listed while it is the current choice or while unassigned expenses exist.
    // With a company selected and an unassignedCount of 0 only the companies appear; with a count
    // of 2 the entry is added after them.
    if (m_companies.empty())
        combo->addItem(text("Δεν υπάρχουν εταιρείες", "No companies"), kExpensesNoCompanies);
    else if (!m_selected || (m_data && m_data->unassignedCount > 0))
        combo->addItem(text("Χωρίς εταιρεία", "No company"), kExpensesOfNoCompany);
    const qint64 shown = m_selected ? *m_selected : (m_companies.empty() ? kExpensesNoCompanies : kExpensesOfNoCompany);
    // findData gives -1 for a value that is not listed; the first entry is shown then.
    combo->setCurrentIndex(std::max(0, combo->findData(shown)));
    // activated comes only from the user's choice, so filling the box and setting its index above
    // start no reload.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        const qint64 value = combo->currentData().toLongLong();
        selectCompany(value < 0 ? std::nullopt : std::optional<qint64>(value));
    });
    auto* row = new QHBoxLayout;
    // The equal stretch factors give the box about half of the row.
    row->addWidget(combo, 1);
    row->addStretch(1);
    field->addLayout(row);
    host->addWidget(box);
}

// The previous company's data stays on screen until the new read ends; the filters and the open
// cards are kept too. Choosing the current entry again also arrives here and must not start a
// read.
void CompanyExpensesScreen::selectCompany(std::optional<qint64> company)
{
    if (company == m_selected)
        return;
    m_selected = company;
    reloadOverview();
}

// Lists only the user's own categories; without any, the returned widget is empty but still takes
// its place in the column.
QWidget* CompanyExpensesScreen::customCategories(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* list = new QWidget(parent);
    list->setObjectName(QStringLiteral("customCategoriesList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const CompanyCategory& category : m_categories) {
        if (!category.custom)
            continue;
        auto* card = new QFrame(list);
        card->setObjectName(QStringLiteral("customCategory_") + category.code);
        card->setProperty("card", true);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 8, 8, 8);
        row->setSpacing(12);
        auto* icon = new QLabel(card);
        icon->setPixmap(
            companyExpenseSignPixmap(CompanyExpenseSign::Label, 20, theme.scheme.primary, devicePixelRatioF()));
        row->addWidget(icon);
        QLabel* name = plainLabel(pickText(m_language, category.nameEl, category.nameEn), 14, 500,
                                  theme.scheme.onSurface, card);
        name->setWordWrap(true);
        row->addWidget(name, 1);
        auto* remove = new QPushButton(companyExpenseSignIcon(CompanyExpenseSign::Delete, 18, theme.scheme.error),
                                       buttonText(text("Διαγραφή κατηγορίας", "Delete category")), card);
        remove->setObjectName(QStringLiteral("deleteCategoryButton"));
        remove->setProperty("outlined", true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(theme.scheme.error.name()));
        // Captures a copy of the category, because a reload replaces m_categories while the button
        // may still exist.
        connect(remove, &QPushButton::clicked, this, [this, category] { m_actions.deleteCategory(category); });
        row->addWidget(remove);
        column->addWidget(card);
    }
    return list;
}

// Stores the state for later builds and applies it to the widgets that exist now. The delete
// buttons are found by object name at any depth, so a renamed button would no longer be disabled.
void CompanyExpensesScreen::setBusy(bool busy)
{
    m_busy = busy;
    if (m_addCategoryButton) {
        const AppTheme theme = AppTheme::current();
        m_addCategoryButton->setEnabled(!busy);
        m_addCategoryButton->setIcon(busy ? financeSignIcon(FinanceSign::Hourglass, 18, theme.scheme.onSurfaceVariant)
                                          : companyExpenseSignIcon(CompanyExpenseSign::Add, 18, theme.scheme.primary));
    }
    for (QToolButton* button : findChildren<QToolButton*>(QStringLiteral("deleteExpenseButton")))
        button->setEnabled(!busy);
    for (QPushButton* button : findChildren<QPushButton*>(QStringLiteral("deleteCategoryButton")))
        button->setEnabled(!busy);
}

bool CompanyExpensesScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Rebuilds only when the tiles per row change, not at every step of a resize. The event is
    // passed on, since the viewport needs it as well.
    if (watched == m_page->list()->viewport() && event->type() == QEvent::Resize && m_data) {
        const int width = availableWidth();
        if (CompanyExpenseOverview::tilesPerRow(width) != CompanyExpenseOverview::tilesPerRow(m_laidOutWidth))
            buildOverview();
    }
    return QWidget::eventFilter(watched, event);
}

// The data, filters and selection are taken after the wait, so the report matches the page at that
// moment and not at the click.
QCoro::Task<> CompanyExpensesScreen::exportCompanyPdf(bool email)
{
    ScreenGuard guard(this);
    // The companies' arrival selects the first and reads its overview: the report follows that.
    while (m_overviewReads > 0 || !m_companiesDone) {
        co_await CompanyExportWait(this);
        if (!guard.ok())
            co_return;
    }
    // One copy serves the report, the mail texts and the error text, whatever happens to
    // m_language while the share is awaited.
    const QString language = m_language;
    const QString failed = text("Αποτυχία εξαγωγής", "Export failed") + QStringLiteral(": ");
    // The text of the read that failed is already in the screen's language.
    if (m_overviewError || !m_data) {
        TransientBar::show(
            this,
            failed
                + m_overviewError.value_or(text("Δεν ήταν δυνατή η φόρτωση των εξόδων.", "Could not load expenses.")));
        co_return;
    }
    try {
        const CompanyReportContent content = CompanyExpenseReport::content(
            *m_data, m_filters, m_selected, m_companies, Clock::instance().now().date().year(), language);
        const QByteArray bytes = CompanyExpenseReportPdf::render(content, language);
        QCoro::Task<> sharing = ReportEmailShare::deliverPdf(
            email, bytes, content.fileName,
            pickText(language, "Επισυνάπτεται η αναφορά εταιρικών εξόδων.", "Company expense report attached."),
            pickText(language, "Εταιρικά έξοδα - ", "Company expenses - ") + content.companyLabel, language);
        co_await std::move(sharing);
    } catch (const std::exception& error) {
        // The share may end after the screen was closed; there is no place left to show a failure
        // then.
        if (guard.ok())
            TransientBar::show(this, failed + errorText(error, language));
    }
}

} // namespace pelorin
