/*
 * Sets up the row that the crew lists share, along with the frame, the section column and the bin
 * button that go around or into it. A card is built, named, given its end widget and then framed,
 * in that order. Colours are read from the current theme at construction, so a theme change needs
 * new widgets.
 */
#include "app/crew/crew_record_card.h"

#include "app/ui/app_theme.h"
#include "app/ui/fleet_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

CrewRecordCard::CrewRecordCard(const QPixmap& leading, const QString& title, const QString& subtitle, QWidget* parent)
    : ListTile(parent)
{
    row()->setContentsMargins(16, 8, 8, 8);
    const AppTheme theme = AppTheme::current();
    setLeading(leading);
    setTitle(title);
    setSubtitle(subtitle);
    setTitleColor(theme.scheme.onSurface);
    setSubtitleColor(theme.scheme.onSurfaceVariant);
}

void CrewRecordCard::setTrailingWidget(QWidget* trailing)
{
    // Adds at the end of the row and replaces nothing: a second call would leave two widgets
    // there.
    row()->addWidget(trailing, 0, Qt::AlignVCenter);
}

void CrewRecordCard::setInert()
{
    // The card stays enabled, so a connected click handler would still run.
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

QFrame* crewCardFrame(CrewRecordCard* card, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(card->objectName() + QStringLiteral("Frame"));
    frame->setProperty("card", true);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    // The frame now owns the card, whatever parent it was built with, and deleting the frame
    // deletes the card.
    card->setParent(frame);
    column->addWidget(card);
    return frame;
}

CrewSection crewSection(const QString& name, QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(name);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return {section, column};
}

QToolButton* crewCardBinButton(const QString& objectName, const QString& label, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(fleetIcon(FleetIcon::Delete, 22, AppTheme::current().scheme.error));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace pelorin
