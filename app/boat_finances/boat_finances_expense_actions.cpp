// BoatFinancesScreen: the boat expense editor and the deletion of an expense, with the page's
// buttons that reach them.

#include "app/boat_finances/boat_finances_expense_actions.h"
#include "app/core/money.h"
#include "app/ui/button_text.h"

#include "app/boat_finances/boat_expense_dialog.h"
#include "app/boat_finances/boat_expense_entry.h"
#include "app/boat_finances/boat_expense_service.h"
#include "app/boat_finances/boat_finances_screen.h"
#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_icons.h"
#include "app/finance/finance_support.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace pelorin {

namespace {

// A click anywhere on an expense card that no child took opens the expense.
class ExpenseCardTap : public QObject {
public:
    // The card is both the watched widget and the parent, so the filter and the function it holds
    // go when the card goes.
    ExpenseCardTap(QFrame* card, std::function<void()> open) : QObject(card), m_open(std::move(open)) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* card = static_cast<QWidget*>(watched);
            // A widget pressed by the mouse also gets the release when the pointer has left it.
            // The rectangle test lets the user drag off the card to cancel: on a card 300 wide, a
            // release at x = 320 opens nothing.
            if (mouse->button() == Qt::LeftButton && card->rect().contains(mouse->position().toPoint())) {
                m_open();
                // True ends the handling of this release; without it the card and its parents
                // could act on the same click.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_open;
};

// The amount as the confirmation names it; a stored value the page cannot count as it is.
QString expenseDeleteAmount(const BoatExpenseEntry& expense)
{
    return expense.amountCents ? Money::wideText(*expense.amountCents) : expense.amountText;
}

} // namespace

// Gives null to a member without ExpensesCreate, so callers must test the result before adding it
// to a layout. The click reaches editExpense without a row, which is what makes it a new expense.
QPushButton* newExpenseButton(BoatFinancesScreen* screen, const QString& language, const QString& objectName,
                              QWidget* parent)
{
    if (!BoatAccess::allows(screen, CrewPermission::ExpensesCreate))
        return nullptr;
    const AppTheme theme = AppTheme::current();
    auto* button = new QPushButton(
        financeSignIcon(FinanceSign::Card, 20, theme.scheme.onPrimary),
        buttonText(QStringLiteral(" ") + pickText(language, "Νέο έξοδο σκάφους", "New boat expense")), parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: 12px; font-weight: 600; }")
            .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name()));
    // Tied to the screen as well as the button, so the connection ends when either of them is
    // destroyed.
    QObject::connect(button, &QPushButton::clicked, screen, [screen] { screen->editExpense(); });
    return button;
}

// Makes the whole card a way into the editor and adds the delete button where allowed. The row is
// copied into both handlers, so the caller's row may go once this returns.
void addExpenseCardActions(BoatFinancesScreen* screen, const QString& language, const Row& row, QFrame* card,
                           QHBoxLayout* layout)
{
    card->setCursor(Qt::PointingHandCursor);
    // Installed whatever the member may do: editExpense works out the permission and passes it to
    // the dialog.
    card->installEventFilter(new ExpenseCardTap(card, [screen, row] { screen->editExpense(row); }));
    // Must stay after the filter is installed, or members without ExpensesDelete could not open an
    // expense by its card.
    if (!BoatAccess::allows(screen, CrewPermission::ExpensesDelete))
        return;
    auto* remove = new QToolButton(card);
    remove->setObjectName(QStringLiteral("deleteExpenseButton"));
    remove->setIcon(fleetIcon(FleetIcon::Delete, 22, AppTheme::current().scheme.error));
    remove->setToolTip(pickText(language, "Διαγραφή", "Delete"));
    remove->setAutoRaise(true);
    // The button takes its own clicks, so pressing it asks about deletion without also opening the
    // expense through the card's filter.
    QObject::connect(remove, &QToolButton::clicked, screen, [screen, row] { screen->confirmDeleteOtherExpense(row); });
    layout->addWidget(remove);
}

