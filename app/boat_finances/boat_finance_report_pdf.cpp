/*
 * Lays out a finance section as a PDF: a repeated page frame, two title lines and one table whose
 * first row is the heading. Column widths are worked out once from all rows and shared by every
 * row block. Each block carries two functions, one that gives its height and one that paints it,
 * and both must use the same paddings, fonts and rule widths or text would be cut off or overlap.
 * The frame follows the same principle: its header and footer heights are the sums of the
 * distances that paint() uses.
 */
#include "app/boat_finances/boat_finance_report_pdf.h"

#include "app/core/texts.h"
#include "app/print/report_blocks.h"
#include "app/print/report_document.h"
#include "app/print/report_fonts.h"

#include <QPainter>
#include <algorithm>
#include <memory>

namespace pelorin {

namespace {

const QColor kFinancePdfNavy(0x10, 0x3B, 0x59);
const QColor kFinancePdfSeaBlue(0x00, 0x69, 0x94);
const QColor kFinancePdfFooterRule(0xD7, 0xE3, 0xEA);
const QColor kFinancePdfZebra(0xF0, 0xF6, 0xFA);
const QColor kFinancePdfRowRule(0xDF, 0xE8, 0xED);
const QColor kFinancePdfText(0x21, 0x21, 0x21);
constexpr qreal kFinancePdfMargin = 32;
constexpr qreal kFinancePdfIcon = 40;
constexpr qreal kFinancePdfCellPad = 7;
constexpr qreal kFinancePdfRowRuleWidth = 0.5;
// No column takes more than this share of the width from the others.
constexpr qreal kFinancePdfWidestShare = 0.45;

// The icon, "PELORIN" over the report's name and the export date, over a sea-blue rule; a
// pale rule, the product's line and "n / N" at the foot.
class FinanceReportFrame : public ReportFrame {
public:
    // The fonts are held by reference, so they must outlive the frame; build() declares them
    // before the document for this reason.
    FinanceReportFrame(const ReportFonts& fonts, QImage icon, QString subtitle, QString date)
        : m_fonts(fonts), m_icon(std::move(icon)), m_subtitle(std::move(subtitle)), m_date(std::move(date))
    {
    }

    qreal margin() const override { return kFinancePdfMargin; }
    // The row, a gap of 12, the rule of 2 and a gap of 16 before the body. paint() places the rule
    // at row + 12, so a change to one needs the other.
    qreal headerHeight(const ReportMeasure& measure) const override { return headerRow(measure) + 12 + 2 + 16; }
    qreal footerHeight(const ReportMeasure& measure) const override
    {
        return 12 + 1 + 9 + measure.metrics(m_fonts.regular(8)).height();
    }

