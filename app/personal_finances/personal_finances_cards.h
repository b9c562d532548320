#pragma once

#include "app/finance/personal_fitted_amount.h"
#include "app/personal_finances/personal_finance_entry.h"

#include <QColor>
#include <QLabel>
#include <functional>

class QWidget;

namespace pelorin {

// One summary tile: its label and amount in the colour given.
QWidget* personalSummaryTile(const QString& objectName, const QString& label, const QString& amount,
                             const QColor& colour, QWidget* parent);

// One category card: the category's name and its sum.
QWidget* personalCategoryCard(const QString& key, const QString& name, const QString& amount, const QColor& colour,
                              QWidget* parent);

// One history card: the kind's arrow, the category name, the date and note, the amount and a
// menu with Edit and Delete.
QWidget* personalHistoryCard(const PersonalFinanceEntry& entry, const QString& language, std::function<void()> onEdit,
                             std::function<void()> onDelete, QWidget* parent);

} // namespace pelorin
