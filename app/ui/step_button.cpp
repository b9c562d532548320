/*
 * Creates a fixed-size tool button, tagged with a dynamic property that style sheets can select
 * on.
 */
#include "app/ui/step_button.h"

#include <QToolButton>

namespace pelorin {

QToolButton* stepButton(const QString& objectName, const QString& sign, const QString& description, int size,
                        QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setProperty("stepButton", true);
    button->setText(sign);
    button->setFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    // With no description, the accessible name falls back to the button's text, the bare sign.
    if (!description.isEmpty()) {
        button->setToolTip(description);
        button->setAccessibleName(description);
    }
    return button;
}

} // namespace pelorin
