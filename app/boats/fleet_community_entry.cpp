/*
 * Leads an account into the community, either through the home embedded in the fleet or through a
 * card whose button starts the registration. The button first records the start with the status
 * port, then opens the onboarding page, and the fleet reloads when that page's task ends. Each way
 * in depends on its route being registered. One flag, shared by the user's path and the automatic
 * one, keeps a registration that was left unfinished from reopening after every load.
 */
#include "app/boats/fleet_community_entry.h"

#include "app/boats/community_status_port.h"
#include "app/boats/fleet_snapshot.h"
#include "app/boats/fleet_welcome_card.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

FleetCommunityEntry::FleetCommunityEntry(QWidget* fleet, std::function<QCoro::Task<>()> reloadFleet)
    : QObject(fleet), m_fleet(fleet), m_reloadFleet(std::move(reloadFleet))
{
}

// Call it while the previous page still exists if the home is to survive a rebuild: the home is a
// child of that page, and once deleted with it the QPointer turns null and a new home is made.
QWidget* FleetCommunityEntry::embeddedHome(QWidget* parent)
{
    if (!RootNavigator::instance().hasRoute(QLatin1String(routes::kCommunityHome)))
        return nullptr;
    // The home shown already moves into the rebuilt page: a new one would ask the cloud for
    // its advertisements again at every reload of the fleet.
    if (!m_communityHome)
        m_communityHome = RootNavigator::instance().makeNamed(QLatin1String(routes::kCommunityHome),
                                                              CommunityHomeArguments{true}.toMap());
    // QWidget::setParent hides the widget even when the parent stays the same, so show has to
    // follow. The new parent also becomes its owner.
    m_communityHome->setParent(parent);
    m_communityHome->show();
    return m_communityHome;
}

QWidget* FleetCommunityEntry::card(QWidget* parent)
{
    if (!RootNavigator::instance().hasRoute(QLatin1String(routes::kCommunityOnboarding)))
        return nullptr;
    const QString lang = LanguageController::instance().language();
    const AppTheme theme = AppTheme::current();
    const auto [card, column] = fleetWelcomeCard(
        "communityCard", FleetIcon::Group, pickText(lang, "Ναυτική Κοινότητα", "Maritime Community"),
        pickText(lang, "Ανακάλυψε θέσεις εργασίας, δημιούργησε ναυτικό βιογραφικό και δήλωσε τη διαθεσιμότητά σου.",
                 "Explore jobs, build your maritime CV and share your availability."),
        parent);
    auto* enter = new QPushButton(nauticalIcon(NauticalIcon::ArrowForward, 18, theme.filledButton.foreground),
                                  buttonText(pickText(lang, "Είσοδος στην Κοινότητα", "Enter the Community")), card);
    enter->setObjectName(QStringLiteral("enterCommunityButton"));
    enter->setCursor(Qt::PointingHandCursor);
    // The click does not wait for the returned task; enterCommunity itself tells the user when the
    // start fails.
    connect(enter, &QPushButton::clicked, this, [this] { enterCommunity(); });
    column->addWidget(enter, 0, Qt::AlignLeft);
    return card;
}

QCoro::Task<> FleetCommunityEntry::enterCommunity()
{
    ScreenGuard guard(m_fleet);
    try {
        // The start is recorded before the page opens, so a registration left halfway can be
        // recognised by a later load through communityStarted.
        QCoro::Task<> starting = CommunityStatusPort::instance().start();
        co_await std::move(starting);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Community registration not started: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(m_fleet,
                               pickText(LanguageController::instance().language(),
                                        "Δεν αποθηκεύτηκε η έναρξη εγγραφής. Έλεγξε τη σύνδεση.",
                                        "Could not start registration. Check your connection."));
        co_return;
    }
    // The start was a wait, and the fleet widget is needed to find the navigator.
    if (guard.ok())
        co_await openOnboarding();
}

QCoro::Task<> FleetCommunityEntry::openOnboarding()
{
    ScreenGuard guard(m_fleet);
    // Also when the user opened it: a page just closed unfinished must not come back by itself.
    m_onboardingOpened = true;
    QCoro::Task<QVariant> onboarding = RootNavigator::of(m_fleet).pushNamed(
        QLatin1String(routes::kCommunityOnboarding));
    co_await std::move(onboarding);
    // If the fleet went away while the page was open, the reload callback must not run.
    if (!guard.ok())
        co_return;
    QCoro::Task<> reloading = m_reloadFleet();
    co_await std::move(reloading);
}

void FleetCommunityEntry::reopenUnfinishedOnboarding(const FleetSnapshot& fleet)
{
    // Opens only for started and not completed. A status that could not be read leaves both flags
    // false and so opens nothing. A missing route returns without setting the flag, which lets a
    // later load try again.
    if (m_onboardingOpened || !fleet.communityStarted || fleet.communityCompleted
        || !RootNavigator::instance().hasRoute(QLatin1String(routes::kCommunityOnboarding)))
        return;
    // Set here and not only in openOnboarding, which runs later from the timer: a second load in
    // between would otherwise queue a second page. The timer's context object drops the call if
    // this entry is destroyed first.
    m_onboardingOpened = true;
    // After the frame that shows the loaded fleet.
    QTimer::singleShot(0, this, [this] { openOnboarding(); });
}

} // namespace pelorin
