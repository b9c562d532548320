/*
 * Checks how nationality rows are read from a workbook and how the list from the shipped template
 * is cached. The read tests build tiny workbooks in memory out of a shared string table and the
 * rows of sheet2, then compare the entries that come back. The load tests go through the
 * AssetBundle root instead, so they depend on files on disk and on state that outlives a single
 * call. That state covers failures as well as lists, which is why the load fixture resets both
 * singletons after each test.
 */
#include "app/charters/manifest_nationalities.h"
#include "app/charters/workbook_archive.h"
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelorin;

namespace pelorin {

// How a failed comparison names an entry.
void PrintTo(const ManifestNationality& n, std::ostream* out)
{
    *out << (n.code + QLatin1Char('|') + n.nameEn + QLatin1Char('|') + n.nameEl).toStdString();
}

} // namespace pelorin

namespace {

// The workbook holds just the entries named here, with no workbook part or relationships, so a
// read has to find its data by entry name. Passing false for withSheet2 leaves the sheet entry out
// altogether, which is a different failure from a sheet that has no usable rows.
QByteArray nationalitiesWorkbook(const QString& sharedStrings, const QString& sheet2Rows, bool withSheet2 = true)
{
    std::vector<WorkbookEntry> entries{
        {QStringLiteral("xl/sharedStrings.xml"),
         (QStringLiteral("<?xml version=\"1.0\"?>\n<sst xmlns=\"s\">") + sharedStrings + QStringLiteral("</sst>"))
             .toUtf8()}};
    if (withSheet2) {
        entries.push_back(
            {QStringLiteral("xl/worksheets/sheet2.xml"),
             (QStringLiteral("<worksheet><sheetData>\n") + sheet2Rows + QStringLiteral("\n</sheetData></worksheet>"))
                 .toUtf8()});
    }
    return writeWorkbookEntries(entries);
}

// The index is a zero-based position in the shared string table, which is what t="s" means for a
// cell value. With kStrings, index 1 in B3 puts "Greece" there.
QString nationalityCell(const char* ref, int index)
{
    return QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(QLatin1String(ref)).arg(index);
}

struct NationalityCase {
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // made of letters and digits.
    const char* name;
    QString strings;
    QString rows;
    std::vector<ManifestNationality> expected;
};

// Positions used by the cases: 0 GRC, 1 Greece, 2 Ελλάδα, 3 Grc, 4 GRC with a leading blank, 5 GR,
// 6 USA. Inserting a string anywhere but at the end shifts the indexes that the cases rely on.
const QString kStrings = QStringLiteral("<si><t>GRC</t></si><si><t>Greece</t></si><si><t>Ελλάδα</t></si>"
                                        "<si><t>Grc</t></si><si><t> GRC</t></si><si><t>GR</t></si><si><t>USA</t></si>");

// Without this, a failing parameter would be printed as raw bytes.
void PrintTo(const NationalityCase& c, std::ostream* out)
{
    *out << c.name;
}

class ManifestNationalitiesReadTest : public ::testing::TestWithParam<NationalityCase> { };

TEST_P(ManifestNationalitiesReadTest, ReadsRowsFromThree)
{
    const auto& c = GetParam();
    EXPECT_EQ(ManifestNationalities::read(nationalitiesWorkbook(c.strings, c.rows)), c.expected);
}

// Rows 1 and 2 carry index 6, a valid USA, so only their row numbers can exclude them. Among the
// malformed codes, Grc, GRC with a leading blank and GR are dropped, so case, blanks and length
// all count and nothing is trimmed. An unresolved cell does not cost its row: 99 lies past the
// seven strings, x1 is no number, and AA4 must not pass for column A. Decoding happens in one
// pass, so &amp;lt; ends as &lt; and not as a bare bracket, while the numeric reference &#38;
// stays as written.
INSTANTIATE_TEST_SUITE_P(
    Sheets, ManifestNationalitiesReadTest,
    ::testing::Values(
        NationalityCase{"HeadingRowsNeverRead",
                        kStrings,
                        QStringLiteral("<row r=\"1\">%1</row><row r=\"2\">%2</row><row r=\"3\">%3%4%5</row>")
                            .arg(nationalityCell("A1", 6), nationalityCell("A2", 6), nationalityCell("A3", 0),
                                 nationalityCell("B3", 1), nationalityCell("C3", 2)),
                        {{"GRC", "Greece", "Ελλάδα"}}},
        NationalityCase{
            "MalformedCodesSkipped",
            kStrings,
            QStringLiteral("<row r=\"3\">%1</row><row r=\"4\">%2</row><row r=\"5\">%3</row><row r=\"6\">%4</row>")
                .arg(nationalityCell("A3", 3), nationalityCell("A4", 4), nationalityCell("A5", 5),
                     nationalityCell("A6", 6)),
            {{"USA", "", ""}}},
        NationalityCase{"MissingGreekCellGivesEmptyName",
                        kStrings,
                        QStringLiteral("<row r=\"3\" spans=\"1:3\">\n%1\n%2\n</row>")
                            .arg(nationalityCell("A3", 0), nationalityCell("B3", 1)),
                        {{"GRC", "Greece", ""}}},
        NationalityCase{
            "UnresolvedCellsIgnored",
            kStrings,
            QStringLiteral("<row r=\"3\">%1%2<c r=\"C3\" t=\"s\"><v>99</v></c><c r=\"C3\"/></row>"
                           "<row r=\"4\">%3<c r=\"AA4\" t=\"s\"><v>6</v></c><c r=\"B4\" t=\"s\"><v>x1</v></c></row>")
                .arg(nationalityCell("A3", 0), nationalityCell("B3", 1), nationalityCell("A4", 6)),
            {{"GRC", "Greece", ""}, {"USA", "", ""}}},
        NationalityCase{"LaterCellOfSameColumnWins",
                        kStrings,
                        QStringLiteral("<row r=\"3\">%1%2%3</row>")
                            .arg(nationalityCell("A3", 6), nationalityCell("B3", 1), nationalityCell("B3", 2)),
                        {{"USA", "Ελλάδα", ""}}},
        NationalityCase{
            "FormattedRunsJoined",
            QStringLiteral(
                "<si><t>CYP</t></si><si><r><rPr><b/></rPr><t>Cy</t></r>\n<r><t xml:space=\"preserve\">prus</t></r></si>"),
            QStringLiteral("<row r=\"3\">%1%2</row>").arg(nationalityCell("A3", 0), nationalityCell("B3", 1)),
            {{"CYP", "Cyprus", ""}}},
        NationalityCase{
            "EntitiesDecodedOnce",
            QStringLiteral(
                "<si><t>TTO</t></si><si><t>Trinidad &amp; Tobago</t></si><si><t>&amp;lt; &quot;x&quot; &#38;</t></si>"),
            QStringLiteral("<row r=\"3\">%1%2%3</row>")
                .arg(nationalityCell("A3", 0), nationalityCell("B3", 1), nationalityCell("C3", 2)),
            {{"TTO", "Trinidad & Tobago", "&lt; \"x\" &#38;"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ManifestNationalitiesRead, WithoutValidRowsOrSheetFails)
{
    // The single row holds index 3, Grc, which is rejected. The list would then be empty, and that
    // is reported as an error instead of being returned.
    try {
        ManifestNationalities::read(
            nationalitiesWorkbook(kStrings, QStringLiteral("<row r=\"3\">%1</row>").arg(nationalityCell("A3", 3))));
        FAIL() << "a workbook without codes was read";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("No nationality codes in manifest template"));
    }
    // With no sheet2 entry the failure has another type and text than a sheet without codes, so
    // callers can tell the two apart.
    try {
        ManifestNationalities::read(nationalitiesWorkbook(kStrings, {}, false));
        FAIL() << "a workbook without sheet2 was read";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: No element"));
    }
    EXPECT_THROW(ManifestNationalities::read("not a zip"), FormatError);
}

class ManifestNationalitiesLoadTest : public ::testing::Test {
protected:
    // Both singletons live as long as the process. A remembered list, failure or asset root would
    // otherwise decide the outcome of whichever test runs next.
    void TearDown() override
    {
        ManifestNationalities::resetForTesting();
        AssetBundle::resetForTesting();
    }
};

TEST_F(ManifestNationalitiesLoadTest, ShippedTemplateListsEveryCountry)
{
    // Needs PELORIN_BIN_DIR to point at a build whose assets are already in place. If the variable
    // is unset the root becomes /data/assets.
    AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    const auto& list = ManifestNationalities::load();
    ASSERT_EQ(list.size(), 249u);
    const auto greece = std::find_if(list.begin(), list.end(),
                                     [](const auto& n) { return n.code == QLatin1String("GRC"); });
    // Must stop the test here, because the iterator is dereferenced just below.
    ASSERT_NE(greece, list.end());
    EXPECT_EQ(greece->nameEn, QStringLiteral("Greece"));
    EXPECT_EQ(greece->nameEl, QStringLiteral("Ελλάδα"));
    for (const auto& n : list)
        EXPECT_FALSE(n.nameEl.isEmpty() || n.nameEn.isEmpty()) << n.code.toStdString();
    // Comparing addresses shows that the second call hands back the same list object and not an
    // equal one built anew.
    EXPECT_EQ(&ManifestNationalities::load(), &list);
}

TEST_F(ManifestNationalitiesLoadTest, FailureIsRememberedUntilRestart)
{
    QTemporaryDir assets;
    // QFile does not create directories, so the templates folder has to exist before the open.
    QDir(assets.path()).mkpath(QStringLiteral("templates"));
    const QString path = assets.filePath(QStringLiteral("templates/passengers_manifest.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(nationalitiesWorkbook(kStrings, {}, false));
    // Closing flushes the data, so the load below sees the complete file.
    file.close();
    AssetBundle::instance().setRoot(assets.path());

    // The first pass fails on the missing sheet and then overwrites the file with a valid one. The
    // second pass must still report the first error, which it could not do if load read the file
    // again.
    for (int call = 0; call < 2; ++call) {
        try {
            ManifestNationalities::load();
            FAIL() << "call " << call << " loaded a template without sheet2";
        } catch (const AppError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Bad state: No element"));
        }
        // A repaired template is not looked at again.
        QFile repaired(path);
        ASSERT_TRUE(repaired.open(QIODevice::WriteOnly));
        repaired.write(
            nationalitiesWorkbook(kStrings, QStringLiteral("<row r=\"3\">%1</row>").arg(nationalityCell("A3", 0))));
    }
}

} // namespace
