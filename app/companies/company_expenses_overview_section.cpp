/*
 * Draws the filters, totals and expense cards of the company screen from one derived view of the
 * loaded data. The constructor derives that view and passes it to the card builders, stacking
 * their widgets in a column from top to bottom. The section doesn't change its own state: a chosen
 * filter, an opened card or a tapped tile goes out through the hooks. The view lives only as long
 * as the constructor and points into the screen's data, so whatever a handler needs later is
 * copied into it.
 */
#include "app/companies/company_expenses_overview_section.h"

#include "app/companies/company_expense_category_info.h"
#include "app/companies/company_expense_group_card.h"
#include "app/companies/company_expense_icons.h"
#include "app/companies/company_tile_tap.h"
#include "app/core/date_text.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_money.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/plain_label.h"
#include "app/ui/viewport_column.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace pelorin {

namespace {

constexpr int kOverviewGap = 10;
// Shares the openCards map with the category codes. The vehicle card reads and reports its state
// under this one key, so both uses must stay the same.
const QString kOverviewVehicleKey = QStringLiteral("vehicle_expenses");

// The object name is set here because a caller's style rule may select the frame by it, as
// overviewFigureTile() does.
QFrame* overviewCard(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    return card;
}

// A figure tile: a sign and a caption over the amount.
QFrame* overviewFigureTile(const QString& objectName, std::optional<CompanyExpenseSign> sign, const QString& caption,
                           const QString& amount, const QColor& amountColour, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* tile = overviewCard(objectName, parent);
    // The rule is tied to the object name, as in QFrame#paidTile. QLabel derives from QFrame, so a
    // plain QFrame rule would also paint the background and corners on the labels inside.
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }")
                            .arg(objectName, theme.scheme.surfaceContainerHigh.name()));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    // The sign is optional: the three total figures pass none and their caption starts at the left
    // edge. It is aligned to the top so that it stays beside the first line of a caption that
    // wraps.
    if (sign) {
        auto* icon = new QLabel(tile);
        icon->setPixmap(companyExpenseSignPixmap(*sign, 18, theme.scheme.primary, tile->devicePixelRatioF()));
        top->addWidget(icon, 0, Qt::AlignTop);
    }
    QLabel* label = plainLabel(caption, 12, 500, theme.scheme.onSurfaceVariant, tile);
    label->setWordWrap(true);
    top->addWidget(label, 1);
    column->addLayout(top);
    QLabel* value = plainLabel(amount, 16, 700, amountColour, tile);
    // The same name is used in each tile, so look the amount up under its own tile, not under the
    // whole section.
    value->setObjectName(QStringLiteral("figureAmount"));
    column->addWidget(value);
    return tile;
}

QLabel* overviewHeading(const QString& text, QWidget* parent)
{
    return plainLabel(text, 17, 700, AppTheme::current().scheme.onSurface, parent);
}

} // namespace

// The state is copied, but its data pointer is not owned and is read at once, so it must be set
// before the section is built. The hooks parameter is moved from, so the body works with m_hooks.
CompanyExpensesOverviewSection::CompanyExpensesOverviewSection(const CompanyOverviewSectionState& state,
                                                               CompanyOverviewSectionHooks hooks, QWidget* parent)
    : QWidget(parent), m_state(state), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("companyOverviewSection"));
    const AppTheme theme = AppTheme::current();
    // Derived once and shared by all the builders below, so the options, count line, totals and
    // cards agree with each other.
    const CompanyOverview view = CompanyExpenseOverview::derive(*m_state.data, m_state.filters, m_state.currentYear,
                                                                m_state.language);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(overviewHeading(text("Χρεώσεις & Πληρωμές", "Charges & Payments"), this));
    column->addWidget(filterCard(view));
    column->addWidget(totalsCard(view));
    // Either kind of entry is enough to keep this notice away: a company with vehicle costs alone
    // gets the vehicle card instead.
    if (view.expenses.empty() && view.vehicleRows.empty()) {
        QFrame* empty = overviewCard(QStringLiteral("noCompanyExpensesCard"), this);
        auto* row = new QHBoxLayout(empty);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(12);
        auto* icon = new QLabel(empty);
        icon->setPixmap(companyExpenseSignPixmap(CompanyExpenseSign::Receipt, 24, theme.scheme.onSurfaceVariant,
                                                 devicePixelRatioF()));
        row->addWidget(icon);
        row->addWidget(plainLabel(text("Δεν υπάρχουν εταιρικές χρεώσεις", "No company expenses yet"), 15, 500,
                                  theme.scheme.onSurfaceVariant, empty),
                       1);
        column->addWidget(empty);
    }
    if (!view.vehicleRows.empty())
        column->addWidget(vehicleCard(view));
    for (const QString& code : view.groupCards)
        column->addWidget(groupCard(view, code));
    // These expenses are shown one by one, outside the group cards. Each row is turned into a
    // record of its own for the tile.
    for (const Row* expense : view.unknownCategory)
        column->addWidget(unknownTile(CompanyExpenseRecord::fromRow(*expense)));
}

