/*
 * Builds CSV text in memory: write() joins the rows and passes each value through cell(), which
 * disarms formulas and then quotes.
 */
#include "app/boat_finances/boat_finance_csv.h"

namespace pelorin {

namespace {

// The blanks a leading formula may hide behind: the white space of web text patterns.
bool csvBlank(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A)
        || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

bool csvStartsLikeFormula(const QString& text)
{
    for (const QChar c : text) {
        if (csvBlank(c))
            continue;
        return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('@') || c == QLatin1Char('-');
    }
    // Empty or all-blank text has nothing to run.
    return false;
}

} // namespace

QString BoatFinanceCsv::cell(const QString& text)
{
    // The apostrophe goes in before the quoting, so it lands inside the quotation marks: =A1
    // becomes "'=A1". Negative numbers are marked as well: -5 becomes "'-5".
    QString value = csvStartsLikeFormula(text) ? QLatin1Char('\'') + text : text;
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QByteArray BoatFinanceCsv::write(const std::vector<QStringList>& rows)
{
    // Becomes the bytes EF BB BF in UTF-8. With no rows, these three bytes are the whole result.
    QString text(QChar(0xFEFF));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += QStringLiteral("\r\n");
        const QStringList& row = rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += QLatin1Char(',');
            text += cell(row[c]);
        }
    }
    return text.toUtf8();
}

} // namespace pelorin
