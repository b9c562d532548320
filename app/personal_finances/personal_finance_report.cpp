/*
 * Lays out one period's entries as a PDF. build filters the loaded entries once and takes both the
 * totals and the history from that filtered list, so they describe the same entries. It then adds
 * blocks to a ReportDocument from top to bottom: titles, boxes, two category tables and the
 * history. A block made here has a height function and a paint function, and the two must work out
 * the same layout, since painting relies on the room that the height asked for.
 */
#include "app/personal_finances/personal_finance_report.h"

#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/pelorin_report_frame.h"
#include "app/personal_finances/personal_finance_categories.h"
#include "app/personal_finances/personal_finance_rules.h"
#include "app/print/report_blocks.h"
#include "app/print/report_document.h"
#include "app/print/report_fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

// Bound as references to the frame's colours, so no value is copied while the globals of another
// file may still be uninitialised.
const QColor& kPersonalNavy = PelorinReportFrame::kNavy;
const QColor& kPersonalSeaBlue = PelorinReportFrame::kSeaBlue;
const QColor kPersonalBox(0xF0, 0xF6, 0xFA);
const QColor kPersonalRule(0xDF, 0xE8, 0xED);
const QColor kPersonalText(Qt::black);
// Width kept for the date at the left of a history line, and so also the indent of every category
// and note line.
constexpr qreal kPersonalDateColumn = 75;
constexpr qreal kPersonalRowPad = 5;
constexpr qreal kPersonalBoxPad = 12;
constexpr qreal kPersonalBoxGap = 8;

struct PersonalBox {
    QString label;
    QString amount;
};

