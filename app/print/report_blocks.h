#pragma once

#include "app/print/report_document.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace pelorin {

// Blocks the reports share.
namespace report_colours {
inline const QColor kSection(0x00, 0x69, 0x94);
inline const QColor kCard(0xFA, 0xFA, 0xFA);
inline const QColor kSecondary(0x66, 0x66, 0x66);
inline const QColor kGroupLabel(0x42, 0x42, 0x42);
} // namespace report_colours

// One line of text the width of the body, with space above and below; a heading stays with
// what follows it.
ReportBlock reportTextLine(QFont font, QColor colour, QString text, qreal above, qreal below, bool keepWithNext);

// One row of a card: text at the left, optional text at the right, each in its own font and colour.
struct ReportCardRow {
    QFont font;
    QColor colour;
    QString text;
    QFont rightFont;
    QColor rightColour;
    QString right;
    // A filled circle of this colour before the text, when valid.
    QColor dot;
};

// A card on the card background with a coloured stripe along its left edge and its rows
// one under another; gapBelow is left empty under it.
ReportBlock reportCard(QColor stripe, std::vector<ReportCardRow> rows, qreal gapBelow);

} // namespace pelorin
