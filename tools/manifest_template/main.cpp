// manifest_template <output.xlsx> <iso_3166-1.json> <Greek iso_3166-1.mo> <Greek names by hand>
//                   <entry>=<file>...
// manifest_template <output.xlsx> --parts-only <entry>=<file>...
// Packs a manifest workbook: the given parts in the given order, then (for the passenger
// manifest) the shared strings and the nationality sheet made from the country list.
#include "tools/manifest_template/country_names.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Escapes text for element content; quotes stay as they are, so the result does not suit attribute
// values. The ampersand must go first, or the & of a fresh &lt; would be escaped again into
// &amp;lt;.
QString templateXml(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

// Rows 1 and 2 are headings; from row 3 one country a row, its cells shared strings.
std::pair<QByteArray, QByteArray> nationalityParts(const std::vector<pelorin::CountryName>& countries)
{
    // The fixed heading rows below refer to these four strings by position, 0 to 3, so their order
    // must match the cells.
    QStringList strings{QStringLiteral("Nationalities (ISO 3166-1 alpha-3) / Ιθαγένειες"),
                        QStringLiteral("Code / Κωδικός"), QStringLiteral("English"), QStringLiteral("Ελληνικά")};
    QString rows = QStringLiteral(
        "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" s=\"1\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"1\" t=\"s\"><v>2</v></c>"
        "<c r=\"C2\" s=\"1\" t=\"s\"><v>3</v></c></row>");
    int row = 3;
    for (const auto& country : countries) {
        rows += QStringLiteral("<row r=\"%1\">").arg(row);
        for (const auto& [column, text] :
             {std::pair{'A', country.code}, std::pair{'B', country.nameEn}, std::pair{'C', country.nameEl}}) {
            // The size before the append is the index the text is about to get. The first
            // country's cells A3, B3 and C3 hold 4, 5 and 6, and the next row starts at 7.
            rows += QStringLiteral("<c r=\"%1%2\" t=\"s\"><v>%3</v></c>")
                        .arg(QLatin1Char(column))
                        .arg(row)
                        .arg(strings.size());
            strings << text;
        }
        rows += QStringLiteral("</row>");
        ++row;
    }
    // Equal texts are not merged, so each cell has its own string and the same number serves as
    // both count and uniqueCount.
    QString shared
        = QStringLiteral(
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"%1\" uniqueCount=\"%1\">")
              .arg(strings.size());
    // The strings are written in list order, because the cells find them by position.
    for (const QString& text : std::as_const(strings))
        shared += QStringLiteral("<si><t>") + templateXml(text) + QStringLiteral("</t></si>");
    shared += QStringLiteral("</sst>");
    // After the loop row is one past the last row written: two countries leave it at 5, which
    // gives the dimension A1:C4.
    const QString sheet
        = QStringLiteral(
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<dimension ref=\"A1:C%1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
              "<sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"1\" max=\"1\" width=\"12\" customWidth=\"1\"/>"
              "<col min=\"2\" max=\"3\" width=\"48\" customWidth=\"1\"/></cols><sheetData>")
              .arg(row - 1)
        + rows + QStringLiteral("</sheetData></worksheet>");
    return {shared.toUtf8(), sheet.toUtf8()};
}

// Adds one complete entry to an archive already open for writing. Entries appear in the order of
// the calls, and each is closed before the next begins.
void addTemplateEntry(QuaZip& zip, const QString& name, const QByteArray& data)
{
    // A fixed time stamp keeps the workbook the same from build to build.
    QuaZipNewInfo info(name);
    info.dateTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, info) || file.write(data) != data.size())
        throw std::runtime_error("cannot add " + name.toStdString());
    file.close();
    // Closing finishes the entry and can itself fail, so the error is checked again after it.
    if (file.getZipError() != 0)
        throw std::runtime_error("cannot add " + name.toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    QTextStream err(stderr);
    // The argument count is tested before argv[2] is read, and it also demands at least one part.
    // The full form needs six: the program, the output, three name files and one part.
    const bool partsOnly = argc >= 4 && QByteArray(argv[2]) == "--parts-only";
    if (argc < 6 && !partsOnly) {
        err << "usage: manifest_template <output.xlsx> (<iso_3166-1.json> <iso_3166-1.mo> <names by hand> | --parts-only)"
               " <entry>=<file>...\n";
        return 2;
    }
    try {
        // The name files are read before the archive is begun, so a missing translation stops the
        // run early. With --parts-only the list stays empty and is not used.
        const auto countries = partsOnly
            ? std::vector<pelorin::CountryName>()
            : pelorin::readCountryNames(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                        QString::fromLocal8Bit(argv[4]));
        // The archive is built in memory, so the output path is not touched until every part has
        // been packed. The buffer is declared before the QuaZip that writes to it and therefore
        // outlives it.
        QBuffer archive;
        archive.open(QIODevice::WriteOnly);
        QuaZip zip(&archive);
        if (!zip.open(QuaZip::mdCreate))
            throw std::runtime_error("cannot start the archive");
        // Parts start at argument 3 after --parts-only, otherwise at 5, behind the three name
        // files.
        for (int i = partsOnly ? 3 : 5; i < argc; ++i) {
            const QString argument = QString::fromLocal8Bit(argv[i]);
            // The first equals sign splits the argument, so the file path may contain others:
            // a.xml=dir/b=c.xml packs dir/b=c.xml as a.xml. A missing sign gives -1 and an empty
            // entry name gives 0; both are refused.
            const qsizetype split = argument.indexOf(QLatin1Char('='));
            if (split <= 0)
                throw std::runtime_error("not <entry>=<file>: " + argument.toStdString());
            QFile part(argument.mid(split + 1));
            if (!part.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read " + part.fileName().toStdString());
            addTemplateEntry(zip, argument.left(split), part.readAll());
        }
        // The two parts belong together, as the sheet's cells are indexes into these shared
        // strings.
        if (!partsOnly) {
            const auto [shared, sheet] = nationalityParts(countries);
            addTemplateEntry(zip, QStringLiteral("xl/sharedStrings.xml"), shared);
            addTemplateEntry(zip, QStringLiteral("xl/worksheets/sheet2.xml"), sheet);
        }
        // Closing writes the zip's central directory, so it must come before the buffer's bytes
        // are taken as the finished workbook.
        zip.close();
        if (zip.getZipError() != 0)
            throw std::runtime_error("cannot finish the archive");

        // QSaveFile writes to a temporary file and replaces the target on commit. A failed open or
        // a short write skips the commit, leaving an earlier workbook as it was.
        QSaveFile output(QString::fromLocal8Bit(argv[1]));
        if (!output.open(QIODevice::WriteOnly) || output.write(archive.data()) != archive.data().size()
            || !output.commit())
            throw std::runtime_error("cannot write " + output.fileName().toStdString());
    } catch (const std::exception& error) {
        err << "manifest_template: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
