/*
 * Rewrites the first worksheet of a template workbook by text substitution on its XML, leaving the
 * data of the other archive entries as read. The archive is unpacked, the content of sheetData
 * gives way to the template's header row followed by generated rows, and the entries are packed
 * again. Cell texts are cleaned and escaped on the way in and stored as inline strings, so the
 * shared string table needs no change.
 */
#include "app/charters/manifest_workbook.h"

#include "app/charters/workbook_archive.h"
#include "app/core/errors.h"

#include <QRegularExpression>

namespace pelorin {
namespace {

const QString kManifestSheetEntry = QStringLiteral("xl/worksheets/sheet1.xml");

// Turns a zero-based column into letters, taking base-26 digits from the right. There is no zero
// digit, hence the n - 1 in both places: column 25 gives "Z", and for 26 n runs 27, 1 and gives
// "AA".
QString manifestColumnLetter(qsizetype column)
{
    QString letters;
    for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return letters;
}

QString manifestRowXml(int rowNumber, const QStringList& cells, int style)
{
    QString xml = QStringLiteral("<row r=\"%1\">").arg(rowNumber);
    for (qsizetype column = 0; column < cells.size(); ++column) {
        xml += QStringLiteral("<c r=\"%1%2\" s=\"%3\" t=\"inlineStr\"><is><t>")
                   .arg(manifestColumnLetter(column))
                   .arg(rowNumber)
                   .arg(style);
        // The text is appended rather than passed through arg, so a "%1" inside it is not taken
        // for a placeholder.
        xml += manifestCellText(cells.at(column)) + QStringLiteral("</t></is></c>");
    }
    return xml + QStringLiteral("</row>");
}

QString manifestSheetXml(const QString& xml, const ManifestSheet& sheet)
{
    static const QRegularExpression sheetData(QStringLiteral("<sheetData(?:\\s[^>]*)?>(.*?)</sheetData>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    // The quote after the 1 keeps rows 10, 11 and so on from matching. The pattern expects r to be
    // the row's first attribute.
    static const QRegularExpression headerRow(QStringLiteral("<row r=\"1\"(?:\\s[^>]*)?>.*?</row>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression dimension(QStringLiteral("(<dimension(?:\\s[^>]*?)?\\sref=\")[^\"]*\""));

    const auto data = sheetData.match(xml);
    if (!data.hasMatch())
        throw FormatError(sheet.noSheetDataMessage);
    const auto header = headerRow.match(data.captured(1));
    if (!header.hasMatch())
        throw FormatError(sheet.noHeaderMessage);

    QString rows = QStringLiteral("<sheetData>") + header.captured(0);
    qsizetype widest = 0;
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
        rows += manifestRowXml(int(i) + 2, sheet.rows[i], sheet.cellStyle);
        widest = std::max(widest, sheet.rows[i].size());
    }
    rows += QStringLiteral("</sheetData>");

    QString result = xml;
    // The captured offsets belong to xml, of which result is still an exact copy. This replacement
    // moves later text, so the dimension is searched for in result afterwards.
    result.replace(data.capturedStart(), data.capturedLength(), rows);
    if (sheet.updateDimension && widest > 0) {
        const auto found = dimension.match(result);
        if (found.hasMatch()) {
            // The header adds one to the row count: three rows of nine cells give "A1:I4".
            const QString ref
                = QStringLiteral("A1:%1%2").arg(manifestColumnLetter(widest - 1)).arg(sheet.rows.size() + 1);
            result.replace(found.capturedStart(), found.capturedLength(), found.captured(1) + ref + QLatin1Char('"'));
        }
    }
    return result;
}

} // namespace

QString manifestCellText(const QString& text)
{
    // XML 1.0's Char: tab, line feed, carriage return, U+0020–U+D7FF, U+E000–U+FFFD and the
    // planes above (a surrogate pair); anything else keeps the workbook from opening.
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A valid pair is copied whole and ++i steps over its second half. A lone surrogate falls
        // through to the range test, which 0xD800 to 0xDFFF fail.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean.append(text.at(i));
            clean.append(text.at(++i));
            continue;
        }
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD);
        if (allowed)
            clean.append(text.at(i));
    }
    // The ampersand goes first; later it would hit the escapes themselves and turn "&lt;" into
    // "&amp;lt;".
    clean.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    clean.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    clean.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    clean.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    clean.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return clean;
}

QByteArray fillManifestWorkbook(const QByteArray& templateWorkbook, const ManifestSheet& sheet)
{
    std::vector<WorkbookEntry> entries = readWorkbookEntries(templateWorkbook);
    const WorkbookEntry& original = workbookEntry(entries, kManifestSheetEntry);
    const QByteArray filled = manifestSheetXml(QString::fromUtf8(original.data), sheet).toUtf8();
    // original refers into this vector, so the new text is finished before an entry changes.
    // Stopping at the first match picks the same entry that workbookEntry found.
    for (auto& entry : entries) {
        if (entry.name == kManifestSheetEntry) {
            entry.data = filled;
            break;
        }
    }
    return writeWorkbookEntries(entries);
}

} // namespace pelorin
