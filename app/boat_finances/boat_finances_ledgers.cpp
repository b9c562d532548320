/*
 * Builds the charter and expense sections of the page as widget trees from figures that are
 * already computed. Each section is a box with a report button, a heading with the number of
 * lines, and one card per line; an empty list can show a notice with an add button instead. The
 * cards take amounts and errors from their line and only descriptive texts from the row, so they
 * agree with the totals. Actions go through the screen in the context, and choosing another
 * receipt filter makes the screen rebuild these widgets.
 */
#include "app/boat_finances/boat_finances_ledgers.h"

#include "app/boat_finances/boat_expense_entry.h"
#include "app/boat_finances/boat_finances_charter_actions.h"
#include "app/boat_finances/boat_finances_expense_actions.h"
#include "app/boat_finances/boat_finances_figures.h"
#include "app/boat_finances/boat_finances_overview.h"
#include "app/boat_finances/boat_finances_report_actions.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/boat_finances/charter_card_buttons.h"
#include "app/boats/boat_access.h"
#include "app/charters/charter_summary.h"
#include "app/core/date_text.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/boat_expense_choices.h"
#include "app/finance/boat_finances_pieces.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The object name is also the style selector. Without it the border and background would reach the
// labels inside, since QLabel is itself a QFrame. Colours are read once here, so a card keeps them
// until it is built again.
QFrame* ledgerCard(const QString& objectName, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(objectName, theme.scheme.surfaceContainerLow.name(), theme.scheme.outlineVariant.name()));
    return card;
}

// Stacks the text lines, the optional buttons and the optional error row. The line's row pointer
// must be set and its data still loaded.
QWidget* charterCard(const FinancePageContext& context, const CharterLine& line, QWidget* parent)
{
    const QString& lang = context.language;
    const AppTheme theme = AppTheme::current();
    const Row& row = *line.row;
    const CharterSummary charter = CharterSummary::fromRow(row);
    QFrame* card = ledgerCard(QStringLiteral("charterCard"), parent);
    // All charter cards share one object name, so the uuid property is what tells them apart.
    card->setProperty("uuid", charter.uuid);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    // The name and details sit in a widget of their own, which is not added to the card's column
    // here: it is handed to charterCardLines, and the widget that returns takes the place in the
    // column.
    auto* lines = new QWidget(card);
    lines->setObjectName(QStringLiteral("charterLines"));
    auto* lineColumn = new QVBoxLayout(lines);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->setSpacing(4);
    QLabel* name = plainLabel(charter.customerName, 15, 700, theme.scheme.onSurface, lines);
    name->setObjectName(QStringLiteral("charterCustomer"));
    lineColumn->addWidget(name);
    QString details = charter.startDate + QStringLiteral(" — ") + charter.endDate;
    // Without money the text ends after the two dates, and no zero stands in for the missing
    // amounts. With it, gross, net, owner net and customer balance follow, separated by dots.
    if (line.money) {
        const CharterCheck::Money& m = *line.money;
        details += QStringLiteral(" · ") + Money::wideText(m.gross) + QStringLiteral(" · ")
            + pickText(lang, "Αποτέλεσμα", "Net") + QLatin1Char(' ') + Money::wideText(m.net()) + QStringLiteral(" · ")
            + pickText(lang, "Καθαρό ιδιοκτήτη", "Owner net") + QLatin1Char(' ') + Money::wideText(m.ownerNet())
            + QStringLiteral(" · ") + pickText(lang, "Υπόλοιπο πελάτη", "Customer balance") + QLatin1Char(' ')
            + Money::wideText(m.customerBalance());
    }
    QLabel* detailLine = plainLabel(details, 12, 400, theme.scheme.onSurfaceVariant, lines);
    detailLine->setObjectName(QStringLiteral("charterDetails"));
    lineColumn->addWidget(detailLine);
    column->addWidget(charterCardLines(context, row, lines, card));
    // The result can be null, and then the card has no button row.
    if (QWidget* buttons = charterCardButtons(context, row, card))
        column->addWidget(buttons);
    // The error is set where the figures drop a charter's money, so this row explains why the
    // amounts above are absent. The English text decides whether it appears, and the language
    // picks which one is shown.
    if (!line.error.isEmpty()) {
        auto* errorRow = new QHBoxLayout;
        auto* icon = new QLabel(card);
        // Drawn for the screen's pixel ratio so the sign stays sharp on high-density displays.
        icon->setPixmap(financeSignPixmap(FinanceSign::Error, 16, theme.scheme.error, card->devicePixelRatioF()));
        errorRow->addWidget(icon, 0, Qt::AlignTop);
        QLabel* error = plainLabel(lang == QLatin1String("el") ? line.greekError : line.error, 12, 600,
                                   theme.scheme.error, card);
        error->setObjectName(QStringLiteral("charterCardError"));
        errorRow->addWidget(error, 1);
        column->addLayout(errorRow);
    }
    return card;
}

