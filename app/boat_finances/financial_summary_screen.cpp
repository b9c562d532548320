/*
 * Shows the financial summary with its pickers and exports it as a PDF. A changed picker goes
 * through choose, which stores the choice and starts a load; the load computes the figures and
 * keeps them together with the choice they belong to. build then lays out the page from those
 * stored figures, and placeMetrics fills the card grid, again whenever a resize changes the number
 * of cards per row. Two choices are held because they differ while a load is running: m_choice is
 * what the user wants, m_shownChoice what the figures are of.
 */
#include "app/boat_finances/financial_summary_screen.h"

#include "app/boat_finances/company_choice.h"
#include "app/boat_finances/financial_summary_cards.h"
#include "app/boat_finances/financial_summary_load.h"
#include "app/boat_finances/financial_summary_report.h"
#include "app/companies/company_figure_tables.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/finance/finance_support.h"
#include "app/print/report_email_share.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/discard_later.h"
#include "app/ui/list_page.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Includes the padding on both sides, so the content itself is at most 1368 wide.
constexpr int kSummaryMaxWidth = 1400;
constexpr int kSummaryPadding = 16;
constexpr int kSummaryGap = 12;
// From these available widths the figure cards fill rows of three and of two.
constexpr int kSummaryThreeCardsWidth = 1000;
// Compared with the width after padding: the viewport must be 632 wide for two cards in a row and
// 1032 for three.
constexpr int kSummaryTwoCardsWidth = 600;
// Years offered below the current one, and the one after it.
constexpr int kSummaryPastYears = 30;

int summaryCardsPerRow(int width)
{
    return width >= kSummaryThreeCardsWidth ? 3 : width >= kSummaryTwoCardsWidth ? 2 : 1;
}

QLabel* summaryHeading(const QString& text, QWidget* parent)
{
    return plainLabel(text, 17, 700, AppTheme::current().scheme.onSurface, parent);
}

} // namespace

FinancialSummaryScreen::FinancialSummaryScreen(QWidget* parent)
    : QWidget(parent), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("financialSummaryScreen"));
    // The page gets build and load as callbacks, so both must be able to run again at any time
    // during the screen's life.
    m_page = new ListPage(
        this, &m_language,
        {QStringLiteral("summaryList"), kSummaryMaxWidth,
         QMargins(kSummaryPadding, kSummaryPadding, kSummaryPadding, kSummaryPadding), kSummaryGap},
        [this] { build(); }, [this] { return load(); },
        RecordsScope{&AccountDatabase::instance(), std::nullopt, companyFigureTables()});
    // Installed only after m_page is set, because the filter reads m_page for each event it
    // receives.
    m_page->list()->viewport()->installEventFilter(this);
    build();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    load();
}

QWidget* FinancialSummaryScreen::fromRoute(const QVariant&)
{
    // Created without a parent, so the receiver has to take ownership.
    return new FinancialSummaryScreen;
}

QString FinancialSummaryScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

int FinancialSummaryScreen::availableWidth() const
{
    // A viewport 1500 wide gives 1400 - 32 = 1368, and one 800 wide gives 768.
    return std::min(kSummaryMaxWidth, m_page->list()->viewport()->width()) - 2 * kSummaryPadding;
}

QCoro::Task<> FinancialSummaryScreen::load()
{
    // Copied before the read starts: m_choice may change while it is pending, and the figures must
    // be stored with the choice they were computed for.
    const FinancialSummaryChoice choice = m_choice;
    // A newer load overtakes this one: its figures are the ones to show.
    QCoro::Task<bool> reading = m_page->read(m_loader ? m_loader() : FinancialSummaryLoad::load(),
                                             [this, choice](FinancialSummaryData data) {
        // Computed before anything is stored. If an amount is refused and this throws, the earlier
        // summary, its choice and the company list all stay as they were, still matching each
        // other.
        m_summary = FinancialSummaryFigures::compute(data, choice);
        m_shownChoice = choice;
        m_companies = data.companies;
    });
    co_await std::move(reading);
}

void FinancialSummaryScreen::choose(const FinancialSummaryChoice& choice)
{
    // Must be set before load, which takes its copy of m_choice as its first step.
    m_choice = choice;
    load();
}

