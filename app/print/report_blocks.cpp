/*
 * Builds two kinds of report block, a text line and a striped card, each as a pair of closures:
 * height measures the block at a given width and paint draws it in the rectangle it is handed. The
 * two must agree on insets and text widths, or text would leave the space reserved for it. A card
 * also passes its row heights from height to paint, so height has to run first.
 */
#include "app/print/report_blocks.h"

#include <QPainter>

namespace pelorin {

namespace {

constexpr qreal kReportCardStripe = 4;
constexpr qreal kReportCardPadX = 10;
constexpr qreal kReportCardPadY = 7;
constexpr qreal kReportCardRowGap = 3;
constexpr qreal kReportDotSize = 8;
constexpr qreal kReportDotGap = 6;
constexpr qreal kReportRightGap = 10;

// The right text's width plus the gap before it; zero when there is none, so the left text then
// gets the whole row.
qreal reportRowRightWidth(const ReportMeasure& measure, const ReportCardRow& row)
{
    return row.right.isEmpty() ? 0.0 : measure.metrics(row.rightFont).horizontalAdvance(row.right) + kReportRightGap;
}

qreal reportRowTextLeft(const ReportCardRow& row)
{
    return row.dot.isValid() ? kReportDotSize + kReportDotGap : 0.0;
}

} // namespace

ReportBlock reportTextLine(QFont font, QColor colour, QString text, qreal above, qreal below, bool keepWithNext)
{
    ReportBlock block;
    block.height = [=](const ReportMeasure& measure, qreal width) {
        return above + measure.textHeight(font, text, width) + below;
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        // Takes off the same space that height added; the width is unchanged, so the text wraps as
        // it was measured.
        drawReportText(painter, area.adjusted(0, above, 0, -below), Qt::AlignLeft | Qt::AlignTop, font, colour, text);
    };
    block.keepWithNext = keepWithNext;
    return block;
}

ReportBlock reportCard(QColor stripe, std::vector<ReportCardRow> rows, qreal gapBelow)
{
    // Row heights are measured once per layout and reused when painting.
    auto heights = std::make_shared<std::vector<qreal>>();
    ReportBlock block;
    block.height = [rows, heights, gapBelow](const ReportMeasure& measure, qreal width) {
        // A width of 531 leaves 531 - 4 - 20 = 507 inside; a dot reduces that to 493 for the text,
        // and a right text 50 wide to 433.
        const qreal inner = width - kReportCardStripe - 2 * kReportCardPadX;
        // The document measures again on each pagination, so heights from an earlier run must go
        // first.
        heights->clear();
        qreal total = 2 * kReportCardPadY + gapBelow;
        for (const ReportCardRow& row : rows) {
            const qreal textWidth = inner - reportRowTextLeft(row) - reportRowRightWidth(measure, row);
            qreal height = measure.textHeight(row.font, row.text, std::max<qreal>(textWidth, 20));
            if (!row.right.isEmpty())
                height = std::max(height, measure.metrics(row.rightFont).height());
            heights->push_back(height);
            total += height;
        }
        // Gaps lie only between rows, so three rows add 6; the floor of 1 keeps the unsigned
        // subtraction from wrapping on an empty card.
        total += kReportCardRowGap * qreal(std::max<size_t>(rows.size(), 1) - 1);
        return total;
    };
    block.paint = [rows, heights, gapBelow, stripe](QPainter& painter, const QRectF& area) {
        const QRectF card = area.adjusted(0, 0, 0, -gapBelow);
        painter.fillRect(card, report_colours::kCard);
        painter.fillRect(QRectF(card.left(), card.top(), kReportCardStripe, card.height()), stripe);
        const qreal left = card.left() + kReportCardStripe + kReportCardPadX;
        const qreal right = card.right() - kReportCardPadX;
        // Each text at the width it was measured at, worked out as the measure does, so it is
        // painted from the layout the measure made.
        const ReportMeasure measure(painter.device());
        const qreal inner = area.width() - kReportCardStripe - 2 * kReportCardPadX;
        qreal y = card.top() + kReportCardPadY;
        for (size_t i = 0; i < rows.size() && i < heights->size(); ++i) {
            const ReportCardRow& row = rows[i];
            const qreal height = (*heights)[i];
            qreal textLeft = left;
            if (row.dot.isValid()) {
                // Centred on the first line, not the whole row, so the dot stays beside the start
                // of wrapped text: a line height of 12 puts it 2 below the row's top.
                const qreal lineHeight = QFontMetricsF(row.font, painter.device()).height();
                painter.setPen(Qt::NoPen);
                painter.setBrush(row.dot);
                painter.drawEllipse(
                    QRectF(left, y + (lineHeight - kReportDotSize) / 2, kReportDotSize, kReportDotSize));
                textLeft += kReportDotSize + kReportDotGap;
            }
            qreal textRight = right;
            if (!row.right.isEmpty()) {
                const qreal rightWidth = QFontMetricsF(row.rightFont, painter.device()).horizontalAdvance(row.right);
                // One point wider than the measured text, as drawReportText wraps at the
                // rectangle's width.
                drawReportText(painter, QRectF(right - rightWidth - 1, y, rightWidth + 1, height),
                               Qt::AlignRight | Qt::AlignTop, row.rightFont, row.rightColour, row.right);
                textRight = right - rightWidth - kReportRightGap;
            }
            const qreal textWidth = inner - reportRowTextLeft(row) - reportRowRightWidth(measure, row);
            drawReportText(painter, QRectF(textLeft, y, textWidth >= 20 ? textWidth : textRight - textLeft, height),
                           Qt::AlignLeft | Qt::AlignTop, row.font, row.colour, row.text);
            y += height + kReportCardRowGap;
        }
    };
    return block;
}

} // namespace pelorin
