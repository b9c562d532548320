#pragma once

#include "app/maritime_cv/maritime_cv_form.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace pelorin {

class ChipFlowLayout;
class MaritimeCvScreen;

// One multi-select of the CV editor: its title, the button that opens the selection dialog with
// the count of what is chosen, and a removable chip per chosen key (in table order) and per own
// entry (in list order).
class MaritimeCvMultiSelect : public QWidget {
    Q_OBJECT
public:
    MaritimeCvMultiSelect(MaritimeCvScreen* screen, const QString& group, const QString& title, const QString& language,
                          QWidget* parent);

    const QString& group() const { return m_group; }
    // Shows the form's keys and entries of the group again.
    void refresh(const MaritimeCvForm& form);

private:
    QWidget* chip(const QString& objectName, const QString& label, std::function<void()> remove);

    MaritimeCvScreen* m_screen;
    QString m_group;
    QString m_language;
    QPushButton* m_button = nullptr;
    QWidget* m_chips = nullptr;
    ChipFlowLayout* m_flow = nullptr;
};

} // namespace pelorin
