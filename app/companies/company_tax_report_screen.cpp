/*
 * Runs the tax report page: it holds the chosen company, year and period, loads the figures and
 * the saved tax settings for them, and draws the page from those members. A change of company,
 * year or period goes through reload, which empties the settings, loads the figures and then reads
 * the settings. Loads can overlap, so figures carry a generation number and settings a ticket, and
 * a result that has been overtaken is dropped. build() lays out the page's content anew, while
 * refreshTaxCard() only updates the tax card and the refresh button.
 */
#include "app/companies/company_tax_report_screen.h"

#include "app/companies/company_figure_tables.h"
#include "app/companies/company_route_names.h"
#include "app/companies/company_tax_card.h"
#include "app/companies/company_tax_estimate.h"
#include "app/companies/company_tax_icons.h"
#include "app/companies/company_tax_links_card.h"
#include "app/companies/company_tax_records.h"
#include "app/companies/company_tax_report_cards.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/core/url_launcher.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/list_page.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/switch.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kTaxReportMaxWidth = 900;
constexpr int kTaxReportPadding = 16;

QToolButton* taxReportArrow(const QString& objectName, TaxSign sign, const QString& name, QWidget* parent)
{
    auto* arrow = new QToolButton(parent);
    arrow->setObjectName(objectName);
    arrow->setIcon(taxSignIcon(sign, 26, AppTheme::current().scheme.onSurface));
    arrow->setIconSize(QSize(26, 26));
    arrow->setAutoRaise(true);
    arrow->setCursor(Qt::PointingHandCursor);
    // The button shows nothing but an icon, so this name is all that a screen reader has to
    // announce.
    arrow->setAccessibleName(name);
    arrow->setToolTip(name);
    return arrow;
}

} // namespace

CompanyTaxReportScreen::CompanyTaxReportScreen(std::optional<qint64> companyId, QWidget* parent)
    : QWidget(parent), m_language(LanguageController::instance().language()), m_company(companyId)
{
    setObjectName(QStringLiteral("companyTaxReportScreen"));
    m_year = Clock::instance().now().date().year();
    m_page = new ListPage(
        this, &m_language,
        {QStringLiteral("companyTaxReportList"), kTaxReportMaxWidth,
         QMargins(kTaxReportPadding, kTaxReportPadding, kTaxReportPadding, kTaxReportPadding)},
        [this] { build(); }, [this] { return initialize(); },
        RecordsScope{&AccountDatabase::instance(), std::nullopt, companyFigureTables()}, [this] { loadFinancials(); });
    // Created before the first build(), which uses the button without checking that it exists.
    m_refresh = new QToolButton(m_page->bar());
    m_refresh->setObjectName(QStringLiteral("taxRefreshButton"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setCursor(Qt::PointingHandCursor);
    // Refreshing loads the figures alone. The tax settings, including values typed but not yet
    // saved, stay in m_inputs and are put back when the page is rebuilt.
    connect(m_refresh, &QToolButton::clicked, this, [this] { loadFinancials(); });
    m_page->bar()->addAction(m_refresh);
    build();
    // The returned task is not awaited: a QCoro task starts running at once and carries on after
    // its task object is gone.
    initialize();
}

QWidget* CompanyTaxReportScreen::fromRoute(const QVariant& arguments)
{
    return new CompanyTaxReportScreen(CompanyTaxReportArguments::fromMap(arguments.toMap()).companyId);
}

bool CompanyTaxReportScreen::isBusy() const
{
    return m_page->isLoading();
}

QString CompanyTaxReportScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

// Finds the companies, settles which one to show and loads its data before the content appears.
// The guard is asked after each wait, before any member is touched, because the screen may have
// been closed in the meantime.
QCoro::Task<> CompanyTaxReportScreen::initialize()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<std::vector<Company>> preparing = CompanyTaxRecords::prepare(AccountDatabase::instance());
        std::vector<Company> companies = co_await std::move(preparing);
        if (!guard.ok())
            co_return;
        m_companies = std::move(companies);
        // A requested company counts only if it is in the list. With companies 4 and 7 in that
        // order and 9 requested, 4 is shown; with an empty list none is selected and the loads
        // return early.
        const bool known = m_company
            && std::any_of(m_companies.begin(), m_companies.end(),
                           [this](const Company& company) { return company.id == *m_company; });
        if (!known)
            m_company = m_companies.empty() ? std::nullopt : std::optional<qint64>(m_companies.front().id);
        QCoro::Task<> loading = reload();
        co_await std::move(loading);
        if (!guard.ok())
            co_return;
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        // The loads inside reload catch their own errors, so this mainly reports a failure to
        // prepare the companies.
        m_error = errorText(error, m_language);
    }
    // Reached after a failure too, so the error appears on the page instead of an endless loading
    // state.
    m_page->showContent();
}

