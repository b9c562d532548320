/*
 * Builds the tiles and cards that the screen puts under its filters. Each function creates a frame
 * as a child of the given parent, fills it and returns it, so Qt deletes it with that parent.
 * Nothing here updates a finished card: new figures mean new cards. Object names are built from
 * the given name, the category key or the entry's id, so that a single widget can be found. Only
 * the history card reacts to clicks, and it passes them on to two callbacks.
 */
#include "app/personal_finances/personal_finances_cards.h"

#include "app/core/date_text.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/personal_finance_icons.h"
#include "app/personal_finances/personal_finance_categories.h"
#include "app/personal_finances/personal_finance_rules.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The green of an income's arrow.
const QColor kPersonalCardsGreen(0x4C, 0xAF, 0x50);

QFrame* personalCardsFrame(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    // A dynamic property that style sheet selectors can match, set before the frame is first
    // shown.
    card->setProperty("card", true);
    card->setObjectName(objectName);
    return card;
}

} // namespace

QWidget* personalSummaryTile(const QString& objectName, const QString& label, const QString& amount,
                             const QColor& colour, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* tile = personalCardsFrame(objectName, parent);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    column->addWidget(plainLabel(label, 13, 500, theme.scheme.onSurfaceVariant, tile));
    auto* value = new PersonalFittedAmount(amount, 18, colour, tile);
    // Derived from the tile's own name: "personalIncomeTile" gives "personalIncomeTileAmount".
    value->setObjectName(objectName + QStringLiteral("Amount"));
    column->addWidget(value);
    tile->setMinimumWidth(0);
    return tile;
}

QWidget* personalCategoryCard(const QString& key, const QString& name, const QString& amount, const QColor& colour,
                              QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QFrame* card = personalCardsFrame(QStringLiteral("personalCategory_") + key, parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    QLabel* title = plainLabel(name, 13, 500, theme.scheme.onSurface, card);
    // A long category name grows downwards instead of forcing its grid column wider.
    title->setWordWrap(true);
    column->addWidget(title);
    auto* value = new PersonalFittedAmount(amount, 15, colour, card);
    value->setObjectName(QStringLiteral("personalCategoryAmount_") + key);
    column->addWidget(value);
    // Takes up the spare height when a neighbour in the same grid row is taller, so name and
    // amount stay at the top.
    column->addStretch(1);
    return card;
}

// The callbacks are moved into the menu's connections and run when Edit or Delete is chosen; the
// card itself changes nothing.
QWidget* personalHistoryCard(const PersonalFinanceEntry& entry, const QString& language, std::function<void()> onEdit,
                             std::function<void()> onDelete, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const QString id = QString::number(entry.id);
    QFrame* card = personalCardsFrame(QStringLiteral("personalEntry_") + id, parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 4, 8);
    row->setSpacing(12);
    // Any type other than "income" gets the upward arrow in the error colour.
    const bool income = entry.type == QLatin1String("income");
    auto* icon = new QLabel(card);
    // The pixel ratio is passed along so that the pixmap can match the screen's density.
    icon->setPixmap(personalSignPixmap(income ? PersonalSign::ArrowDown : PersonalSign::ArrowUp, 24,
                                       income ? kPersonalCardsGreen : theme.scheme.error, card->devicePixelRatioF()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(personalCategoryName(entry.category, language), 15, 500, theme.scheme.onSurface, card);
    title->setWordWrap(true);
    texts->addWidget(title);
    const QString& note = entry.note;
    QString subtitle = storedDateText(entry.entryDate);
    // The bullet comes only with a note, so a date alone has no separator trailing after it.
    if (!note.isEmpty())
        subtitle += QStringLiteral(" • ") + note;
    QLabel* detail = plainLabel(subtitle, 13, 400, theme.scheme.onSurfaceVariant, card);
    detail->setObjectName(QStringLiteral("personalEntrySubtitle_") + id);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    // The texts take all the spare width, while the icon, the amount and the menu button keep
    // their own.
    row->addLayout(texts, 1);
    QLabel* amount = plainLabel(Money::fromCents(entry.amountCents).text(), 15, 600, theme.scheme.onSurface, card);
    amount->setObjectName(QStringLiteral("personalEntryAmount_") + id);
    row->addWidget(amount);
    auto* more = new QToolButton(card);
    more->setObjectName(QStringLiteral("personalEntryMenu_") + id);
    more->setAutoRaise(true);
    more->setIcon(personalSignIcon(PersonalSign::More, 20, theme.scheme.onSurfaceVariant));
    // The button has no action of its own, so a press opens the menu at once.
    more->setPopupMode(QToolButton::InstantPopup);
    // Hides the small arrow that Qt would draw because a menu is set.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // Made a child of the button because setMenu does not take ownership.
    auto* menu = new QMenu(more);
    QAction* edit = menu->addAction(buttonText(pickText(language, "Επεξεργασία", "Edit")));
    edit->setObjectName(QStringLiteral("personalEditAction"));
    // With the card as context object, the connection ends when the card is destroyed, and the
    // callback with it.
    QObject::connect(edit, &QAction::triggered, card, std::move(onEdit));
    QAction* remove = menu->addAction(buttonText(pickText(language, "Διαγραφή", "Delete")));
    remove->setObjectName(QStringLiteral("personalDeleteAction"));
    QObject::connect(remove, &QAction::triggered, card, std::move(onDelete));
    more->setMenu(menu);
    row->addWidget(more);
    return card;
}

} // namespace pelorin
