/*
 * Builds the header, summary and footer blocks of the maintenance report. Each block is a pair of
 * functions: one computes the height for a given width, the other paints into the area it is
 * handed. The two repeat the same insets, gaps and fonts, so a spacing changed in one must be
 * changed in the other or the content no longer fits its block. Texts, fonts and chips are
 * captured by value, which lets a block outlive the call that made it.
 */
#include "app/maintenance/maintenance_report_blocks.h"

#include "app/core/texts.h"
#include "app/print/report_fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

const QColor kHeaderBand(0xF3, 0xF7, 0xF9);
const QColor kHeaderBar(0x39, 0x75, 0x8D);
const QColor kHeaderRule(0xDC, 0xE6, 0xEB);
const QColor kHeaderTitle(0x15, 0x36, 0x4B);
const QColor kHeaderDate(0x61, 0x76, 0x82);
const QColor kSummaryBorder(0xE0, 0xE0, 0xE0);
const QColor kSummaryTitle(0x00, 0x69, 0x94);
const QColor kChipFill(0xE3, 0xF2, 0xFD);
const QColor kFooterText(0x75, 0x75, 0x75);

constexpr qreal kChipPadX = 10;
constexpr qreal kChipPadY = 6;
constexpr qreal kChipGap = 8;

// Used both for measuring and for drawing a chip, so the pill's width always belongs to the text
// painted in it.
QString maintenanceChipText(const MaintenanceReportChip& chip)
{
    return chip.symbol + QLatin1Char(' ') + chip.value + QLatin1Char(' ') + chip.label;
}

// The chips' rectangles from the top left of the chip area, wrapping at width.
std::vector<QRectF> maintenanceChipPlaces(const ReportMeasure& measure, const QFont& font,
                                          const std::vector<MaintenanceReportChip>& chips, qreal width)
{
    std::vector<QRectF> places;
    const qreal height = measure.metrics(font).height() + 2 * kChipPadY;
    qreal x = 0;
    qreal y = 0;
    for (const MaintenanceReportChip& chip : chips) {
        // The text's advance plus padding on both sides and 2 units of slack, capped at the full
        // width: a text 60 wide gives a chip of 82.
        const qreal chipWidth = std::min(
            width, measure.metrics(font).horizontalAdvance(maintenanceChipText(chip)) + 2 * kChipPadX + 2);
        // The test on x keeps the first chip of a row in place, so a chip as wide as the area
        // leaves no empty row above it. With width 200 and chips of 82, the first two start at 0
        // and 90; the third would end at 262 and moves to the next row.
        if (x > 0 && x + chipWidth > width) {
            x = 0;
            y += height + kChipGap;
        }
        places.emplace_back(x, y, chipWidth, height);
        x += chipWidth + kChipGap;
    }
    return places;
}

} // namespace

ReportBlock MaintenanceReportBlocks::header(const ReportFonts& fonts, QString title, QString boatName,
                                            QString reportDate, QString language)
{
    const QFont titleFont = fonts.bold(19);
    const QFont boatFont = fonts.bold(10);
    const QFont dateFont = fonts.regular(9);
    const QString vessel = pickText(language, "ΣΚΑΦΟΣ", "VESSEL") + QStringLiteral("  ") + boatName;
    const QString date = pickText(language, "Ημερομηνία", "Date") + QStringLiteral("  ") + reportDate;
    ReportBlock block;
    // The 36 is the 18 inset on each side that the painting uses, so the title wraps at the same
    // width in both. The lower row is as high as the taller of its two fonts.
    block.height = [=](const ReportMeasure& measure, qreal width) {
        return 16 + measure.textHeight(titleFont, title, width - 36) + 9
            + std::max(measure.metrics(boatFont).height(), measure.metrics(dateFont).height()) + 16;
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        painter.fillRect(area, kHeaderBand);
        painter.fillRect(QRectF(area.left(), area.top(), 3, area.height()), kHeaderBar);
        painter.fillRect(QRectF(area.left(), area.bottom() - 1, area.width(), 1), kHeaderRule);
        const QRectF inner = area.adjusted(18, 16, -18, -16);
        // The title is measured again on the painter's own device, since its wrapped height
        // decides where the boat and date row starts.
        const qreal titleHeight
            = QFontMetricsF(titleFont, painter.device()).boundingRect(inner, Qt::TextWordWrap, title).height();
        drawReportText(painter, QRectF(inner.left(), inner.top(), inner.width(), titleHeight),
                       Qt::AlignLeft | Qt::AlignTop, titleFont, kHeaderTitle, title);
        // The row takes whatever height is left under the title and the gap of 9. Boat and date
        // share this rectangle, one aligned left and the other right.
        const QRectF row(inner.left(), inner.top() + titleHeight + 9, inner.width(),
                         inner.bottom() - inner.top() - titleHeight - 9);
        drawReportText(painter, row, Qt::AlignLeft | Qt::AlignVCenter, boatFont, kHeaderTitle, vessel);
        drawReportText(painter, row, Qt::AlignRight | Qt::AlignVCenter, dateFont, kHeaderDate, date);
    };
    return block;
}

