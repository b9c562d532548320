/*
 * Wraps texts with cutLines and checks how many lines come back, whether the last one ends in an
 * ellipsis and whether every line keeps within the width. The sentence's widths are shares of its
 * own measured length, so its line counts do not hang on the metrics of one font.
 */
#include "app/ui/cut_lines.h"
#include "tests/app/ui/ui_test_support.h"

#include <QFont>
#include <QFontMetricsF>

using namespace pelorin;

namespace {

class CutLinesTest : public test::UiTest { };

const QChar kCutLinesEllipsis(0x2026);

} // namespace

TEST_F(CutLinesTest, WrapsAtTheWidthAndCutsTheLastLineWithAnEllipsis)
{
    QFont font;
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    const QString words = QStringLiteral("Listings from boats hiring crew for the summer season in the Ionian");
    const QString longWord = QStringLiteral("Ναυτιλιακήυπηρεσίαλιμένακαιμαρίνας");
    // At 0.6 of this length two lines can hold the sentence. At 0.3 it needs at least four, so a
    // limit of two has to cut it.
    const qreal wordsWidth = metrics.horizontalAdvance(words);
    const struct {
        const char* name;
        QString text;
        qreal width;
        int maxLines;
        QTextOption::WrapMode wrap;
        int lines; // how many lines come back
        bool cut; // the last ends with an ellipsis
        bool fits; // every line within the width
    } cases[] = {
        {"one line", QStringLiteral("Crew"), 400, 3, QTextOption::WordWrap, 1, false, true},
        {"wrapped whole", words, wordsWidth * 0.6, 3, QTextOption::WordWrap, 2, false, true},
        {"cut at the last line", words, wordsWidth * 0.3, 2, QTextOption::WordWrap, 2, true, true},
        {"a long word stays whole", longWord, 60, 2, QTextOption::WordWrap, 1, false, false},
        {"a long word breaks anywhere", longWord, 60, 2, QTextOption::WrapAtWordBoundaryOrAnywhere, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = cutLines(c.text, font, c.width, c.maxLines, c.wrap);
        ASSERT_EQ(lines.size(), c.lines) << qPrintable(lines.join(QLatin1Char('|')));
        EXPECT_EQ(lines.last().endsWith(kCutLinesEllipsis), c.cut);
        // Word wrapping drops the space at a break, so joining with a space must give the text
        // back. A cut text has lost its end and cannot be rebuilt.
        if (!c.cut) {
            EXPECT_EQ(lines.join(c.wrap == QTextOption::WordWrap ? QStringLiteral(" ") : QString()), c.text);
        }
        bool fits = true;
        for (const QString& line : lines)
            fits = fits && metrics.horizontalAdvance(line) <= c.width;
        EXPECT_EQ(fits, c.fits);
    }
}
