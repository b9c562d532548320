/*
 * Draws one APA entry as a card, built once in the constructor and not updated afterwards.
 * CharterApaRules supplies the texts, the sign and whether the entry may be deleted; the card only
 * arranges them. It deletes nothing itself: the button emits removeRequested() and the owner acts
 * on it.
 */
#include "app/charters/charter_apa_entry_card.h"

#include "app/charters/charter_apa_rules.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

CharterApaEntryCard::CharterApaEntryCard(const CharterApaEntry& entry, const QString& language, bool canEdit,
                                         QWidget* parent)
    : QFrame(parent)
{
    const AppTheme theme = AppTheme::current();
    setObjectName(QStringLiteral("apaEntryCard"));
    setProperty("uuid", entry.uuid);
    // The selector names this object because QLabel is a QFrame too; a bare QFrame rule would give
    // each label its own border and background.
    setStyleSheet(QStringLiteral("QFrame#apaEntryCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(theme.scheme.surfaceContainerLow.name(), theme.scheme.outlineVariant.name()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 8, 10);
    layout->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = plainLabel(CharterApaRules::dateText(entry.entryDate) + QStringLiteral(" • ")
                                   + CharterApaRules::categoryName(entry.category, language),
                               14, 600, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("apaEntryTitle"));
    texts->addWidget(title);
    const QString subtitleText = CharterApaRules::cardSubtitle(entry, language);
    // Without a subtitle no label is made, so the title stands alone without a gap below.
    if (!subtitleText.isEmpty()) {
        QLabel* subtitle = plainLabel(subtitleText, 12, 400, theme.scheme.onSurfaceVariant, this);
        subtitle->setObjectName(QStringLiteral("apaEntrySubtitle"));
        texts->addWidget(subtitle);
    }
    layout->addLayout(texts, 1);

    // One answer decides both the sign and the colour, so the two cannot disagree.
    const bool positive = CharterApaRules::positive(entry);
    QLabel* amount = plainLabel((positive ? QStringLiteral("+") : QStringLiteral("-")) + QStringLiteral("€")
                                    + CharterApaRules::money(entry.amountCents),
                                15, 700, positive ? theme.scheme.primary : theme.scheme.error, this);
    amount->setObjectName(QStringLiteral("apaEntryAmount"));
    // The amount stays on one line; the texts, with stretch 1, take the remaining width and wrap
    // instead.
    amount->setWordWrap(false);
    layout->addWidget(amount, 0, Qt::AlignVCenter);

    // Both must hold: the user may edit, and the rules let this entry go.
    if (canEdit && CharterApaRules::deletable(entry)) {
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("apaEntryDelete"));
        remove->setIcon(fleetIcon(FleetIcon::Delete, 22, theme.scheme.error));
        remove->setToolTip(pickText(language, "Διαγραφή", "Delete"));
        remove->setAccessibleName(remove->toolTip());
        remove->setCursor(Qt::PointingHandCursor);
        remove->setAutoRaise(true);
        // The entry is captured by copy, since the constructor's reference may no longer be valid
        // when the button is clicked.
        connect(remove, &QToolButton::clicked, this, [this, entry] { emit removeRequested(entry); });
        layout->addWidget(remove, 0, Qt::AlignVCenter);
    }
}

} // namespace pelorin
