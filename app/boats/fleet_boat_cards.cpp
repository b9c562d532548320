/*
 * Builds the two cards of the fleet list: one for an own boat, one for a shared workspace. Each
 * constructor lays out its widgets from the data given and forwards clicks as signals, so opening,
 * deleting and the other actions are left to whoever listens. A flat button fills the pressable
 * part and its labels let the mouse through, while the star and the action buttons sit outside it,
 * so one click raises one signal. Object names end in the boat or workspace id, which tells the
 * cards' widgets apart.
 */
#include "app/boats/fleet_boat_cards.h"

#include "app/boats/fleet_snapshot.h"
#include "app/ui/button_text.h"

#include "app/ui/fleet_icons.h"
#include "app/ui/app_theme.h"
#include "app/core/texts.h"
#include "app/crew/crew_roles.h"
#include "app/ui/elided_label.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Not taken from the theme: amber marks the default boat's star, red the delete buttons.
const QColor kFleetAmber = QColor::fromRgb(0xFFB300);
const QColor kFleetRed = QColor::fromRgb(0xD32F2F);

// Labels inside a pressable area let the press through to it.
QLabel* fleetCardLabel(const QString& text, int size, int weight, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, size, weight, colour, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* fleetCardIcon(FleetIcon icon, int size, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Drawn for the parent's pixel ratio so the sign stays sharp on scaled displays; parent is
    // dereferenced here and must not be null.
    label->setPixmap(fleetPixmap(icon, size, colour, parent->devicePixelRatioF()));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

// The part of a card that opens something: flat, its content laid out inside.
QPushButton* fleetPressArea(const QString& objectName, QWidget* parent)
{
    auto* area = new QPushButton(parent);
    area->setObjectName(objectName);
    area->setFlat(true);
    area->setCursor(Qt::PointingHandCursor);
    area->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"
                                       "QPushButton:disabled { background: transparent; }"));
    // Takes the spare width, so the whole free part of the row is pressable and not just the text.
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return area;
}

// One of the card's three equal buttons: a sign above a small label.
QToolButton* fleetActionButton(const QString& objectName, FleetIcon icon, const QString& label, const QColor& colour,
                               QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(fleetIcon(icon, 22, colour));
    button->setIconSize(QSize(22, 22));
    button->setText(buttonText(label));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Expanding in all three buttons, which lets the row share its width among them.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The sheet takes the colour as text for %1; the hover tint is a translucent grey, so it works
    // over whatever background lies beneath.
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 12px; border: none; border-radius: 10px;"
                                         " padding: 6px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(127, 127, 127, 30); }")
                              .arg(colour.name()));
    return button;
}

} // namespace

