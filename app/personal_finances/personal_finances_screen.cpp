/*
 * Shows the personal entries of one chosen year and month, and lets the user add, change, delete
 * and export them. load reads every row into m_entries, and the filters, totals and report work
 * from that list without another read. build lays out the whole page, while buildFigures replaces
 * only the part below the filters. edit and remove write through PersonalFinanceRecords and then
 * call load, so what is shown comes from the database again. Both check a ScreenGuard once their
 * dialog closes, before they go on with the screen.
 */
#include "app/personal_finances/personal_finances_screen.h"

#include "app/personal_finances/personal_finance_route_names.h"
#include "app/core/clock.h"
#include "app/core/date_text.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/finance_support.h"
#include "app/finance/personal_finance_icons.h"
#include "app/personal_finances/personal_entry_dialog.h"
#include "app/personal_finances/personal_finance_categories.h"
#include "app/personal_finances/personal_finance_records.h"
#include "app/personal_finances/personal_finance_report.h"
#include "app/personal_finances/personal_finance_rules.h"
#include "app/personal_finances/personal_finances_cards.h"
#include "app/print/report_email_share.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/corner_button.h"
#include "app/ui/dialogs.h"
#include "app/ui/discard_later.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/list_page.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The teal of incomes and of a balance that is not negative.
const QColor kPersonalTeal(0x00, 0x96, 0x88);
// Used both for the list page and in availableWidth; the two must agree, or the cards per row
// would be worked out for a wrong width.
constexpr int kPersonalMaxWidth = 1400;
constexpr int kPersonalPadding = 16;
// Below this available width the category grids hold two cards a row.
constexpr int kPersonalThreeCardsWidth = 420;
constexpr int kPersonalGap = 8;
// Free room under the list's end, so the floating button covers no entry.
constexpr int kPersonalFabRoom = 110;

QLabel* personalHeading(const QString& text, QWidget* parent)
{
    return plainLabel(text, 17, 700, AppTheme::current().scheme.onSurface, parent);
}

} // namespace

