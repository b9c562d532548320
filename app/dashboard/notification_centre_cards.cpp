/*
 * Builds the small widgets that the notification centre's sections are put together from, and
 * colours them from the theme in force at the time of the call. The functions keep no state: the
 * caller passes the parent and holds the result. centreFreshArea() also rewrites the caller's
 * pointer, so a section can swap its content again and again through the same variable.
 */
#include "app/dashboard/notification_centre_cards.h"

#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/column_card.h"
#include "app/ui/discard_later.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

QFrame* centreCard(const QString& objectName, QWidget* parent)
{
    return columnCard(objectName, parent);
}

QLabel* centreText(const QString& text, int pixelSize, int weight, QWidget* parent)
{
    return plainLabel(text, pixelSize, weight, AppTheme::current().scheme.onSurface, parent);
}

QProgressBar* centreProgress(bool thin, QWidget* parent)
{
    auto* progress = new QProgressBar(parent);
    progress->setObjectName(QStringLiteral("centreProgress"));
    // An equal minimum and maximum puts a QProgressBar in its busy mode, which shows activity
    // without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    if (thin)
        progress->setFixedHeight(4);
    else
        progress->setMaximumWidth(160);
    return progress;
}

QVBoxLayout* centreFreshArea(QWidget*& area, QVBoxLayout* column, QWidget* parent, int spacing)
{
    // Has to come before the assignment below, which overwrites the caller's pointer to the old
    // area.
    discardLater(area);
    area = new QWidget(parent);
    auto* inner = new QVBoxLayout(area);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(spacing);
    column->addWidget(area);
    return inner;
}

QPushButton* centreButton(const QString& objectName, const QString& text, CentreButtonKind kind, QWidget* parent)
{
    auto* button = new QPushButton(buttonText(text), parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    if (kind == CentreButtonKind::Outlined)
        button->setProperty("outlined", true);
    if (kind == CentreButtonKind::Text)
        button->setFlat(true);
    return button;
}

void setCentreButtonIcon(QPushButton* button, CentreIcon icon, CentreButtonKind kind)
{
    const AppTheme theme = AppTheme::current();
    // The icon is drawn in a fixed colour, so after a theme change it has to be set again.
    const QColor colour = kind == CentreButtonKind::Filled ? theme.filledButton.foreground
        : kind == CentreButtonKind::Outlined               ? theme.outlinedButton.foreground
                                                           : theme.scheme.primary;
    button->setIcon(centreIcon(icon, 18, colour));
}

} // namespace pelorin
