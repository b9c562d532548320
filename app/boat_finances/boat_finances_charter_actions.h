#pragma once

#include "app/core/row.h"

class QPushButton;
class QString;
class QWidget;

namespace pelorin {

class BoatFinancesScreen;
struct FinancePageContext;

// The page's ways into the charter editor.
// "New charter", for a member who may create charters; null otherwise.
QPushButton* newCharterButton(BoatFinancesScreen* screen, const QString& language, const QString& objectName,
                              QWidget* parent);
// A tap on the card's lines opens the charter; its edit icon does the same.
QWidget* charterCardLines(const FinancePageContext& context, const Row& charter, QWidget* lines, QWidget* parent);

} // namespace pelorin