// Loads the totals and lists for the current company and period. The old totals are cleared first,
// so the summary does not show another year's amounts while the read runs. m_figures keeps its old
// lists, which is why build() adds the analysis cards only when m_loaded is set.
QCoro::Task<> CompanyTaxReportScreen::loadFinancials()
{
    if (!m_company)
        co_return;
    // Each load takes the next number and compares it after waiting. If load 5 finishes after load
    // 6 has begun, it finds 6 in the member and leaves everything alone.
    const int generation = ++m_loadGeneration;
    const CompanyTaxPeriod period{m_year, m_onlyThroughToday, Clock::instance().now().date()};
    m_loaded = false;
    m_error.reset();
    m_revenueTotal = 0;
    m_expenseTotal = 0;
    // Rebuilding here shows the progress bar. While the page itself is still loading there is no
    // content to redraw, and initialize() shows it at the end.
    if (!isBusy())
        build();
    ScreenGuard guard(this);
    try {
        QCoro::Task<CompanyTaxFigures> gathering = CompanyTaxRecords::figures(AccountDatabase::instance(), *m_company,
                                                                              period, m_language);
        CompanyTaxFigures figures = co_await std::move(gathering);
        if (!guard.ok() || generation != m_loadGeneration)
            co_return;
        m_figures = std::move(figures);
        m_revenueTotal = m_figures.revenueTotal;
        m_expenseTotal = m_figures.expenseTotal;
        m_loaded = true;
    } catch (const std::exception& error) {
        // An overtaken load must not report its failure either, or its error would cover the newer
        // load's result.
        if (!guard.ok() || generation != m_loadGeneration)
            co_return;
        m_error = errorText(error, m_language);
    }
    if (!isBusy())
        build();
}

// Empties the settings and takes a new ticket, which makes any settings read still under way out
// of date. Clearing m_settingsRead also blocks saving until a new read succeeds, so empty fields
// cannot overwrite stored values.
int CompanyTaxReportScreen::forgetTaxSettings()
{
    const int ticket = m_settingsLoads.take();
    m_inputs = {};
    m_previousAdvance.reset();
    m_settingsRead = false;
    m_settingsError.reset();
    if (m_taxCard) {
        m_taxCard->setInputs(m_inputs);
        refreshTaxCard();
    }
    return ticket;
}

