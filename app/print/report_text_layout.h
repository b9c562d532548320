#pragma once

#include <QFont>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class QPaintDevice;
class QRectF;
class QTextLayout;

namespace pelorin {

// Wrapped text laid out once, the way QPainter::drawText lays out Qt::TextWordWrap text in a
// rectangle of the given width, so the layout a report measures is the one it paints: shaping
// the text is most of a report's time, and doing it twice nearly doubles it.
class ReportTextLayout {
public:
    ReportTextLayout(const QFont& font, const QString& text, qreal width, const QPaintDevice* device);
    ~ReportTextLayout();
    ReportTextLayout(const ReportTextLayout&) = delete;
    ReportTextLayout& operator=(const ReportTextLayout&) = delete;

    // What QFontMetricsF(font, device).boundingRect(QRectF(0, 0, width, ...), Qt::TextWordWrap, text) gives.
    qreal height() const;
    // The lines the text takes at its width; none for empty text.
    int lineCount() const { return int(m_bottoms.size()); }
    // The width of its widest line.
    qreal naturalWidth() const { return m_widths.empty() ? 0 : m_widths.back(); }
    // Whether the text, being one line here, is the same one line at width.
    bool sameLineAt(qreal width) const;
    // What painter.drawText(area, flags | Qt::TextWordWrap, text) draws; area is width wide.
    void draw(QPainter& painter, const QRectF& area, int flags) const;

private:
    QFont m_font;
    QString m_text;
    qreal m_emptyHeight = 0;
    // Text Qt draws in variants (U+009C) is left to Qt.
    bool m_variants = false;
    std::unique_ptr<QTextLayout> m_layout;
    std::vector<qreal> m_bottoms; // the height reached with each line
    std::vector<qreal> m_widths; // the widest line so far
};

// The layouts of one document by font, text and width. While a scope of them is open on a
// device, drawReportText on that device paints from them.
class ReportTextLayouts {
public:
    // The width a text is laid out at when it is not to wrap.
    static constexpr qreal kUnwrapped = 0x01000000;

    const ReportTextLayout& layout(const QFont& font, const QString& text, qreal width, const QPaintDevice* device);

    class Scope {
    public:
        Scope(ReportTextLayouts& layouts, const QPaintDevice* device);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const QPaintDevice* m_device;
        ReportTextLayouts* m_previous;
        const QPaintDevice* m_previousDevice;
    };
    // The layouts open on device, if any.
    static ReportTextLayouts* open(const QPaintDevice* device);

private:
    struct Key {
        QString text;
        qreal width;
        bool operator==(const Key& other) const { return width == other.width && text == other.text; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    using Layouts = std::unordered_map<Key, std::unique_ptr<ReportTextLayout>, KeyHash>;
    // A report sets its texts in a handful of fonts, each passed around as copies of one.
    std::vector<std::pair<QFont, std::unique_ptr<Layouts>>> m_fonts;
};

} // namespace pelorin
