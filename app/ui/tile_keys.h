#pragma once

class QAbstractButton;

namespace pelorin {

// Makes a focused tile open with Return and Enter as it does with Space and a click. A plain
// button answers Space only, so a keyboard user would otherwise find some tiles deaf to Enter.
void tileOpensWithEnter(QAbstractButton* tile);

} // namespace pelorin
