#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Whether the signed-in account has started and finished the community registration.
struct CommunityOnboardingStatus {
    bool completed = false;
    bool started = false;

    bool operator==(const CommunityOnboardingStatus&) const = default;
};

// The account's community registration state, one document in the cloud document database so
// it follows the account to every machine and survives a local restore. Its id is not all
// digits and it has no "state", so the backup copies beside it never touch it.
class CommunityOnboardingService {
public:
    // account_backups/<uid>/snapshots/community_onboarding
    static QString documentPath(const QString& uid);

    // Both false when nobody is signed in or the account changed during the read; a flag is
    // true only when stored as the boolean true. A failed read raises.
    static QCoro::Task<CommunityOnboardingStatus> status();
    // Merges started = true into the document; "Sign in first." when nobody is signed in.
    static QCoro::Task<> start();
    // Merges started, completed and the server's time as completedAt into the document of the
    // account signed in at the call; "Account changed during onboarding." when another one is
    // signed in once the write is done (the noted account's document is completed all the same).
    static QCoro::Task<> complete();

    // Lets the fleet read the status and start the registration (app/boats/community_status_port.h);
    // once at start.
    static void connectFleet();
};

} // namespace pelorin
