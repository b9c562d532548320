#pragma once

#include <QString>
#include <functional>

class QObject;
class QToolButton;
class QWidget;

namespace pelorin {

// The "⋮" button of a vehicle or service card with its Edit and Delete menu. The actions are
// named `actionPrefix` + "EditAction" / "DeleteAction"; their hooks run while `context` lives.
QToolButton* vehicleCardMenu(const QString& objectName, const QString& actionPrefix, const QString& language,
                             QObject* context, std::function<void()> onEdit, std::function<void()> onDelete,
                             QWidget* parent);

} // namespace pelorin
