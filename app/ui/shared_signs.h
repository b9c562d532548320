#pragma once

class QColor;
class QPainter;

namespace pelorin {

// Drawings on the 24-unit sign grid that several sign sets show alike. Each draws with the
// painter's pen and brush as the set prepared them, unless it says otherwise.

// Three dots one above the other, filled in `colour` (a menu of more actions).
void drawMoreDotsSign(QPainter& painter, const QColor& colour);
// A bank: a roof over four columns on a base line.
void drawBankSign(QPainter& painter);
// Two people side by side.
void drawGroupSign(QPainter& painter);
// Two office blocks side by side with their windows.
void drawOfficeSign(QPainter& painter);

} // namespace pelorin
