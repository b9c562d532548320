#pragma once

#include <QPixmap>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace pelorin {

// The pieces the navigation reference pages share.

// A header card: the sign, a bold title and a line under it.
QFrame* referenceHeaderCard(const QString& objectName, const QPixmap& sign, const QString& title, const QString& line,
                            QWidget* parent);
// The closing note of a page, in small muted type.
QLabel* referenceNote(const QString& objectName, const QString& text, QWidget* parent);

} // namespace pelorin