// Lays out the whole page again from the stored figures, so widgets are not updated one by one;
// what must survive a rebuild belongs in members.
void FinancialSummaryScreen::build()
{
    const AppTheme theme = AppTheme::current();
    m_page->bar()->setTitle(text("Συνολική Αναφορά", "Financial Summary"));
    // Cleared before the early return below, so that a resize while no figures are shown finds no
    // grid to fill.
    m_metrics = nullptr;
    QVBoxLayout* column = m_page->column();
    QWidget* page = m_page->canvas();
    if (!m_page->showsContent(text("Σφάλμα φόρτωσης", "Load error") + QStringLiteral(": ") + m_page->error()))
        return;
    // Relies on showsContent letting the code through only once a load has stored a summary; the
    // optional is not checked again here.
    const FinancialSummary& summary = *m_summary;
    column->addWidget(pickers(page));
    column->addWidget(exportButtons(page));
    if (m_choice.year == 0) {
        QLabel* note = plainLabel(
            text("Συγκεντρωτικά στοιχεία όλων των καταχωρισμένων ετών για την επιλεγμένη εταιρεία.",
                 "Combined figures for all recorded years of the selected company."),
            13, 400, theme.scheme.onSurfaceVariant, page);
        note->setObjectName(QStringLiteral("summaryAllYearsNote"));
        note->setWordWrap(true);
        column->addWidget(note);
    }

    column->addWidget(summaryHeading(text("Οικονομική εικόνα", "Financial overview"), page));
    m_metrics = new QWidget(page);
    m_metrics->setObjectName(QStringLiteral("summaryMetrics"));
    auto* grid = new QGridLayout(m_metrics);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kSummaryGap);
    column->addWidget(m_metrics);
    // Needs m_metrics and its grid layout in place, so it follows their creation.
    placeMetrics();

    auto* boatsHeading = new QWidget(page);
    auto* headingRow = new QHBoxLayout(boatsHeading);
    headingRow->setContentsMargins(0, 8, 0, 0);
    headingRow->setSpacing(8);
    headingRow->addWidget(summaryHeading(text("Ανά σκάφος", "By boat"), boatsHeading));
    headingRow->addWidget(
        summaryCountChip(QStringLiteral("summaryBoatCount"), int(summary.boats.size()), boatsHeading));
    headingRow->addStretch(1);
    column->addWidget(boatsHeading);
    // Also the case when boats exist but none is linked to the selected company.
    if (summary.boats.empty()) {
        auto* none = new QFrame(page);
        none->setProperty("card", true);
        none->setObjectName(QStringLiteral("summaryNoBoats"));
        auto* noneLayout = new QVBoxLayout(none);
        noneLayout->setContentsMargins(14, 14, 14, 14);
        noneLayout->addWidget(
            plainLabel(text("Δεν υπάρχουν σκάφη", "No boats yet"), 14, 400, theme.scheme.onSurfaceVariant, none));
        column->addWidget(none);
    }
    // The object names count positions from 0, as in "summaryBoat_0"; they are not boat ids and
    // shift when the list changes.
    for (size_t i = 0; i < summary.boats.size(); ++i)
        column->addWidget(summaryBoatCard(QStringLiteral("summaryBoat_%1").arg(i), summary.boats[i], m_language, page));

    QLabel* closing = plainLabel(
        text(
            "Τα εταιρικά έξοδα που συνδέονται με σκάφος περιλαμβάνονται στο αποτέλεσμά του. Τα υπόλοιπα αφαιρούνται μόνο από το "
            "συνολικό αποτέλεσμα. Κόστη από άλλες οθόνες καυσίμων και service δεν εισάγονται αυτόματα για να αποφύγουμε "
            "διπλομετρήσεις. Τα ποσά δείχνουν λειτουργικό αποτέλεσμα, όχι φορολογικό κέρδος.",
            "Linked company expenses are included per boat. Only general overhead is deducted from the total. Fuel and service "
            "costs from other screens are excluded to avoid double counting. This is an operating result, not tax-accounting profit."),
        12, 400, theme.scheme.onSurfaceVariant, page);
    closing->setObjectName(QStringLiteral("summaryClosingNote"));
    closing->setWordWrap(true);
    column->addWidget(closing);
    column->addStretch(1);
}

