#pragma once

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QRectF;

namespace pelorin {

class ReportFonts;
class ReportTextLayouts;

// Measures text as the page will draw it (points on the PDF's 72 dpi page).
class ReportMeasure {
public:
    // With layouts, a measured text keeps its layout there for painting.
    explicit ReportMeasure(const QPaintDevice* device, ReportTextLayouts* layouts = nullptr)
        : m_device(device), m_layouts(layouts)
    {
    }
    QFontMetricsF metrics(const QFont& font) const { return QFontMetricsF(font, m_device); }
    // The height of text wrapped at width.
    qreal textHeight(const QFont& font, const QString& text, qreal width) const;
    // The lines text wrapped at width takes.
    int lineCount(const QFont& font, const QString& text, qreal width) const;
    // The width of the widest of text's lines, unwrapped.
    qreal naturalWidth(const QFont& font, const QString& text) const;
    // The text broken into the lines it takes at width (at word boundaries where it can, else
    // anywhere), so a long text can flow over pages one line at a time.
    QStringList lines(const QFont& font, const QString& text, qreal width) const;

private:
    const QPaintDevice* m_device;
    ReportTextLayouts* m_layouts;
};

// One piece of a report's body. Blocks never split: one that does not fit on the rest of a
// page starts the next page.
struct ReportBlock {
    std::function<qreal(const ReportMeasure&, qreal width)> height;
    std::function<void(QPainter&, const QRectF&)> paint;
    // A heading stays on the page of the block after it.
    bool keepWithNext = false;
    // Space is left out at the top of a page.
    bool isSpace = false;
    // The block begins a new page unless it is already at the top of one.
    bool startsPage = false;
};

// What every page of a report repeats: the running header (icon, product name, boat name,
// rule) and the footer (rule, the product and its web address, "n / m").
struct ReportPageFrame {
    QImage icon; // none when null
    QString boatName;
};

// What a report repeats on every page around its body, and the paper's margins.
class ReportFrame {
public:
    virtual ~ReportFrame() = default;
    virtual qreal margin() const = 0;
    // The room the header takes at the top of the area inside the margins, gaps included.
    virtual qreal headerHeight(const ReportMeasure& measure) const = 0;
    // The room the footer takes at the bottom of that area, gaps included.
    virtual qreal footerHeight(const ReportMeasure& measure) const = 0;
    // area: the page inside its margins; page counts from 0.
    virtual void paint(QPainter& painter, const ReportMeasure& measure, const QRectF& area, int page,
                       int pages) const = 0;
};

// A4 portrait pages whose body flows over as many pages as it needs. The body is laid out
// first and painted second, so every footer knows the page count.
class ReportDocument {
public:
    // The boats' reports: 32-point margins with the boat's running header and the product footer.
    ReportDocument(ReportPageFrame frame, const ReportFonts& fonts);
    ReportDocument(std::unique_ptr<ReportFrame> frame, const ReportFonts& fonts);
    ~ReportDocument();

    const ReportMeasure& measure() const { return *m_measure; }
    const ReportFonts& fonts() const { return m_fonts; }
    qreal bodyWidth() const;

    void add(ReportBlock block);
    void addSpace(qreal points);

    // The document's pages as PDF bytes.
    QByteArray render(const QString& title);
    // The pages the body takes; render() produces exactly this many.
    int pageCount() const;

    // "Pelorin  |  " and the product's web address without its scheme.
    static QString footerText();

private:
    struct Placement {
        int page;
        qreal top;
        qreal height;
    };
    std::vector<Placement> paginate() const;
    QRectF area() const;

    struct Writer;
    std::unique_ptr<Writer> m_writer;
    std::unique_ptr<ReportTextLayouts> m_layouts;
    std::unique_ptr<ReportMeasure> m_measure;
    std::unique_ptr<ReportFrame> m_frame;
    const ReportFonts& m_fonts;
    std::vector<ReportBlock> m_blocks;
};

// Text in capitals as Greek writes them: without the accents that lower case carries.
QString reportCapitals(const QString& text);

// Draws text in one colour and font, wrapped at the rectangle's width; while a document
// paints, from the layout its measure made.
void drawReportText(QPainter& painter, const QRectF& area, int flags, const QFont& font, const QColor& colour,
                    const QString& text);

} // namespace pelorin
