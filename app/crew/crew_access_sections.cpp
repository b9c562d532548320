/*
 * Builds the two lists of the boat sharing page, invitations to answer and workspaces to open, as
 * plain widget trees. Both builders start from the same headed column, append one card or row per
 * record, and hand the finished section back without placing it in a layout, which is left to the
 * caller. They keep no state: each clickable part carries its own copy of the record and of the
 * caller's callback, so a click needs nothing from the builder's arguments. Texts are picked while
 * building, so a changed list or language needs a new section.
 */
#include "app/crew/crew_access_sections.h"

#include "app/core/texts.h"
#include "app/crew/crew_access_rules.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_record_card.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/column_card.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Gives back the section and, through column, its layout with the heading already in it, so
// whatever the caller adds lands below the heading. The section owns the layout; column is only a
// way to reach it. The heading's object name derives from the section's: "crewInvites" gives
// "crewInvitesHeading".
QWidget* crewAccessSectionColumn(const QString& objectName, const QString& heading, QWidget* parent,
                                 QVBoxLayout*& column)
{
    auto* section = new QWidget(parent);
    section->setObjectName(objectName);
    column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel* title = plainLabel(heading, 18, 700, AppTheme::current().scheme.onSurface, section);
    title->setObjectName(objectName + QStringLiteral("Heading"));
    column->addWidget(title);
    return section;
}

QPushButton* crewAccessButton(const QString& objectName, const QString& text, bool outlined, QWidget* parent)
{
    auto* button = new QPushButton(buttonText(text), parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // The property is set before the button is first shown, because Qt does not restyle a widget
    // by itself when a dynamic property changes later.
    if (outlined)
        button->setProperty("outlined", true);
    return button;
}

} // namespace

// All three actions must be set, since a click calls its std::function without a check and an
// empty one throws. With no invitations the section holds the heading alone, unlike the workspace
// list, which puts a line in its place.
QWidget* buildCrewInviteCards(const std::vector<JsonValue>& invites, const QString& language,
                              const CrewInviteActions& actions, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    QVBoxLayout* column = nullptr;
    QWidget* section = crewAccessSectionColumn(QStringLiteral("crewInvites"),
                                               pickText(language, "Προσκλήσεις", "Invitations"), parent, column);
    for (std::size_t i = 0; i < invites.size(); ++i) {
        // A copy, which the click handlers below copy again, so a button still answers for its own
        // invitation after the caller's vector has changed or gone.
        const JsonValue invite = invites[i];
        // The index goes into the names of the card and its buttons, so the second invitation has
        // inviteCard1 and inviteAccept1. The two labels bear the same name on every card and are
        // told apart by their card.
        QFrame* card = columnCard(QStringLiteral("inviteCard%1").arg(i), section);
        QLabel* boat = plainLabel(crewFieldText(invite, QStringLiteral("boatName")), 16, 700, theme.scheme.onSurface,
                                  card);
        boat->setObjectName(QStringLiteral("inviteBoatName"));
        card->layout()->addWidget(boat);
        QLabel* sender = plainLabel(crewInviteSender(invite), 13, 400, theme.scheme.onSurfaceVariant, card);
        sender->setObjectName(QStringLiteral("inviteSender"));
        card->layout()->addWidget(sender);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        QPushButton* permissions = crewAccessButton(QStringLiteral("invitePermissions%1").arg(i),
                                                    pickText(language, "Προβολή δικαιωμάτων", "View permissions"), true,
                                                    card);
        // The section is the connection's context, so the handler is dropped together with the
        // section.
        QObject::connect(permissions, &QPushButton::clicked, section,
                         [show = actions.permissions, invite] { show(invite); });
        buttons->addWidget(permissions);
        // The stretch takes the spare width: permissions stays at the left, decline and accept at
        // the right.
        buttons->addStretch(1);
        QPushButton* decline = crewAccessButton(QStringLiteral("inviteDecline%1").arg(i),
                                                pickText(language, "Απόρριψη", "Decline"), true, card);
        QObject::connect(decline, &QPushButton::clicked, section,
                         [answer = actions.decline, invite] { answer(invite); });
        buttons->addWidget(decline);
        QPushButton* accept = crewAccessButton(QStringLiteral("inviteAccept%1").arg(i),
                                               pickText(language, "Αποδοχή", "Accept"), false, card);
        QObject::connect(accept, &QPushButton::clicked, section, [answer = actions.accept, invite] { answer(invite); });
        buttons->addWidget(accept);
        // The cast relies on columnCard giving the card a QVBoxLayout; addLayout is not part of
        // QLayout, and another layout type here would be undefined behaviour.
        static_cast<QVBoxLayout*>(card->layout())->addLayout(buttons);
        column->addWidget(card);
    }
    return section;
}

// parent must not be null, as its pixel ratio is read for the icons. open must be set as well,
// because a click on a row calls it unchecked.
QWidget* buildCrewWorkspaceRows(const std::vector<JsonValue>& workspaces, const QString& language,
                                const std::function<void(const JsonValue&)>& open, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const qreal ratio = parent->devicePixelRatioF();
    QVBoxLayout* column = nullptr;
    QWidget* section = crewAccessSectionColumn(QStringLiteral("crewWorkspaces"),
                                               pickText(language, "Κοινοί χώροι σκαφών", "Shared boat workspaces"),
                                               parent, column);
    // The line stands in for the rows; the loop below then has nothing to add.
    if (workspaces.empty()) {
        QLabel* none = plainLabel(
            pickText(language, "Δεν συμμετέχεις ακόμη σε κοινό χώρο.", "No shared workspaces yet."), 14, 400,
            theme.scheme.onSurfaceVariant, section);
        none->setObjectName(QStringLiteral("noWorkspaces"));
        column->addWidget(none);
    }
    for (std::size_t i = 0; i < workspaces.size(); ++i) {
        const JsonValue workspace = workspaces[i];
        auto* row = new CrewRecordCard(nauticalPixmap(NauticalIcon::Sailing, 28, theme.scheme.primary, ratio),
                                       crewFieldText(workspace, QStringLiteral("name")),
                                       crewWorkspacePosition(workspace, language), section);
        row->setObjectName(QStringLiteral("workspaceRow%1").arg(i));
        row->setTrailing(nauticalPixmap(NauticalIcon::ChevronRight, 24, theme.scheme.onSurfaceVariant, ratio));
        // Both captures are copies, so the row can be clicked long after open and workspaces have
        // left scope.
        QObject::connect(row, &QAbstractButton::clicked, section, [open, workspace] { open(workspace); });
        column->addWidget(crewCardFrame(row, section));
    }
    return section;
}

} // namespace pelorin
