#pragma once

#include "app/ui/list_tile.h"

namespace pelorin {

// One choice of the appearance and language screens: a card whose border and trailing mark
// show whether it is the current choice.
class SettingsChoiceCard : public ListTile {
    Q_OBJECT
public:
    // uncheckedMark: the colour of the empty circle of a choice that is not current.
    SettingsChoiceCard(bool selected, const QColor& uncheckedMark, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
};

} // namespace pelorin
