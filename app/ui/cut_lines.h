#pragma once

#include <QStringList>
#include <QTextOption>

class QFont;
class QString;

namespace pelorin {

// The text wrapped at width in the font, at most maxLines lines: the last holds the rest, cut
// with an ellipsis where it no longer fits.
QStringList cutLines(const QString& text, const QFont& font, qreal width, int maxLines,
                     QTextOption::WrapMode wrap = QTextOption::WordWrap);

} // namespace pelorin
