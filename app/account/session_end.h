#pragma once

#include "app/account/signout_backup_flow.h"

#include <QString>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What ending a session needs from the screen that asked for it.
struct SessionEndRequest {
    // False inside a shared boat: the session ends without the final backup.
    bool withFinalBackup = true;
    // Asked after a failed final backup; raises nothing.
    SignOutBackupChooser chooseAfterFailedBackup;
    // Told when the final backup starts (true) and ends (false).
    std::function<void(bool saving)> savingBackup;
    // Whether the asking screen is still there; the session ends only while it is.
    std::function<bool()> screenAlive;
};

// The end of a session (sign-out), as the steps of several areas: the shell lists them at start
// in the order they run, and the account settings screen runs them. A step may keep the user
// signed in; a failing step either stops the rest and reaches the caller, or, when it says so,
// is written to the debug line while the next step runs. Whenever the session goes on after
// all, every step's onSessionKept runs, so an area undoes what it paused.
class SessionEnd {
public:
    enum class Next {
        GoOn,
        StaySignedIn,
    };

    struct Step {
        QString name;
        std::function<QCoro::Task<Next>(const SessionEndRequest& request)> run;
        // Empty: a failure stops the end of the session. Else the failure is written to the
        // debug line after this text and the next step runs.
        QString loggedFailure = QString();
        std::function<void()> onSessionKept = nullptr;
    };

    static SessionEnd& instance();

    // The whole list, in the order the steps run; it replaces the one before.
    void setSteps(std::vector<Step> steps) { m_steps = std::move(steps); }
    const std::vector<Step>& steps() const { return m_steps; }

    // True once every step ran; false when a step kept the user signed in. A failure that stops
    // the steps reaches the caller after the onSessionKept calls.
    QCoro::Task<bool> run(SessionEndRequest request) const;

private:
    SessionEnd() = default;

    std::vector<Step> m_steps;
};

} // namespace pelorin
