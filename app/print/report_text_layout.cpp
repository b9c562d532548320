/*
 * Lays out wrapped text once and keeps the result, so that measuring and painting can share it.
 * The constructor breaks the text into lines and records running heights and widths, which
 * height(), sameLineAt() and draw() read. ReportTextLayouts files these layouts by font, text and
 * width; a Scope makes one such set current for a device on its thread, and open() finds it there.
 */
#include "app/print/report_text_layout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace pelorin {

namespace {

// The characters QPainter::drawText does not lay out as they stand.
QString reportLayoutText(const QString& text)
{
    QString prepared = text;
    for (QChar& character : prepared) {
        if (character == u'\r' || character == u'\t')
            character = u' ';
        else if (character == u'\n')
            character = QChar::LineSeparator;
    }
    return prepared;
}

thread_local ReportTextLayouts* tOpenLayouts = nullptr;
thread_local const QPaintDevice* tOpenDevice = nullptr;

} // namespace

ReportTextLayout::ReportTextLayout(const QFont& font, const QString& text, qreal width, const QPaintDevice* device)
    : m_font(device ? QFont(font, device) : font), m_text(text), m_variants(text.contains(QChar(0x9C)))
{
    const QFontMetricsF metrics(m_font);
    if (m_variants) {
        m_emptyHeight = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
        return;
    }
    if (text.isEmpty()) {
        m_emptyHeight = metrics.height();
        return;
    }
    m_layout = std::make_unique<QTextLayout>(reportLayoutText(text), m_font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    m_layout->setTextOption(option);
    // Keeps the shaped glyphs after endLayout(), so that draw() need not shape the text again.
    m_layout->setCacheEnabled(true);
    const qreal leading = metrics.leading();
    qreal height = -leading;
    qreal widest = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(qMax<qreal>(0, width));
        // Lines start on whole points, as the painter places them.
        height = qCeil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        widest = qMax(widest, line.naturalTextWidth());
        m_bottoms.push_back(height);
        // A running maximum: lines of 80, 120 and 90 store 80, 120 and 120, so draw() can look up
        // the width of however many lines it paints.
        m_widths.push_back(widest);
    }
    m_layout->endLayout();
}

ReportTextLayout::~ReportTextLayout() = default;

bool ReportTextLayout::sameLineAt(qreal width) const
{
    // Spaces at the end of a line may or may not count against its width, so such a text is
    // laid out anew.
    return !m_variants && m_bottoms.size() == 1 && !m_text.isEmpty() && !m_text.back().isSpace()
        && !m_text.contains(u'\n') && naturalWidth() < width;
}

qreal ReportTextLayout::height() const
{
    return m_bottoms.empty() ? m_emptyHeight : m_bottoms.back();
}

void ReportTextLayout::draw(QPainter& painter, const QRectF& area, int flags) const
{
    if (m_variants) {
        painter.drawText(area, flags | Qt::TextWordWrap, m_text);
        return;
    }
    if (m_bottoms.empty())
        return;
    // The painter lays out no line after the one that fills the rectangle's height.
    size_t count = 0;
    // With bottoms 14, 28, 42 and 56 and a height of 30, three lines are drawn: the third because
    // 28 is less than 30, but not the fourth because 42 is not. The first line is drawn whatever
    // the height.
    while (count < m_bottoms.size() && (count == 0 || m_bottoms[count - 1] < area.height()))
        ++count;
    const qreal height = m_bottoms[count - 1];
    const qreal width = m_widths[count - 1];
    qreal top = 0;
    if (flags & Qt::AlignBottom)
        top = area.height() - height;
    else if (flags & Qt::AlignVCenter)
        top = (area.height() - height) / 2;
    qreal left = 0;
    if (flags & Qt::AlignRight)
        left = area.width() - width;
    else if (flags & Qt::AlignHCenter)
        left = (area.width() - width) / 2;
    // A block taller than the area gets a negative top when centred or bottom-aligned, so it can
    // stick out above as well as below.
    const bool clipped = !area.contains(QRectF(area.x() + left, area.y() + top, width, height));
    if (clipped) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
    }
    for (size_t index = 0; index < count; ++index) {
        const QTextLine line = m_layout->lineAt(int(index));
        // The layout itself is left-aligned, so each line is shifted here by its own width, and
        // one layout serves left, right and centred text.
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = area.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (area.width() - advance) / 2;
        line.draw(&painter, QPointF(area.x() + x, area.y() + top));
    }
    if (clipped)
        painter.restore();
}

size_t ReportTextLayouts::KeyHash::operator()(const Key& key) const
{
    return qHashMulti(0, key.text, key.width);
}

// The device is not part of the key, so one set must serve one device. The returned reference
// stays valid as more layouts are added, because the maps hold them by pointer.
const ReportTextLayout& ReportTextLayouts::layout(const QFont& font, const QString& text, qreal width,
                                                  const QPaintDevice* device)
{
    auto fonts = std::find_if(m_fonts.begin(), m_fonts.end(),
                              [&font](const auto& entry) { return entry.first == font; });
    if (fonts == m_fonts.end())
        fonts = m_fonts.emplace(m_fonts.end(), font, std::make_unique<Layouts>());
    Layouts& layouts = *fonts->second;
    auto found = layouts.find(Key{text, width});
    if (found != layouts.end())
        return *found->second;
    // A text measured unwrapped that fits the width is the same single line there.
    if (const auto whole = layouts.find(Key{text, kUnwrapped});
        whole != layouts.end() && whole->second->sameLineAt(width))
        return *whole->second;
    return *layouts.emplace(Key{text, width}, std::make_unique<ReportTextLayout>(font, text, width, device))
                .first->second;
}

// The previous set and device are kept so that scopes can nest; they must close in reverse order,
// on the thread that opened them.
ReportTextLayouts::Scope::Scope(ReportTextLayouts& layouts, const QPaintDevice* device)
    : m_device(device), m_previous(tOpenLayouts), m_previousDevice(tOpenDevice)
{
    tOpenLayouts = &layouts;
    tOpenDevice = m_device;
}

ReportTextLayouts::Scope::~Scope()
{
    tOpenLayouts = m_previous;
    tOpenDevice = m_previousDevice;
}

ReportTextLayouts* ReportTextLayouts::open(const QPaintDevice* device)
{
    // Only the innermost scope counts: while it is open, the device of an outer scope gets null
    // unless it is the same one.
    return device && device == tOpenDevice ? tOpenLayouts : nullptr;
}

} // namespace pelorin
