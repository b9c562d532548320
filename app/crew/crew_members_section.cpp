/*
 * Fills one column from top to bottom: the invite button, a heading, the members' cards, then the
 * invitations' cards, each card named and put in a frame before it joins the column. The records
 * decide how a card looks, and crewMemberLocked decides whether a member's card can be acted on.
 * Clicks are passed to the callbacks in CrewMembersActions. Handlers hold their own copies of
 * callback and record, so the caller's vectors and actions need not outlive the call.
 */
#include "app/crew/crew_members_section.h"

#include "app/core/texts.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_record_card.h"
#include "app/crew/crew_signs.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

QWidget* buildCrewMembersSection(const std::vector<JsonValue>& members, const std::vector<JsonValue>& invites,
                                 bool viewerIsOwner, const QString& language, const CrewMembersActions& actions,
                                 QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    const qreal ratio = parent->devicePixelRatioF();
    const auto [section, column] = crewSection(QStringLiteral("crewMembersSection"), parent);

    auto* invite = new QPushButton(buttonText(pickText(language, "Πρόσκληση με email", "Invite by email")), section);
    invite->setObjectName(QStringLiteral("inviteByEmail"));
    invite->setCursor(Qt::PointingHandCursor);
    // The handler calls its callback without testing it, and an empty std::function throws when
    // called, so the caller has to fill in all four actions.
    QObject::connect(invite, &QPushButton::clicked, section, [inviteNew = actions.invite] { inviteNew(); });
    column->addWidget(invite, 0, Qt::AlignLeft);

    QLabel* heading = plainLabel(pickText(language, "Ενεργά μέλη", "Active members"), 18, 700, theme.scheme.onSurface,
                                 section);
    heading->setObjectName(QStringLiteral("activeMembersHeading"));
    column->addWidget(heading);

    for (std::size_t i = 0; i < members.size(); ++i) {
        const JsonValue& member = members[i];
        // The lock depends on both the record and the viewer. The owner flag below only picks the
        // mark, a shield or a person.
        const bool locked = crewMemberLocked(member, viewerIsOwner);
        const bool owner = member.value(QStringLiteral("role")) == JsonValue("owner");
        const QPixmap mark = owner ? crewShieldPixmap(28, theme.scheme.primary, ratio)
                                   : nauticalPixmap(NauticalIcon::Person, 28, theme.scheme.primary, ratio);
        // An entry with neither names nor e-mail (the owner's, as the roster lists it) is titled
        // by its subtitle rather than left blank.
        const QString title = crewPersonTitle(member);
        const QString subtitle = crewMemberSubtitle(member, language);
        // When the subtitle has moved up to be the title, the second line is passed empty so the
        // same text is not shown twice.
        auto* card = new CrewRecordCard(mark, title.isEmpty() ? subtitle : title,
                                        title.isEmpty() ? QString() : subtitle, section);
        // The name has to be set before crewCardFrame, which derives the frame's name from it:
        // memberCard0 stands in memberCard0Frame.
        card->setObjectName(QStringLiteral("memberCard%1").arg(i));
        // A locked card does nothing because no click handler is connected here; setInert changes
        // only its cursor and focus.
        if (locked) {
            card->setInert();
            auto* sign = new QLabel(card);
            sign->setObjectName(QStringLiteral("lockedMember%1").arg(i));
            sign->setPixmap(crewVerifiedPixmap(24, theme.scheme.onSurfaceVariant, ratio));
            card->setTrailingWidget(sign);
        } else {
            QObject::connect(card, &QAbstractButton::clicked, section, [edit = actions.edit, member] { edit(member); });
            QToolButton* remove = crewCardBinButton(QStringLiteral("removeMember%1").arg(i),
                                                    pickText(language, "Αφαίρεση μέλους", "Remove member"), card);
            // The bin is a child button that takes its own mouse clicks, so removing a member does
            // not also open the editor.
            QObject::connect(remove, &QToolButton::clicked, section,
                             [removeMember = actions.remove, member] { removeMember(member); });
            card->setTrailingWidget(remove);
        }
        column->addWidget(crewCardFrame(card, section));
    }

    for (std::size_t i = 0; i < invites.size(); ++i) {
        JsonValue pending = invites[i];
        // The mark goes on a copy, leaving the caller's list as it was. It lets the edit callback,
        // shared with members, tell an invitation from a member.
        pending.insert(QStringLiteral("pendingInvite"), true);
        auto* card = new CrewRecordCard(nauticalPixmap(NauticalIcon::Person, 28, theme.scheme.onSurfaceVariant, ratio),
                                        crewPersonTitle(pending), crewInviteSubtitle(pending, language), section);
        card->setObjectName(QStringLiteral("inviteCard%1").arg(i));
        QObject::connect(card, &QAbstractButton::clicked, section, [edit = actions.edit, pending] { edit(pending); });
        QToolButton* cancel = crewCardBinButton(QStringLiteral("cancelInvite%1").arg(i),
                                                pickText(language, "Ακύρωση πρόσκλησης", "Cancel invitation"), card);
        // Cancelling gets the record as it was listed, without the pendingInvite mark. Inside the
        // loop this name hides the button declared above.
        const JsonValue invite = invites[i];
        QObject::connect(cancel, &QToolButton::clicked, section,
                         [cancelInvite = actions.cancel, invite] { cancelInvite(invite); });
        card->setTrailingWidget(cancel);
        column->addWidget(crewCardFrame(card, section));
    }
    return section;
}

} // namespace pelorin
