/*
 * Draws a text wrapped to the widget's width within a line limit. Height calculation and painting
 * both go through lines(), so the space a layout reserves matches what paintEvent() draws at the
 * same width and font.
 */
#include "app/marine_services/marine_service_summary_label.h"

#include "app/ui/cut_lines.h"

#include <QPainter>

namespace pelorin {

namespace {

constexpr int kSummaryMaxLines = 3;

} // namespace

MarineServiceSummaryLabel::MarineServiceSummaryLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MarineServiceSummaryLabel::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

QStringList MarineServiceSummaryLabel::lines(int width) const
{
    // A width of zero or less, possible before the first layout, is raised to 1.
    return cutLines(m_text, font(), qMax(1, width), kSummaryMaxLines);
}

int MarineServiceSummaryLabel::heightForWidth(int width) const
{
    return int(lines(width).size()) * fontMetrics().lineSpacing();
}

QSize MarineServiceSummaryLabel::sizeHint() const
{
    // No real width is known here, so the height is the one the text needs at 400 pixels.
    return QSize(400, heightForWidth(400));
}

QSize MarineServiceSummaryLabel::minimumSizeHint() const
{
    return QSize(40, fontMetrics().lineSpacing());
}

void MarineServiceSummaryLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_colour);
    int y = 0;
    for (const QString& line : lines(width())) {
        painter.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fontMetrics().lineSpacing();
    }
}

} // namespace pelorin
