#pragma once

#include <QString>
#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// Opts one crew workspace's vessel in or out of assistance requests for the user uid, on behalf
// of screen (which shows the dialog and the outcome). Without a decision it asks first; true
// takes a fresh fix, shares it, stores the opt-in and makes this the device's one automatically
// shared vessel (the vessel shared before has its stored position cleared, staying opted in);
// false stores the opt-out, stops sharing this vessel and clears its position. After every wait
// it ends quietly when the screen is gone or another account signed in. A failing call reaches
// the caller; the steps done before it stay done.
QCoro::Task<> updateHelpReception(QWidget* screen, QString boatId, QString uid, std::optional<bool> decision,
                                  QString language);

// What the card says when updateHelpReception failed: "Could not save the Marivo setting.", and
// after it the reason when the failure is the device's own (location off, a GPS receiver that
// does not open, no fix in time, a position the network did not store). A failure of the
// network's calls is told by the first sentence alone.
QString helpReceptionFailureText(const std::exception& error, const QString& language);

} // namespace pelorin
