/*
 * Tests the building of the crew workbook from bytes to bytes, with the packed template as input.
 * Sheets are read back through an XML reader, so a cell is judged by what a reader would see, and
 * in a few places by its raw text where escaping or template markup matters. templateWithSheet and
 * writeWorkbookEntries make altered templates for the cases that the packed one cannot show. The
 * refusal table at the end ties each kind of bad input to its message.
 */
#include "app/charters/crew_manifest_workbook.h"
#include "app/charters/workbook_archive.h"
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

const QString kCrewWorkbookSheet = QStringLiteral("xl/worksheets/sheet1.xml");

// Fills the other details with fixed valid values, so a test varies the name alone. In the sheet
// they land in columns B to E in this order.
CrewManifestRow crewRow(const QString& name)
{
    return {name, QStringLiteral("AK1"), QStringLiteral("F"), QStringLiteral("GRC"), QStringLiteral("1990-03-05")};
}

// Each cell of a sheet by reference ("A2") with its style and inline text as an XML reader gives them back.
struct CrewCell {
    QString style;
    QString text;
};
QMap<QString, CrewCell> crewCells(const QByteArray& sheet)
{
    QMap<QString, CrewCell> cells;
    QXmlStreamReader reader(sheet);
    QString ref;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("c")) {
            ref = reader.attributes().value(QStringLiteral("r")).toString();
            // Creates the entry even when the cell has no text, so contains() and keys() cover
            // empty cells too.
            cells[ref].style = reader.attributes().value(QStringLiteral("s")).toString();
        } else if (reader.name() == QLatin1String("t") && !ref.isEmpty()) {
            cells[ref].text = reader.readElementText();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return cells;
}

// The crew template the build packs.
class CrewManifestWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads the template as plain bytes without opening the archive; the library test below
        // depends on that.
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        m_template = AssetBundle::instance().load(QStringLiteral("assets/templates/crew_manifest.xlsx"));
    }
    // The bundle is shared by the whole process, so its root must not leak into other tests.
    void TearDown() override { AssetBundle::resetForTesting(); }

    // Swaps the first worksheet for the given XML and keeps the other parts, so a refusal or a
    // dropped row can be traced to the sheet.
    QByteArray templateWithSheet(const QString& sheet) const
    {
        auto entries = readWorkbookEntries(m_template);
        for (auto& entry : entries) {
            if (entry.name == kCrewWorkbookSheet)
                entry.data = sheet.toUtf8();
        }
        return writeWorkbookEntries(entries);
    }
    static QByteArray sheetOf(const QByteArray& workbook)
    {
        return workbookEntry(readWorkbookEntries(workbook), kCrewWorkbookSheet).data;
    }

    QByteArray m_template;
};

// Whether a shared library of that name is mapped into this process.
bool crewWorkbookLibraryLoaded(const QByteArray& name)
{
    // Linux lists the files mapped into the process here. The slash in front of the name makes it
    // match from the start of a file name, not in the middle of a longer one. If the list cannot
    // be opened the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + name);
}

} // namespace

TEST_F(CrewManifestWorkbookTest, TheZipLibraryComesWithTheFirstWorkbookRead)
{
    const QByteArrayList onDemand{"libpelorin_zip.so", "libquazip1-qt6.so"};
    // Holds only in a process that has not read a workbook yet, so any earlier read in the same
    // run would make this fail.
    for (const QByteArray& library : onDemand)
        EXPECT_FALSE(crewWorkbookLibraryLoaded(library)) << library.toStdString();
    EXPECT_FALSE(readWorkbookEntries(m_template).empty());
    for (const QByteArray& library : onDemand)
        EXPECT_TRUE(crewWorkbookLibraryLoaded(library)) << library.toStdString();
}

TEST_F(CrewManifestWorkbookTest, TheTemplateHoldsEightHeadingsAndADataStyle)
{
    const auto cells = crewCells(sheetOf(m_template));
    const QStringList headings{"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"};
    // Compares the full key list, so an extra cell anywhere in the template's sheet fails as well
    // as an absent heading.
    EXPECT_EQ(QStringList(cells.keys()), headings);
    for (const QString& ref : headings)
        EXPECT_FALSE(cells.value(ref).text.trimmed().isEmpty()) << ref.toStdString();
    const QString styles = QString::fromUtf8(
        workbookEntry(readWorkbookEntries(m_template), QStringLiteral("xl/styles.xml")).data);
    QXmlStreamReader reader(styles);
    int dataStyles = 0;
    // Other lists in the styles part hold xf elements too. The flag is set at the start tag of
    // cellXfs and cleared at its end tag, so just the formats that cells refer to are counted.
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.name() == QLatin1String("cellXfs"))
            inCellXfs = reader.isStartElement();
        else if (inCellXfs && reader.isStartElement() && reader.name() == QLatin1String("xf"))
            ++dataStyles;
    }
    // Cell styles are numbered from zero, so s="1" on the crew cells needs at least two formats.
    EXPECT_GE(dataStyles, 2) << "cell style 1 exists";
}

