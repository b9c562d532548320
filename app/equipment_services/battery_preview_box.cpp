/*
 * Builds the frame that shows a battery preview. create works the preview out for the current time
 * and makes no widget when there is nothing to show, so its caller must expect null. The
 * constructor styles the frame by the preview's state and adds up to three labels. The preview is
 * fixed from then on: a changed sheet or a later day needs a new box.
 */
#include "app/equipment_services/battery_preview_box.h"

#include "app/core/clock.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

BatteryPreviewBox* BatteryPreviewBox::create(const SqlValue& metadata, const QString& language, QWidget* parent)
{
    const std::optional<BatteryPreview> preview = BatteryPreview::of(metadata, Clock::instance().now(), language);
    return preview ? new BatteryPreviewBox(*preview, parent) : nullptr;
}

BatteryPreviewBox::BatteryPreviewBox(const BatteryPreview& preview, QWidget* parent)
    : QFrame(parent), m_preview(preview)
{
    setObjectName(QStringLiteral("batteryPreview"));
    // The box brings its own light background, so its fixed colours read in either theme.
    const BatteryPreview::Colours colours = BatteryPreview::colours(preview.state);
    // The selector names the object set above, so the border and background stay on this frame. A
    // plain QFrame rule would reach the labels too, since QLabel is a QFrame.
    setStyleSheet(QStringLiteral("QFrame#batteryPreview { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(colours.background.name(), colours.border.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    const auto add = [&](const QString& text, const char* name, int size, int weight, const QColor& colour) {
        // An empty text gets no label, so it leaves no gap in the column.
        if (text.isEmpty())
            return;
        QLabel* label = plainLabel(text, size, weight, colour, this);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        column->addWidget(label);
    };
    add(preview.summary, "batteryPreviewSummary", 14, 600, colours.text);
    add(preview.makerLine, "batteryPreviewMaker", 12, 400, colours.maker);
    add(preview.warning, "batteryPreviewWarning", 12, 700, colours.text);
}

} // namespace pelorin