QString CompanyExpensesOverviewSection::text(const char* greek, const char* english) const
{
    return pickText(m_state.language, greek, english);
}

// Builds four selectors whose choices come from the view, plus the reset button and the count
// line. A selector hands over a whole set of filters, not just the one that changed.
QWidget* CompanyExpensesOverviewSection::filterCard(const CompanyOverview& view)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = overviewCard(QStringLiteral("expenseFiltersCard"), this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->addWidget(plainLabel(text("Φίλτρα εξόδων", "Expense filters"), 15, 700, theme.scheme.onSurface, card), 1);
    auto* reset = new QPushButton(buttonText(text("Καθαρισμός", "Reset")), card);
    reset->setObjectName(QStringLiteral("resetFiltersButton"));
    reset->setProperty("outlined", true);
    reset->setCursor(Qt::PointingHandCursor);
    // Reset passes default-built filters, so what it restores is decided by the defaults of
    // CompanyOverviewFilters. The handler keeps a copy of the hook and doesn't need the section's
    // members.
    connect(reset, &QPushButton::clicked, this, [set = m_hooks.setFilters] { set(CompanyOverviewFilters{}); });
    top->addWidget(reset);
    column->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // With four selectors this gives one row from a width of 660 and two rows of two at 659 and
    // below.
    const int perRow = m_state.availableWidth >= 660 ? 4 : 2;
    int index = 0;
    // The helper captures this function's locals by reference and so can only be used while it
    // runs. The handler it connects outlives the function, and therefore takes the combo and the
    // apply function by value.
    const auto addSelector = [&](const char* objectName, const char* greek, const char* english,
                                 const QList<std::pair<QString, QString>>& entries, const QString& shown,
                                 const std::function<void(CompanyOverviewFilters&, const QString&)>& apply) {
        auto* field = new QVBoxLayout;
        field->setSpacing(4);
        QLabel* label = plainLabel(text(greek, english), 12, 400, theme.scheme.onSurfaceVariant, card);
        auto* combo = new QComboBox(card);
        combo->setObjectName(QLatin1String(objectName));
        // The filter value is stored as item data beside the translated caption, so what a choice
        // means doesn't depend on the language.
        for (const auto& [value, caption] : entries)
            combo->addItem(caption, value);
        // findData() gives -1 for a value that is not among the entries, and the max turns that
        // into 0, the entry for all, instead of leaving the box blank.
        combo->setCurrentIndex(std::max(0, combo->findData(shown)));
        combo->setAccessibleName(label->text());
        label->setBuddy(combo);
        field->addWidget(label);
        field->addWidget(combo);
        // The shared index fills the grid row by row: with two per row, the third selector has
        // index 2 and lands in row 1, column 0.
        grid->addLayout(field, index / perRow, index % perRow);
        ++index;
        // The activated signal comes only from a user's choice, so filling the box or setting its
        // index can't call the hook and start a redraw. It also comes when the user picks the
        // entry already shown.
        connect(combo, &QComboBox::activated, this, [this, combo, apply] {
            // Starts from the stored filters, not from view.effective, so the filters this
            // selector doesn't touch go back as they were stored.
            CompanyOverviewFilters filters = m_state.filters;
            apply(filters, combo->currentData().toString());
            m_hooks.setFilters(filters);
        });
    };
    const QString all = QStringLiteral("all");
    QList<std::pair<QString, QString>> years{{all, text("Όλα τα έτη", "All years")}};
    for (const QString& year : view.yearOptions)
        years.emplace_back(year, year);
    // Choosing a year also sets the month back to all. From 2024 with a month chosen, picking 2023
    // shows the whole of 2023 instead of carrying the old month over.
    addSelector("yearFilter", "Έτος", "Year", years, view.effective.year,
                [all](CompanyOverviewFilters& f, const QString& v) {
        f.year = v;
        f.month = all;
    });
    QList<std::pair<QString, QString>> months{{all, text("Όλοι οι μήνες", "All months")}};
    for (const QString& month : view.monthOptions)
        months.emplace_back(month, month);
    addSelector("monthFilter", "Μήνας", "Month", months, view.effective.month,
                [](CompanyOverviewFilters& f, const QString& v) { f.month = v; });
    QList<std::pair<QString, QString>> categories{{all, text("Όλες οι κατηγορίες", "All categories")}};
    // A code without a name is shown as the code itself, so the category can still be chosen.
    for (const QString& code : view.categoryOptions)
        categories.emplace_back(code, view.names.value(code, code));
    addSelector("categoryFilter", "Κατηγορία", "Category", categories, view.effective.category,
                [](CompanyOverviewFilters& f, const QString& v) { f.category = v; });
    const QList<std::pair<QString, QString>> statuses{
        {all, text("Όλες", "All")},
        {QStringLiteral("paid"), text("Εξοφλημένα", "Paid")},
        {QStringLiteral("partial"), text("Μερικώς εξοφλημένα", "Partially paid")},
        {QStringLiteral("unpaid"), text("Ανεξόφλητα", "Unpaid")}};
    // The status entries are fixed, so the stored value is shown directly, while the other three
    // selectors show the value the view gives as effective.
    addSelector("statusFilter", "Κατάσταση εξόφλησης", "Payment status", statuses, m_state.filters.status,
                [](CompanyOverviewFilters& f, const QString& v) { f.status = v; });
    // Equal stretch keeps the selectors in even columns whatever the length of their entries.
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    // The line gets the full data beside the view, since the view alone is what is left after
    // filtering.
    QLabel* count = plainLabel(CompanyExpenseOverview::countLine(view, *m_state.data, m_state.language), 13, 400,
                               theme.scheme.onSurfaceVariant, card);
    count->setObjectName(QStringLiteral("expenseCountLine"));
    column->addWidget(count);
    return card;
}