    void paint(QPainter& painter, const ReportMeasure& measure, const QRectF& area, int page, int pages) const override
    {
        const qreal row = headerRow(measure);
        qreal x = area.left();
        if (!m_icon.isNull()) {
            // Scaled to fit a 40 by 40 box with its proportions kept, then centred on the row's
            // height: an 80 by 40 icon is drawn 40 by 20.
            const QSizeF fitted
                = QSizeF(m_icon.size()).scaled(QSizeF(kFinancePdfIcon, kFinancePdfIcon), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF(x, area.top() + (row - fitted.height()) / 2), fitted), m_icon);
            // Moves on by the full box, not the fitted width, so the title starts at the same
            // place for a narrow icon. Without an icon the title starts at the margin.
            x += kFinancePdfIcon + 12;
        }
        const QFont dateFont = m_fonts.regular(9);
        const qreal dateWidth = measure.metrics(dateFont).horizontalAdvance(m_date);
        const qreal title = measure.metrics(m_fonts.bold(16)).height();
        const qreal subtitle = measure.metrics(m_fonts.regular(10)).height();
        const qreal top = area.top() + (row - title - subtitle) / 2;
        // What is left between the title's start and the date, less a gap of 12, so a long
        // subtitle is shortened before it can run into the date.
        const qreal free = area.right() - x - dateWidth - 12;
        painter.setFont(m_fonts.bold(16));
        painter.setPen(kFinancePdfNavy);
        painter.drawText(QRectF(x, top, free, title), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PELORIN"));
        painter.setFont(m_fonts.regular(10));
        painter.setPen(kFinancePdfSeaBlue);
        painter.drawText(QRectF(x, top + title, free, subtitle), Qt::AlignLeft | Qt::AlignVCenter,
                         measure.metrics(m_fonts.regular(10)).elidedText(m_subtitle, Qt::ElideRight, free));
        painter.setFont(dateFont);
        painter.setPen(kFinancePdfText);
        painter.drawText(QRectF(area.left(), area.top(), area.width(), row), Qt::AlignRight | Qt::AlignVCenter, m_date);
        painter.fillRect(QRectF(area.left(), area.top() + row + 12, area.width(), 2), kFinancePdfSeaBlue);

        const qreal line = measure.metrics(m_fonts.regular(8)).height();
        // Measured up from the bottom: the text line, a gap of 9 and the rule of 1. The remaining
        // 12 of footerHeight() stay empty between the body and the rule.
        const qreal ruleTop = area.bottom() - line - 9 - 1;
        painter.fillRect(QRectF(area.left(), ruleTop, area.width(), 1), kFinancePdfFooterRule);
        const QRectF footer(area.left(), ruleTop + 1 + 9, area.width(), line);
        painter.setFont(m_fonts.regular(8));
        painter.setPen(kFinancePdfSeaBlue);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Generated with ") + ReportDocument::footerText());
        painter.setPen(kFinancePdfText);
        // page counts from 0, so the first of three pages reads "1 / 3".
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
    }

private:
    qreal headerRow(const ReportMeasure& measure) const
    {
        const qreal texts = measure.metrics(m_fonts.bold(16)).height() + measure.metrics(m_fonts.regular(10)).height();
        // The taller of the icon box and the two text lines, so neither is cut off with larger
        // font metrics.
        return std::max(m_icon.isNull() ? 0.0 : kFinancePdfIcon, texts);
    }

