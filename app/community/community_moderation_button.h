#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace pelorin {

// The board's app bar entry to the reported posts: a shield with a tick, hidden until the board
// knows its user moderates. It opens the moderation page on the board's own page stack.
QToolButton* communityModerationButton(const QString& language, QWidget* parent);

} // namespace pelorin