TEST_F(CrewManifestWorkbookTest, CrewRowsFollowTheHeaderWrittenAsGiven)
{
    // The first name carries a leading blank, an entity-like text, both kinds of quote and a
    // control character. The control character disappears and the rest is kept, blank included,
    // while the port is trimmed.
    const QByteArray workbook = crewManifestWorkbook(
        m_template,
        {crewRow(QStringLiteral(" Maria &lt; \"O'Neil\"\u0001")), crewRow(QStringLiteral("Nikos & <Sons>"))},
        QStringLiteral("2024-07-01"), QStringLiteral("11:00"), QStringLiteral(" Lavrio "));
    const QByteArray sheet = sheetOf(workbook);
    const QString xml = QString::fromUtf8(sheet);
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<row r=\"2\"><c r=\"A2\" s=\"1\" t=\"inlineStr\"><is><t> Maria &amp;lt; &quot;O&apos;Neil&quot;</t></is></c>"
        "<c r=\"B2\" s=\"1\" t=\"inlineStr\"><is><t>AK1</t></is></c>")))
        << xml.toStdString();
    // The range still says A1:H1 although rows 2 and 3 were added; the writer leaves this element
    // as it found it.
    EXPECT_TRUE(xml.contains(QStringLiteral("<dimension ref=\"A1:H1\"/>"))) << "the template's dimension stays";

    const auto cells = crewCells(sheet);
    const struct {
        const char* ref;
        const char* text;
    } expected[] = {
        {"A2", " Maria &lt; \"O'Neil\""}, {"E2", "1990-03-05"}, {"F2", "2024-07-01"}, {"G2", "11:00"}, {"H2", "Lavrio"},
        {"A3", "Nikos & <Sons>"},         {"C3", "F"},          {"D3", "GRC"},
    };
    for (const auto& cell : expected) {
        EXPECT_EQ(cells.value(QString::fromUtf8(cell.ref)).text, QString::fromUtf8(cell.text)) << cell.ref;
        EXPECT_EQ(cells.value(QString::fromUtf8(cell.ref)).style, QStringLiteral("1")) << cell.ref;
    }
    // H3 shows that the last row has all eight columns; the next two checks show there is no ninth
    // column and no fourth row.
    EXPECT_TRUE(cells.contains(QStringLiteral("H3")));
    EXPECT_FALSE(cells.contains(QStringLiteral("I2")));
    EXPECT_FALSE(cells.contains(QStringLiteral("A4")));
    EXPECT_EQ(cells.value(QStringLiteral("A1")).text, crewCells(sheetOf(m_template)).value(QStringLiteral("A1")).text);
}

TEST_F(CrewManifestWorkbookTest, CharactersXmlForbidsAreDroppedSoTheSheetStillOpens)
{
    // The string is built piece by piece because a literal cannot hold half a surrogate pair.
    // 0xDC00 has no high half before it and 0xD800 ends the string with no low half after it, so
    // both are unpaired.
    QString name = QStringLiteral("Maria ");
    name += QChar(0xFFFE);
    name += QChar(0xFFFF);
    name += QChar(0xDC00);
    name += QStringLiteral("&lt;");
    name += QChar(0xD800);
    const QByteArray sheet = sheetOf(crewManifestWorkbook(m_template, {crewRow(name)}, QStringLiteral("2024-07-01"),
                                                          QStringLiteral("11:00"), QStringLiteral("Lavrio")));
    EXPECT_TRUE(QString::fromUtf8(sheet).contains(QStringLiteral("<t>Maria &amp;lt;</t>")));
    EXPECT_EQ(crewCells(sheet).value(QStringLiteral("A2")).text, QStringLiteral("Maria &lt;"));
}

