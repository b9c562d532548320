#pragma once

#include "app/safety/sos_tile_signs.h"

#include <QAbstractButton>

namespace pelorin {

// One tile of the emergency hub: a small sign in the accent colour, the title on one line, the
// subtitle on two at most, the sign large and faint in the corner over painted waves. The whole
// tile is the button.
class SosActionTile : public QAbstractButton {
    Q_OBJECT
public:
    SosActionTile(const QString& title, const QString& subtitle, SosTileSign sign, QColor accent,
                  QWidget* parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    // The title and the subtitle's lines as painted at the tile's width, cut with an ellipsis.
    QStringList shownLines() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_subtitle;
    SosTileSign m_sign;
    QColor m_accent;
};

} // namespace pelorin
