#pragma once

#include <QPixmap>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace pelorin {

// The pieces the navigation reference pages share.

// A header card: the sign, a bold title and a line under it.
QFrame* referenceHeaderCard(const QString& objectName, const QPixmap& sign, const QString& title, const QString& line,
                            QWidget* parent);
// Runs build, which adds the widgets made from the constant reference texts; when those
// cannot be read (a broken installation) the page shows why instead.
void addReferenceContent(QVBoxLayout* column, QWidget* parent, const std::function<void()>& build);
// The closing note of a page, in small muted type.
QLabel* referenceNote(const QString& objectName, const QString& text, QWidget* parent);

} // namespace pelorin