FleetOwnBoatCard::FleetOwnBoatCard(const Boat& boat, const FleetSnapshot& fleet, const QString& lang, QWidget* parent)
    : QFrame(parent)
{
    const AppTheme theme = AppTheme::current();
    // Boat 7 gives names such as boatCard_7; without a local id they end in the underscore.
    const QString key = boat.id() ? QString::number(*boat.id()) : QString();
    QFrame* card = this;
    card->setProperty("card", true);
    card->setObjectName(QStringLiteral("boatCard_") + key);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 8);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    QPushButton* area = fleetPressArea(QStringLiteral("openBoat_") + key, card);
    auto* areaRow = new QHBoxLayout(area);
    areaRow->setContentsMargins(4, 4, 4, 4);
    areaRow->setSpacing(14);
    QLabel* badge = fleetCardIcon(_getBoatIcon(boat.vesselType()), 28, theme.scheme.onPrimaryContainer, area);
    // A square of 52 with a corner radius of 26 is drawn as a circle, with the 28 pixel sign in
    // its centre.
    badge->setFixedSize(52, 52);
    badge->setAlignment(Qt::AlignCenter);
    // Replaces the whole sheet set by fleetCardIcon, so the transparent background gives way to
    // the filled circle.
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 26px;").arg(theme.scheme.primaryContainer.name()));
    areaRow->addWidget(badge, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // A missing id is looked up as -1; a boat without an entry counts as private.
    const auto company = fleet.companyLabels.constFind(boat.id().value_or(-1));
    const bool hasCompany = company != fleet.companyLabels.constEnd();
    auto* chip = new QWidget(area);
    chip->setObjectName(QStringLiteral("ownerChip"));
    // Covers the chip's children too: a press on the icon or text reaches the open button behind
    // it.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The selector by object name keeps the background on the chip itself, off the labels inside.
    chip->setStyleSheet(QStringLiteral("QWidget#ownerChip { background: %1; border-radius: 10px; }")
                            .arg(theme.scheme.secondaryContainer.name()));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(8, 2, 10, 2);
    chipRow->setSpacing(4);
    chipRow->addWidget(fleetCardIcon(hasCompany ? FleetIcon::Business : FleetIcon::Person, 14,
                                     theme.scheme.onSecondaryContainer, chip));
    QLabel* chipText = fleetCardLabel(hasCompany ? *company : pickText(lang, "Προσωπικό σκάφος", "Private boat"), 12,
                                      500, theme.scheme.onSecondaryContainer, chip);
    chipText->setObjectName(QStringLiteral("ownerChipText"));
    // One line, so a long company name does not make the chip taller.
    chipText->setWordWrap(false);
    chipRow->addWidget(chipText);
    texts->addWidget(chip, 0, Qt::AlignLeft);
    QLabel* name = elidedLabel(boat.name(), 18, 700, theme.scheme.onSurface, area);
    // Set by hand because this label does not come from fleetCardLabel, which does it for the
    // others.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    name->setObjectName(QStringLiteral("boatName"));
    texts->addWidget(name);
    // Added even when the vessel type is absent, as an empty row; the charter and registration
    // rows appear only when there is a value.
    texts->addWidget(
        fleetCardLabel(boat.vesselType().value_or(QString()), 13, 400, theme.scheme.onSurfaceVariant, area));
    if (const std::optional<QString> charter = fleet.charterModeLabel(boat.id().value_or(-1), lang)) {
        QLabel* charterLabel = fleetCardLabel(*charter, 13, 600, theme.scheme.primary, area);
        charterLabel->setObjectName(QStringLiteral("charterModeLabel"));
        texts->addWidget(charterLabel);
    }
    if (!boat.registrationNumber().isEmpty())
        texts->addWidget(fleetCardLabel(QStringLiteral("Reg: ") + boat.registrationNumber(), 13, 400,
                                        theme.scheme.onSurfaceVariant, area));
    // All text rows must be in by now, because the height measured next comes from them; a row
    // added later could be cut off.
    areaRow->addLayout(texts, 1);
    // A push button sizes itself by its own text: the rows inside set its height.
    area->setMinimumHeight(areaRow->sizeHint().height());
    area->setCursor(Qt::PointingHandCursor);
    connect(area, &QPushButton::clicked, this, &FleetOwnBoatCard::opened);
    top->addWidget(area, 1);

    // Both uuids must be present before they are compared, since two empty optionals are equal and
    // a boat without a uuid would pass for the default when none is set.
    const bool isDefault = boat.uuid() && fleet.defaultBoatUuid && *boat.uuid() == *fleet.defaultBoatUuid;
    auto* star = new QToolButton(card);
    star->setObjectName(QStringLiteral("defaultStar_") + key);
    star->setToolTip(pickText(lang, "Προεπιλεγμένο σκάφος", "Default vessel"));
    // A click only asks for the change. The star does not toggle itself; its look comes from the
    // snapshot, so a request that fails leaves it as it was.
    star->setCheckable(false);
    star->setProperty("filled", isDefault);
    star->setIcon(fleetIcon(isDefault ? FleetIcon::StarFilled : FleetIcon::StarOutlined, 26,
                            isDefault ? kFleetAmber : theme.scheme.onSurfaceVariant));
    star->setIconSize(QSize(26, 26));
    star->setAutoRaise(true);
    star->setCursor(Qt::PointingHandCursor);
    connect(star, &QToolButton::clicked, this, &FleetOwnBoatCard::defaultRequested);
    top->addWidget(star, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* divider = new QFrame(card);
    divider->setProperty("divider", true);
    column->addWidget(divider);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(4);
    QToolButton* crew = fleetActionButton(QStringLiteral("boatCrew_") + key, FleetIcon::Group,
                                          pickText(lang, "Πλήρωμα", "Crew"), theme.scheme.primary, card);
    connect(crew, &QToolButton::clicked, this, &FleetOwnBoatCard::crewRequested);
    actions->addWidget(crew);
    QToolButton* settings = fleetActionButton(QStringLiteral("boatSettings_") + key, FleetIcon::Tune,
                                              pickText(lang, "Ρυθμίσεις", "Settings"), theme.scheme.primary, card);
    connect(settings, &QToolButton::clicked, this, &FleetOwnBoatCard::settingsRequested);
    actions->addWidget(settings);
    // The click is only announced; the card neither asks for confirmation nor deletes.
    QToolButton* remove = fleetActionButton(QStringLiteral("deleteBoat_") + key, FleetIcon::Delete,
                                            pickText(lang, "Διαγραφή", "Delete"), kFleetRed, card);
    connect(remove, &QToolButton::clicked, this, &FleetOwnBoatCard::deleteRequested);
    actions->addWidget(remove);
    column->addLayout(actions);
}

FleetSharedBoatCard::FleetSharedBoatCard(const JsonValue& workspace, const QString& lang, QWidget* parent)
    : QFrame(parent)
{
    const AppTheme theme = AppTheme::current();
    // The workspace's own id, a text, not a local boat id.
    const QString id = workspaceText(workspace, QStringLiteral("id"));
    QFrame* card = this;
    card->setProperty("card", true);
    card->setObjectName(QStringLiteral("sharedBoatCard_") + id);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);
    QPushButton* area = fleetPressArea(QStringLiteral("openSharedBoat_") + id, card);
    auto* areaRow = new QHBoxLayout(area);
    areaRow->setContentsMargins(8, 4, 4, 4);
    areaRow->setSpacing(14);
    areaRow->addWidget(fleetCardIcon(FleetIcon::SailingFilled, 28, theme.scheme.primary, area));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Names come from other users: plain text, one line.
    QLabel* name = fleetCardLabel(workspaceText(workspace, QStringLiteral("name")), 16, 700, theme.scheme.onSurface,
                                  area);
    name->setObjectName(QStringLiteral("sharedBoatName"));
    name->setWordWrap(false);
    texts->addWidget(name);
    QLabel* role = fleetCardLabel(pickText(lang, "Κοινό σκάφος", "Shared boat") + QStringLiteral(" · ")
                                      + roleLabel(workspaceText(workspace, QStringLiteral("role")), lang),
                                  13, 400, theme.scheme.onSurfaceVariant, area);
    role->setObjectName(QStringLiteral("sharedBoatRole"));
    texts->addWidget(role);
    areaRow->addLayout(texts, 1);
    // Inside the press area, so a click on the arrow opens the workspace as well.
    areaRow->addWidget(fleetCardIcon(FleetIcon::ChevronRight, 24, theme.scheme.onSurfaceVariant, area));
    // Measured after the texts and both signs are in, for the same reason as on the own boat's
    // card.
    area->setMinimumHeight(areaRow->sizeHint().height());
    area->setCursor(Qt::PointingHandCursor);
    connect(area, &QPushButton::clicked, this, &FleetSharedBoatCard::opened);
    row->addWidget(area, 1);
    // Only the workspace's owner gets the delete button; for other members the press area takes
    // the full width. The button is a sibling of the area, so pressing it does not open the
    // workspace.
    if (workspaceFlag(workspace, QStringLiteral("owner"))) {
        auto* remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("deleteSharedBoat_") + id);
        remove->setToolTip(pickText(lang, "Διαγραφή κοινού χώρου", "Delete shared workspace"));
        remove->setIcon(fleetIcon(FleetIcon::Delete, 22, kFleetRed));
        remove->setIconSize(QSize(22, 22));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        connect(remove, &QToolButton::clicked, this, &FleetSharedBoatCard::deleteRequested);
        row->addWidget(remove);
    }
}

} // namespace pelorin