ReportBlock MaintenanceReportBlocks::summary(const ReportFonts& fonts, QString title,
                                             std::vector<MaintenanceReportChip> chips)
{
    const QFont titleFont = fonts.bold(13);
    const QFont chipFont = fonts.bold(11);
    ReportBlock block;
    block.height = [=](const ReportMeasure& measure, qreal width) {
        const std::vector<QRectF> places = maintenanceChipPlaces(measure, chipFont, chips, width - 24);
        // Chips are placed row by row at one common height, so the last one's bottom is the height
        // of them all. Without chips this is 0, and back() must not be called on an empty list.
        const qreal chipsHeight = places.empty() ? 0 : places.back().bottom();
        return 12 + measure.textHeight(titleFont, title, width - 24) + 10 + chipsHeight + 12;
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        painter.setPen(QPen(kSummaryBorder, 1));
        painter.setBrush(Qt::NoBrush);
        // Half a unit of inset keeps the 1 wide outline, which is centred on its path, inside the
        // area.
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QRectF inner = area.adjusted(12, 12, -12, -12);
        const ReportMeasure measure(painter.device());
        const qreal titleHeight = measure.textHeight(titleFont, title, inner.width());
        drawReportText(painter, QRectF(inner.topLeft(), QSizeF(inner.width(), titleHeight)),
                       Qt::AlignLeft | Qt::AlignTop, titleFont, kSummaryTitle, title);
        const QPointF origin(inner.left(), inner.top() + titleHeight + 10);
        // The places come out relative to the chip area, one per chip in the same order, so the
        // loop can share its index and only has to shift them by the origin.
        const std::vector<QRectF> places = maintenanceChipPlaces(measure, chipFont, chips, inner.width());
        for (size_t i = 0; i < chips.size(); ++i) {
            const QRectF place = places[i].translated(origin);
            QPainterPath pill;
            pill.addRoundedRect(place, 6, 6);
            painter.fillPath(pill, kChipFill);
            // The right padding is 2 less than the left, giving the text some room against
            // clipping: in a chip of 82 the text gets 64 for its 60.
            drawReportText(painter, place.adjusted(kChipPadX, kChipPadY, -kChipPadX + 2, -kChipPadY),
                           Qt::AlignLeft | Qt::AlignVCenter, chipFont, kSummaryTitle, maintenanceChipText(chips[i]));
        }
    };
    return block;
}

ReportBlock MaintenanceReportBlocks::footer(const ReportFonts& fonts, QString stamp, QString language)
{
    const QFont font = fonts.regular(9);
    const QString generated = pickText(language, "Δημιουργήθηκε από Pelorin", "Generated by Pelorin");
    ReportBlock block;
    block.height = [=](const ReportMeasure& measure, qreal) { return 1 + 12 + measure.metrics(font).height(); };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        painter.fillRect(QRectF(area.left(), area.top(), area.width(), 1), kSummaryBorder);
        // Skips the rule of 1 and the gap of 12 that the height function adds above the text line.
        const QRectF row = area.adjusted(0, 13, 0, 0);
        drawReportText(painter, row, Qt::AlignLeft | Qt::AlignVCenter, font, kFooterText, generated);
        drawReportText(painter, row, Qt::AlignRight | Qt::AlignVCenter, font, kFooterText, stamp);
    };
    return block;
}

} // namespace pelorin
