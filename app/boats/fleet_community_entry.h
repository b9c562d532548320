#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

struct FleetSnapshot;

// The fleet's ways into the community for an account without boats: the welcome's community
// card, the community home placed in the fleet and the registration, which the fleet reopens by
// itself when it was begun and not finished, once in the fleet's life. The fleet owns it and
// is read again once the registration closes.
class FleetCommunityEntry : public QObject {
    Q_OBJECT
public:
    FleetCommunityEntry(QWidget* fleet, std::function<QCoro::Task<>()> reloadFleet);

    // The community home placed in the fleet, none while its route is not registered; the one
    // already shown is kept through rebuilds.
    QWidget* embeddedHome(QWidget* parent);
    // The welcome's community card, none while the registration's route is not registered.
    QWidget* card(QWidget* parent);
    // After each load of the fleet.
    void reopenUnfinishedOnboarding(const FleetSnapshot& fleet);

private:
    // Records the start of the registration, then opens it; nothing opens when the start fails.
    QCoro::Task<> enterCommunity();
    // The registration page, then the fleet's reload once it has closed or put the home in its
    // place. The fleet opens it by itself no more after that.
    QCoro::Task<> openOnboarding();

    QWidget* m_fleet;
    std::function<QCoro::Task<>()> m_reloadFleet;
    // The embedded community home while the page shows it.
    QPointer<QWidget> m_communityHome;
    bool m_onboardingOpened = false;
};

} // namespace pelorin