// Opens on the current year and month. The order matters: build uses the page and styles the add
// button, so both must exist before it is called. load comes last, and its rows arrive after the
// first layout.
PersonalFinancesScreen::PersonalFinancesScreen(bool openAddOnStart, QWidget* parent)
    : QWidget(parent), m_openAddOnStart(openAddOnStart), m_language(LanguageController::instance().language())
{
    setObjectName(QStringLiteral("personalFinancesScreen"));
    const QDate today = Clock::instance().now().date();
    m_year = today.year();
    m_month = today.month();
    // The page receives ways to lay itself out and to load again, together with the table it
    // depends on. That table name is the one which every write in PersonalFinanceRecords reports.
    m_page = new ListPage(
        this, &m_language,
        {QStringLiteral("personalFinancesList"), kPersonalMaxWidth,
         QMargins(kPersonalPadding, kPersonalPadding, kPersonalPadding, kPersonalPadding)},
        [this] { build(); }, [this] { return load(); },
        RecordsScope{&AccountDatabase::instance(), std::nullopt, {QStringLiteral("personal_finance_entries")}});
    // The viewport can change width while the screen does not, for example when a scroll bar
    // appears, so its resize events are watched separately.
    m_page->list()->viewport()->installEventFilter(this);
    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("personalAddButton"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    // Called without an entry, edit asks for a new one.
    connect(m_addButton, &QPushButton::clicked, this, [this] { edit(); });
    build();
    // The returned task is not awaited: a QCoro task starts at once and runs on without its Task
    // object.
    load();
}

QWidget* PersonalFinancesScreen::fromRoute(const QVariant& arguments)
{
    // An argument that is not a map converts to an empty one, so the form stays closed. The widget
    // has no parent, so the caller must take it over.
    return new PersonalFinancesScreen(PersonalFinancesArguments::fromMap(arguments.toMap()).openAddOnStart);
}

QString PersonalFinancesScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

QCoro::Task<> PersonalFinancesScreen::load()
{
    QCoro::Task<bool> reading = m_page->read(PersonalFinanceRecords::list(AccountDatabase::instance()),
                                             [this](Rows rows) { m_entries = PersonalFinanceEntry::fromRows(rows); });
    // When the read gives false, the start option below is left untouched for a later load.
    if (!co_await std::move(reading))
        co_return;
    // The flag is set by the first load that gets this far, even one that failed. The form
    // therefore opens at most once, and not after the reloads that follow a save or a delete.
    const bool first = !m_firstLoadDone;
    m_firstLoadDone = true;
    if (first && !m_page->hasFailed() && m_openAddOnStart)
        QTimer::singleShot(0, this, [this] { openAddOnce(); }); // after the next frame
}

QCoro::Task<> PersonalFinancesScreen::openAddOnce()
{
    QCoro::Task<> adding = edit();
    co_await std::move(adding);
}

int PersonalFinancesScreen::availableWidth() const
{
    // Width left for the cards inside both paddings. A viewport of 1600 is capped at 1400 and
    // gives 1368; one of 400 gives 368, which is below 420 and means two cards a row.
    return std::min(kPersonalMaxWidth, m_page->list()->viewport()->width()) - 2 * kPersonalPadding;
}

// Lays out the page for the current language, theme and load state. It runs from the constructor
// and from the page's callback, so it must work both before and after rows have arrived.
void PersonalFinancesScreen::build()
{
    const AppTheme theme = AppTheme::current();
    m_page->bar()->setTitle(text("Προσωπικά οικονομικά", "Personal finances"));
    // Cleared first because it is set again only when the content is shown. Null tells
    // buildFigures and the event filter that there is nothing to fill.
    m_figures = nullptr;
    QVBoxLayout* column = m_page->column();
    QWidget* page = m_page->canvas();
    if (m_page->showsContent()) {
        column->addWidget(personalHeading(text("Προσωπικά έσοδα και έξοδα", "Personal income and expenses"), page));
        column->addWidget(filterRow(page));
        auto* exports = new QWidget(page);
        auto* exportRow = new QHBoxLayout(exports);
        exportRow->setContentsMargins(0, 0, 0, 0);
        exportRow->setSpacing(kPersonalGap);
        auto* download = new QPushButton(personalSignIcon(PersonalSign::Pdf, 18, theme.scheme.onPrimary),
                                         buttonText(text("Λήψη PDF", "Download PDF")), exports);
        download->setObjectName(QStringLiteral("personalDownloadPdfButton"));
        // Both export buttons run the same coroutine; the flag decides between saving the file and
        // sending it by email.
        connect(download, &QPushButton::clicked, this, [this] { exportPdf(false); });
        exportRow->addWidget(download);
        auto* email = new QPushButton(personalSignIcon(PersonalSign::Email, 18, theme.scheme.primary),
                                      buttonText(text("Αποστολή με email", "Send by email")), exports);
        email->setObjectName(QStringLiteral("personalEmailButton"));
        email->setProperty("outlined", true);
        connect(email, &QPushButton::clicked, this, [this] { exportPdf(true); });
        exportRow->addWidget(email);
        exportRow->addStretch(1);
        column->addWidget(exports);
        // A widget of its own for everything that depends on the filters. Choosing another period
        // replaces only its contents and leaves alone the combo box that is sending the signal.
        m_figures = new QWidget(page);
        m_figures->setObjectName(QStringLiteral("personalFigures"));
        auto* figures = new QVBoxLayout(m_figures);
        figures->setContentsMargins(0, 0, 0, 0);
        figures->setSpacing(12);
        column->addWidget(m_figures);
        // m_figures needs its layout before this call, as buildFigures clears and refills that
        // layout.
        buildFigures();
        column->addSpacing(kPersonalFabRoom);
        column->addStretch(1);
    }

    // Outside the condition above, so the button has its text and icon even when the content is
    // not shown. It is styled at each build because its label follows the language.
    styleCornerButton(m_addButton, text("Καταχώριση", "Add entry"),
                      fleetIcon(FleetIcon::Add, 20, theme.scheme.onPrimaryContainer));
    // Keeps the button above the list, which is its sibling and would otherwise be able to cover
    // it.
    m_addButton->raise();
    // Placed after styling, since the label's length changes the button's size and so its
    // position.
    placeAddButton();
}

// Builds the year and month boxes from m_year and m_month, so that a rebuild of the page keeps the
// user's choice.
QWidget* PersonalFinancesScreen::filterRow(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Captures by reference, which holds because it is called only within this function. Both
    // fields get the same stretch and so equal widths.
    const auto addField = [&](const char* greek, const char* english, QComboBox* combo) {
        auto* field = new QVBoxLayout;
        field->setSpacing(4);
        QLabel* label = plainLabel(text(greek, english), 12, 400, theme.scheme.onSurfaceVariant, row);
        // The buddy and the accessible name link the box to its visible label for keyboard and
        // screen reader use.
        label->setBuddy(combo);
        combo->setAccessibleName(label->text());
        field->addWidget(label);
        field->addWidget(combo);
        layout->addLayout(field, 1);
    };
    auto* year = new QComboBox(row);
    year->setObjectName(QStringLiteral("personalYearField"));
    // The item data carries the number used for filtering, with 0 for all, so the visible text can
    // be in either language.
    year->addItem(text("Όλα τα έτη", "All years"), 0);
    const int current = Clock::instance().now().date().year();
    // Newest year first: in 2025 this adds 2030 down to 2000, 31 items after "All years".
    for (int y = current + 5; y >= 2000; --y)
        year->addItem(QString::number(y), y);
    // findData gives -1 for a year that is not listed, and max turns that into item 0. The
    // selection is made before the signals are connected, so it does not set off buildFigures.
    year->setCurrentIndex(std::max(0, year->findData(m_year)));
    addField("Έτος", "Year", year);
    auto* month = new QComboBox(row);
    month->setObjectName(QStringLiteral("personalMonthField"));
    month->addItem(text("Όλοι οι μήνες", "All months"), 0);
    for (int m = 1; m <= 12; ++m)
        month->addItem(monthName(m, m_language), m);
    month->setCurrentIndex(std::max(0, month->findData(m_month)));
    addField("Μήνας", "Month", month);
    // Filtering runs over the loaded rows: nothing is read again.
    connect(year, &QComboBox::currentIndexChanged, this, [this, year] {
        m_year = year->currentData().toInt();
        buildFigures();
    });
    connect(month, &QComboBox::currentIndexChanged, this, [this, month] {
        m_month = month->currentData().toInt();
        buildFigures();
    });
    return row;
}

// Discards the current cards and builds new ones from m_entries for the chosen period. It reads
// nothing from the database, so it can run on every filter change.
void PersonalFinancesScreen::buildFigures()
{
    if (!m_figures)
        return;
    const AppTheme theme = AppTheme::current();
    // The cast holds because build gives m_figures a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(m_figures->layout());
    // Without this, the new cards would be added below the old ones.
    clearLayoutLater(layout);
    // Remembered so that the event filter can tell whether a resize calls for another number of
    // columns.
    m_cardsPerRow = availableWidth() >= kPersonalThreeCardsWidth ? 3 : 2;
    const std::vector<PersonalFinanceEntry> entries = personalPeriodEntries(m_entries, m_year, m_month);
    PersonalTotals totals;
    // A sum out of range puts its error text in place of all the figures, history included. The
    // filter row is outside this widget, so the user can still choose a shorter period.
    try {
        totals = personalTotals(entries);
    } catch (const AppError& error) {
        QLabel* failure = plainLabel(error.text(m_language), 15, 400, theme.scheme.error, m_figures);
        failure->setObjectName(QStringLiteral("personalTotalsError"));
        failure->setWordWrap(true);
        layout->addWidget(failure);
        return;
    }

    auto* tiles = new QWidget(m_figures);
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(kPersonalGap);
    tileRow->addWidget(personalSummaryTile(QStringLiteral("personalIncomeTile"), text("Έσοδα", "Income"),
                                           Money::fromCents(totals.income).text(), kPersonalTeal, tiles),
                       1);
    // Expenses of exactly 0 take the plain text colour instead of the error colour, while a
    // balance of 0 stays teal.
    tileRow->addWidget(personalSummaryTile(QStringLiteral("personalExpensesTile"), text("Έξοδα", "Expenses"),
                                           Money::fromCents(totals.expenses).text(),
                                           totals.expenses == 0 ? theme.scheme.onSurface : theme.scheme.error, tiles),
                       1);
    tileRow->addWidget(personalSummaryTile(QStringLiteral("personalBalanceTile"), text("Υπόλοιπο", "Balance"),
                                           Money::fromCents(totals.balance).text(),
                                           totals.balance < 0 ? theme.scheme.error : kPersonalTeal, tiles),
                       1);
    layout->addWidget(tiles);

    // Adds the card grid of one kind to the layout. It captures by reference and is run twice
    // below, between the headings, so the order of these calls is the order on the page.
    const auto grid = [&](bool income) {
        auto* cards = new QWidget(m_figures);
        cards->setObjectName(income ? QStringLiteral("personalIncomeCards") : QStringLiteral("personalExpenseCards"));
        auto* gridLayout = new QGridLayout(cards);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setSpacing(kPersonalGap);
        // Goes through the fixed keys and not through the entries, so a category without entries
        // still has its card, with a sum of 0.
        const QStringList keys = personalCategoryKeys(income);
        for (int i = 0; i < keys.size(); ++i) {
            // The index gives the cell, row by division and column by remainder: with three cards
            // a row, index 4 lands in row 1, column 1; with two, in row 2, column 0.
            gridLayout->addWidget(personalCategoryCard(keys[i], personalCategoryName(keys[i], m_language),
                                                       Money::fromCents(totals.categorySum(keys[i])).text(),
                                                       income ? kPersonalTeal : theme.scheme.error, cards),
                                  i / m_cardsPerRow, i % m_cardsPerRow);
        }
        // Equal stretch gives the columns equal shares even when the last row is not full: the
        // four income cards at three a row leave two empty cells.
        for (int c = 0; c < m_cardsPerRow; ++c)
            gridLayout->setColumnStretch(c, 1);
        layout->addWidget(cards);
    };
    layout->addWidget(personalHeading(text("Έσοδα ανά κατηγορία", "Income by category"), m_figures));
    grid(true);
    layout->addWidget(personalHeading(text("Έξοδα ανά κατηγορία", "Expenses by category"), m_figures));
    grid(false);

    layout->addWidget(personalHeading(text("Ιστορικό καταχωρίσεων", "Entry history"), m_figures));
    if (entries.empty()) {
        layout->addWidget(ListPage::emptyText(
            text("Δεν υπάρχουν καταχωρίσεις για την επιλεγμένη περίοδο.", "No entries for the selected period."),
            QStringLiteral("personalNoEntriesText"), m_figures));
    }
    for (const PersonalFinanceEntry& entry : entries) {
        // The entry is captured by copy, because the local list is gone when the user opens the
        // card's menu.
        layout->addWidget(personalHistoryCard(
            entry, m_language, [this, entry] { edit(entry); }, [this, entry] { remove(entry); }, m_figures));
    }
}

void PersonalFinancesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button belongs to no layout, so it has to be moved by hand whenever the size changes.
    placeAddButton();
}

