/*
 * Builds the printable APA statement as the bytes of a document: title, names, a table of entries,
 * the summed figures and two signature blocks. build() adds these blocks from top to bottom and
 * renders them at the end. The table rows and signatures are blocks made here from a pair of
 * functions, one giving the height for a width and one painting into the area; both must follow
 * the same measurements, or text would be cut off or overlap. Labels, dates, amounts and sums come
 * from CharterApaRules and CharterApaFigures.
 */
#include "app/charters/charter_apa_statement.h"

#include "app/charters/charter_apa_rules.h"
#include "app/core/texts.h"
#include "app/print/report_blocks.h"
#include "app/print/report_document.h"
#include "app/print/report_fonts.h"

#include <QPainter>
#include <array>
#include <memory>

namespace pelorin {

namespace {

const QColor kApaStatementText(0x21, 0x21, 0x21);
const QColor kApaStatementRule(0xBD, 0xC7, 0xCE);
constexpr qreal kApaStatementMargin = 40;
constexpr qreal kApaStatementCellPad = 4;
// Date, category, description and amount: the description takes what the others leave.
constexpr std::array<qreal, 4> kApaStatementColumns{0.16, 0.22, 0.44, 0.18};

// Plain pages: the statement carries no running header or footer.
class ApaStatementFrame : public ReportFrame {
public:
    qreal margin() const override { return kApaStatementMargin; }
    qreal headerHeight(const ReportMeasure&) const override { return 0; }
    qreal footerHeight(const ReportMeasure&) const override { return 0; }
    void paint(QPainter&, const ReportMeasure&, const QRectF&, int, int) const override { }
};

// One table row, every cell left-aligned and wrapped inside its padding, a rule under it.
ReportBlock apaStatementRow(QStringList cells, QFont font)
{
    // Both functions hold copies of the cells and font, since they are called after this function
    // has returned. A row may have at most four cells, because each cell's index looks up its
    // column share.
    ReportBlock block;
    block.height = [cells, font](const ReportMeasure& measure, qreal width) {
        // Starting from one line's height keeps a row of empty cells as tall as a line of text.
        qreal tallest = measure.metrics(font).height();
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // At a width of 500 the description column is 0.44 * 500 = 220, which leaves 212 for
            // text after the padding on both sides. The lower bound of 1 keeps the wrapping width
            // positive on a very narrow area.
            const qreal inner = std::max<qreal>(
                1, kApaStatementColumns[std::size_t(c)] * width - 2 * kApaStatementCellPad);
            tallest = std::max(tallest, measure.textHeight(font, cells[c], inner));
        }
        // Padding above and below plus 0.5 for the rule: text 12 high makes a row of 20.5. The
        // paint function draws the rule in that last 0.5.
        return tallest + 2 * kApaStatementCellPad + 0.5;
    };
    block.paint = [cells, font](QPainter& painter, const QRectF& area) {
        qreal x = area.left();
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const qreal width = kApaStatementColumns[std::size_t(c)] * area.width();
            drawReportText(
                painter,
                QRectF(x, area.top(), width, area.height())
                    .adjusted(kApaStatementCellPad, kApaStatementCellPad, -kApaStatementCellPad, -kApaStatementCellPad),
                Qt::AlignLeft | Qt::AlignTop, font, kApaStatementText, cells[c]);
            x += width;
        }
        painter.fillRect(QRectF(area.left(), area.bottom() - 0.5, area.width(), 0.5), kApaStatementRule);
    };
    return block;
}

// The two signature blocks side by side at the page's edges, each centred on its own column:
// the caption, the line to sign on and the name under it.
ReportBlock apaStatementSignatures(const ReportFonts& fonts, std::array<QStringList, 2> blocks)
{
    const QFont font = fonts.regular(10);
    ReportBlock block;
    // Three lines with a gap of 4 after the first and the second, matching the step used in
    // painting. A fourth line in a block would run past this height.
    block.height = [font](const ReportMeasure& measure, qreal) { return 3 * measure.metrics(font).height() + 8; };
    block.paint = [font, blocks](QPainter& painter, const QRectF& area) {
        // Measured for the device being painted on, so that the widths fit its resolution.
        const QFontMetricsF metrics(font, painter.device());
        // The column takes 40% of the width, or more where the signature line needs it. At 500
        // wide that is normally 200, so the blocks start at 0 and 300.
        const qreal column = std::max(metrics.horizontalAdvance(CharterApaStatement::signatureLine()) + 8,
                                      area.width() * 0.4);
        const std::array<qreal, 2> lefts{area.left(), area.right() - column};
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            qreal top = area.top();
            for (const QString& line : blocks[b]) {
                drawReportText(painter, QRectF(lefts[b], top, column, metrics.height() + 4),
                               Qt::AlignHCenter | Qt::AlignTop, font, kApaStatementText, line);
                // An empty line still takes its step, so a missing captain's name does not shift
                // anything.
                top += metrics.height() + 4;
            }
        }
    };
    return block;
}

} // namespace