    const ReportFonts& m_fonts;
    QImage m_icon;
    QString m_subtitle;
    QString m_date;
};

// Each column as wide as its widest cell, the free width shared out in the same proportions;
// when the cells do not fit, every column shrinks in proportion and its texts wrap.
std::vector<qreal> financeColumnWidths(const ReportMeasure& measure, const std::vector<QStringList>& rows,
                                       const QFont& heading, const QFont& data, qreal width)
{
    // The heading row sets the number of columns. Extra cells in a longer row are neither measured
    // nor painted.
    const qsizetype columns = rows.empty() ? 0 : rows.front().size();
    // Starting at the padding plus 1 keeps an all-empty column visible and the total above zero
    // for the division below.
    std::vector<qreal> natural(std::size_t(columns), 2 * kFinancePdfCellPad + 1);
    // Measured as the cells are laid out, so a cell that fits its column is painted from this layout.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QFont& font = r == 0 ? heading : data;
        for (qsizetype c = 0; c < std::min(columns, rows[r].size()); ++c)
            natural[std::size_t(c)] = std::max(natural[std::size_t(c)],
                                               measure.naturalWidth(font, rows[r][c]) + 2 * kFinancePdfCellPad);
    }
    qreal total = 0;
    for (qreal& column : natural) {
        // The cap applies before the widths are scaled, so a column can end up above it. For a
        // width of 500 the cap is 225: columns of 400, 100 and 75 become 225, 100 and 75, in total
        // 400, and scaling by 500 / 400 gives 281.25, 125 and 93.75.
        column = std::min(column, width * kFinancePdfWidestShare);
        total += column;
    }
    // Makes the columns add up to the full width, whether they were too narrow or too wide. With
    // no columns the loop does not run, so the zero total is never divided by.
    for (qreal& column : natural)
        column = column / total * width;
    return natural;
}

// One table row: every cell wrapped inside its padding; the heading row on the dark fill,
// odd data rows on the pale one, a thin rule under every row but the last.
ReportBlock financeTableRow(QStringList cells, std::shared_ptr<const std::vector<qreal>> widths, QFont font,
                            bool heading, bool zebra, bool ruleBelow)
{
    const int flags = (heading ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    const qreal rule = ruleBelow ? kFinancePdfRowRuleWidth : 0;
    ReportBlock block;
    // Captured by copy, because the block outlives this call; the widths are one shared vector,
    // not a copy for each row. The width passed in is ignored in favour of those widths.
    block.height = [=](const ReportMeasure& measure, qreal) {
        const QFontMetricsF metrics = measure.metrics(font);
        qreal tallest = metrics.height();
        for (qsizetype c = 0; c < cells.size() && std::size_t(c) < widths->size(); ++c) {
            // At least 1, so that a column squeezed below its own padding still gives a positive
            // width to wrap in.
            const qreal inner = std::max<qreal>(1, (*widths)[std::size_t(c)] - 2 * kFinancePdfCellPad);
            // Most cells take one line; the row grows for those that do not. Each is laid out
            // here once, and painted from that layout.
            if (measure.lineCount(font, cells[c], inner) > 1)
                tallest = std::max(tallest, measure.textHeight(font, cells[c], inner));
        }
        return tallest + 2 * kFinancePdfCellPad + rule;
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        // The fill stops above the rule, which has its own strip at the foot of the row.
        const QRectF fill(area.left(), area.top(), area.width(), area.height() - rule);
        if (heading)
            painter.fillRect(fill, kFinancePdfNavy);
        else if (zebra)
            painter.fillRect(fill, kFinancePdfZebra);
        const QColor colour = heading ? QColor(Qt::white) : kFinancePdfText;
        qreal x = area.left();
        for (qsizetype c = 0; c < cells.size() && std::size_t(c) < widths->size(); ++c) {
            const qreal columnWidth = (*widths)[std::size_t(c)];
            const qreal inner = std::max<qreal>(1, columnWidth - 2 * kFinancePdfCellPad);
            drawReportText(painter,
                           QRectF(x + kFinancePdfCellPad, area.top() + kFinancePdfCellPad, inner,
                                  area.height() - rule - 2 * kFinancePdfCellPad),
                           flags, font, colour, cells[c]);
            x += columnWidth;
        }
        if (ruleBelow)
            painter.fillRect(QRectF(area.left(), area.bottom() - rule, area.width(), rule), kFinancePdfRowRule);
    };
    return block;
}

} // namespace

QString BoatFinanceReportPdf::sectionLine(const QString& section, int year, const QString& language)
{
    return pickText(language, "Ενότητα", "Section") + QStringLiteral(": ") + section + QStringLiteral("   •   ")
        + pickText(language, "Έτος", "Year") + QStringLiteral(": ") + QString::number(year);
}

QByteArray BoatFinanceReportPdf::build(const BoatFinanceReportContent& content, const QString& language,
                                       const QDate& today, const QImage& icon)
{
    const ReportFonts fonts = ReportFonts::notoSans();
    const QString title = pickText(language, "Οικονομική αναφορά", "Financial report");
    ReportDocument document(
        std::make_unique<FinanceReportFrame>(fonts, icon, title, today.toString(QStringLiteral("dd/MM/yyyy"))), fonts);
    document.add(reportTextLine(fonts.bold(18), kFinancePdfNavy, content.boatName, 0, 0, true));
    document.addSpace(4);
    document.add(reportTextLine(fonts.regular(10), kFinancePdfSeaBlue,
                                sectionLine(content.section, content.year, language), 0, 0, true));
    document.addSpace(18);

    const QFont headingFont = fonts.bold(9);
    const QFont dataFont = fonts.regular(8);
    // Needs the document's measure and body width, so the document comes first. The fonts must be
    // those the rows are painted with, or cells measured as fitting could wrap.
    const auto widths = std::make_shared<const std::vector<qreal>>(
        financeColumnWidths(document.measure(), content.rows, headingFont, dataFont, document.bodyWidth()));
    for (std::size_t r = 0; r < content.rows.size(); ++r) {
        const bool heading = r == 0;
        // Tints every second data row: r = 1 gives 0 and stays plain, r = 2 gives 1 and is tinted.
        // The heading test comes first because r - 1 would wrap around at r = 0.
        ReportBlock row = financeTableRow(content.rows[r], widths, heading ? headingFont : dataFont, heading,
                                          !heading && (r - 1) % 2 == 1, r + 1 < content.rows.size());
        // The headings never stand alone at the foot of a page.
        row.keepWithNext = heading && content.rows.size() > 1;
        document.add(std::move(row));
    }
    return document.render(title);
}

} // namespace pelorin
