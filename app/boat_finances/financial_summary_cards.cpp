/*
 * Builds the small display pieces of the financial summary: a card with one large amount, a card
 * for a boat with three amounts side by side, and a pill with a count. The two cards share one
 * frame helper and show their amounts in a fitted-amount widget. Callers pass in finished figures;
 * the only arithmetic done here adds a boat's costs and fees. The names of inner amounts are
 * derived from the card's object name, so each can be found from it.
 */
#include "app/boat_finances/financial_summary_cards.h"

#include "app/boat_finances/financial_summary_figures.h"
#include "app/core/texts.h"
#include "app/finance/personal_fitted_amount.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QFrame* summaryCardFrame(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    card->setObjectName(objectName);
    return card;
}

// A labelled amount of a boat card.
QWidget* summaryBoatAmount(const QString& objectName, const QString& label, __int128 amount, const QColor& colour,
                           QWidget* parent)
{
    // Label and amount sit in a widget of their own, so the boat card can give the three blocks
    // equal widths.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* title = plainLabel(label, 12, 400, AppTheme::current().scheme.onSurfaceVariant, box);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* value = new PersonalFittedAmount(FinancialSummaryFigures::money(amount), 15, colour, box);
    value->setObjectName(objectName);
    column->addWidget(value);
    return box;
}

} // namespace

QWidget* summaryMetricCard(const QString& objectName, const QString& label, const QString& amount, const QColor& colour,
                           QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = summaryCardFrame(objectName, parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    QLabel* title = plainLabel(label, 13, 500, theme.scheme.onSurfaceVariant, card);
    title->setWordWrap(true);
    column->addWidget(title);
    // Takes up the spare height between label and amount, so in a row of equally tall cards the
    // amounts line up at the bottom even where one label wraps to two lines.
    column->addStretch(1);
    auto* value = new PersonalFittedAmount(amount, 24, colour, card);
    // A card named "x" has its amount under "xAmount", which keeps the two apart when looked up by
    // name.
    value->setObjectName(objectName + QStringLiteral("Amount"));
    column->addWidget(value);
    card->setMinimumWidth(0);
    return card;
}

QWidget* summaryBoatCard(const QString& objectName, const FinancialBoatSummary& boat, const QString& language,
                         QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = summaryCardFrame(objectName, parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    QLabel* name = plainLabel(boat.name, 15, 700, theme.scheme.onSurface, card);
    name->setWordWrap(true);
    column->addWidget(name);
    // Each of the three blocks gets stretch 1, so they share the width evenly whatever the length
    // of their amounts.
    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(12);
    amounts->addWidget(summaryBoatAmount(objectName + QStringLiteral("Revenue"),
                                         pickText(language, "Ναύλοι", "Revenue"), boat.gross, theme.scheme.primary,
                                         card),
                       1);
    // Costs are widened to 128 bits before the addition, so the sum is not computed in a narrower
    // type that could overflow. Costs of 1200 and fees of 300 show as one amount of 1500 in the
    // same unit.
    amounts->addWidget(summaryBoatAmount(objectName + QStringLiteral("Costs"),
                                         pickText(language, "Έξοδα + κρατήσεις", "Costs + fees"),
                                         __int128(boat.costs) + boat.fees, theme.scheme.error, card),
                       1);
    // Only a result below zero takes the error colour: -1 does, while 0 counts as no loss and gets
    // the secondary colour.
    amounts->addWidget(summaryBoatAmount(objectName + QStringLiteral("Result"),
                                         pickText(language, "Αποτέλεσμα", "Result"), boat.result,
                                         boat.result < 0 ? theme.scheme.error : theme.scheme.secondary, card),
                       1);
    column->addLayout(amounts);
    return card;
}

// The count is shown as it comes, so 0 gives a chip reading "0" and not an empty one.
QWidget* summaryCountChip(const QString& objectName, int count, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QLabel* chip = plainLabel(QString::number(count), 12, 600, theme.scheme.onSecondaryContainer, parent);
    chip->setObjectName(objectName);
    chip->setWordWrap(false);
    // The colours are written into the style sheet as fixed values, so a chip keeps those of the
    // theme that was current when it was built.
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px 10px; }")
                            .arg(theme.scheme.secondaryContainer.name(), theme.scheme.onSecondaryContainer.name()));
    return chip;
}

} // namespace pelorin
