/*
 * Lays out a card in the theme's error colours, with an icon, two lines of text and a chevron, and
 * turns a left click or an activation key into the one signal opened(). Colours and texts are
 * fixed in the constructor, so another theme or language shows only in a newly made card.
 */
#include "app/dashboard/crew_profile_notice.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace pelorin {

CrewProfileNotice::CrewProfileNotice(const QString& language, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("crewProfileNotice"));
    const AppTheme theme = AppTheme::current();
    // QLabel derives from QFrame, so a bare QFrame selector would also style the labels inside;
    // the object name keeps the background on the card alone.
    setStyleSheet(QStringLiteral("QFrame#crewProfileNotice { background: %1; border-radius: 12px; }")
                      .arg(theme.scheme.errorContainer.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto* icon = new QLabel(this);
    icon->setPixmap(nauticalPixmap(NauticalIcon::ErrorCircle, 28, theme.scheme.onErrorContainer, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* title = plainLabel(pickText(language, "Συμπλήρωσε το ναυτικό σου προφίλ", "Complete your maritime profile"),
                               15, 700, theme.scheme.onErrorContainer, this);
    title->setObjectName(QStringLiteral("crewProfileNoticeTitle"));
    texts->addWidget(title);
    texts->addWidget(plainLabel(pickText(language, "Λείπουν στοιχεία για το Crew Manifest. Πάτησε εδώ για συμπλήρωση.",
                                         "Crew Manifest details are missing. Tap to complete them."),
                                13, 400, theme.scheme.onErrorContainer, this));
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(
        nauticalPixmap(NauticalIcon::ChevronRight, 22, theme.scheme.onErrorContainer, devicePixelRatioF()));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    // A plain frame takes no keyboard focus, and without focus keyPressEvent() would not be
    // reached.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title->text());
}

void CrewProfileNotice::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the card and released outside it does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit opened();
    QFrame::mouseReleaseEvent(event);
}

void CrewProfileNotice::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit opened();
        // Skipping the base class leaves the key event accepted, so the parent does not handle the
        // same key again.
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace pelorin