// Takes its figures from view.totals and sums nothing itself, so a change in how a figure is
// counted belongs in the derivation.
QWidget* CompanyExpensesOverviewSection::totalsCard(const CompanyOverview& view)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = overviewCard(QStringLiteral("financialOverviewCard"), this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(10);
    column->addWidget(
        plainLabel(text("Οικονομική Εικόνα", "Financial overview"), 15, 700, theme.scheme.onSurface, card));
    auto* figures = new QHBoxLayout;
    figures->setSpacing(kOverviewGap);
    figures->addWidget(overviewFigureTile(QStringLiteral("totalExpensesTile"), std::nullopt,
                                          text("Σύνολο εξόδων", "Total expenses"),
                                          BoatFinancesMoney::money(view.totals.total()), theme.scheme.error, card),
                       1);
    figures->addWidget(overviewFigureTile(QStringLiteral("paidTile"), std::nullopt, text("Πληρωμένα", "Paid"),
                                          BoatFinancesMoney::money(view.totals.paid()), theme.scheme.primary, card),
                       1);
    // The colour belongs to the figure, not to its value: an outstanding amount of zero is drawn
    // in the error colour too.
    figures->addWidget(
        overviewFigureTile(QStringLiteral("outstandingTile"), std::nullopt, text("Υπόλοιπο", "Outstanding"),
                           BoatFinancesMoney::money(view.totals.outstanding()), theme.scheme.error, card),
        1);
    column->addLayout(figures);

    column->addWidget(
        plainLabel(text("Έξοδα ανά κατηγορία", "Expenses by category"), 14, 600, theme.scheme.onSurface, card));
    auto* tiles = new QWidget(card);
    tiles->setObjectName(QStringLiteral("groupTiles"));
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kOverviewGap);
    // The column count follows the width given in the state, not the widget's own width, which is
    // not laid out yet at this point. It must be at least 1, as it divides the index below.
    const int perRow = CompanyExpenseOverview::tilesPerRow(m_state.availableWidth);
    int index = 0;
    for (const QString& code : view.groupTiles) {
        grid->addWidget(overviewFigureTile(QStringLiteral("groupTile_") + code, companyExpenseSignFor(code),
                                           view.names.value(code, code),
                                           BoatFinancesMoney::money(view.totals.perGroup.value(code)),
                                           theme.scheme.onSurface, tiles),
                        index / perRow, index % perRow);
        ++index;
    }
    // The vehicle tile takes the cell after the last group: after five groups with three per row,
    // index 5 gives row 1, column 2. It therefore has to come after the loop.
    if (view.vehicleTile) {
        grid->addWidget(overviewFigureTile(QStringLiteral("groupTile_vehicle_expenses"), CompanyExpenseSign::Car,
                                           text("Έξοδα Οχημάτων", "Vehicle expenses"),
                                           BoatFinancesMoney::money(view.totals.vehicleCharged), theme.scheme.onSurface,
                                           tiles),
                        index / perRow, index % perRow);
    }
    // Columns without a tile get their share too, so a single tile keeps the width of one column
    // and doesn't spread over the card.
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c, 1);
    column->addWidget(tiles);
    return card;
}