TEST_F(CrewManifestWorkbookTest, TemplateRowsBelowTheHeaderAreDropped)
{
    QString rows;
    // Adds 19 styled rows, 2 to 20, as a template with preformatted empty lines would have.
    for (int row = 2; row <= 20; ++row)
        rows += QStringLiteral("<row r=\"%1\" s=\"1\"><c r=\"A%1\" s=\"1\"/></row>").arg(row);
    const QByteArray workbook = templateWithSheet(
        QStringLiteral("<worksheet><dimension ref=\"A1:H20\"/><sheetData>\n<row r=\"1\" spans=\"1:8\">"
                       "<c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>\n%1</sheetData></worksheet>")
            .arg(rows));
    const QString xml = QString::fromUtf8(
        sheetOf(crewManifestWorkbook(workbook, {crewRow(QStringLiteral("Maria"))}, QStringLiteral("2024-07-01"),
                                     QStringLiteral("11:00"), QStringLiteral("Lavrio"))));
    // One header and one crew row remain out of twenty, so the new row replaces the old ones
    // instead of following them. The header keeps its spans attribute and the dimension still
    // reads A1:H20.
    EXPECT_EQ(xml.count(QStringLiteral("<row ")), 2) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<row r=\"1\" spans=\"1:8\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dimension ref=\"A1:H20\"/>")));
}

TEST_F(CrewManifestWorkbookTest, RefusalsNameTheirCause)
{
    CrewManifestRow noNationality = crewRow(QStringLiteral("Maria"));
    noNationality.nationality.clear();
    auto entries = readWorkbookEntries(m_template);
    std::erase_if(entries, [](const WorkbookEntry& entry) { return entry.name == kCrewWorkbookSheet; });
    const QByteArray noSheet = writeWorkbookEntries(entries);
    const QByteArray noSheetData = templateWithSheet(QStringLiteral("<worksheet><dimension ref=\"A1\"/></worksheet>"));
    // The row number begins with 1 but is 10, so a header search that matched just the first digit
    // would wrongly accept it.
    const QByteArray noHeader = templateWithSheet(
        QStringLiteral("<worksheet><sheetData><row r=\"10\"></row></sheetData></worksheet>"));
    const std::vector<CrewManifestRow> one{crewRow(QStringLiteral("Maria"))};

    const struct {
        const char* what;
        // Refers to the byte arrays above, which therefore have to outlive the table.
        const QByteArray& workbook;
        std::vector<CrewManifestRow> rows;
        const char* date;
        const char* time;
        const char* port;
        const char* message;
    } cases[] = {
        {"no row", m_template, {}, "2024-07-01", "11:00", "Lavrio", "Invalid crew list."},
        {"51 rows", m_template, std::vector<CrewManifestRow>(51, one.front()), "2024-07-01", "11:00", "Lavrio",
         "Invalid crew list."},
        {"a short month", m_template, one, "2024-7-01", "11:00", "Lavrio", "Invalid embarkation date, time or port."},
        {"an impossible day", m_template, one, "2024-02-30", "11:00", "Lavrio",
         "Invalid embarkation date, time or port."},
        {"a one-digit hour", m_template, one, "2024-07-01", "7:30", "Lavrio",
         "Invalid embarkation date, time or port."},
        {"hour 24", m_template, one, "2024-07-01", "24:00", "Lavrio", "Invalid embarkation date, time or port."},
        {"a blank port", m_template, one, "2024-07-01", "11:00", "   ", "Invalid embarkation date, time or port."},
        {"an empty detail",
         m_template,
         {one.front(), noNationality},
         "2024-07-01",
         "11:00",
         "Lavrio",
         "Missing crew details."},
        {"no sheet data", noSheetData, one, "2024-07-01", "11:00", "Lavrio", "Unexpected workbook template."},
        {"no row 1", noHeader, one, "2024-07-01", "11:00", "Lavrio", "Crew header not found."},
        {"no first sheet", noSheet, one, "2024-07-01", "11:00", "Lavrio", "Bad state: No element"},
    };
    for (const auto& c : cases) {
        // Stays empty when nothing is thrown, so a case that is wrongly accepted fails the
        // comparison below.
        QString failure;
        try {
            crewManifestWorkbook(c.workbook, c.rows, QString::fromUtf8(c.date), QString::fromUtf8(c.time),
                                 QString::fromUtf8(c.port));
        } catch (const AppError& error) {
            failure = error.text();
        }
        EXPECT_EQ(failure, QString::fromUtf8(c.message)) << c.what;
    }

    // Two blanks count as a filled-in detail, unlike the cleared nationality above; a port of
    // blanks is refused because it is trimmed first.
    CrewManifestRow blanks = crewRow(QStringLiteral("  "));
    EXPECT_NO_THROW(crewManifestWorkbook(m_template, {blanks}, QStringLiteral("2024-02-29"), QStringLiteral("23:59"),
                                         QStringLiteral("Lavrio")))
        << "a name of blanks and a leap day pass";
}