// Rebuilds the figures only when the viewport's new width switches between two and three cards a
// row, not on every step of a resize. The event is passed on in either case.
bool PersonalFinancesScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page->list()->viewport() && event->type() == QEvent::Resize) {
        // Must be the same rule as in buildFigures. If the two differed, the counts could disagree
        // for good and every resize would rebuild all the cards.
        const int perRow = availableWidth() >= kPersonalThreeCardsWidth ? 3 : 2;
        if (m_figures && perRow != m_cardsPerRow)
            buildFigures();
    }
    return QWidget::eventFilter(watched, event);
}

void PersonalFinancesScreen::placeAddButton()
{
    // The size has to be settled before the position is worked out from it. On a screen of 1000 by
    // 700, a button of 120 by 48 goes to 864, 636, which leaves 16 to both edges.
    m_addButton->adjustSize();
    m_addButton->move(width() - m_addButton->width() - 16, height() - m_addButton->height() - 16);
}

// Changes the given entry, or adds a new one when none is given. The dialog, the write and the
// reload run strictly one after another.
QCoro::Task<> PersonalFinancesScreen::edit(std::optional<PersonalFinanceEntry> entry)
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<PersonalEntry>> asking = PersonalEntryDialog::ask(this, entry, m_language);
    const std::optional<PersonalEntry> result = co_await std::move(asking);
    // No result means that there is nothing to save. The guard is asked as well because the screen
    // may have gone while the dialog was open.
    if (!result || !guard.ok())
        co_return;
    const PersonalEntry saved = *result;
    AccountDatabase& records = AccountDatabase::instance();
    // insert gives an id and update gives nothing, so a small coroutine wraps the insert to make
    // both branches a Task<>. It takes the gateway and the values as parameters because these live
    // on in the coroutine, whereas captures would die with the temporary lambda.
    QCoro::Task<> change = entry ? PersonalFinanceRecords::update(records, entry->id, saved)
                                 : [](AccountDatabase& gateway, PersonalEntry values) -> QCoro::Task<> {
        QCoro::Task<qint64> inserting = PersonalFinanceRecords::insert(gateway, std::move(values));
        co_await std::move(inserting);
    }(records, saved);
    QCoro::Task<bool> changing = awaitChangeOrShowError(this, std::move(change));
    // After a failed write the list is not read again, and the entries already shown stay.
    if (!co_await std::move(changing))
        co_return;
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