// Called only when there are vehicle rows, so it has no text for an empty list. Unless the user
// has opened it, the card starts closed.
QWidget* CompanyExpensesOverviewSection::vehicleCard(const CompanyOverview& view)
{
    const AppTheme theme = AppTheme::current();
    // The subtitle gives the number of rows and the charged sum, so both can be read while the
    // card is closed.
    const QString subtitle = QString::number(view.vehicleRows.size()) + QStringLiteral(" · ")
        + BoatFinancesMoney::money(view.totals.vehicleCharged);
    auto* card = new CompanyExpenseGroupCard(QStringLiteral("vehicleExpensesCard"), CompanyExpenseSign::Car,
                                             text("Έξοδα Οχημάτων", "Vehicle expenses"), subtitle,
                                             m_state.openCards.value(kOverviewVehicleKey, false), this);
    connect(card, &CompanyExpenseGroupCard::openChanged, this,
            [set = m_hooks.setCardOpen](bool open) { set(kOverviewVehicleKey, open); });
    // The lines are built at once, whether the card is open or not, and have no tap action, as the
    // note below sends the user to the vehicle.
    for (const CompanyOverviewVehicleCost* cost : view.vehicleRows) {
        auto* line = new QWidget(card);
        line->setObjectName(QStringLiteral("vehicleCostRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(4, 2, 4, 2);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        QLabel* title = plainLabel(cost->title, 14, 500, theme.scheme.onSurface, line);
        title->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(plainLabel(storedDateText(cost->date), 12, 400, theme.scheme.onSurfaceVariant, line));
        // The texts take all the spare width and the amount keeps its own, so a long title wraps
        // and doesn't push the amount out.
        layout->addLayout(texts, 1);
        layout->addWidget(plainLabel(BoatFinancesMoney::money(cost->amount), 14, 600, theme.scheme.onSurface, line));
        card->content()->addWidget(line);
    }
    QLabel* note = plainLabel(text("Οι καταχωρίσεις επεξεργάζονται από το αντίστοιχο όχημα.",
                                   "Edit these entries from the corresponding vehicle."),
                              12, 400, theme.scheme.onSurfaceVariant, card);
    note->setWordWrap(true);
    card->content()->addWidget(note);
    return card;
}

// Builds the card with its heading at once but leaves the expense tiles to fillWhenOpen(), so a
// closed group costs little more than the copied records.
QWidget* CompanyExpensesOverviewSection::groupCard(const CompanyOverview& view, const QString& code)
{
    const AppTheme theme = AppTheme::current();
    const std::vector<const Row*> expenses = view.expensesOf(code);
    // Only a count of 1 takes the singular; an empty group reads "0 expenses".
    const QString subtitle = QString::number(expenses.size()) + QLatin1Char(' ')
        + (expenses.size() == 1 ? text("έξοδο", "expense") : text("έξοδα", "expenses"));
    // The user's own choice comes first. Without one, the card opens only if the category filter
    // is set to this group, so a group the user closed stays closed even when it is filtered for.
    const bool open = m_state.openCards.value(code, view.effective.category == code);
    auto* card = new CompanyExpenseGroupCard(QStringLiteral("groupCard_") + code, companyExpenseSignFor(code),
                                             view.names.value(code, code), subtitle, open, this);
    connect(card, &CompanyExpenseGroupCard::openChanged, this,
            [set = m_hooks.setCardOpen, code](bool isOpen) { set(code, isOpen); });
    // This text goes straight into the content and doesn't wait for the card to open.
    if (expenses.empty()) {
        QLabel* none = plainLabel(text("Δεν υπάρχουν έξοδα", "No expenses"), 13, 400, theme.scheme.onSurfaceVariant,
                                  card);
        none->setObjectName(QStringLiteral("noExpensesText"));
        card->content()->addWidget(none);
    }
    // The tiles' content is copied now: the screen may swap its data before the card opens.
    auto tiles = std::make_shared<std::vector<std::pair<CompanyExpenseRecord, qint64>>>();
    tiles->reserve(expenses.size());
    for (const Row* expense : expenses)
        tiles->emplace_back(CompanyExpenseRecord::fromRow(*expense),
                            CompanyExpenseOverview::paidOf(*m_state.data, *expense));
    // A group of thousands of expenses would make thousands of tiles at once.
    card->fillWhenOpen(
        [card, tiles, list = m_state.list, language = m_state.language, actions = m_hooks.tiles](QVBoxLayout* content) {
        content->addWidget(new ViewportColumn(
            list, int(tiles->size()),
            [tiles, language, actions](int index, QWidget* parent) {
            // The names refer into the shared vector, which the captured pointer keeps alive. The
            // index must be below the count given to the ViewportColumn, as it isn't checked here.
            const auto& [expense, paid] = (*tiles)[size_t(index)];
            return new CompanyExpenseTile(expense, paid, language, actions, parent);
            },
            content->spacing(), nullptr, std::nullopt, card));
    });
    return card;
}

// Shows the title and a warning but no amount, and stands directly in the section's column.
QWidget* CompanyExpensesOverviewSection::unknownTile(const CompanyExpenseRecord& expense)
{
    const AppTheme theme = AppTheme::current();
    QFrame* tile = overviewCard(QStringLiteral("unknownCategoryTile_") + expense.uuid, this);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(tile);
    icon->setPixmap(companyExpenseSignPixmap(CompanyExpenseSign::Warning, 22, theme.scheme.error, devicePixelRatioF()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(expense.title, 14, 600, theme.scheme.onSurface, tile);
    title->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(
        plainLabel(text("Άγνωστη κατηγορία", "Unknown category"), 12, 400, theme.scheme.onSurfaceVariant, tile));
    row->addLayout(texts, 1);
    // The tap is connected only if there is something to call and a uuid to open; calling an empty
    // std::function would throw. The record is copied because the reference is to a temporary that
    // ends with the constructor's call.
    if (m_hooks.tiles.open && !expense.uuid.isEmpty())
        companyTileOnTap(tile, [open = m_hooks.tiles.open, expense] { open(expense); });
    return tile;
}

} // namespace pelorin
