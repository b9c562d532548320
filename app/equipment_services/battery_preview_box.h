#pragma once

#include "app/equipment_services/battery_preview.h"

#include <QFrame>

namespace pelorin {

// The battery details line of a battery service card: summary, maker line and warning in the
// colours of the warning's state.
class BatteryPreviewBox : public QFrame {
    Q_OBJECT
public:
    // Null when the service's sheet has nothing to show.
    static BatteryPreviewBox* create(const SqlValue& metadata, const QString& language, QWidget* parent);

    BatteryPreviewBox(const BatteryPreview& preview, QWidget* parent);

    const BatteryPreview& preview() const { return m_preview; }

private:
    const BatteryPreview m_preview;
};

} // namespace pelorin
