/*
 * Shows one channel as a card: a round badge with the number, the name with its detail lines, and
 * a delete button on personal entries. The details come from vhfChannelLines as plain text, joined
 * into a single label. The card only reports a wish to delete; whoever listens has to carry it
 * out.
 */
#include "app/nautical_reference/vhf_channel_card.h"

#include "app/core/texts.h"
#include "app/nautical_reference/reference_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

// Empty fields leave no blank line. A built-in channel gives three lines, area, note and source,
// while a personal one with nothing but a name and number gives just the line marking it as
// unverified.
QStringList vhfChannelLines(const VhfChannel& channel, const QString& language)
{
    QStringList lines;
    if (!channel.area.isEmpty())
        lines.append(channel.area);
    if (!channel.note.isEmpty())
        lines.append(channel.note);
    if (!channel.source.isEmpty())
        lines.append(pickText(language, "Πηγή", "Source") + QStringLiteral(": ") + channel.source);
    if (channel.custom)
        lines.append(pickText(language, "Προσωπική καταχώριση • μη επαληθευμένη", "Personal entry • unverified"));
    return lines;
}

VhfChannelCard::VhfChannelCard(const VhfChannel& channel, const QString& language, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("vhfChannelCard"));
    setProperty("card", true);
    const AppTheme theme = AppTheme::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(14);
    QLabel* badge = plainLabel(channel.channel, 15, 700, theme.scheme.onPrimaryContainer, this);
    badge->setObjectName(QStringLiteral("vhfChannelBadge"));
    badge->setWordWrap(false);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(48, 48);
    // A radius of 24 is half the fixed size of 48, which makes the badge a circle. The selector
    // depends on the object name set above, so the two must change together.
    badge->setStyleSheet(
        QStringLiteral("QLabel#vhfChannelBadge { background-color: %1; color: %2; border-radius: 24px; }")
            .arg(theme.scheme.primaryContainer.name(), theme.scheme.onPrimaryContainer.name()));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* name = plainLabel(channel.name, 16, 600, theme.scheme.onSurface, this);
    name->setObjectName(QStringLiteral("vhfChannelName"));
    texts->addWidget(name);
    const QStringList lines = vhfChannelLines(channel, language);
    // Without details no label is made, so the name is not followed by an empty row and its
    // spacing.
    if (!lines.isEmpty()) {
        QLabel* details = plainLabel(lines.join(QLatin1Char('\n')), 13, 400, theme.scheme.onSurfaceVariant, this);
        details->setObjectName(QStringLiteral("vhfChannelLines"));
        texts->addWidget(details);
    }
    row->addLayout(texts, 1);
    // Built-in channels get no button, so they cannot be deleted from the guide.
    if (channel.custom) {
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("vhfChannelDelete"));
        remove->setIcon(QIcon(referenceSignPixmap(ReferenceSign::Delete, 22, theme.scheme.error)));
        remove->setIconSize(QSize(22, 22));
        remove->setToolTip(pickText(language, "Διαγραφή", "Delete"));
        // The button shows only an icon, so its tooltip text also serves as the name for screen
        // readers; the tooltip must be set first.
        remove->setAccessibleName(remove->toolTip());
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        // Passes the click on as the card's own signal, without touching the channel or the card.
        connect(remove, &QToolButton::clicked, this, &VhfChannelCard::deleteRequested);
        row->addWidget(remove, 0, Qt::AlignTop);
    }
}

} // namespace pelorin
