/*
 * Builds the small widgets the finance page is put together from: figure tiles, titled blocks,
 * ledger headings, empty-ledger cards and notes. Each builder reads the current theme once and
 * writes its colours into the new widget, so a later theme change shows only after the piece is
 * built again. The caller gives the parent and, for the framed pieces, an object name that also
 * serves as the style sheet selector and as the stem of the names of inner labels. Nothing here
 * keeps state between calls.
 */
#include "app/finance/boat_finances_pieces.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"
#include "app/ui/shrinking_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pelorin {

// The dark theme gets the lighter shade, so the text stands out against its background in both
// themes; the green below follows the same rule.
QColor financeTeal(const AppTheme& theme)
{
    return theme.isDark ? QColor(0x4d, 0xd0, 0xc4) : QColor(0x00, 0x79, 0x6b);
}

QColor financeGreen(const AppTheme& theme)
{
    return theme.isDark ? QColor(0x81, 0xc7, 0x84) : QColor(0x2e, 0x7d, 0x32);
}

QWidget* financeTile(const QString& objectName, const QString& label, const QString& amount, const QColor& colour,
                     QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* tile = new QFrame(parent);
    tile->setObjectName(objectName);
    // The selector names this one frame, so the background and radius do not spread to the labels
    // inside. The object name must therefore be usable as a style sheet id, without spaces.
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }")
                            .arg(objectName, theme.scheme.surfaceContainerHigh.name()));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    QLabel* title = plainLabel(label, 12, 500, theme.scheme.onSurfaceVariant, tile);
    // Two lines at most.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    // A minimum width of 0 lets a narrow tile go below the width its label text would ask for.
    title->setMinimumWidth(0);
    column->addWidget(title);
    auto* value = new ShrinkingLabel(amount, 17, 8, tile);
    styleLabel(value, 17, 700, colour);
    // The amount's name derives from the tile's: a tile called "net" has its amount in
    // "netAmount".
    value->setObjectName(objectName + QStringLiteral("Amount"));
    column->addWidget(value);
    // The stretch takes the spare height, so label and amount stay at the top when a neighbour
    // makes the tile taller.
    column->addStretch(1);
    return tile;
}

QWidget* financeInlineSection(const QString& objectName, FinanceSign sign, const QString& title, QWidget* content,
                              QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* block = new QFrame(parent);
    block->setObjectName(objectName);
    // The id selector keeps the border on the outer frame; a plain QFrame rule would also draw it
    // around each QLabel inside, as QLabel is a QFrame.
    block->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 12px; }")
                             .arg(objectName, theme.scheme.outlineVariant.name()));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(block);
    // The pixmap is made for the block's own pixel ratio, so the sign stays sharp on a scaled
    // display.
    icon->setPixmap(financeSignPixmap(sign, 20, theme.scheme.primary, block->devicePixelRatioF()));
    head->addWidget(icon);
    head->addWidget(plainLabel(title, 15, 700, theme.scheme.onSurface, block), 1);
    column->addLayout(head);
    // The block takes the content over and deletes it with itself; the caller must pass a widget,
    // not null, and must not delete it separately.
    content->setParent(block);
    column->addWidget(content);
    return block;
}

QWidget* ledgerHeading(const QString& objectName, FinanceSign sign, const QString& title, int count, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* heading = new QWidget(parent);
    heading->setObjectName(objectName);
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 8, 0, 0);
    auto* icon = new QLabel(heading);
    icon->setPixmap(financeSignPixmap(sign, 20, theme.scheme.primary, heading->devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(plainLabel(title, 16, 700, theme.scheme.onSurface, heading));
    QLabel* badge = plainLabel(QString::number(count), 12, 700, theme.scheme.onPrimaryContainer, heading);
    // The badge can be found by the heading's name with "Count" added.
    badge->setObjectName(objectName + QStringLiteral("Count"));
    // The count must stay on one line, or a narrow heading could break the badge's shape.
    badge->setWordWrap(false);
    // Setting a style sheet replaces the label's earlier one whole, so the text colour is given
    // again beside the background.
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 1px 8px;")
                             .arg(theme.scheme.onPrimaryContainer.name(), theme.scheme.primaryContainer.name()));
    row->addWidget(badge);
    // The stretch at the end keeps sign, title and badge together on the left.
    row->addStretch(1);
    return heading;
}

QWidget* emptyLedger(const QString& objectName, FinanceSign sign, const QString& title, const QString& hint,
                     QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 14px; }")
                            .arg(objectName, theme.scheme.surfaceContainerLow.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 20, 16, 20);
    column->setSpacing(8);
    auto* icon = new QLabel(card);
    icon->setPixmap(financeSignPixmap(sign, 44, theme.scheme.primary, card->devicePixelRatioF()));
    // The label fills the card's width, so its pixmap has to be centred inside it.
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel* heading = plainLabel(title, 16, 700, theme.scheme.onSurface, card);
    heading->setObjectName(objectName + QStringLiteral("Title"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    QLabel* text = plainLabel(hint, 13, 400, theme.scheme.onSurfaceVariant, card);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return card;
}

QLabel* leftOutNote(const QString& language, int count, QWidget* parent)
{
    // The null has to be checked by the caller before the note goes into a layout.
    if (count <= 0)
        return nullptr;
    // The number is filled in only for the plural text, since the singular one has no place
    // marker: a count of 3 gives "3 charters are left out…", while a count of 1 uses its text as
    // it stands.
    const QString text = count == 1
        ? pickText(
            language,
            "1 ναύλωση δεν περιλαμβάνεται σε αυτά τα σύνολα: τα αποθηκευμένα ποσά ή οι χρόνοι της δεν είναι έγκυρα (δες την κάρτα της).",
            "1 charter is left out of these figures: its stored amounts or times are invalid (see its card).")
        : pickText(
              language,
              "%1 ναυλώσεις δεν περιλαμβάνονται σε αυτά τα σύνολα: τα αποθηκευμένα ποσά ή οι χρόνοι τους δεν είναι έγκυρα (δες τις κάρτες τους).",
              "%1 charters are left out of these figures: their stored amounts or times are invalid (see their cards).")
              .arg(count);
    const AppTheme theme = AppTheme::current();
    QLabel* note = plainLabel(text, 13, 600, theme.scheme.error, parent);
    note->setObjectName(QStringLiteral("chartersLeftOutNote"));
    return note;
}

QLabel* financeNote(const QString& text, QWidget* parent)
{
    return plainLabel(text, 12, 400, AppTheme::current().scheme.onSurfaceVariant, parent);
}

} // namespace pelorin