QCoro::Task<> CompanyTaxReportScreen::loadTaxSettings()
{
    // Taking the ticket here as well lets the card's retry call this function directly, without a
    // full reload.
    const int ticket = forgetTaxSettings();
    if (!m_company)
        co_return;
    // Copied before the first wait, so the gate and the read work on the same company and year
    // even if the members change in between.
    const qint64 company = *m_company;
    const int year = m_year;
    ScreenGuard guard(this);
    try {
        // When a gate is set, the read is held back until the gate's task finishes. It sits inside
        // the try block, so an exception from it is handled like a failed read.
        if (m_settingsGate) {
            QCoro::Task<> waiting = m_settingsGate(company, year);
            co_await std::move(waiting);
            if (!guard.ok())
                co_return;
        }
        QCoro::Task<CompanyTaxStored> reading = CompanyTaxRecords::settings(AccountDatabase::instance(), company, year);
        const CompanyTaxStored stored = co_await std::move(reading);
        // A load overtaken by a later change of company or year must not fill the new one's fields.
        if (!guard.ok() || !m_settingsLoads.isLatest(ticket))
            co_return;
        m_previousAdvance = stored.previousAdvance;
        m_inputs = companyTaxInputsFrom(stored);
        m_settingsRead = true;
    } catch (const std::exception& error) {
        if (!guard.ok() || !m_settingsLoads.isLatest(ticket))
            co_return;
        debugLine(QStringLiteral("Tax settings load error: ") + errorText(error));
        m_settingsError = errorText(error, m_language);
    }
    // There is no card while the page shows no content. The values then wait in m_inputs, and
    // build() puts them into the card it creates.
    if (m_taxCard) {
        m_taxCard->setInputs(m_inputs);
        refreshTaxCard();
    }
}

QCoro::Task<> CompanyTaxReportScreen::reload()
{
    // The fields shown belong to the company and year before the change: never saved over.
    forgetTaxSettings();
    // Figures come first and the settings follow once they are done. If the company or year
    // changes during the first wait, the settings read takes the values current at that point.
    ScreenGuard guard(this);
    QCoro::Task<> figures = loadFinancials();
    co_await std::move(figures);
    if (!guard.ok())
        co_return;
    QCoro::Task<> settings = loadTaxSettings();
    co_await std::move(settings);
}

QCoro::Task<> CompanyTaxReportScreen::selectCompany(qint64 companyId)
{
    m_company = companyId;
    QCoro::Task<> loading = reload();
    co_await std::move(loading);
}

QCoro::Task<> CompanyTaxReportScreen::moveYear(int by)
{
    m_year += by;
    QCoro::Task<> loading = reload();
    co_await std::move(loading);
}

QCoro::Task<> CompanyTaxReportScreen::setOnlyThroughToday(bool on)
{
    // The period affects only the figures, yet the change goes through reload, so the settings are
    // emptied and read again too.
    m_onlyThroughToday = on;
    QCoro::Task<> loading = reload();
    co_await std::move(loading);
}

QCoro::Task<> CompanyTaxReportScreen::saveTaxSettings()
{
    // A copy is kept because m_inputs follows the fields and can change during the save; the check
    // and the write thus see the same values.
    const CompanyTaxInputs typed = m_inputs;
    // Needs a selected company, no save already running, settings that were read for this company
    // and year, and inputs that can be saved. Otherwise the request is dropped without a message.
    if (!m_company || m_saving || !m_settingsRead || !companyTaxSaveable(typed))
        co_return;
    m_saving = true;
    // Passes the saving state on to the card and disables the refresh button until the save ends.
    refreshTaxCard();
    ScreenGuard guard(this);
    try {
        QCoro::Task<> saving = CompanyTaxRecords::save(AccountDatabase::instance(), *m_company, m_year, typed.values());
        co_await std::move(saving);
        if (!guard.ok())
            co_return;
        TransientBar::show(this, text("Οι ρυθμίσεις αποθηκεύτηκαν.", "Settings saved."));
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        TransientBar::showError(this, error);
    }
    // Reached after success and failure alike, so a failed save can be tried again.
    m_saving = false;
    refreshTaxCard();
}

// The address is taken by value, because the coroutine can outlive the reference its caller holds.
// A refusal and an exception both leave opened false and end in the same message; the guard is
// needed only there, since logging does not touch the screen.
QCoro::Task<> CompanyTaxReportScreen::openOfficialLink(QUrl address)
{
    ScreenGuard guard(this);
    bool opened = false;
    try {
        QCoro::Task<bool> opening = UrlLauncher::openExternal(address);
        opened = co_await std::move(opening);
        if (!opened)
            debugLine(QStringLiteral("Could not open link"));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Could not open link: ") + errorText(error));
    }
    if (!opened && guard.ok())
        TransientBar::show(this, text("Δεν ήταν δυνατό το άνοιγμα του συνδέσμου.", "Could not open the link."));
}

