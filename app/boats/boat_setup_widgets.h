#pragma once

#include "app/boats/boat_setup_choices.h"

#include <QIcon>
#include <QString>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace pelorin {

struct AppTheme;

// The parts the boat set-up form is made of, drawn alike: tinted section headings, labelled
// field frames and choices that ignore the wheel unless focused (so scrolling the long form
// never changes an entry by accident).
class BoatSetupWidgets {
public:
    // A tinted box with an icon and a bold title.
    static QWidget* sectionHeading(const QString& title, QWidget* parent);
    // The label above the input; the input is reparented into the frame.
    static QWidget* field(const QString& label, QWidget* input, QWidget* parent);
    static QLineEdit* lineEdit(const QString& objectName, QWidget* parent);
    // Items carry their stored value as data; nothing is selected at start.
    static QComboBox* choice(const QString& objectName, const std::vector<BoatSetupChoice>& items,
                             const QString& language, QWidget* parent);
    // Selects the item holding value; none when value is null or not among the items.
    static void select(QComboBox* choice, const std::optional<QString>& value);
    // A small line under a field, in the muted text colour.
    static QLabel* note(const QString& objectName, const QString& text, QWidget* parent);

    // The screen's own rules for the parts above, in the theme's colours.
    static QString styleSheet(const AppTheme& theme);

    static QIcon calendarIcon(const QColor& color);
    static QIcon saveIcon(const QColor& color);
    static QIcon progressRingIcon(const QColor& color);
};

} // namespace pelorin
