#pragma once

class QFrame;
class QString;
class QWidget;

namespace pelorin {

// A card of the theme ("card" frame) holding a column: 16 px at the sides, 14 above and below,
// 8 between its rows. The column is the card's layout.
QFrame* columnCard(const QString& objectName, QWidget* parent);

} // namespace pelorin
