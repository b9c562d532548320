#pragma once

class QIcon;
class QString;
class QToolButton;
class QWidget;

namespace pelorin {

// A flat 20 px sign button of the board's cards, its tip also what a screen reader says.
QToolButton* communitySignButton(const char* name, const QIcon& icon, const QString& tip, QWidget* parent);

} // namespace pelorin