// Takes the entry by value: the coroutine is suspended while the dialog is open, and the card that
// supplied the entry may be replaced meanwhile.
QCoro::Task<> PersonalFinancesScreen::remove(PersonalFinanceEntry entry)
{
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(this, text("Διαγραφή καταχώρισης;", "Delete entry?"),
                                                text("Η ενέργεια δεν αναιρείται.", "This cannot be undone."),
                                                text("Διαγραφή", "Delete"), text("Ακύρωση", "Cancel"),
                                                ConfirmStyle::Destructive);
    // The answer is awaited first, so the guard is asked about the screen as it is after the
    // dialog has closed.
    if (!co_await std::move(asking) || !guard.ok())
        co_return;
    QCoro::Task<bool> changing = awaitChangeOrShowError(
        this, PersonalFinanceRecords::remove(AccountDatabase::instance(), entry.id));
    if (!co_await std::move(changing))
        co_return;
    // Reading again also brings the totals and category sums up to date, since they are all worked
    // out from m_entries.
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

// Builds the report for the period now chosen and hands it over, either as a download or for an
// email.
QCoro::Task<> PersonalFinancesScreen::exportPdf(bool email)
{
    ScreenGuard guard(this);
    // Copied so that the report, the message texts and an error text share one language, even if
    // the screen's language changes during delivery.
    const QString language = m_language;
    // Covers both the building and the delivery, because co_await throws a failed task's exception
    // again at this place.
    try {
        // Receives all loaded entries, as build does its own filtering. The file is a local of
        // this coroutine and so stays alive until the delivery below has ended.
        const PersonalFinanceReport::File file = PersonalFinanceReport::build(m_entries, m_year, m_month, language);
        QCoro::Task<> sharing = ReportEmailShare::deliverPdf(
            email, file.bytes, file.fileName,
            pickText(language, "Επισυνάπτεται η οικονομική αναφορά.", "Personal financial report attached."),
            pickText(language, "Προσωπικά οικονομικά - Pelorin", "Personal finances - Pelorin"), language);
        co_await std::move(sharing);
    } catch (const std::exception& error) {
        // The message needs the screen as its parent, so it is left out when the screen has gone
        // during the delivery.
        if (guard.ok())
            TransientBar::show(this, FinanceSupport::exportFailedText(error, language));
    }
}

} // namespace pelorin
