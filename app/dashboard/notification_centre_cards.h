#pragma once

#include "app/dashboard/notification_centre_icons.h"

#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QProgressBar;
class QPushButton;
class QWidget;

namespace pelorin {

// The pieces the centre's sections are made of, in the current theme. Texts are plain: most of
// what the sections show was written by other users.
QFrame* centreCard(const QString& objectName, QWidget* parent);
QLabel* centreText(const QString& text, int pixelSize, int weight, QWidget* parent);
// A busy bar: thin across a card, or short and centred where a section waits alone.
QProgressBar* centreProgress(bool thin, QWidget* parent);

// Puts a fresh, empty area in place of the one a section showed (hidden at once, deleted
// later) at the end of column; its own column is the area's layout.
QVBoxLayout* centreFreshArea(QWidget*& area, QVBoxLayout* column, QWidget* parent, int spacing);

enum class CentreButtonKind { Filled, Outlined, Text };
QPushButton* centreButton(const QString& objectName, const QString& text, CentreButtonKind kind, QWidget* parent);
// The sign in the colour of the button's text in the current theme.
void setCentreButtonIcon(QPushButton* button, CentreIcon icon, CentreButtonKind kind);

} // namespace pelorin
