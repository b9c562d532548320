/*
 * Sets up a fixed-size round button and paints it by hand, so its look follows the pressed and
 * focus states instead of the widget style.
 */
#include "app/dashboard/dashboard_sos_button.h"

#include "app/core/texts.h"
#include "app/ui/focus_visibility.h"

#include <QPainter>

namespace pelorin {

namespace {

const QColor kDashboardSosRed(0xB7, 0x1C, 0x1C);

} // namespace

DashboardSosButton::DashboardSosButton(const QString& language, QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("dashboardSosButton"));
    const QString tip = pickText(language, "SOS & Βοήθεια σκάφους", "SOS & Marivo");
    setToolTip(tip);
    // The word SOS is only painted, never set as the button's text, so screen readers depend on
    // this name.
    setAccessibleName(tip);
    setFixedSize(44, 44);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
}

void DashboardSosButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // On 44 by 44 pixels this leaves a disc 34 wide, with room around it for the outer half of the
    // focus ring.
    const QRectF disc = QRectF(rect()).adjusted(5, 5, -5, -5);
    painter.setPen(FocusVisibility::shows(*this) ? QPen(Qt::white, 2) : QPen(Qt::NoPen));
    painter.setBrush(isDown() ? kDashboardSosRed.darker(120) : kDashboardSosRed);
    painter.drawEllipse(disc);
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, QStringLiteral("SOS"));
}

} // namespace pelorin