QWidget* FinancialSummaryScreen::pickers(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSummaryGap);
    // Puts a caption above a combo box and ties the two together: the buddy link and the
    // accessible name let assistive tools announce the field by its caption.
    const auto addField = [&](const char* greek, const char* english, QComboBox* combo) {
        auto* field = new QVBoxLayout;
        field->setSpacing(4);
        QLabel* label = plainLabel(text(greek, english), 12, 400, theme.scheme.onSurfaceVariant, box);
        label->setBuddy(combo);
        combo->setAccessibleName(label->text());
        field->addWidget(label);
        field->addWidget(combo);
        layout->addLayout(field);
    };
    // Without companies there is nothing to pick, and the figures cover every boat.
    if (!m_companies.empty()) {
        auto* company = new QComboBox(box);
        company->setObjectName(QStringLiteral("summaryCompanyField"));
        for (const Row& row : m_companies) {
            const CompanyChoice choice = CompanyChoice::fromRow(row);
            company->addItem(choice.name, choice.id);
        }
        // Selects the company the figures are really of, which can differ from the chosen one if
        // that was removed. findData gives -1 when nothing matches, and max turns that into the
        // first entry.
        company->setCurrentIndex(std::max(0, company->findData(m_summary->company.value_or(0))));
        // Connected after the index is set, here and for the other two boxes; otherwise filling
        // the box during build would itself start a load.
        connect(company, &QComboBox::currentIndexChanged, this, [this, company] {
            // Starts from the present choice, so changing the company keeps the year and month.
            FinancialSummaryChoice next = m_choice;
            next.company = company->currentData().toLongLong();
            choose(next);
        });
        addField("Εταιρεία", "Company", company);
    }
    auto* year = new QComboBox(box);
    year->setObjectName(QStringLiteral("summaryYearField"));
    year->addItem(text("Όλα τα έτη", "All years"), 0);
    const int current = Clock::instance().now().date().year();
    // In 2024 this offers 2025 down to 1994, newest first.
    for (int y = current + 1; y >= current - kSummaryPastYears; --y)
        year->addItem(QString::number(y), y);
    year->setCurrentIndex(std::max(0, year->findData(m_choice.year)));
    connect(year, &QComboBox::currentIndexChanged, this, [this, year] {
        FinancialSummaryChoice next = m_choice;
        next.year = year->currentData().toInt();
        // A new year starts with the full year, and "All years" must not keep a month, since the
        // period box is then not shown to clear it.
        next.month = 0;
        choose(next);
    });
    addField("Οικονομικό έτος", "Financial year", year);
    // A month makes sense only within a year, so the box is missing for all years.
    if (m_choice.year != 0) {
        auto* period = new QComboBox(box);
        period->setObjectName(QStringLiteral("summaryPeriodField"));
        period->addItem(text("Όλο το έτος", "Full year"), 0);
        for (int m = 1; m <= 12; ++m)
            period->addItem(QStringLiteral("%1/%2").arg(m, 2, 10, QLatin1Char('0')).arg(m_choice.year), m);
        period->setCurrentIndex(std::max(0, period->findData(m_choice.month)));
        connect(period, &QComboBox::currentIndexChanged, this, [this, period] {
            FinancialSummaryChoice next = m_choice;
            next.month = period->currentData().toInt();
            choose(next);
        });
        addField("Περίοδος", "Period", period);
    }
    return box;
}

QWidget* FinancialSummaryScreen::exportButtons(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSummaryGap);
    // Reads m_summary at the click, not when the button is built, and hands the totals and boats
    // on as copies. A load that finishes during the export cannot change what is being exported.
    const auto start = [this](bool email) {
        const FinancialSummary& summary = *m_summary;
        exportSummary(FinancialSummaryReport::companyLabel(summary, m_language), email, summary.totals, summary.boats);
    };
    auto* download = new QPushButton(buttonText(text("Λήψη PDF", "Download PDF")), row);
    download->setObjectName(QStringLiteral("summaryDownloadPdfButton"));
    // The lambda is captured by copy because the local start is gone once this function returns;
    // it holds only the screen pointer.
    connect(download, &QPushButton::clicked, this, [start] { start(false); });
    layout->addWidget(download);
    auto* email = new QPushButton(buttonText(text("Εξαγωγή PDF σε email", "Email PDF report")), row);
    email->setObjectName(QStringLiteral("summaryEmailPdfButton"));
    email->setProperty("outlined", true);
    connect(email, &QPushButton::clicked, this, [start] { start(true); });
    layout->addWidget(email);
    layout->addStretch(1);
    return row;
}