void CompanyTaxReportScreen::refreshTaxCard()
{
    if (m_refresh)
        m_refresh->setEnabled(!isBusy() && !m_saving);
    if (!m_taxCard)
        return;
    // What the user typed is not part of this state and reaches the card only through setInputs,
    // so a refresh on each edit passes no field values back.
    CompanyTaxCardState state;
    state.previousAdvance = m_previousAdvance;
    state.taxYear = m_year;
    state.loaded = m_loaded;
    state.revenueTotal = m_revenueTotal;
    state.expenseTotal = m_expenseTotal;
    state.companySelected = m_company.has_value();
    state.saving = m_saving;
    state.settingsRead = m_settingsRead;
    state.settingsError = m_settingsError;
    m_taxCard->refresh(state);
}

void CompanyTaxReportScreen::build()
{
    const AppTheme theme = AppTheme::current();
    m_page->bar()->setTitle(text("Φορολογική αναφορά", "Tax report"));
    m_refresh->setIcon(taxSignIcon(TaxSign::Refresh, 24, theme.appBar.foreground));
    m_refresh->setToolTip(text("Ανανέωση", "Refresh"));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    // Cleared first, so that when no content is shown the refresh below skips the card instead of
    // using one from an earlier build.
    m_taxCard = nullptr;
    QVBoxLayout* column = m_page->column();
    QWidget* page = m_page->canvas();
    if (!m_page->showsContent()) {
        refreshTaxCard();
        return;
    }
    column->addWidget(buildControls(page));
    if (m_error) {
        QLabel* error = plainLabel(text("Δεν φορτώθηκαν τα οικονομικά: ", "Could not load financials: ") + *m_error, 14,
                                   600, theme.scheme.error, page);
        error->setObjectName(QStringLiteral("taxLoadError"));
        error->setWordWrap(true);
        column->addWidget(error);
    } else if (!m_loaded && m_company) {
        auto* progress = new QProgressBar(page);
        progress->setObjectName(QStringLiteral("taxLoadProgress"));
        // Equal minimum and maximum make Qt show a busy indicator without a percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(4);
        column->addWidget(progress);
    }
    CompanyTaxView view;
    view.figures = m_figures;
    view.revenueTotal = m_revenueTotal;
    view.expenseTotal = m_expenseTotal;
    view.taxYear = m_year;
    // The switch shortens only the current year, so with 2025 as the present year a report for
    // 2024 does not carry the same-period note.
    view.samePeriod = m_onlyThroughToday && m_year == Clock::instance().now().date().year();
    view.language = m_language;
    column->addWidget(taxSummaryCard(view, page));
    if (m_loaded)
        addTaxAnalysisCards(column, view, page);
    m_taxCard = new CompanyTaxCard(m_language, page);
    // Restores the values held by the screen, and does so before edited is connected, so filling
    // the fields cannot come back as a user's edit.
    m_taxCard->setInputs(m_inputs);
    connect(m_taxCard, &CompanyTaxCard::edited, this, [this] {
        // The card is refreshed in place rather than rebuilt, which would replace the field being
        // typed in.
        m_inputs = m_taxCard->inputs();
        refreshTaxCard();
    });
    connect(m_taxCard, &CompanyTaxCard::saveRequested, this, [this] { saveTaxSettings(); });
    connect(m_taxCard, &CompanyTaxCard::retryRequested, this, [this] { loadTaxSettings(); });
    column->addWidget(m_taxCard);
    column->addWidget(taxOfficialSourcesCard(
        m_language, [this](const QUrl& address) { openOfficialLink(address); }, page));
    column->addStretch(1);
    refreshTaxCard();
}

