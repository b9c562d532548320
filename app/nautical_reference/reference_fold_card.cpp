/*
 * Builds a card whose header click shows or hides its body. The constructor creates header and
 * body, then sets the chevron; later changes pass through setExpanded, which keeps the flag, the
 * body's visibility and the chevron in step. A page fills the column from body() and can collect
 * open cards by object name before it is rebuilt.
 */
#include "app/nautical_reference/reference_fold_card.h"

#include "app/ui/app_theme.h"
#include "app/ui/fold_header.h"
#include "app/ui/list_tile.h"
#include "app/ui/nautical_icons.h"

#include <QTransform>
#include <QVBoxLayout>

namespace pelorin {

ReferenceFoldCard::ReferenceFoldCard(const QString& objectName, const QPixmap& sign, const QString& title,
                                     const QString& subtitle, bool expanded, QWidget* parent)
    : QFrame(parent), m_expanded(expanded)
{
    setObjectName(objectName);
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = foldHeader(objectName, sign, title, subtitle, 15, QFont::DemiBold, this);
    m_header->setTitleColor(theme.scheme.onSurface);
    m_header->setSubtitleColor(theme.scheme.onSurfaceVariant);
    layout->addWidget(m_header);

    m_body = new QWidget(this);
    m_body->setObjectName(objectName + QStringLiteral("_body"));
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(16, 0, 16, 14);
    m_column->setSpacing(10);
    m_body->setVisible(m_expanded);
    layout->addWidget(m_body);

    connect(m_header, &ListTile::clicked, this, [this] { setExpanded(!m_expanded); });
    showChevron();
}

void ReferenceFoldCard::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_body->setVisible(expanded);
    showChevron();
}

QStringList ReferenceFoldCard::expandedIn(const QWidget* root)
{
    QStringList names;
    for (const ReferenceFoldCard* card : root->findChildren<ReferenceFoldCard*>()) {
        // Reads the card's own flag, not the body's visibility, since a body inside a hidden page
        // is not visible even when its card is open.
        if (card->isExpanded())
            names.append(card->objectName());
    }
    return names;
}

void ReferenceFoldCard::showChevron()
{
    const QPixmap chevron = nauticalPixmap(NauticalIcon::ChevronRight, 22, AppTheme::current().scheme.onSurfaceVariant,
                                           2.0);
    // The chevron points right as drawn; positive angles turn clockwise on screen, so 90 points it
    // down while closed and -90 up while open.
    m_header->setTrailing(chevron.transformed(QTransform().rotate(m_expanded ? -90 : 90)));
}

} // namespace pelorin