// Puts the texts on the left, where they take the spare width, then the amount, then the actions.
QWidget* expenseCard(const FinancePageContext& context, const ExpenseLine& line, QWidget* parent)
{
    const QString& lang = context.language;
    const AppTheme theme = AppTheme::current();
    const Row& row = *line.row;
    const BoatExpenseEntry expense = BoatExpenseEntry::fromRow(row);
    QFrame* card = ledgerCard(QStringLiteral("expenseCard"), parent);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(plainLabel(expense.title, 15, 700, theme.scheme.onSurface, card));
    const QString& type = expense.receiptType;
    // Any type other than invoice or receipt, an empty one included, reads as unspecified.
    const QString typeText = type == QLatin1String("invoice") ? pickText(lang, "Τιμολόγιο", "Invoice")
        : type == QLatin1String("receipt")                    ? pickText(lang, "Απόδειξη", "Receipt")
                                                              : pickText(lang, "Χωρίς τύπο", "Unspecified");
    texts->addWidget(plainLabel(storedDateText(expense.expenseDate) + QStringLiteral(" · ") + typeText
                                    + QStringLiteral(" · ") + BoatExpenseChoices::categoryLabel(expense.category, lang),
                                12, 400, theme.scheme.onSurfaceVariant, card));
    if (!line.error.isEmpty())
        texts->addWidget(
            plainLabel(lang == QLatin1String("el") ? line.greekError : line.error, 12, 600, theme.scheme.error, card));
    layout->addLayout(texts, 1);
    // An amount that could not be counted shows nothing here; its error is already among the
    // texts.
    if (line.amount) {
        QLabel* amount = plainLabel(Money::wideText(*line.amount), 15, 700, theme.scheme.onSurface, card);
        // Kept on one line, so that in a narrow card the text column wraps and not the figure.
        amount->setWordWrap(false);
        amount->setObjectName(QStringLiteral("expenseAmount"));
        layout->addWidget(amount);
    }
    // Called last because the delete icon is appended to the layout and must come after the
    // amount.
    addExpenseCardActions(context.screen, lang, row, card, layout);
    return card;
}

} // namespace

QWidget* buildChartersContent(const FinancePageContext& context, QWidget* parent)
{
    const QString& lang = context.language;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("chartersContent"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildCharterFigures(context, box));
    column->addWidget(financeReportButton(context, QStringLiteral("charters"), box));
    const std::vector<CharterLine>& charters = context.figures.yearCharters;
    column->addWidget(ledgerHeading(QStringLiteral("chartersHeading"), FinanceSign::Sailing,
                                    pickText(lang, "Ναυλώσεις", "Charters"), int(charters.size()), box));
    // Without the right to create, an empty year shows just the heading with its count of 0, as
    // the notice exists to offer the add button.
    if (charters.empty() && BoatAccess::allows(context.screen, CrewPermission::FinancesCreate)) {
        QWidget* empty = emptyLedger(QStringLiteral("emptyCharters"), FinanceSign::Sailing,
                                     pickText(lang, "Δεν υπάρχουν ναυλώσεις για το ", "No charters for ")
                                         + QString::number(context.selection.year),
                                     pickText(lang,
                                              "Πρόσθεσε την πρώτη ναύλωση για να παρακολουθείς πληρωμές και έσοδα.",
                                              "Add your first charter to track payments and income."),
                                     box);
        // Created as a child of the notice, so it is deleted along with it when the page is
        // rebuilt.
        QPushButton* add = newCharterButton(context.screen, lang, QStringLiteral("emptyChartersAdd"), empty);
        empty->layout()->addWidget(add);
        empty->layout()->setAlignment(add, Qt::AlignHCenter);
        column->addWidget(empty);
    }
    // Cards follow the order of the computed lines; nothing is sorted here.
    for (const CharterLine& line : charters)
        column->addWidget(charterCard(context, line, box));
    column->addSpacing(8);
    return box;
}

