#pragma once

#include "app/core/row.h"

#include <QColor>
#include <QLabel>
#include <functional>

class QWidget;

namespace pelorin {

// An amount drawn in one line that shrinks its font until it fits its width.
class PersonalFittedAmount : public QLabel {
    Q_OBJECT
public:
    PersonalFittedAmount(const QString& text, int pixelSize, const QColor& colour, QWidget* parent);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One summary tile: its label and amount in the colour given.
QWidget* personalSummaryTile(const QString& objectName, const QString& label, const QString& amount, const QColor& colour,
                             QWidget* parent);

// One category card: the category's name and its sum.
QWidget* personalCategoryCard(const QString& key, const QString& name, const QString& amount, const QColor& colour,
                              QWidget* parent);

// One history card: the kind's arrow, the category name, the date and note, the amount and a
// menu with Edit and Delete.
QWidget* personalHistoryCard(const Row& entry, const QString& language, std::function<void()> onEdit,
                             std::function<void()> onDelete, QWidget* parent);

} // namespace pelorin
