#pragma once

#include <QColor>
#include <QIcon>

namespace pelorin {

// The signs of the charter editor: one per step, in step order, and the clock of time fields.
enum class CharterSign { Sailing, Globe, Banknotes, Receipt, Calculator, Wallet, People, Clock };

QIcon charterSignIcon(CharterSign sign, int size, const QColor& colour);
// The sign of a step, 0 first.
CharterSign charterStepSign(int step);

} // namespace pelorin
