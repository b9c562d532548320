#pragma once

#include "app/dashboard/notification_centre_icons.h"

#include <QString>

class QFrame;
class QLabel;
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

enum class CentreButtonKind { Filled, Outlined, Text };
QPushButton* centreButton(const QString& objectName, const QString& text, CentreButtonKind kind, QWidget* parent);
// The sign in the colour of the button's text in the current theme.
void setCentreButtonIcon(QPushButton* button, CentreIcon icon, CentreButtonKind kind);

} // namespace pelorin