// Refills the grid for the present width; called by build and again by the resize filter, without
// rebuilding the rest of the page.
void FinancialSummaryScreen::placeMetrics()
{
    if (!m_metrics || !m_summary)
        return;
    const AppTheme theme = AppTheme::current();
    auto* grid = static_cast<QGridLayout*>(m_metrics->layout());
    clearLayoutLater(grid);
    // A grid keeps its column stretch when its items go. Going from three columns to one, the old
    // factors would stay on columns that no longer hold cards.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 0);
    m_cardsPerRow = summaryCardsPerRow(availableWidth());
    const FinancialSummaryTotals& totals = m_summary->totals;
    const QColor error = theme.scheme.error;
    // Only a loss is shown in the error colour; an amount of exactly zero is given a neutral
    // colour further down, whichever card it is on.
    const auto signedColour = [&](qint64 amount) { return amount < 0 ? error : theme.scheme.secondary; };
    struct Metric {
        const char* key;
        QString label;
        qint64 amount;
        QColor colour;
    };
    const Metric metrics[] = {
        {"Revenue", text("Συνολικά έσοδα ναυλώσεων", "Charter revenue"), totals.charterRevenue, theme.scheme.primary},
        {"Fees", text("Κρατήσεις πλατφορμών", "Platform fees"), totals.platformFees, error},
        {"BoatExpenses", text("Έξοδα σκαφών", "Boat expenses"), totals.boatExpenses, error},
        {"BoatResult", text("Λειτουργικό αποτέλεσμα σκαφών", "Boat operating result"), totals.boatResult,
         signedColour(totals.boatResult)},
        {"Vehicles", text("Έξοδα οχημάτων", "Vehicle expenses"), totals.vehicleExpenses, error},
        {"Overhead", text("Γενικά εταιρικά έξοδα", "General company overhead"), totals.overhead, error},
        {"Total", text("Συνολικό κέρδος / ζημιά", "Total profit / loss"), totals.total, signedColour(totals.total)},
    };
    int index = 0;
    for (const Metric& metric : metrics) {
        grid->addWidget(summaryMetricCard(QStringLiteral("summaryMetric") + QLatin1String(metric.key), metric.label,
                                          FinancialSummaryFigures::money(metric.amount),
                                          metric.amount == 0 ? theme.scheme.onSurface : metric.colour, m_metrics),
                        index / m_cardsPerRow, index % m_cardsPerRow);
        ++index;
    }
    // Equal stretch gives the columns in use the same share of the width.
    for (int c = 0; c < m_cardsPerRow; ++c)
        grid->setColumnStretch(c, 1);
}

bool FinancialSummaryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page->list()->viewport() && event->type() == QEvent::Resize) {
        // Rearranges only when the number of cards per row changes, so dragging the window edge
        // does not recreate the cards at every step.
        if (m_metrics && summaryCardsPerRow(availableWidth()) != m_cardsPerRow)
            placeMetrics();
    }
    // The resize is only observed: the base class decides the result, so the viewport still
    // handles its own event.
    return QWidget::eventFilter(watched, event);
}

// The arguments are taken by value because a coroutine outlives the call that started it;
// references to the caller's data could dangle after the first suspension.
QCoro::Task<> FinancialSummaryScreen::exportSummary(QString companyLabel, bool email, FinancialSummaryTotals totals,
                                                    std::vector<FinancialBoatSummary> boats)
{
    // The user may leave the screen while the file is being delivered. The guard tells afterwards
    // whether this screen still exists.
    ScreenGuard guard(this);
    const QString language = m_language;
    // Uses the choice the figures were computed for, not m_choice, so the period printed in the
    // PDF matches its amounts even while a newer load is running.
    const int year = m_shownChoice.year;
    const int month = m_shownChoice.month;
    try {
        // Building sits inside the try as well, so a missing font is reported in the same way as a
        // failed delivery.
        const FinancialSummaryReport::File file = FinancialSummaryReport::build(companyLabel, year, month, totals,
                                                                                boats, language);
        QCoro::Task<> sharing = ReportEmailShare::deliverPdf(
            email, file.bytes, file.fileName, FinancialSummaryReport::emailBody(companyLabel, year, month, language),
            FinancialSummaryReport::emailSubject(companyLabel, language), language);
        co_await std::move(sharing);
    } catch (const std::exception& error) {
        // Checked before this is used: after the wait the screen may be gone, and the failure is
        // then dropped without a message. The language comes from the local copy for the same
        // reason.
        if (guard.ok())
            TransientBar::show(this, FinanceSupport::exportFailedText(error, language));
    }
}

} // namespace pelorin
