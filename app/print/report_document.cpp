/*
 * Lays out a report as a column of blocks and writes it to a PDF in memory. Blocks are added in
 * order; paginate measures them and gives each a page, a top and a height, and render then paints
 * the frame and the blocks page by page from those placements. Measuring and painting share one
 * PDF device and one set of text layouts, so the text takes the space that was reserved for it.
 * The frame supplies the margin and the header and footer heights, which bound the body.
 */
#include "app/print/report_document.h"

#include "app/print/report_fonts.h"
#include "app/print/report_text_layout.h"

#include "pelorin_product_links.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QUrl>

namespace pelorin {

namespace {

const QColor kReportFrameBlue(0x00, 0x69, 0x94);
const QColor kReportFrameNavy(0x10, 0x3B, 0x59);
const QColor kReportFooterRule(0xD7, 0xE3, 0xEA);
constexpr qreal kReportIconSize = 30;

constexpr qreal kBoatReportMargin = 32;

// The boats' frame: icon, product name and boat name over a rule; a rule, the product and its
// web address and "n / m" at the foot.
class BoatReportFrame : public ReportFrame {
public:
    // Only a reference to the fonts is kept, so they must outlive the frame and the document that
    // owns it.
    BoatReportFrame(ReportPageFrame frame, const ReportFonts& fonts) : m_frame(std::move(frame)), m_fonts(fonts) { }

    qreal margin() const override { return kBoatReportMargin; }

    // The row, 8 of space, the 1.5 rule and 10 before the body; with an icon that is at least
    // 49.5. The offsets in paint must match.
    qreal headerHeight(const ReportMeasure& measure) const override { return headerRow(measure) + 8 + 1.5 + 10; }

    // From the top: 8 between body and rule, the rule of 1, 8 more, then one line of text.
    qreal footerHeight(const ReportMeasure& measure) const override
    {
        return 8 + 1 + 8 + measure.metrics(m_fonts.regular(8)).height();
    }

    void paint(QPainter& painter, const ReportMeasure& measure, const QRectF& area, int page, int pages) const override
    {
        const qreal row = headerRow(measure);
        qreal x = area.left();
        if (!m_frame.icon.isNull()) {
            // Fitted into the square with its proportions kept: a 60 by 30 icon becomes 30 by 15
            // and sits 7.5 down in a row of 30. The text still starts after the full square.
            const QSizeF fitted
                = QSizeF(m_frame.icon.size()).scaled(QSizeF(kReportIconSize, kReportIconSize), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF(x, area.top() + (row - fitted.height()) / 2), fitted), m_frame.icon);
            x += kReportIconSize + 10;
        }
        const QRectF header(x, area.top(), area.right() - x, row);
        drawReportText(painter, header, Qt::AlignLeft | Qt::AlignVCenter, m_fonts.bold(12), kReportFrameNavy,
                       QStringLiteral("PELORIN"));
        const qreal productWidth = measure.metrics(m_fonts.bold(12)).horizontalAdvance(QStringLiteral("PELORIN")) + 12;
        const QFont boatFont = m_fonts.regular(9);
        // The boat name shares its line with the product name, so it is cut with an ellipsis at
        // the width left over instead of running into it.
        const QString boat = measure.metrics(boatFont).elidedText(m_frame.boatName, Qt::ElideRight,
                                                                  header.width() - productWidth);
        painter.setFont(boatFont);
        painter.setPen(kReportFrameBlue);
        painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, boat);
        painter.fillRect(QRectF(area.left(), area.top() + row + 8, area.width(), 1.5), kReportFrameBlue);

        const qreal lineHeight = measure.metrics(m_fonts.regular(8)).height();
        // Measured up from the bottom edge; the first 8 of footerHeight stay blank above the rule.
        const qreal ruleTop = area.bottom() - lineHeight - 8 - 1;
        painter.fillRect(QRectF(area.left(), ruleTop, area.width(), 1), kReportFooterRule);
        const QRectF footerLine(area.left(), ruleTop + 1 + 8, area.width(), lineHeight);
        painter.setFont(m_fonts.regular(8));
        painter.setPen(kReportFrameBlue);
        painter.drawText(footerLine, Qt::AlignLeft | Qt::AlignVCenter, ReportDocument::footerText());
        painter.setPen(QColor(0x66, 0x66, 0x66));
        painter.drawText(footerLine, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
    }

private:
    qreal headerRow(const ReportMeasure& measure) const
    {
        return std::max({m_frame.icon.isNull() ? 0.0 : kReportIconSize, measure.metrics(m_fonts.bold(12)).height(),
                         measure.metrics(m_fonts.regular(9)).height()});
    }

