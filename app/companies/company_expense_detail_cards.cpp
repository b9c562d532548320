/*
 * Builds the visual pieces of an expense's detail view: a card with its charge, paid sum and
 * balance, and a card for each payment. Both are filled once while being built and have no way to
 * update, so changed data calls for new widgets. Amounts arrive in cents and become text through
 * Money. A payment card changes nothing itself; its menu emits signals, and whoever created the
 * card carries out the edit, history or cancellation.
 */
#include "app/companies/company_expense_detail_cards.h"

#include "app/companies/company_money.h"
#include "app/companies/company_payment_icons.h"
#include "app/companies/company_payment_rules.h"
#include "app/core/date_text.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_pieces.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"
#include "app/ui/shrinking_label.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Lower bound handed to the shrinking amount labels, which start at 24.
constexpr int kDetailCardsSmallestFont = 11;

// Makes one captioned amount. The name becomes the object name of the amount label rather than of
// the returned widget, so a lookup by "paidAmount" yields the figure itself.
QWidget* detailCardFigure(const char* name, const QString& caption, qint64 cents, const QColor& colour, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* figure = new QWidget(parent);
    auto* column = new QVBoxLayout(figure);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(plainLabel(caption, 12, 500, theme.scheme.onSurfaceVariant, figure));
    auto* amount = new ShrinkingLabel(Money::fromCents(cents).text(), 24, kDetailCardsSmallestFont, figure);
    amount->setObjectName(QLatin1String(name));
    styleLabel(amount, 24, 700, colour);
    column->addWidget(amount);
    return figure;
}

} // namespace

QFrame* companyExpenseFigures(qint64 charge, qint64 paid, const QString& language, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("expenseFigures"));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // Charge and paid get the same stretch of 1, so they share the width evenly however long
    // either amount is.
    row->addWidget(
        detailCardFigure("chargeAmount", pickText(language, "Χρέωση", "Charge"), charge, theme.scheme.onSurface, card),
        1);
    row->addWidget(
        detailCardFigure("paidAmount", pickText(language, "Πληρωμένα", "Paid"), paid, theme.scheme.primary, card), 1);
    column->addLayout(row);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.divider.color.name()));
    column->addWidget(divider);
    qint64 balance = 0;
    // The built-in reports whether the 64-bit subtraction overflowed; in that case the stored
    // result is a wrapped number, so the smallest value is shown instead. This is the same rule as
    // CompanyExpenseDetail::balance(), and the two should change together.
    if (__builtin_sub_overflow(charge, paid, &balance))
        balance = std::numeric_limits<qint64>::min();
    // The colour follows equality, not the sign. Charge 12500 and paid 12500 give a green 0; paid
    // 10000 leaves 2500 in the error colour, and so does an overpayment of 15000 with its balance
    // of -2500.
    column->addWidget(detailCardFigure("balanceAmount", pickText(language, "Υπόλοιπο", "Balance"), balance,
                                       charge == paid ? financeGreen(theme) : theme.scheme.error, card));
    return card;
}

