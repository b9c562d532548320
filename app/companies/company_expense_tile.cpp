/*
 * Builds the card of one expense entirely in its constructor: a receipt sign at the left, a column
 * of texts and sums with an optional assign button in the middle, and a delete button at the
 * right. The tile changes no data itself; a tap or click calls the matching callback with a copy
 * of the expense taken at construction. It keeps no fields and has no way to refresh, so a changed
 * expense, paid sum, language or busy state needs a new tile.
 */
#include "app/companies/company_expense_tile.h"

#include "app/companies/company_expense_category_info.h"
#include "app/companies/company_expense_icons.h"
#include "app/companies/company_tile_tap.h"
#include "app/core/date_text.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_money.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

// paid has to be in cents like amountCents, because the balance is their difference. remove has to
// be set, since its button is always made, while open and assign may be empty.
CompanyExpenseTile::CompanyExpenseTile(const CompanyExpenseRecord& expense, qint64 paid, const QString& language,
                                       const CompanyExpenseTileActions& actions, QWidget* parent)
    : QFrame(parent)
{
    // Carries the uuid, so the tile of a given expense can be found by its object name.
    setObjectName(QStringLiteral("expenseTile_") + expense.uuid);
    setProperty("card", true);
    // An expense without a uuid can't be opened, so its tile doesn't react to taps at all. The
    // callback is copied into the lambda because actions is a reference that may not outlive this
    // constructor.
    if (actions.open && !expense.uuid.isEmpty())
        companyTileOnTap(this, [open = actions.open, expense] { open(expense); });
    const AppTheme theme = AppTheme::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 6, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        companyExpenseSignPixmap(CompanyExpenseSign::Receipt, 22, theme.scheme.primary, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    QLabel* title = plainLabel(expense.title, 15, 600, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("expenseTitle"));
    // A long title adds lines instead of widening the tile.
    title->setWordWrap(true);
    column->addWidget(title);
    QString dateLine = storedDateText(expense.expenseDate);
    // The subcategory is looked up together with its category; a missing category code is passed
    // as an empty one.
    if (expense.subcategoryCode)
        dateLine += QStringLiteral(" · ")
            + CompanyExpenseCategoryInfo::subcategoryLabel(expense.categoryCode.value_or(QString()),
                                                           *expense.subcategoryCode, language);
    QLabel* date = plainLabel(dateLine, 13, 400, theme.scheme.onSurfaceVariant, this);
    date->setObjectName(QStringLiteral("expenseDateLine"));
    date->setWordWrap(true);
    column->addWidget(date);
    const qint64 amount = expense.amountCents;
    auto* money = new QHBoxLayout;
    money->setSpacing(16);
    QLabel* charge = plainLabel(pickText(language, "Χρέωση", "Charge") + QStringLiteral(": ")
                                    + BoatFinancesMoney::money(amount),
                                13, 600, theme.scheme.onSurface, this);
    charge->setObjectName(QStringLiteral("expenseCharge"));
    money->addWidget(charge);
    // Widened to 128 bits before subtracting, so extreme amounts can't overflow qint64. A charge
    // of 12000 with 5000 paid leaves 7000 cents; paying more than the charge gives a negative
    // balance.
    QLabel* balance = plainLabel(pickText(language, "Υπόλοιπο", "Balance") + QStringLiteral(": ")
                                     + BoatFinancesMoney::money(__int128(amount) - paid),
                                 13, 600, theme.scheme.error, this);
    balance->setObjectName(QStringLiteral("expenseBalance"));
    money->addWidget(balance);
    money->addStretch(1);
    column->addLayout(money);
    QLabel* paidLine = plainLabel(pickText(language, "Πληρωμένα", "Paid") + QStringLiteral(": ")
                                      + BoatFinancesMoney::money(paid),
                                  13, 400, theme.scheme.onSurfaceVariant, this);
    paidLine->setObjectName(QStringLiteral("expensePaid"));
    column->addWidget(paidLine);
    if (actions.assign) {
        auto* assign = new QPushButton(companyExpenseSignIcon(CompanyExpenseSign::Assign, 18, theme.scheme.primary),
                                       buttonText(pickText(language, "Αντιστοίχιση σε εταιρεία", "Assign to company")),
                                       this);
        assign->setObjectName(QStringLiteral("assignExpenseButton"));
        assign->setProperty("outlined", true);
        assign->setCursor(Qt::PointingHandCursor);
        // The tile is the connection's context, so the lambda goes with it; the expense is
        // captured by value because the parameter is a reference.
        connect(assign, &QPushButton::clicked, this, [assignTo = actions.assign, expense] { assignTo(expense); });
        auto* assignRow = new QHBoxLayout;
        assignRow->addWidget(assign);
        assignRow->addStretch(1);
        column->addSpacing(4);
        column->addLayout(assignRow);
    }
    // The stretch gives the column all spare width, which keeps the delete button at the right
    // edge.
    row->addLayout(column, 1);

    auto* remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("deleteExpenseButton"));
    remove->setIcon(companyExpenseSignIcon(CompanyExpenseSign::Delete, 22, theme.scheme.error));
    remove->setIconSize(QSize(22, 22));
    remove->setToolTip(pickText(language, "Διαγραφή εξόδου", "Delete expense"));
    // The button shows an icon without text, so a screen reader needs the name given here.
    remove->setAccessibleName(remove->toolTip());
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    // Fixed at construction: the button stays disabled until the page builds a new tile with busy
    // cleared.
    remove->setEnabled(!actions.busy);
    connect(remove, &QToolButton::clicked, this, [drop = actions.remove, expense] { drop(expense); });
    row->addWidget(remove, 0, Qt::AlignTop);
}

} // namespace pelorin