    ReportPageFrame m_frame;
    const ReportFonts& m_fonts;
};

} // namespace

// The writer holds the buffer's address, so the buffer is declared first: it is constructed before
// the writer and destroyed after it.
struct ReportDocument::Writer {
    QBuffer buffer;
    QPdfWriter pdf{&buffer};
};

// With shared layouts the text is laid out through them, where drawReportText can use the same
// layout; without them a temporary one is made for this call.
qreal ReportMeasure::textHeight(const QFont& font, const QString& text, qreal width) const
{
    if (m_layouts)
        return m_layouts->layout(font, text, width, m_device).height();
    return ReportTextLayout(font, text, width, m_device).height();
}

int ReportMeasure::lineCount(const QFont& font, const QString& text, qreal width) const
{
    if (m_layouts)
        return m_layouts->layout(font, text, width, m_device).lineCount();
    return ReportTextLayout(font, text, width, m_device).lineCount();
}

qreal ReportMeasure::naturalWidth(const QFont& font, const QString& text) const
{
    if (m_layouts)
        return m_layouts->layout(font, text, ReportTextLayouts::kUnwrapped, m_device).naturalWidth();
    return ReportTextLayout(font, text, ReportTextLayouts::kUnwrapped, m_device).naturalWidth();
}

QStringList ReportMeasure::lines(const QFont& font, const QString& text, qreal width) const
{
    QStringList lines;
    QString prepared = text;
    // QTextLayout breaks at a line separator but not at a newline. One character replaces one, so
    // positions stay the same, and "a\nb" comes back as "a" and "b".
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(prepared, font, m_device);
    QTextOption option;
    // A word wider than the line is broken inside rather than left to overflow.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // A line break of the text itself ends its line without being drawn.
        lines << prepared.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    return lines;
}

// Decomposing first turns an accent into a character of its own that can be left out, and
// composing at the end joins those that were kept: ά becomes Α, while é becomes É.
QString reportCapitals(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString capitals;
    capitals.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // A Greek letter's acute or circumflex goes; its diaeresis stays, and other scripts keep theirs.
        const bool greekAccent = (c.unicode() == 0x0301 || c.unicode() == 0x0342) && !capitals.isEmpty()
            && capitals.back().script() == QChar::Script_Greek;
        if (!greekAccent)
            capitals.append(c);
    }
    return capitals.toUpper().normalized(QString::NormalizationForm_C);
}

// The width of the area decides the wrapping, so it should be the width the text was measured at.
// The font and pen stay set on the painter afterwards.
void drawReportText(QPainter& painter, const QRectF& area, int flags, const QFont& font, const QColor& colour,
                    const QString& text)
{
    painter.setFont(font);
    painter.setPen(colour);
    if (ReportTextLayouts* layouts = ReportTextLayouts::open(painter.device()))
        layouts->layout(font, text, area.width(), painter.device()).draw(painter, area, flags);
    else
        painter.drawText(area, flags | Qt::TextWordWrap, text);
}

ReportDocument::ReportDocument(ReportPageFrame frame, const ReportFonts& fonts)
    : ReportDocument(std::make_unique<BoatReportFrame>(std::move(frame), fonts), fonts)
{
}

ReportDocument::ReportDocument(std::unique_ptr<ReportFrame> frame, const ReportFonts& fonts)
    : m_writer(std::make_unique<Writer>()), m_layouts(std::make_unique<ReportTextLayouts>()), m_frame(std::move(frame)),
      m_fonts(fonts)
{
    m_writer->buffer.open(QIODevice::WriteOnly);
    QPdfWriter& pdf = m_writer->pdf;
    pdf.setResolution(72); // one device unit is one point
    // The page has no margins of its own because area() takes off the frame's; at 72 dots per inch
    // A4 is 595 by 842 units.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    pdf.setCreator(QStringLiteral("Pelorin"));
    m_measure = std::make_unique<ReportMeasure>(&pdf, m_layouts.get());
}

// Defined here, where Writer is a complete type, as its unique_ptr needs to delete it.
ReportDocument::~ReportDocument() = default;

