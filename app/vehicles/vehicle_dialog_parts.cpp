/*
 * Supplies the building blocks of the vehicle forms: an outer frame, captioned rows and combo
 * boxes filled from key lists. A dialog first builds the frame, then creates its controls as
 * children of the widget that holds the returned column and adds them row by row. Cancel is wired
 * here, while Save is returned unconnected, so the dialog must attach its own handler to it.
 */
#include "app/vehicles/vehicle_dialog_parts.h"

#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelorin {

VehicleDialogFrame buildVehicleDialogFrame(QWidget* dialog, const QString& title, const QString& language,
                                           const QString& namePrefix)
{
    const AppTheme theme = AppTheme::current();
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(8);
    QLabel* heading = plainLabel(title, 20, 600, theme.scheme.onSurface, dialog);
    heading->setObjectName(namePrefix + QStringLiteral("Title"));
    heading->setWordWrap(true);
    outer->addWidget(heading);

    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(namePrefix + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(scroll);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);
    // The form's layout is set before setWidget, as QScrollArea requires for the form to show.
    scroll->setWidget(form);
    // Stretch 1 gives spare height to the scroll area; title and buttons keep their place while
    // the fields scroll.
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), dialog);
    cancel->setObjectName(namePrefix + QStringLiteral("CancelButton"));
    cancel->setProperty("outlined", true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { ModalOverlay::close(dialog); });
    buttons->addWidget(cancel);
    auto* save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), dialog);
    save->setObjectName(namePrefix + QStringLiteral("SaveButton"));
    // autoDefault lets Enter press Save while it has focus.
    save->setAutoDefault(true);
    buttons->addWidget(save);
    outer->addSpacing(4);
    outer->addLayout(buttons);
    return {column, save};
}

QLabel* addVehicleField(QVBoxLayout* column, const QString& caption, QWidget* control)
{
    // The label takes the control's parent, so the control should be created with the form as its
    // parent.
    QLabel* label = plainLabel(caption, 12, 400, AppTheme::current().scheme.onSurfaceVariant, control->parentWidget());
    label->setBuddy(control);
    label->setWordWrap(true);
    control->setAccessibleName(caption);
    column->addWidget(label);
    column->addWidget(control);
    return label;
}

void fillVehicleChoice(QComboBox* combo, const std::vector<VehicleChoice>& choices, const QString& language,
                       const QVariant& selected, const QString& rawName)
{
    combo->clear();
    bool offered = false;
    for (const VehicleChoice& choice : choices)
        offered = offered || selected == QVariant(QString::fromLatin1(choice.key));
    // For a stored "Boat" the list of types becomes Boat, Car, Motorcycle and so on, with index 0
    // selected; "Motorcycle" is offered, so nothing is added and index 1 is selected.
    if (!offered)
        combo->addItem(rawName, selected);
    for (const VehicleChoice& choice : choices)
        combo->addItem(pickText(language, choice.greek, choice.english), QString::fromLatin1(choice.key));
    combo->setCurrentIndex(std::max(0, combo->findData(selected)));
}

} // namespace pelorin
