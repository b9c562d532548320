/*
 * Turns a CompanyReportContent into PDF bytes by adding blocks to a ReportDocument in reading
 * order: title, company and period, the three sums, the category totals, then the entries. Plain
 * lines come from reportTextLine; rows with columns are ReportBlocks built here from two closures,
 * one giving the height and one painting into the area of that height. The two have to use the
 * same fonts and paddings, or the text no longer fits its area. They capture by value, since they
 * can run after the function that made them has returned and its locals are gone.
 */
#include "app/companies/company_expense_report_pdf.h"

#include "app/core/texts.h"
#include "app/finance/boat_finances_money.h"
#include "app/finance/pelorin_report_frame.h"
#include "app/print/report_blocks.h"
#include "app/print/report_document.h"
#include "app/print/report_fonts.h"

#include <QPainter>

namespace pelorin {

namespace {

// Bound as references, so no colour is read during static initialisation; a copy could be taken
// too early if the frame's colours are constructed at run time in another source file.
const QColor& kCompanyReportNavy = PelorinReportFrame::kNavy;
const QColor& kCompanyReportSeaBlue = PelorinReportFrame::kSeaBlue;
const QColor kCompanyReportText(Qt::black);
// The date wraps within this width, and the title lines and the category start at its right edge.
constexpr qreal kCompanyReportDateColumn = 76;
constexpr qreal kCompanyReportAmountGap = 8;

void companyReportHeading(ReportDocument& document, const QString& text)
{
    document.addSpace(16);
    document.add(reportTextLine(document.fonts().bold(13), kCompanyReportNavy, text, 0, 8, true));
}

// A label at the left and an amount at the right, 4 points above and below.
ReportBlock companyReportSumRow(const QFont& font, QString label, QString amount)
{
    ReportBlock block;
    // The label wraps in what the amount leaves: with a width of 500 and an amount 60 wide, 500 -
    // (60 + 8) = 432. The floor of 20 keeps that width positive beside a very wide amount, and the
    // max with one line height leaves room for the amount when the label is empty.
    block.height = [=](const ReportMeasure& measure, qreal width) {
        const qreal amountWidth = measure.metrics(font).horizontalAdvance(amount) + kCompanyReportAmountGap;
        return 4
            + std::max(measure.textHeight(font, label, std::max<qreal>(20, width - amountWidth)),
                       measure.metrics(font).height())
            + 4;
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        // Measured again for the painter's device, because font metrics depend on the device they
        // are taken for.
        const qreal amountWidth = QFontMetricsF(font, painter.device()).horizontalAdvance(amount)
            + kCompanyReportAmountGap;
        // Takes off the 4 above and 4 below that the height closure added, so the text sits
        // between the paddings.
        const QRectF cells = area.adjusted(0, 4, 0, -4);
        drawReportText(painter, cells.adjusted(0, 0, -amountWidth, 0), Qt::AlignLeft | Qt::AlignTop, font,
                       kCompanyReportText, label);
        drawReportText(painter, cells, Qt::AlignRight | Qt::AlignTop, font, kCompanyReportText, amount);
    };
    return block;
}

// One line of a block of its own in the middle column, so a title of any length flows over pages.
ReportBlock companyReportMiddleLine(const QFont& font, const QColor& colour, QString text, qreal width, qreal below,
                                    bool keepWithNext)
{
    ReportBlock block;
    // The width the document passes is ignored: the text comes in as a single line, so the height
    // is one line of the font plus the space below it.
    block.height = [=](const ReportMeasure& measure, qreal) { return measure.metrics(font).height() + below; };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(area.left() + kCompanyReportDateColumn, area.top(), width, area.height() - below),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    block.keepWithNext = keepWithNext;
    return block;
}

// The date, the title with the category under it, and the amount at the right; 5 points above
// and below.
void companyReportEntry(ReportDocument& document, const CompanyReportEntry& entry, const QString& category)
{
    const ReportFonts& fonts = document.fonts();
    const ReportMeasure& measure = document.measure();
    const QFont dateFont = fonts.regular(9);
    const QFont titleFont = fonts.regular(11);
    const QFont categoryFont = fonts.regular(8);
    const QString amount = BoatFinancesMoney::money(entry.amount);
    const QString date = entry.date;
    // Measured in the title font, which also paints the amount.
    const qreal amountWidth = measure.metrics(titleFont).horizontalAdvance(amount);
    // The title gets what the date column, the amount and the gap leave: a body of 500 and an
    // amount 60 wide give 500 - 76 - 60 - 8 = 356, and never less than 20.
    const qreal middle = std::max<qreal>(
        20, document.bodyWidth() - kCompanyReportDateColumn - amountWidth - kCompanyReportAmountGap);
    QStringList titleLines = measure.lines(titleFont, entry.title, middle);
    // An empty title may give no lines; one empty line keeps front() valid, and the head block
    // still carries the date and the amount.
    if (titleLines.isEmpty())
        titleLines << QString();

    const QString first = titleLines.front();
    ReportBlock head;
    head.height = [=](const ReportMeasure& m, qreal) {
        // The distance that brings the smaller date down to the title's baseline: ascents of 12
        // and 10 give a drop of 2. It counts towards the height too, since a date that wraps can
        // reach lower than the title line.
        const qreal dateDrop = m.metrics(titleFont).ascent() - m.metrics(dateFont).ascent();
        return 5
            + std::max(dateDrop + m.textHeight(dateFont, date, kCompanyReportDateColumn),
                       m.metrics(titleFont).height());
    };
    head.paint = [=](QPainter& painter, const QRectF& area) {
        const QRectF row = area.adjusted(0, 5, 0, 0);
        // The smaller date on the title's baseline.
        const qreal dateDrop = QFontMetricsF(titleFont, painter.device()).ascent()
            - QFontMetricsF(dateFont, painter.device()).ascent();
        drawReportText(painter,
                       QRectF(row.left(), row.top() + dateDrop, kCompanyReportDateColumn, row.height() - dateDrop),
                       Qt::AlignLeft | Qt::AlignTop, dateFont, kCompanyReportText, date);
        painter.setFont(titleFont);
        painter.setPen(kCompanyReportText);
        painter.drawText(QRectF(row.left() + kCompanyReportDateColumn, row.top(), middle, row.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, first);
        painter.drawText(row, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, amount);
    };
    // Something always follows the head, either the second title line or the category, so an
    // entry's first line is not left alone at the foot of a page.
    head.keepWithNext = true;
    document.add(std::move(head));
    for (qsizetype i = 1; i < titleLines.size(); ++i)
        document.add(companyReportMiddleLine(titleFont, kCompanyReportText, titleLines[i], middle, 0,
                                             i == titleLines.size() - 1));
    // Closes the entry: the 5 below is its bottom padding, and without keepWithNext a page may end
    // here.
    document.add(companyReportMiddleLine(categoryFont, report_colours::kSecondary, category, middle, 5, false));
}

} // namespace

QByteArray CompanyExpenseReportPdf::render(const CompanyReportContent& content, const QString& language)
{
    const ReportFonts fonts = ReportFonts::notoSans();
    // The document takes ownership of the frame.
    ReportDocument document(std::make_unique<PelorinReportFrame>(fonts, PelorinReportFrame::Gaps{5, 10, 8}), fonts);
    const QString title = pickText(language, "Εταιρικά Έξοδα", "Company Expenses");
    document.add(reportTextLine(fonts.bold(17), kCompanyReportNavy, title, 0, 4, true));
    document.add(reportTextLine(fonts.bold(12), kCompanyReportText, content.companyLabel, 0, 2, true));
    document.add(reportTextLine(fonts.regular(10), kCompanyReportSeaBlue, content.period, 0, 0, false));

    companyReportHeading(document, pickText(language, "Οικονομική εικόνα", "Financial overview"));
    const QFont rowFont = fonts.regular(11);
    const std::pair<QString, qint64> figures[] = {
        {pickText(language, "Σύνολο εξόδων", "Total expenses"), content.total},
        {pickText(language, "Πληρωμένα", "Paid"), content.paid},
        {pickText(language, "Υπόλοιπο", "Outstanding"), content.outstanding()}};
    for (const auto& [label, cents] : figures)
        document.add(reportTextLine(rowFont, kCompanyReportText,
                                    label + QStringLiteral(": ") + BoatFinancesMoney::money(cents), 0, 3, false));

    companyReportHeading(document, pickText(language, "Έξοδα ανά κατηγορία", "Expenses by category"));
    for (const auto& [category, cents] : content.categoryTotals)
        document.add(companyReportSumRow(rowFont, content.label(category), BoatFinancesMoney::money(cents)));

    companyReportHeading(document, pickText(language, "Αναλυτικές καταχωρίσεις", "Detailed entries"));
    // Gives the heading a line to stand over when the filters leave nothing; the loop below then
    // adds no blocks.
    if (content.entries.empty())
        document.add(reportTextLine(rowFont, kCompanyReportText,
                                    pickText(language, "Δεν υπάρχουν καταχωρίσεις.", "No entries."), 0, 0, false));
    for (const CompanyReportEntry& entry : content.entries)
        companyReportEntry(document, entry, content.label(entry.category));
    return document.render(title);
}

} // namespace pelorin