QString ReportDocument::footerText()
{
    return QStringLiteral("Pelorin  |  ") + QUrl(QStringLiteral(PELORIN_WEBSITE_URL)).host();
}

// The page inside the frame's margin, header and footer included: a margin of 32 leaves 531 by
// 778.
QRectF ReportDocument::area() const
{
    const qreal margin = m_frame->margin();
    return QRectF(margin, margin, m_writer->pdf.width() - 2 * margin, m_writer->pdf.height() - 2 * margin);
}

qreal ReportDocument::bodyWidth() const
{
    return area().width();
}

void ReportDocument::add(ReportBlock block)
{
    m_blocks.push_back(std::move(block));
}

void ReportDocument::addSpace(qreal points)
{
    m_blocks.push_back({[points](const ReportMeasure&, qreal) { return points; }, [](QPainter&, const QRectF&) {},
                        false, true, false});
}

// The result runs parallel to the blocks and its page numbers never go down, which render relies
// on. Each call measures every block again.
std::vector<ReportDocument::Placement> ReportDocument::paginate() const
{
    const qreal top = area().top() + m_frame->headerHeight(*m_measure);
    const qreal bottom = area().bottom() - m_frame->footerHeight(*m_measure);
    const qreal width = bodyWidth();
    std::vector<qreal> heights;
    heights.reserve(m_blocks.size());
    for (const ReportBlock& block : m_blocks)
        heights.push_back(block.height(*m_measure, width));

    std::vector<Placement> placements(m_blocks.size(), Placement{0, 0, 0});
    int page = 0;
    qreal y = top;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        // A block already at the top of a page stays there, so no empty page is left before it.
        if (m_blocks[i].startsPage && y > top) {
            ++page;
            y = top;
        }
        if (m_blocks[i].isSpace) {
            // Space at the top of a page is dropped; elsewhere it may end a page.
            placements[i] = {page, y, y == top ? 0.0 : heights[i]};
            // Held at the bottom edge: with the bottom at 700, a space of 10 at 695 moves y to
            // 700, and the next block with any height opens a new page.
            y = std::min(bottom, y + placements[i].height);
            continue;
        }
        // A heading needs room for itself and the first real block it keeps with.
        qreal needed = heights[i];
        // Headings in a row add up: two of 20 before a block of 30 need 70, so at 640 with the
        // bottom at 700 all three move to the next page.
        for (size_t next = i; next + 1 < m_blocks.size() && m_blocks[next].keepWithNext; ++next) {
            needed += heights[next + 1];
            if (!m_blocks[next + 1].isSpace && !m_blocks[next + 1].keepWithNext)
                break;
        }
        // Blocks are not split. One taller than the body is placed at the top of a page, and the
        // check on y keeps it from leaving an empty page behind.
        if (y + needed > bottom && y > top) {
            ++page;
            y = top;
        }
        placements[i] = {page, y, heights[i]};
        y += heights[i];
    }
    return placements;
}

int ReportDocument::pageCount() const
{
    const std::vector<Placement> placements = paginate();
    return placements.empty() ? 1 : placements.back().page + 1;
}

// Add every block before this call; it ends by closing the buffer, and nothing here opens it
// again.
QByteArray ReportDocument::render(const QString& title)
{
    const std::vector<Placement> placements = paginate();
    const int pages = placements.empty() ? 1 : placements.back().page + 1;
    QPdfWriter& pdf = m_writer->pdf;
    pdf.setTitle(title);
    {
        // The inner block ends the painter, which completes the PDF, before the buffer is closed
        // and read; the layouts are declared first so that they outlast the painter.
        const ReportTextLayouts::Scope layouts(*m_layouts, &pdf);
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = bodyWidth();
        size_t next = 0;
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                pdf.newPage();
            // Saving and restoring around the frame and each block keeps their fonts, pens and
            // brushes from reaching the next one.
            painter.save();
            m_frame->paint(painter, *m_measure, area(), page, pages);
            painter.restore();
            // The index carries on from page to page, so each block is visited once, in order.
            for (; next < m_blocks.size() && placements[next].page == page; ++next) {
                // Spaces dropped at the top of a page have a height of zero and nothing to paint.
                if (placements[next].height <= 0)
                    continue;
                painter.save();
                m_blocks[next].paint(painter,
                                     QRectF(area().left(), placements[next].top, width, placements[next].height));
                painter.restore();
            }
        }
    }
    m_writer->buffer.close();
    return m_writer->buffer.data();
}

} // namespace pelorin
