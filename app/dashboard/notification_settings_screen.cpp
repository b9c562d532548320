/*
 * Fills one page frame with either the settings body or the inbox, so just one of the two body
 * pointers is set for the life of the screen. The mode given to the constructor decides which, and
 * also the title and whether the bar gets a refresh button. That button and the end of the
 * constructor both go through reload, which works on the inbox alone.
 */
#include "app/dashboard/notification_settings_screen.h"

#include "app/core/texts.h"
#include "app/dashboard/notification_inbox.h"
#include "app/dashboard/notification_settings_body.h"
#include "app/ui/centred_list.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/route_names.h"

#include <QToolButton>
#include <QVariantMap>

namespace pelorin {

// The new screen has no parent, so the caller takes ownership. Arguments that are not a map reach
// fromMap as an empty map.
QWidget* NotificationSettingsScreen::fromRoute(const QVariant& arguments)
{
    const NotificationSettingsArguments page = NotificationSettingsArguments::fromMap(arguments.toMap());
    return new NotificationSettingsScreen(page.settingsMode, page.language);
}

NotificationSettingsScreen::NotificationSettingsScreen(bool settingsMode, const QString& language, QWidget* parent)
    : QWidget(parent), m_settingsMode(settingsMode), m_language(language)
{
    setObjectName(QStringLiteral("notificationSettingsScreen"));
    const PageFrame frame = addPageFrame(this, 760, QMargins(16, 16, 16, 24));
    m_bar = frame.bar;
    m_list = frame.list;
    m_bar->setTitle(settingsMode ? pickText(language, "Ρυθμίσεις ειδοποιήσεων", "Notification settings")
                                 : pickText(language, "Κέντρο ειδοποιήσεων", "Notification center"));

    if (settingsMode) {
        m_settingsBody = new NotificationSettingsBody(language, m_list->widget());
        m_list->column()->addWidget(m_settingsBody);
    } else {
        auto* refresh = new QToolButton(m_bar);
        refresh->setObjectName(QStringLiteral("refreshButton"));
        refresh->setToolTip(pickText(language, "Ανανέωση", "Refresh"));
        refresh->setIcon(nauticalIcon(NauticalIcon::Refresh, 24, Qt::white));
        refresh->setIconSize(QSize(24, 24));
        refresh->setAutoRaise(true);
        refresh->setCursor(Qt::PointingHandCursor);
        connect(refresh, &QToolButton::clicked, this, &NotificationSettingsScreen::reload);
        m_bar->addAction(refresh);
        m_inbox = new NotificationInbox(language, m_list->widget());
        m_list->column()->addWidget(m_inbox);
    }
    // The stretch takes the spare height, so a short body stays at the top.
    m_list->column()->addStretch(1);

    // Comes last, when the inbox already sits in the column; this is the inbox's first load.
    if (m_inbox)
        reload();
}

void NotificationSettingsScreen::reload()
{
    // In settings mode the inbox pointer stays null and a call does nothing.
    if (m_inbox)
        m_inbox->reload();
}

} // namespace pelorin
