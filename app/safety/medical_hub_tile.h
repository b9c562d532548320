#pragma once

#include "app/safety/medical_hub_icons.h"

#include <QAbstractButton>

namespace pelorin {

// One of the kit hub's three large tiles: the navy-to-teal card with its wave, the icon large
// and faint at the top right and small above the label, the label cut at three lines.
class MedicalHubTile : public QAbstractButton {
    Q_OBJECT
public:
    MedicalHubTile(const QString& label, MedicalHubIcon icon, QWidget* parent = nullptr);

    // The label's lines as painted at the tile's width, the last one cut with an ellipsis.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MedicalHubIcon m_icon;
};

} // namespace pelorin
