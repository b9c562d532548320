/*
 * Draws the expiry report as a PDF by stacking blocks and cards in a ReportDocument.
 * generateReport first collects the texts to pick fonts, then adds title, summary, services, tasks
 * and item categories in that order, and renders at the end. A hand-made block is a pair of
 * functions, one giving its height for a width and one painting into the area; the two repeat the
 * same paddings and gaps, so a change to one must be made in the other. The static helpers of
 * PdfGenerator turn days and statuses into shared texts and colours.
 */
#include "app/reports/pdf_generator.h"

#include "app/core/texts.h"
#include "app/print/report_blocks.h"
#include "app/print/report_fonts.h"

#include <QPainter>

namespace pelorin {

namespace {

const QColor kPdfNavy(0x15, 0x36, 0x4B);
const QColor kPdfOcean(0x24, 0x6B, 0x86);
const QColor kPdfPale(0xF3, 0xF7, 0xF9);
const QColor kPdfMuted(0x5F, 0x74, 0x80);
const QColor kPdfLine(0xDC, 0xE6, 0xEB);
const QColor kPdfRed(0xF4, 0x43, 0x36);
const QColor kPdfOrange(0xFF, 0x98, 0x00);
const QColor kPdfAmber(0xFF, 0xC1, 0x07);
const QColor kPdfGreen(0x4C, 0xAF, 0x50);
const QColor kPdfGrey(0x9E, 0x9E, 0x9E);
// Used by the height and the paint functions of the title and summary blocks alike, so both change
// together.
constexpr qreal kPdfBlockPad = 14;

// Two decimals with a point and no thousands separator, whatever the language: 1234.5 gives
// "€1234.50".
QString pdfEuro(double amount)
{
    return QStringLiteral("€") + QString::number(amount, 'f', 2);
}

// A tinted panel with the title on top and, beneath it, the boat's name on the left and the date
// on the right.
ReportBlock pdfTitleBlock(const ReportFonts& fonts, const PdfReportData& data)
{
    const QFont title = fonts.bold(20);
    const QFont label = fonts.regular(10);
    const QFont boat = fonts.bold(11);
    const QString titleText = pickText(data.language, "ΑΝΑΦΟΡΑ ΛΗΞΕΩΝ", "EXPIRY REPORT");
    const QString vessel = pickText(data.language, "ΣΚΑΦΟΣ", "VESSEL") + QStringLiteral("  ");
    const QString date = pickText(data.language, "Ημερομηνία", "Date") + QStringLiteral("  ") + data.dateText;
    const QString boatName = data.boatName;
    ReportBlock block;
    // Fonts and texts are captured by value because the block is used after this function has
    // returned; references to its locals would dangle. The title may wrap, so its height depends
    // on the width left between the paddings, and the row below is as tall as the larger of its
    // two fonts.
    block.height = [=](const ReportMeasure& measure, qreal width) {
        return 2 * kPdfBlockPad + measure.textHeight(title, titleText, width - 2 * kPdfBlockPad) + 10
            + std::max(measure.metrics(boat).height(), measure.metrics(label).height());
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        painter.fillRect(area, kPdfPale);
        painter.fillRect(QRectF(area.left(), area.top(), 3, area.height()), kPdfOcean);
        painter.fillRect(QRectF(area.left(), area.bottom() - 0.8, area.width(), 0.8), kPdfLine);
        const QRectF inner = area.adjusted(kPdfBlockPad, kPdfBlockPad, -kPdfBlockPad, -kPdfBlockPad);
        // Measured again with the painter's own device, so the row below starts under the title as
        // it is really drawn, including any wrapped lines.
        const qreal titleHeight
            = QFontMetricsF(title, painter.device()).boundingRect(inner, Qt::TextWordWrap, titleText).height();
        drawReportText(painter, inner, Qt::AlignLeft | Qt::AlignTop, title, kPdfNavy, titleText);
        // The row takes what is left under the title and its gap of 10, the same 10 that the
        // height function adds.
        const QRectF row(inner.left(), inner.top() + titleHeight + 10, inner.width(),
                         inner.bottom() - inner.top() - titleHeight - 10);
        const qreal dateWidth = QFontMetricsF(label, painter.device()).horizontalAdvance(date) + 1;
        drawReportText(painter, QRectF(row.right() - dateWidth, row.top(), dateWidth, row.height()),
                       Qt::AlignRight | Qt::AlignVCenter, label, kPdfMuted, date);
        const qreal vesselWidth = QFontMetricsF(label, painter.device()).horizontalAdvance(vessel);
        drawReportText(painter, QRectF(row.left(), row.top(), vesselWidth + 1, row.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, label, kPdfMuted, vessel);
        // The name gets only the space between the vessel label and the date, less a gap of 12. A
        // longer name is cut with an ellipsis instead of running into the date.
        const QRectF boatArea(row.left() + vesselWidth, row.top(), row.width() - vesselWidth - dateWidth - 12,
                              row.height());
        // This text is drawn on the painter directly, so font and pen have to be set here first.
        painter.setFont(boat);
        painter.setPen(kPdfNavy);
        painter.drawText(boatArea, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(boat, painter.device()).elidedText(boatName, Qt::ElideRight, boatArea.width()));
    };
    return block;
}

// One counter of the summary. The text colour also paints the thin stripe along the top of its
// box.
struct PdfChip {
    int count;
    QString label;
    QColor text;
    QColor background;
};

// A framed box with a heading, four counters side by side and, when there is a cost, a ruled line
// with the total.
ReportBlock pdfSummaryBlock(const ReportFonts& fonts, const PdfReportData& data)
{
    const QString& language = data.language;
    const QFont heading = fonts.bold(11);
    const QFont count = fonts.bold(17);
    const QFont chipLabel = fonts.regular(8);
    const QFont costFont = fonts.regular(10);
    const QFont costValue = fonts.bold(10);
    const QString headingText = pickText(language, "ΣΥΝΟΨΗ ΚΑΤΑΣΤΑΣΗΣ", "STATUS OVERVIEW");
    const std::vector<PdfChip> chips{
        {data.expiredCount, pickText(language, "Ληγμένα", "Expired"), QColor(0xA3, 0x44, 0x44),
         QColor(0xFB, 0xF0, 0xF0)},
        {data.soon15Count, pickText(language, "<15 ημέρες", "<15 days"), QColor(0xA3, 0x65, 0x20),
         QColor(0xFC, 0xF4, 0xE9)},
        {data.soon60Count, pickText(language, "<60 ημέρες", "<60 days"), QColor(0x90, 0x75, 0x2C),
         QColor(0xFA, 0xF7, 0xEB)},
        {data.shortCount, pickText(language, "Ελλιπή", "Missing"), kPdfMuted, kPdfPale},
    };
    // One flag steers both the height and the painting. Were they to differ, the cost line would
    // fall outside the box or leave an empty strip.
    const bool withCost = data.totalCost > 0;
    const QString costLabel = pickText(language, "Εκτιμώμενο κόστος ανανέωσης", "Estimated renewal cost");
    const QString costText = pdfEuro(data.totalCost);
    const auto chipHeight = [=](const QFontMetricsF& counts, const QFontMetricsF& labels) {
        // From top to bottom: stripe 2, padding 8, the number, gap 2, the label, padding 8. The
        // offsets 10 and 12 used in painting are the sums 2 + 8 and 2 + 8 + 2.
        return 2 + 8 + counts.height() + 2 + labels.height() + 8;
    };
    const auto costHeight = [=](const QFontMetricsF& metrics) {
        // A gap of 12, a rule of 1, a gap of 8 and the text line, or nothing without a cost. The
        // painting below walks down by the same steps.
        return withCost ? 12 + 1 + 8 + metrics.height() : 0.0;
    };
    ReportBlock block;
    block.height = [=](const ReportMeasure& measure, qreal) {
        return 2 * kPdfBlockPad + measure.metrics(heading).height() + 12
            + chipHeight(measure.metrics(count), measure.metrics(chipLabel)) + costHeight(measure.metrics(costValue));
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        const QPaintDevice* device = painter.device();
        painter.setPen(QPen(kPdfLine, 0.8));
        painter.setBrush(Qt::white);
        // A pen is centred on its outline, so the frame is drawn in by 0.4, half of its 0.8 width,
        // to keep the whole stroke inside the area.
        painter.drawRect(area.adjusted(0.4, 0.4, -0.4, -0.4));
        const QRectF inner = area.adjusted(kPdfBlockPad, kPdfBlockPad, -kPdfBlockPad, -kPdfBlockPad);
        const qreal headingHeight = QFontMetricsF(heading, device).height();
        drawReportText(painter, QRectF(inner.left(), inner.top(), inner.width(), headingHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, heading, kPdfNavy, headingText);
        const qreal chipTop = inner.top() + headingHeight + 12;
        // Four chips share the width with three gaps of 8 between them. An inner width of 504
        // gives (504 - 24) / 4 = 120 each, with left edges at 0, 128, 256 and 384. Adding a chip
        // to the list means changing both the 3 and the 4.
        const qreal chipWidth = (inner.width() - 3 * 8) / 4;
        const qreal chipH = chipHeight(QFontMetricsF(count, device), QFontMetricsF(chipLabel, device));
        const qreal countHeight = QFontMetricsF(count, device).height();
        for (size_t i = 0; i < chips.size(); ++i) {
            const PdfChip& chip = chips[i];
            const QRectF box(inner.left() + qreal(i) * (chipWidth + 8), chipTop, chipWidth, chipH);
            painter.fillRect(box, chip.background);
            painter.fillRect(QRectF(box.left(), box.top(), box.width(), 2), chip.text);
            drawReportText(painter, QRectF(box.left(), box.top() + 10, box.width(), countHeight),
                           Qt::AlignHCenter | Qt::AlignTop, count, chip.text, QString::number(chip.count));
            // The label is inset by 4 on either side and takes the rest of the box below the
            // number.
            drawReportText(painter,
                           QRectF(box.left() + 4, box.top() + 12 + countHeight, box.width() - 8,
                                  box.bottom() - box.top() - 12 - countHeight),
                           Qt::AlignHCenter | Qt::AlignTop, chipLabel, kPdfNavy, chip.label);
        }
        if (withCost) {
            const qreal ruleTop = chipTop + chipH + 12;
            painter.fillRect(QRectF(inner.left(), ruleTop, inner.width(), 1), kPdfLine);
            // The label and the amount share this one rectangle, aligned to opposite edges. Its
            // height comes from the bold font, the same one the height function measured.
            const QRectF row(inner.left(), ruleTop + 1 + 8, inner.width(), QFontMetricsF(costValue, device).height());
            drawReportText(painter, row, Qt::AlignLeft | Qt::AlignVCenter, costFont, kPdfMuted, costLabel);
            drawReportText(painter, row, Qt::AlignRight | Qt::AlignVCenter, costValue, kPdfNavy, costText);
        }
    };
    return block;
}

// Labels in the order each first occurs, with the indexes of their entries in input order.
template <typename Entry, typename LabelOf>
std::vector<std::pair<QString, std::vector<const Entry*>>> pdfGroups(const std::vector<Entry>& entries, LabelOf labelOf)
{
    // The entries are held as pointers into the caller's vector, so the groups are valid only
    // while that vector lives and is not changed. Here it belongs to the report data, which is
    // constant for the whole drawing.
    std::vector<std::pair<QString, std::vector<const Entry*>>> groups;
    for (const Entry& entry : entries) {
        const QString label = labelOf(entry);
        // A linear search keeps the groups in order of first appearance, which a map sorted by
        // label would lose.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == label; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {label, {}});
        group->second.push_back(&entry);
    }
    return groups;
}

// One card per service, grouped under its engine label. With no services it adds nothing, not even
// the space before the heading.
void pdfServiceSection(ReportDocument& document, const PdfReportData& data)
{
    if (data.services.empty())
        return;
    const ReportFonts& fonts = document.fonts();
    const QString& language = data.language;
    document.addSpace(24);
    document.add(reportTextLine(fonts.bold(16), report_colours::kSection, QStringLiteral("SERVICES"), 0, 8, true));
    for (const auto& [label, services] :
         pdfGroups(data.services, [](const PdfServiceItem& service) { return service.engineLabel; })) {
        document.add(reportTextLine(fonts.bold(13), report_colours::kGroupLabel, label, 8, 4, true));
        for (const PdfServiceItem* service : services) {
            // The same colour marks the card and its status text, so both follow the days left.
            const QColor colour = PdfGenerator::statusColorFromDays(service->daysLeft);
            std::vector<ReportCardRow> rows;
            rows.push_back({fonts.bold(12),
                            kPdfNavy,
                            service->name,
                            fonts.regular(10),
                            colour,
                            PdfGenerator::statusTextFromDays(service->daysLeft, language),
                            {}});
            // Either date may be absent, in which case formatDate prints a dash and the row keeps
            // its shape.
            rows.push_back({fonts.regular(10),
                            report_colours::kSecondary,
                            pickText(language, "Τελευταίο: ", "Last: ")
                                + PdfGenerator::formatDate(service->lastServiceDate) + QStringLiteral(" • ")
                                + pickText(language, "Επόμενο: ", "Next: ")
                                + PdfGenerator::formatDate(service->nextServiceDate),
                            {},
                            {},
                            {},
                            {}});
            // Cost and company are both optional. They are gathered first so that the bullet
            // appears only between two present values and the row is dropped when there are none.
            QStringList extra;
            // The cost arrives as ready text, so only the sign is put before it and the
            // two-decimal format of pdfEuro does not apply.
            if (service->cost && !service->cost->isEmpty())
                extra << QStringLiteral("€") + *service->cost;
            if (service->companyName && !service->companyName->isEmpty())
                extra << *service->companyName;
            if (!extra.isEmpty())
                rows.push_back(
                    {fonts.regular(10), report_colours::kSecondary, extra.join(QStringLiteral(" • ")), {}, {}, {}, {}});
            document.add(reportCard(colour, std::move(rows), 6));
        }
    }
}

// Shared by the section and by pdfDrawnTexts, so the fonts are chosen for exactly the heading that
// gets drawn, symbol included.
QString pdfTasksHeading(const QString& language)
{
    return QStringLiteral("📋 ") + pickText(language, "ΕΡΓΑΣΙΕΣ", "TASKS");
}

// Works like the service section, but groups by role and gives each task a single row with its
// name and status label. The data carries no dates for tasks, so colour and label come from the
// status word.
void pdfTaskSection(ReportDocument& document, const PdfReportData& data)
{
    if (data.tasks.empty())
        return;
    const ReportFonts& fonts = document.fonts();
    const QString& language = data.language;
    document.addSpace(24);
    document.add(reportTextLine(fonts.bold(16), report_colours::kSection, pdfTasksHeading(language), 0, 8, true));
    for (const auto& [label, tasks] : pdfGroups(data.tasks, [](const PdfTaskItem& task) { return task.role; })) {
        document.add(reportTextLine(fonts.bold(13), report_colours::kGroupLabel, label, 8, 4, true));
        for (const PdfTaskItem* task : tasks) {
            const QColor colour = PdfGenerator::statusColorFromStatus(task->status);
            document.add(reportCard(colour,
                                    {{fonts.regular(11),
                                      kPdfNavy,
                                      task->name,
                                      fonts.bold(9),
                                      colour,
                                      PdfGenerator::statusLabelFromStatus(task->status, language),
                                      {}}},
                                    4));
        }
    }
}

// A tinted bar with the category's name in capitals. It brings its own outer gaps, so the caller
// adds no space around it.
ReportBlock pdfCategoryBar(const ReportFonts& fonts, const QString& label)
{
    const QFont font = fonts.bold(12);
    const QString text = reportCapitals(label);
    ReportBlock block;
    block.height = [=](const ReportMeasure& measure, qreal width) {
        // A gap of 12 above, padding of 6 twice, the wrapped text, and a gap of 8 below. The text
        // width loses the stripe of 3 and a side padding of 10 twice, matching the rectangle used
        // for drawing.
        return 12 + 2 * 6 + measure.textHeight(font, text, width - 3 - 2 * 10) + 8;
    };
    block.paint = [=](QPainter& painter, const QRectF& area) {
        // Takes the outer gaps off again, so that they stay unpainted.
        const QRectF bar = area.adjusted(0, 12, 0, -8);
        painter.fillRect(bar, kPdfPale);
        painter.fillRect(QRectF(bar.left(), bar.top(), 3, bar.height()), kPdfOcean);
        drawReportText(painter, bar.adjusted(3 + 10, 6, -10, -6), Qt::AlignLeft | Qt::AlignVCenter, font, kPdfNavy,
                       text);
    };
    block.keepWithNext = true;
    return block;
}

// Each item becomes a card with its name and status, followed by quantity and cost where they are
// present. Categories and items are drawn in the order received; the sorting was done when the
// data was built.
void pdfCategories(ReportDocument& document, const PdfReportData& data)
{
    const ReportFonts& fonts = document.fonts();
    for (const PdfReportCategory& category : data.categories) {
        // A category without items would leave a bar with no cards under it.
        if (category.items.empty())
            continue;
        document.add(pdfCategoryBar(fonts, category.label));
        for (const PdfReportItem& item : category.items) {
            // Uses the line colours and not the service ones, so an item more than 60 days away,
            // or without a date, is grey here instead of green.
            const QColor colour = PdfGenerator::lineColorFromDays(item.daysLeft);
            std::vector<ReportCardRow> rows;
            rows.push_back({fonts.bold(12), kPdfNavy, item.name, {}, {}, {}, colour});
            rows.push_back({fonts.regular(11), colour, item.statusText, {}, {}, {}, {}});
            if (item.quantityText)
                rows.push_back({fonts.regular(10), report_colours::kSecondary, *item.quantityText, {}, {}, {}, {}});
            // A cost of zero is left out just like an unknown one, in line with the summary, which
            // hides a zero total.
            if (item.cost && *item.cost > 0) // the cost label reads Greek in both languages
                rows.push_back({fonts.regular(10),
                                report_colours::kSecondary,
                                QStringLiteral("Κόστος: ") + pdfEuro(*item.cost),
                                {},
                                {},
                                {},
                                {}});
            document.add(reportCard(colour, std::move(rows), 6));
        }
    }
}

// The texts that may need more than the text face: what the user typed and the tasks heading's
// symbol (every other label is plain Greek or Latin). Their fonts take in the pictograph faces
// only when one of them needs a symbol.
QStringList pdfDrawnTexts(const PdfReportData& data)
{
    QStringList texts{data.boatName, data.dateText};
    for (const PdfServiceItem& service : data.services) {
        // An absent optional adds an empty string, which asks nothing of the fonts.
        texts << service.name << service.engineLabel << service.cost.value_or(QString())
              << service.companyName.value_or(QString());
    }
    if (!data.tasks.empty())
        texts << pdfTasksHeading(data.language);
    for (const PdfTaskItem& task : data.tasks)
        texts << task.name << task.role;
    for (const PdfReportCategory& category : data.categories) {
        // Passed in capitals because that is how pdfCategoryBar draws it; the font choice should
        // see the characters that reach the page.
        texts << reportCapitals(category.label);
        for (const PdfReportItem& item : category.items)
            texts << item.name << item.statusText << item.quantityText.value_or(QString());
    }
    return texts;
}

} // namespace

// The fonts must be settled before any block is built, since the blocks copy fonts from them into
// their height and paint functions. A text newly added to the report that can hold user input or
// symbols also belongs in pdfDrawnTexts.
QByteArray PdfGenerator::generateReport(const PdfReportData& data, const QImage& headerIcon)
{
    const ReportFonts fonts = ReportFonts::forTexts(pdfDrawnTexts(data));
    ReportDocument document(ReportPageFrame{headerIcon, data.boatName}, fonts);
    document.add(pdfTitleBlock(fonts, data));
    document.addSpace(16);
    document.add(pdfSummaryBlock(fonts, data));
    document.addSpace(20);
    pdfServiceSection(document, data);
    pdfTaskSection(document, data);
    pdfCategories(document, data);
    document.addSpace(20);
    // Rendering comes last, when all blocks have been added. The boat's name is appended to the
    // report's name in the chosen language.
    return document.render(pickText(data.language, "Αναφορά λήξεων", "Expiry report") + QStringLiteral(" ")
                           + data.boatName);
}

// An absent count means that no next date could be worked out, and is worded as never done. Zero
// has its own word, and 12 gives "12 days".
QString PdfGenerator::statusTextFromDays(std::optional<qint64> days, const QString& language)
{
    if (!days)
        return pickText(language, "ΔΕΝ ΕΓΙΝΕ", "NEVER");
    if (*days < 0)
        return pickText(language, "ΛΗΓΜΕΝΟ", "EXPIRED");
    if (*days == 0)
        return pickText(language, "ΣΗΜΕΡΑ", "TODAY");
    return QString::number(*days) + QStringLiteral(" ") + pickText(language, "μέρες", "days");
}

// The limits include their upper end: 0 to 15 is orange, 16 to 60 amber, 61 and above green. They
// match the limits of expiryStatus, so colour and wording change on the same day.
QColor PdfGenerator::statusColorFromDays(std::optional<qint64> days)
{
    if (!days)
        return kPdfGrey;
    if (*days < 0)
        return kPdfRed;
    if (*days <= 15)
        return kPdfOrange;
    return *days <= 60 ? kPdfAmber : kPdfGreen;
}

// Any word other than the three tested, "never" among them, ends in the last case. A new status
// needs a case here and in statusColorFromStatus, or its card will read as never done.
QString PdfGenerator::statusLabelFromStatus(const QString& status, const QString& language)
{
    if (status == QLatin1String("overdue"))
        return pickText(language, "ΛΗΓΜΕΝΟ", "OVERDUE");
    if (status == QLatin1String("soon"))
        return pickText(language, "ΣΥΝΤΟΜΑ", "SOON");
    if (status == QLatin1String("ok"))
        return pickText(language, "ΕΝΤΑΞΕΙ", "OK");
    return pickText(language, "ΔΕΝ ΕΓΙΝΕ", "NEVER");
}

// Follows the same cases as statusLabelFromStatus, so label and colour agree for each status.
QColor PdfGenerator::statusColorFromStatus(const QString& status)
{
    if (status == QLatin1String("overdue"))
        return kPdfRed;
    if (status == QLatin1String("soon"))
        return kPdfOrange;
    if (status == QLatin1String("ok"))
        return kPdfGreen;
    return kPdfGrey;
}

// Takes a plain number because undated items arrive as 9999, which lands in the grey beyond 60
// days. Up to 60 the limits equal those of statusColorFromDays; only the last colour differs.
QColor PdfGenerator::lineColorFromDays(qint64 days)
{
    if (days < 0)
        return kPdfRed;
    if (days <= 15)
        return kPdfOrange;
    return days <= 60 ? kPdfAmber : kPdfGrey;
}

// An absent date and an invalid QDate both give a dash; formatting an invalid date would yield an
// empty string and leave a gap after the label.
QString PdfGenerator::formatDate(const std::optional<QDate>& date)
{
    return date && date->isValid() ? date->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
}

} // namespace pelorin