// Opens the dialog for a stored expense, or for a new one when row is empty, and then saves what
// it returns. The save reaches the database through the screen, so unlike the dialog's result
// alone, it also needs the page to be there.
QCoro::Task<> BoatFinancesExpenses::editExpense(std::optional<Row> row)
{
    BoatFinancesScreen* const screen = m_screen;
    ScreenGuard guard(screen);
    // An existing expense asks for the update permission and a new one for create. The dialog
    // opens either way and is told the answer.
    const bool canEdit = BoatAccess::allows(screen,
                                            row ? CrewPermission::ExpensesUpdate : CrewPermission::ExpensesCreate);
    if (!screen->selection().boatId)
        co_return;
    // Copied before the dialog opens, so the expense is saved to the boat that was selected then,
    // even if the selection changes meanwhile.
    const qint64 boatId = *screen->selection().boatId;
    // Stays at its defaults if the selected boat is not in the page's list. A boat without a uuid
    // gets an empty one.
    BoatExpenseBoat boat;
    for (const Boat& candidate : screen->data().boats) {
        if (candidate.id() == boatId)
            boat = BoatExpenseBoat{candidate.name(), candidate.uuid().value_or(QString())};
    }
    QCoro::Task<std::optional<BoatExpenseDialog::Saved>> editing = BoatExpenseDialog::open(
        screen, BoatExpenseForm::start(row, Clock::instance().now().date()), canEdit, BoatAccess::shared(screen),
        screen->language());
    const std::optional<BoatExpenseDialog::Saved> saved = co_await std::move(editing);
    // An empty result means the dialog gave nothing to save.
    if (!saved || !guard.ok())
        co_return;
    try {
        QCoro::Task<std::optional<QString>> saving = BoatExpenseService::save(
            AccountDatabaseContext::of(screen), saved->form.toRow(boatId, FinanceSupport::newUuid()), saved->receipt,
            boat, screen->language());
        // Two kinds of failure come back differently. A returned text means the expense was stored
        // but its receipt was not uploaded; an exception goes to the catch below and is shown as
        // the error itself.
        const std::optional<QString> receiptFailure = co_await std::move(saving);
        if (!guard.ok())
            co_return;
        if (receiptFailure)
            TransientBar::show(screen,
                               pickText(screen->language(), "Το έξοδο αποθηκεύτηκε, αλλά το παραστατικό δεν ανέβηκε: ",
                                        "Expense saved, but the receipt was not uploaded: ")
                                   + *receiptFailure);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(screen, errorText(error, screen->language()));
    }
}

// Checks that the expense can be identified, asks the user, then deletes by uuid and boat id. The
// outcome is always told while the page is there: deleted, deleted with the receipt file left
// behind, or failed.
QCoro::Task<> BoatFinancesExpenses::confirmDeleteOtherExpense(Row row)
{
    BoatFinancesScreen* const screen = m_screen;
    ScreenGuard guard(screen);
    const BoatExpenseEntry expense = BoatExpenseEntry::fromRow(row);
    // The deletion needs a uuid and a positive boat id, so a missing id, 0 or a negative one is
    // refused before the question is asked.
    if (expense.uuid.isEmpty() || !expense.boatId || *expense.boatId <= 0) {
        TransientBar::show(screen,
                           pickText(screen->language(), "Δεν είναι δυνατή η αναγνώριση του εξόδου.",
                                    "Unable to identify the expense."));
        co_return;
    }
    const QString title = QLatin1Char('"') + expense.title + QLatin1Char('"');
    const QString amount = expenseDeleteAmount(expense);
    // Title and amount go into one arg call, which fills both places in a single pass. With two
    // chained calls, a title containing "%2" would have the amount put inside it.
    QCoro::Task<bool> asking = Dialogs::confirm(
        screen, pickText(screen->language(), "Διαγραφή εξόδου;", "Delete expense?"),
        screen->language() == QLatin1String("el")
            ? QStringLiteral("Θέλεις να διαγράψεις το έξοδο %1 αξίας %2;").arg(title, amount)
            : QStringLiteral("Delete the expense %1 for %2?").arg(title, amount),
        pickText(screen->language(), "Διαγραφή", "Delete"), pickText(screen->language(), "Ακύρωση", "Cancel"),
        ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    // Cancelling and a closed page end alike: nothing is deleted and nothing is said.
    if (!confirmed || !guard.ok())
        co_return;
    try {
        QCoro::Task<std::optional<QString>> deleting = BoatExpenseService::deleteExpense(
            AccountDatabaseContext::of(screen), expense.uuid, *expense.boatId, screen->language());
        // A returned text concerns only the receipt file in Google Drive. The expense itself is
        // deleted by then, so the text is added to the success message instead of replacing it.
        const std::optional<QString> driveFailure = co_await std::move(deleting);
        if (!guard.ok())
            co_return;
        // The added part begins with a space, so the two read as sentences: "Expense deleted. The
        // receipt file stays in Google Drive: " and then the reason.
        QString message = pickText(screen->language(), "Το έξοδο διαγράφηκε.", "Expense deleted.");
        if (driveFailure)
            message += pickText(screen->language(), " Το αρχείο του παραστατικού έμεινε στο Google Drive: ",
                                " The receipt file stays in Google Drive: ")
                + *driveFailure;
        TransientBar::show(screen, message);
    } catch (const std::exception& error) {
        // Reached when the deletion throws, so the message says it failed and gives the reason in
        // the page's language.
        if (guard.ok())
            TransientBar::show(screen,
                               pickText(screen->language(), "Αποτυχία διαγραφής: ", "Delete failed: ")
                                   + errorText(error, screen->language()));
    }
}

} // namespace pelorin