// The three summary boxes in one row of equal widths.
ReportBlock personalBoxes(const ReportFonts& fonts, std::vector<PersonalBox> boxes)
{
    const QFont labelFont = fonts.regular(9);
    const QFont amountFont = fonts.bold(15);
    // Text width inside one box: the gaps come off first, the rest is shared out, then both side
    // paddings go. Three boxes on a width of 500 give (500 - 16) / 3 = 161.33, less 24 = 137.33.
    // The list must not be empty, as its size is the divisor.
    const auto inner = [count = qreal(boxes.size())](qreal width) {
        return (width - kPersonalBoxGap * (count - 1)) / count - 2 * kPersonalBoxPad;
    };
    ReportBlock block;
    // Both functions capture by copy, because the block is used after this call has returned.
    block.height = [=](const ReportMeasure& measure, qreal width) {
        qreal tallest = 0;
        // All boxes share the height of the tallest, so a label that wraps in one box makes the
        // whole row higher.
        for (const PersonalBox& box : boxes)
            tallest = std::max(tallest,
                               measure.textHeight(labelFont, box.label, inner(width)) + 6
                                   + measure.textHeight(amountFont, box.amount, inner(width)));
        return tallest + 2 * kPersonalBoxPad;
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        // Adds the padding back to get the outer width: 137.33 + 24 = 161.33, so three boxes and
        // two gaps of 8 fill a width of 500 exactly.
        const qreal boxWidth = inner(area.width()) + 2 * kPersonalBoxPad;
        qreal x = area.left();
        for (const PersonalBox& box : boxes) {
            const QRectF rect(x, area.top(), boxWidth, area.height());
            QPainterPath path;
            path.addRoundedRect(rect, 6, 6);
            painter.fillPath(path, kPersonalBox);
            const QRectF content = rect.adjusted(kPersonalBoxPad, kPersonalBoxPad, -kPersonalBoxPad, -kPersonalBoxPad);
            // The wrapped label is measured again on the device being painted, to find where the
            // amount starts. The huge height leaves the width as the only limit on wrapping. The 6
            // added below is the same 6 that the height function counts between label and amount.
            const qreal labelHeight = QFontMetricsF(labelFont, painter.device())
                                          .boundingRect(QRectF(0, 0, content.width(), 1e6), Qt::TextWordWrap, box.label)
                                          .height();
            drawReportText(painter, content, Qt::AlignLeft | Qt::AlignTop, labelFont, kPersonalNavy, box.label);
            drawReportText(painter, content.adjusted(0, labelHeight + 6, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                           amountFont, kPersonalSeaBlue, box.amount);
            x += boxWidth + kPersonalBoxGap;
        }
    };
    return block;
}

// One row of a category table: the name at the left, the sum at the right; the last row
// carries the table's bottom rule.
ReportBlock personalCategoryRow(const ReportFonts& fonts, QString name, QString sum, bool last)
{
    const QFont font = fonts.regular(12);
    // Height of the bottom rule. It is 0 on all rows but the last, so the same formulas serve both
    // cases.
    const qreal rule = last ? 1 : 0;
    ReportBlock block;
    block.height = [=](const ReportMeasure& measure, qreal width) {
        // The sum is measured first and keeps its width; the name wraps in what is left after a
        // gap of 8. On a width of 500 with a sum 60 wide, the name gets 432. The paint function
        // repeats this split.
        const qreal sumWidth = measure.metrics(font).horizontalAdvance(sum);
        return kPersonalRowPad
            + std::max(measure.textHeight(font, name, width - sumWidth - 8), measure.textHeight(font, sum, width))
            + kPersonalRowPad + rule;
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        const qreal sumWidth = QFontMetricsF(font, painter.device()).horizontalAdvance(sum);
        // Takes off the padding and, on the last row, the rule as well, so that the texts stay
        // above the line drawn at the bottom edge.
        const QRectF cells = area.adjusted(0, kPersonalRowPad, 0, -kPersonalRowPad - rule);
        drawReportText(painter, cells.adjusted(0, 0, -sumWidth - 8, 0), Qt::AlignLeft | Qt::AlignTop, font,
                       kPersonalText, name);
        drawReportText(painter, cells, Qt::AlignRight | Qt::AlignTop, font, kPersonalText, sum);
        if (last)
            painter.fillRect(QRectF(area.left(), area.bottom() - rule, area.width(), rule), kPersonalRule);
    };
    return block;
}

// Adds a heading and one row for each key, also when its sum is 0. Sums are looked up by category
// text, so an entry whose category is not among the fixed keys counts in the boxes above but has
// no row in these tables.
void personalCategorySection(ReportDocument& document, const QString& heading, const QStringList& keys,
                             const PersonalTotals& totals, const QString& language)
{
    const ReportFonts& fonts = document.fonts();
    document.addSpace(16);
    document.add(reportTextLine(fonts.bold(13), kPersonalNavy, heading, 0, 0, true));
    document.addSpace(8);
    for (int i = 0; i < keys.size(); ++i)
        document.add(personalCategoryRow(fonts, personalCategoryName(keys[i], language),
                                         Money::fromCents(totals.categorySum(keys[i])).text(), i == keys.size() - 1));
}

// One history line: the first block holds the date, the first line of the middle column and the
// amount; every further line of the category and of the note is a block of its own, so a line
// of any length flows on over pages.
void personalHistoryLine(ReportDocument& document, const PersonalFinanceEntry& entry, const QString& language)
{
    const ReportFonts& fonts = document.fonts();
    const ReportMeasure& measure = document.measure();
    const QFont dateFont = fonts.regular(9);
    const QFont nameFont = fonts.regular(12);
    const QFont noteFont = fonts.regular(8);
    const QString category = personalCategoryName(entry.category, language);
    const QString note = entry.note;
    const bool expense = entry.type == QLatin1String("expense");
    // The sign comes from the type and not from the stored number: "expense" gets a minus, any
    // other type a plus.
    const QString amount = (expense ? QStringLiteral("-") : QStringLiteral("+"))
        + Money::fromCents(entry.amountCents).text();
    const QString date = entry.entryDate;

    const qreal amountWidth = measure.metrics(nameFont).horizontalAdvance(amount);
    // The amount keeps its full width and the middle column takes the rest: with a body of 500 and
    // an amount of 60, 500 - 75 - 60 - 8 = 357. The floor of 20 keeps the width positive for line
    // breaking when an amount is very wide.
    const qreal middleWidth = std::max<qreal>(20, document.bodyWidth() - kPersonalDateColumn - amountWidth - 8);
    // Lines are broken here, before any block exists, and each carries its own font because
    // category and note differ in size.
    std::vector<std::pair<QString, QFont>> lines;
    for (const QString& line : measure.lines(nameFont, category, middleWidth))
        lines.emplace_back(line, nameFont);
    if (!note.isEmpty()) {
        for (const QString& line : measure.lines(noteFont, note, middleWidth))
            lines.emplace_back(line, noteFont);
    }
    // Without this, an entry that yields no text lines would make front() below invalid. The empty
    // line still lets the date and the amount be drawn.
    if (lines.empty())
        lines.emplace_back(QString(), nameFont);

    // Copied out of the vector, which is gone by the time the block is painted.
    const QString first = lines.front().first;
    const QFont firstFont = lines.front().second;
    ReportBlock head;
    head.height = [=](const ReportMeasure& m, qreal) {
        // Room for the tallest of the date wrapped in its column, the first middle line and the
        // amount. The amount's font is counted on its own because the first line may be a note
        // line in the smaller font.
        return kPersonalRowPad
            + std::max({m.textHeight(dateFont, date, kPersonalDateColumn), m.metrics(firstFont).height(),
                        m.metrics(nameFont).height()});
    };
    head.paint = [=](QPainter& painter, const QRectF& area) {
        // Only the top padding is taken off here; the bottom padding is the space added after the
        // entry's last line.
        const QRectF row = area.adjusted(0, kPersonalRowPad, 0, 0);
        drawReportText(painter, QRectF(row.left(), row.top(), kPersonalDateColumn, row.height()),
                       Qt::AlignLeft | Qt::AlignTop, dateFont, kPersonalText, date);
        painter.setFont(firstFont);
        painter.setPen(kPersonalText);
        painter.drawText(QRectF(row.left() + kPersonalDateColumn, row.top(), middleWidth, row.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, first);
        painter.setFont(nameFont);
        painter.drawText(row, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, amount);
    };
    // Ties the date and amount to the entry's second line, so that a page break does not part
    // them. An entry of one line has nothing to be tied to.
    head.keepWithNext = lines.size() > 1;
    document.add(std::move(head));
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto [text, font] = lines[i];
        ReportBlock continued;
        continued.height = [font](const ReportMeasure& m, qreal) { return m.metrics(font).height(); };
        continued.paint = [=](QPainter& painter, const QRectF& area) {
            painter.setFont(font);
            painter.setPen(kPersonalText);
            painter.drawText(QRectF(area.left() + kPersonalDateColumn, area.top(), middleWidth, area.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        };
        document.add(std::move(continued));
    }
    document.addSpace(kPersonalRowPad);
}

} // namespace

QString PersonalFinanceReport::periodText(int year, int month, const QString& language)
{
    // Year and month are worded independently, so one month across all years works too: 0 and 3
    // give "All years · 3".
    const QString yearText = year == 0 ? pickText(language, "Όλα τα έτη", "All years") : QString::number(year);
    const QString monthText = month == 0 ? pickText(language, "Όλοι οι μήνες", "All months") : QString::number(month);
    return yearText + QStringLiteral(" · ") + monthText;
}

QString PersonalFinanceReport::fileName(int year, int month)
{
    // Takes no language, so the name is the same for a Greek and an English report: 0 and 3 give
    // "Pelorin_PersonalFinances_AllYears_3.pdf".
    return QStringLiteral("Pelorin_PersonalFinances_%1_%2.pdf")
        .arg(year == 0 ? QStringLiteral("AllYears") : QString::number(year),
             month == 0 ? QStringLiteral("AllMonths") : QString::number(month));
}

PersonalFinanceReport::File PersonalFinanceReport::build(const std::vector<PersonalFinanceEntry>& loaded, int year,
                                                         int month, const QString& language)
{
    const std::vector<PersonalFinanceEntry> entries = personalPeriodEntries(loaded, year, month);
    // A sum out of range throws here, before any block is laid out, so the caller gets an error
    // and no partial file.
    const PersonalTotals totals = personalTotals(entries);
    const ReportFonts fonts = ReportFonts::notoSans();
    // The document takes ownership of the frame through the unique_ptr.
    ReportDocument document(std::make_unique<PelorinReportFrame>(fonts, PelorinReportFrame::Gaps{4, 12, 0}), fonts);

    document.add(reportTextLine(fonts.bold(17), kPersonalNavy,
                                pickText(language, "Προσωπικά έσοδα και έξοδα", "Personal income and expenses"), 0, 0,
                                true));
    document.add(reportTextLine(fonts.regular(10), kPersonalSeaBlue, periodText(year, month, language), 0, 0, true));
    document.addSpace(16);
    document.add(personalBoxes(fonts,
                               {{pickText(language, "Έσοδα", "Income"), Money::fromCents(totals.income).text()},
                                {pickText(language, "Έξοδα", "Expenses"), Money::fromCents(totals.expenses).text()},
                                {pickText(language, "Υπόλοιπο", "Balance"), Money::fromCents(totals.balance).text()}}));
    personalCategorySection(document, pickText(language, "Έσοδα ανά κατηγορία", "Income by category"),
                            personalCategoryKeys(true), totals, language);
    personalCategorySection(document, pickText(language, "Έξοδα ανά κατηγορία", "Expenses by category"),
                            personalCategoryKeys(false), totals, language);
    document.addSpace(16);
    document.add(reportTextLine(fonts.bold(13), kPersonalNavy,
                                pickText(language, "Αναλυτικό ιστορικό", "Detailed history"), 0, 0, true));
    document.addSpace(8);
    // Only the history needs a text for an empty period; the boxes and category rows above are
    // still printed, with sums of 0.
    if (entries.empty()) {
        document.add(reportTextLine(fonts.regular(12), kPersonalText,
                                    pickText(language, "Δεν υπάρχουν καταχωρίσεις.", "No entries."), 0, 0, false));
    }
    for (const PersonalFinanceEntry& entry : entries)
        personalHistoryLine(document, entry, language);
    return {document.render(pickText(language, "Προσωπικά οικονομικά", "Personal finances")), fileName(year, month)};
}

} // namespace pelorin
