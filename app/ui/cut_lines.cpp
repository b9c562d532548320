/*
 * Lets a text layout find the line breaks and copies out each line's text until the limit is
 * reached.
 */
#include "app/ui/cut_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace pelorin {

QStringList cutLines(const QString& text, const QFont& font, qreal width, int maxLines, QTextOption::WrapMode wrap)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines 2 this holds at the second line, which takes everything from its start,
        // not just its own share, so the ellipsis appears only when the rest is too wide.
        if (lines.size() == maxLines - 1) {
            lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace pelorin
