#pragma once

#include <QFont>
#include <QString>

class QPdfWriter;

namespace pelorin::bench {

// What the report benchmarks measure against: bare drawText on a QPdfWriter with a bundled font,
// registered while this lives.
class BundledFont {
public:
    BundledFont(const QString& asset, qreal points);
    ~BundledFont();
    BundledFont(const BundledFont&) = delete;
    BundledFont& operator=(const BundledFont&) = delete;

    const QFont& font() const { return m_font; }

private:
    int m_id = -1;
    QFont m_font;
};

// A4 portrait at 72 dpi, so painter units are points, with the same margin on every side.
void setA4InPoints(QPdfWriter& pdf, qreal margin);

} // namespace pelorin::bench