QString CharterApaStatement::jobName(const QString& charterUuid)
{
    return QStringLiteral("APA_") + charterUuid + QStringLiteral(".pdf");
}

QByteArray CharterApaStatement::build(const CharterApaStatementContent& content, const QString& language)
{
    const ReportFonts fonts = ReportFonts::notoSans();
    ReportDocument document(std::make_unique<ApaStatementFrame>(), fonts);
    const QString title = pickText(language, "Εκκαθάριση APA", "APA Statement");
    const QString captain = content.captainName.trimmed();
    document.add(reportTextLine(fonts.bold(20), kApaStatementText, title, 0, 12, true));
    document.add(reportTextLine(fonts.regular(11), kApaStatementText,
                                pickText(language, "Πελάτης", "Client") + QStringLiteral(": ") + content.customerName,
                                0, 4, false));
    document.add(reportTextLine(fonts.regular(11), kApaStatementText,
                                pickText(language, "Καπετάνιος", "Captain") + QStringLiteral(": ") + captain, 0, 14,
                                false));

    ReportBlock heading = apaStatementRow({pickText(language, "Ημερομηνία", "Date"),
                                           pickText(language, "Κατηγορία", "Category"),
                                           pickText(language, "Περιγραφή / Παραστατικό", "Description / Receipt"),
                                           pickText(language, "Ποσό (€)", "Amount (€)")},
                                          fonts.bold(9));
    // Ties the heading to the first entry so that it does not end a page alone. With no entries
    // there is no row to hold it to.
    heading.keepWithNext = !content.entries.empty();
    document.add(std::move(heading));
    for (const CharterApaEntry& entry : content.entries) {
        // The trim drops the spaces that an empty first or last field leaves. The reference needs
        // no "Receipt" prefix here, as the column heading names it.
        const QString details = (entry.location + QLatin1Char(' ') + entry.description + QLatin1Char(' ')
                                 + entry.receiptReference)
                                    .trimmed();
        // The sign comes from the entry's kind and not from its amount: a top-up of 50000 prints
        // "+500.00", an expense of 4550 prints "-45.50".
        document.add(apaStatementRow({CharterApaRules::dateText(entry.entryDate),
                                      CharterApaRules::categoryName(entry.category, language), details,
                                      (CharterApaRules::positive(entry) ? QStringLiteral("+") : QStringLiteral("-"))
                                          + CharterApaRules::money(entry.amountCents)},
                                     fonts.regular(8)));
    }
    document.addSpace(14);

    // Summed from the same entries as the table, so the figures below agree with the rows above.
    const CharterApaFigures figures = CharterApaFigures::of(content.entries);
    const auto figureLine = [&](const QString& label, __int128 amount) {
        document.add(reportTextLine(fonts.regular(10), kApaStatementText,
                                    label + QStringLiteral(": €") + CharterApaRules::money(amount), 0, 3, false));
    };
    figureLine(pickText(language, "Αρχικό συμφωνημένο APA (καταχωρισμένο)", "Initial APA (recorded)"), figures.agreed);
    figureLine(pickText(language, "Καταθέσεις", "Received"), figures.received);
    figureLine(pickText(language, "Έξοδα", "Expenses"), figures.expenses);
    figureLine(pickText(language, "Ήδη επιστράφηκαν", "Already refunded"), figures.refunded);
    const __int128 settlement = figures.settlement();
    // The label already tells who owes whom, so the amount is printed without its sign: a
    // settlement of -2500 reads "Client owes the yacht: €25.00".
    document.add(reportTextLine(fonts.bold(13), kApaStatementText,
                                CharterApaRules::settlementLabel(settlement, language) + QStringLiteral(": €")
                                    + CharterApaRules::money(settlement < 0 ? -settlement : settlement),
                                8, 0, false));
    document.addSpace(48);
    // The first block goes to the left edge and the second to the right. Each list holds caption,
    // line and name in that order, the three lines the block's height allows for.
    document.add(apaStatementSignatures(
        fonts,
        {QStringList{pickText(language, "Υπογραφή πελάτη", "Client signature"), signatureLine(), content.customerName},
         QStringList{pickText(language, "Υπογραφή καπετάνιου", "Captain signature"), signatureLine(), captain}}));
    return document.render(title);
}

} // namespace pelorin
