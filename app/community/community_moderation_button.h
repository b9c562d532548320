#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace pelorin {

// The board's app bar entry to the reported posts: a shield with a tick, hidden until the board
// knows its user moderates; the board opens the moderation page from it.
QToolButton* communityModerationButton(const QString& language, QWidget* parent);

} // namespace pelorin
