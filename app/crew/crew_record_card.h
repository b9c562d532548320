#pragma once

#include "app/ui/list_tile.h"

class QFrame;
class QToolButton;
class QVBoxLayout;

namespace pelorin {

// One member, invitation or task of the crew boat screen: a list row with a leading mark and
// an optional button of its own at the end (remove, cancel, delete).
class CrewRecordCard : public ListTile {
    Q_OBJECT
public:
    CrewRecordCard(const QPixmap& leading, const QString& title, const QString& subtitle, QWidget* parent);

    void setTrailingWidget(QWidget* trailing);
    // A card that offers nothing on a tap shows no hand and takes no focus.
    void setInert();
};

// The red bin a card's end holds (remove, cancel, delete), its label the tip and the name a
// screen reader says.
QToolButton* crewCardBinButton(const QString& objectName, const QString& label, QWidget* parent);

// The card frame of the theme around one card, filling the column's width.
QFrame* crewCardFrame(CrewRecordCard* card, QWidget* parent);

// A section of the crew boat screen: its widget, named, and the column its cards stand in.
struct CrewSection {
    QWidget* widget;
    QVBoxLayout* column;
};
CrewSection crewSection(const QString& name, QWidget* parent);

} // namespace pelorin
