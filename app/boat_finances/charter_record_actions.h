#pragma once

#include "app/core/row.h"

class QHBoxLayout;
class QString;
class QWidget;

namespace pelorin {

class BoatFinancesScreen;

// The charter card's record marks and actions beside its edit icon: the warning mark while the
// bareboat check-out recorded damage, and the delete icon for a member who may delete.
void addCharterRecordActions(BoatFinancesScreen* screen, const QString& language, const Row& charter,
                             QHBoxLayout* layout, QWidget* parent);

} // namespace pelorin
