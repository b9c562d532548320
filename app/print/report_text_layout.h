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
    std::vector<qreal> m_widths;  // the widest line so far
};

// The layouts of one document by font, text and width. While a scope of them is open on a
// device, drawReportText on that device paints from them.
class ReportTextLayouts {
public:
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
        QFont font;
        QString text;
        qreal width;
        bool operator==(const Key& other) const
        {
            return width == other.width && text == other.text && font == other.font;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, std::unique_ptr<ReportTextLayout>, KeyHash> m_layouts;
};

} // namespace pelorin