// The payment is read here and not kept, and the signals carry no uuid, so the receiver must bind
// each card to its payment when connecting. Whether the payment is cancelled decides the sign, the
// colours, the strike-through and which menu entries exist.
CompanyPaymentCard::CompanyPaymentCard(const CompanyExpensePayment& payment, const QString& language, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("paymentCard_") + payment.uuid);
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    const bool cancelled = payment.cancelled();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 6, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setObjectName(cancelled ? QStringLiteral("paymentCancelledSign") : QStringLiteral("paymentActiveSign"));
    // Passing the device pixel ratio lets the 24-pixel sign be drawn at the screen's real
    // resolution instead of being scaled up.
    icon->setPixmap(companyPaymentSignPixmap(cancelled ? CompanyPaymentSign::Cancelled : CompanyPaymentSign::Paid, 24,
                                             cancelled ? theme.scheme.onSurfaceVariant : theme.scheme.primary,
                                             devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    QLabel* amount = plainLabel(Money::fromCents(payment.amountCents).text(), 16, 700,
                                cancelled ? theme.scheme.onSurfaceVariant : theme.scheme.onSurface, this);
    amount->setObjectName(QStringLiteral("paymentAmount"));
    if (cancelled) {
        // Starts from the label's own font so that the size and weight set above survive; only the
        // strike-out is added.
        QFont font = amount->font();
        font.setStrikeOut(true);
        amount->setFont(font);
    }
    column->addWidget(amount);
    // The text grows line by line, skipping empty parts: date and method on the first line, then
    // notes, the cancelled mark and the reason. An uncancelled cash payment with a note therefore
    // takes two lines.
    QString details = storedDateText(payment.paymentDate);
    const QString method = CompanyPaymentRules::methodLabel(payment.paymentMethod, language);
    if (!method.isEmpty())
        details += QStringLiteral(" · ") + method;
    const QString& notes = payment.notes;
    if (!notes.isEmpty())
        details += QLatin1Char('\n') + notes;
    if (cancelled)
        details += QLatin1Char('\n') + pickText(language, "Ακυρωμένη", "Cancelled");
    const QString& reason = payment.cancellationReason;
    // Depends on the reason alone, not on the cancelled flag.
    if (!reason.isEmpty())
        details += QLatin1Char('\n') + pickText(language, "Αιτία", "Reason") + QStringLiteral(": ") + reason;
    // Trimming drops the line break that would lead the text when both date and method are empty.
    QLabel* detailsLabel = plainLabel(details.trimmed(), 13, 400, theme.scheme.onSurfaceVariant, this);
    detailsLabel->setObjectName(QStringLiteral("paymentDetails"));
    // Notes and reason are free text; plain format keeps anything that looks like markup in them
    // from being rendered as such.
    detailsLabel->setTextFormat(Qt::PlainText);
    detailsLabel->setWordWrap(true);
    column->addWidget(detailsLabel);
    row->addLayout(column, 1);

    auto* actions = new QToolButton(this);
    actions->setObjectName(QStringLiteral("paymentActionsButton"));
    actions->setIcon(companyPaymentSignIcon(CompanyPaymentSign::More, 22, theme.scheme.onSurfaceVariant));
    actions->setIconSize(QSize(22, 22));
    actions->setAutoRaise(true);
    actions->setCursor(Qt::PointingHandCursor);
    actions->setPopupMode(QToolButton::InstantPopup);
    actions->setToolTip(pickText(language, "Ενέργειες πληρωμής", "Payment actions"));
    // The button has an icon and no text, so screen readers need the name from here.
    actions->setAccessibleName(actions->toolTip());
    actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // The button is made the menu's parent because setMenu() does not take ownership; this way the
    // menu is deleted with the card.
    auto* menu = new QMenu(actions);
    menu->setObjectName(QStringLiteral("paymentActionsMenu"));
    // A cancelled payment can be neither edited nor cancelled again, so its menu holds the history
    // entry alone. The same test is repeated below to keep cancellation last in the menu.
    if (!cancelled) {
        QAction* edit = menu->addAction(companyPaymentSignIcon(CompanyPaymentSign::Edit, 18, theme.scheme.onSurface),
                                        pickText(language, "Επεξεργασία", "Edit"));
        edit->setObjectName(QStringLiteral("editPaymentAction"));
        connect(edit, &QAction::triggered, this, &CompanyPaymentCard::editRequested);
    }
    QAction* history = menu->addAction(companyPaymentSignIcon(CompanyPaymentSign::History, 18, theme.scheme.onSurface),
                                       pickText(language, "Ιστορικό αλλαγών", "Change history"));
    history->setObjectName(QStringLiteral("paymentHistoryAction"));
    connect(history, &QAction::triggered, this, &CompanyPaymentCard::historyRequested);
    if (!cancelled) {
        QAction* cancel = menu->addAction(companyPaymentSignIcon(CompanyPaymentSign::Cancelled, 18, theme.scheme.error),
                                          pickText(language, "Ακύρωση πληρωμής", "Cancel payment"));
        cancel->setObjectName(QStringLiteral("cancelPaymentAction"));
        connect(cancel, &QAction::triggered, this, &CompanyPaymentCard::cancelRequested);
    }
    actions->setMenu(menu);
    row->addWidget(actions, 0, Qt::AlignTop);
}

} // namespace pelorin