QWidget* CompanyTaxReportScreen::buildControls(QWidget* page)
{
    const AppTheme theme = AppTheme::current();
    auto* controls = new QWidget(page);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel* banner = plainLabel(text("Οικονομική σύνοψη", "Financial summary"), 20, 700, theme.scheme.onSurface,
                                controls);
    column->addWidget(banner);
    column->addWidget(plainLabel(
        text("Αυτόματη εικόνα από τις καταχωρίσεις της εφαρμογής.", "Automatic overview from records in the app."), 13,
        400, theme.scheme.onSurfaceVariant, controls));
    if (m_companies.empty()) {
        QLabel* hint = plainLabel(
            text("Πρόσθεσε πρώτα εταιρεία στις «Οι Εταιρείες μου».", "Add a company under My Companies first."), 14,
            600, theme.scheme.onSurface, controls);
        hint->setObjectName(QStringLiteral("taxNoCompanyHint"));
        hint->setWordWrap(true);
        column->addWidget(hint);
    } else {
        QLabel* label = plainLabel(text("Εταιρεία", "Company"), 12, 400, theme.scheme.onSurfaceVariant, controls);
        column->addWidget(label);
        auto* picker = new QComboBox(controls);
        picker->setObjectName(QStringLiteral("taxCompanyPicker"));
        // Long names are cut with an ellipsis rather than widening the page.
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setMinimumContentsLength(12);
        for (const Company& company : m_companies)
            picker->addItem(company.name, company.id);
        // findData gives -1 when the company is not in the list, and the picker then falls back to
        // its first entry. With none selected, the lookup uses -1 as the id.
        picker->setCurrentIndex(std::max(0, picker->findData(m_company ? *m_company : -1)));
        label->setBuddy(picker);
        picker->setAccessibleName(label->text());
        // activated is sent only for a choice made by the user, so setting the index above starts
        // no load. Qt also sends it when the same entry is picked again, which reloads that
        // company.
        connect(picker, &QComboBox::activated, this,
                [this, picker](int index) { selectCompany(picker->itemData(index).toLongLong()); });
        column->addWidget(picker);
    }
    auto* yearRow = new QHBoxLayout;
    yearRow->setSpacing(8);
    QToolButton* back = taxReportArrow(QStringLiteral("taxPreviousYearButton"), TaxSign::ChevronLeft,
                                       text("Προηγούμενο έτος", "Previous year"), controls);
    connect(back, &QToolButton::clicked, this, [this] { moveYear(-1); });
    yearRow->addWidget(back);
    QLabel* year = plainLabel(QString::number(m_year), 24, 800, theme.scheme.onSurface, controls);
    year->setObjectName(QStringLiteral("taxYearLabel"));
    year->setAlignment(Qt::AlignCenter);
    yearRow->addWidget(year);
    QToolButton* forward = taxReportArrow(QStringLiteral("taxNextYearButton"), TaxSign::ChevronRight,
                                          text("Επόμενο έτος", "Next year"), controls);
    connect(forward, &QToolButton::clicked, this, [this] { moveYear(1); });
    yearRow->addWidget(forward);
    yearRow->addStretch(1);
    column->addLayout(yearRow);
    auto* onlyToday = new Switch(text("Μόνο έως σήμερα", "Only through today"), controls);
    onlyToday->setObjectName(QStringLiteral("taxOnlyThroughTodaySwitch"));
    // Set before the signal is connected. Otherwise each rebuild with the switch on would count as
    // a change and start another reload, which rebuilds the page again.
    onlyToday->setChecked(m_onlyThroughToday);
    connect(onlyToday, &Switch::toggled, this, [this](bool on) { setOnlyThroughToday(on); });
    column->addWidget(onlyToday);
    return controls;
}

} // namespace pelorin
