#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The two resets of the account's operational records (boats, documents, finances, ...); the
// account, its profile and the maritime CV stay.
namespace OperationalDataReset {

// This machine only. The drive and cloud copies stay as they are, so this machine must not
// back the emptied records up over them: its restored mark goes (every later backup is refused
// until a restore at sign-in), with automatic backups paused while the mark goes and the
// records are cleared.
QCoro::Task<> clearLocal();
// Pauses automatic backups for the rest of the session, removes the cloud copies, clears the
// records here and runs onDataChanged; each step only after the previous one succeeded.
QCoro::Task<> clearEverywhere(std::function<QCoro::Task<>()> onDataChanged);

} // namespace OperationalDataReset

} // namespace pelorin