// Unlike the charters section, this one has a filter, and the lines it receives have already
// passed through it.
QWidget* buildExpensesContent(const FinancePageContext& context, QWidget* parent)
{
    const QString& lang = context.language;
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("expensesContent"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(financeReportButton(context, QStringLiteral("expenses"), box));
    column->addWidget(plainLabel(pickText(lang, "Φίλτρο παραστατικών", "Document filter"), 13, 600,
                                 theme.scheme.onSurfaceVariant, box));
    auto* filter = new QComboBox(box);
    filter->setObjectName(QStringLiteral("receiptFilter"));
    filter->addItem(pickText(lang, "Όλα", "All"), QStringLiteral("all"));
    filter->addItem(pickText(lang, "Τιμολόγια", "Invoices"), QStringLiteral("invoice"));
    filter->addItem(pickText(lang, "Αποδείξεις", "Receipts"), QStringLiteral("receipt"));
    // findData returns -1 for a value that is not in the list, and the lower bound of 0 then
    // selects "All".
    filter->setCurrentIndex(std::max(0, filter->findData(context.selection.receiptFilter)));
    BoatFinancesScreen* screen = context.screen;
    // activated fires only when the user picks an entry, so setting the index above does not start
    // a rebuild. With the screen as context, the connection ends when the screen is destroyed.
    QObject::connect(filter, &QComboBox::activated, screen, [screen, filter](int index) {
        // Read now and captured by value, because the drop-down may be gone by the time the timer
        // runs.
        const QString value = filter->itemData(index).toString();
        // After the signal: the rebuild deletes this drop-down.
        QTimer::singleShot(0, screen, [screen, value] { screen->setReceiptFilter(value); });
    });
    column->addWidget(filter);
    const std::vector<ExpenseLine>& expenses = context.figures.yearExpenses;
    column->addWidget(ledgerHeading(QStringLiteral("expensesHeading"), FinanceSign::Receipt,
                                    pickText(lang, "Έξοδα σκάφους", "Boat expenses"), int(expenses.size()), box));
    // The list is already filtered, so it can be empty although the year has expenses of another
    // receipt type.
    if (expenses.empty()) {
        // The button is made first, since a null result is how a missing right to create shows; in
        // that case the notice is left out too.
        if (QPushButton* add = newExpenseButton(context.screen, lang, QStringLiteral("emptyExpensesAddButton"), box)) {
            QWidget* empty = emptyLedger(
                QStringLiteral("emptyExpenses"), FinanceSign::Receipt,
                pickText(lang, "Δεν υπάρχουν έξοδα για το ", "No expenses for ")
                    + QString::number(context.selection.year),
                pickText(lang, "Καταχώρισε ασφάλιση, καρνάγιο, σωστικά ή άλλα έξοδα του σκάφους.",
                         "Record insurance, boatyard, safety equipment or other boat expenses."),
                box);
            // Adding it to the notice's layout moves the button from the box, its first parent, to
            // the notice.
            empty->layout()->addWidget(add);
            empty->layout()->setAlignment(add, Qt::AlignHCenter);
            column->addWidget(empty);
        }
    }
    for (const ExpenseLine& line : expenses)
        column->addWidget(expenseCard(context, line, box));
    return box;
}

} // namespace pelorin
