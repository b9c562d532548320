/*
 * Builds a collapsible card whose body is made only when it is first needed. A click on the header
 * and outside callers both go through setOpen, which runs a waiting filler, shows or hides the
 * body, turns the chevron and emits openChanged. A new card is closed, and the filler may be given
 * before or after it is opened.
 */
#include "app/equipment_services/service_fold_card.h"

#include "app/equipment_services/service_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/fold_header.h"
#include "app/ui/list_tile.h"

#include <QVBoxLayout>
#include <utility>

namespace pelorin {

ServiceFoldCard::ServiceFoldCard(const QString& objectName, const QPixmap& sign, const QString& title,
                                 const QString& subtitle, QWidget* parent)
    : QFrame(parent)
{
    // The style rule below selects by this name, so frames nested in the card under other names do
    // not take its background and border.
    setObjectName(objectName);
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    // Cards sit inside cards: the outline keeps the levels apart on the light theme.
    setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border-radius: %3px; border: 1px solid %4; }")
                      .arg(objectName, theme.card.color.name())
                      .arg(theme.card.radius)
                      .arg(theme.scheme.outlineVariant.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = foldHeader(objectName, sign, title, subtitle, 15, QFont::Bold, this);
    m_header->setTitleColor(theme.scheme.onSurface);
    m_header->setSubtitleColor(theme.scheme.onSurfaceVariant);
    layout->addWidget(m_header);

    m_lines = new QVBoxLayout;
    // Lined up under the title, past the sign.
    m_lines->setContentsMargins(16 + int(sign.deviceIndependentSize().width()) + 16, 0, 16, 8);
    layout->addLayout(m_lines);

    m_body = new QWidget(this);
    m_body->setObjectName(objectName + QStringLiteral("_body"));
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(10, 0, 10, 10);
    m_column->setSpacing(10);
    m_body->hide();
    layout->addWidget(m_body);

    connect(m_header, &ListTile::clicked, this, [this] { setOpen(!m_open); });
    m_header->setTrailing(
        servicePixmap(ServiceSign::ExpandMore, 22, theme.scheme.onSurfaceVariant, devicePixelRatioF()));
}

void ServiceFoldCard::addHeaderLine(QWidget* line)
{
    line->setParent(this);
    m_lines->addWidget(line);
}

void ServiceFoldCard::fillOnFirstOpen(std::function<void(QVBoxLayout*, QWidget*)> fill)
{
    m_fill = std::move(fill);
    // The parameter hides the method of the same name, hence this->.
    if (m_open)
        this->fill();
}

void ServiceFoldCard::fill()
{
    // m_fill is emptied before the filler runs, so a later opening, or one made from inside the
    // filler, cannot fill the body twice.
    if (m_fill)
        std::exchange(m_fill, {})(m_column, m_body);
}

void ServiceFoldCard::setOpen(bool open)
{
    // Setting the current state again does no work and emits nothing.
    if (open == m_open)
        return;
    m_open = open;
    // Filled while still hidden, so the body appears with its contents in place.
    if (open)
        fill();
    m_body->setVisible(open);
    m_header->setTrailing(servicePixmap(open ? ServiceSign::ExpandLess : ServiceSign::ExpandMore, 22,
                                        AppTheme::current().scheme.onSurfaceVariant, devicePixelRatioF()));
    emit openChanged(open);
}

} // namespace pelorin
