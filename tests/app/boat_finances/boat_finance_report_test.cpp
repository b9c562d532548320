/*
 * Checks the boat finance export at both ends: the exact bytes of the CSV and the text read back
 * out of the generated PDF. Both formats come from BoatFinanceReport::build, which takes the
 * content, a format name, a language, a date and an icon and returns a file name, a MIME type and
 * bytes. The fixture points the shared asset bundle at the assets before a test and resets it
 * afterwards. PDF tests go through pdf(), which builds the file and reads its pages, and use
 * flat() where wrapping or repeated blanks could hide a match.
 */
#include "app/boat_finances/boat_finance_csv.h"
#include "app/boat_finances/boat_finance_report.h"
#include "app/core/asset_bundle.h"
#include "app/print/report_document.h"
#include "tests/app/reports/report_pdf_test.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

using Table = std::vector<QStringList>;

// The expected CSV bytes spell these headings out again, so a change here has to be made there as
// well.
const QStringList kExpenseHeadings{QStringLiteral("Date"), QStringLiteral("Title"), QStringLiteral("Category"),
                                   QStringLiteral("Amount EUR")};

class BoatFinanceReportTest : public ::testing::Test {
protected:
    // The root is joined to PELORIN_BIN_DIR. With that variable unset it would become /data/assets
    // at the top of the file system, so the tests need it in their environment.
    void SetUp() override
    {
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    }
    void TearDown() override { AssetBundle::resetForTesting(); }

    // Titles and amounts differ from row to row, while day and category repeat. For i = 29 the row
    // is 2025-03-02, Expense 30, Καρνάγιο, 129,50 €: 29 % 28 + 1 is 2, 29 % 4 is 1 and 100 + 29 is
    // 129.
    static BoatFinanceReportContent expenses(int dataRows)
    {
        static const char* const kCategories[] = {"Ασφάλιση", "Καρνάγιο", "Σωστικά μέσα", "Καύσιμα"};
        BoatFinanceReportContent content{
            QStringLiteral("expenses"), QStringLiteral("Θαλασσινή Αύρα"), 2025, {kExpenseHeadings}};
        for (int i = 0; i < dataRows; ++i) {
            content.rows.push_back({QStringLiteral("2025-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("Expense %1").arg(i + 1), QString::fromUtf8(kCategories[i % 4]),
                                    QStringLiteral("%1,50 €").arg(100 + i)});
        }
        return content;
    }
    // The date is fixed at 3 April 2025, which the page checks look for as 03/04/2025. The MIME
    // type is tested with EXPECT, so a wrong one is reported and the bytes are still read. Without
    // an icon argument a null image is passed.
    test::ReadPdf pdf(const BoatFinanceReportContent& content, const QString& language, const QImage& icon = {})
    {
        const BoatFinanceReport::File file = BoatFinanceReport::build(content, QStringLiteral("pdf"), language,
                                                                      QDate(2025, 4, 3), icon);
        EXPECT_EQ(file.mimeType, QStringLiteral("application/pdf"));
        return test::readPdf(file.bytes, m_dir.path());
    }
    // Folds each run of whitespace, line breaks included, into one blank, so a phrase is found
    // even where the page wrapped it. It works on a copy because replace changes the string in
    // place.
    static QString flat(const QString& text)
    {
        return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }

    // Working directory for the PDF reader. It lasts as long as the fixture object, and
    // QTemporaryDir removes it when that object is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(BoatFinanceReportTest, CsvCellsAreQuotedAndFormulasDisarmed)
{
    // Every cell is quoted and inner quotes are doubled. A text whose first character after any
    // blanks is =, +, - or @ also gets an apostrophe, placed before those blanks; a no-break space
    // and a tab count as blanks here. The same signs further inside, as in a=b, change nothing,
    // and neither does a text of blanks alone. A null text gives an empty pair of quotes.
    const struct {
        QString text;
        QString cell;
    } cases[] = {
        {QStringLiteral("=SUM(A1)"), QStringLiteral("\"'=SUM(A1)\"")},
        {QStringLiteral("  +30"), QStringLiteral("\"'  +30\"")},
        {QStringLiteral("@home"), QStringLiteral("\"'@home\"")},
        {QStringLiteral("-250,00 €"), QStringLiteral("\"'-250,00 €\"")},
        {QStringLiteral("\u00A0\t-1"), QStringLiteral("\"'\u00A0\t-1\"")},
        {QStringLiteral("Sails \"North\""), QStringLiteral("\"Sails \"\"North\"\"\"")},
        {QStringLiteral("=\"x\""), QStringLiteral("\"'=\"\"x\"\"\"")},
        {QStringLiteral("a=b, c-d"), QStringLiteral("\"a=b, c-d\"")},
        {QStringLiteral("  "), QStringLiteral("\"  \"")},
        {QString(), QStringLiteral("\"\"")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoatFinanceCsv::cell(c.text), c.cell) << c.text.toStdString();
}

TEST_F(BoatFinanceReportTest, CsvFileBytes)
{
    BoatFinanceReportContent content{QStringLiteral("expenses"), QStringLiteral("Blue Wind"), 2025, {kExpenseHeadings}};
    // With no rows the file is the UTF-8 byte order mark and the heading line, with no line end
    // after it. Rows are separated by CRLF, not ended by it, which the second build confirms.
    const BoatFinanceReport::File headingOnly = BoatFinanceReport::build(content, QStringLiteral("csv"),
                                                                         QStringLiteral("en"), QDate(2025, 4, 3), {});
    EXPECT_EQ(headingOnly.fileName, QStringLiteral("boat_finances_expenses_2025.csv"));
    EXPECT_EQ(headingOnly.mimeType, QStringLiteral("text/csv"));
    EXPECT_EQ(headingOnly.bytes, QByteArray("\xEF\xBB\xBF\"Date\",\"Title\",\"Category\",\"Amount EUR\""));

    content.rows.push_back({QStringLiteral("2025-03-01"), QStringLiteral("=SUM(A1)"), QStringLiteral("Ασφάλιση"),
                            QStringLiteral("-250,00 €")});
    // The line break stays inside its quotes, and the null texts become empty quoted cells, so the
    // row still has four columns.
    content.rows.push_back({QString(), QStringLiteral("Line\r\nbreak"), QString(), QStringLiteral("0,05 €")});
    const QByteArray bytes
        = BoatFinanceReport::build(content, QStringLiteral("csv"), QStringLiteral("el"), QDate(2025, 4, 3), {}).bytes;
    // The Greek word and the euro sign pass through toUtf8 instead of standing in the narrow
    // literals, so the expected bytes do not depend on how the compiler encodes those. The
    // language is el here and the heading line is the same as before, since headings come from the
    // content.
    EXPECT_EQ(bytes,
              QByteArray("\xEF\xBB\xBF\"Date\",\"Title\",\"Category\",\"Amount EUR\"\r\n"
                         "\"2025-03-01\",\"'=SUM(A1)\",\"")
                  + QStringLiteral("Ασφάλιση").toUtf8() + QByteArray("\",\"'-250,00 ") + QStringLiteral("€").toUtf8()
                  + QByteArray("\"\r\n\"\",\"Line\r\nbreak\",\"\",\"0,05 ") + QStringLiteral("€").toUtf8()
                  + QByteArray("\""));
}

TEST_F(BoatFinanceReportTest, RecipientNamesAndTexts)
{
    const struct {
        const char* recipient;
        bool valid;
    } recipients[] = {
        {"a@b.c", true},    {" skipper@example.com ", true},
        {"", false},        {"skipper", false},
        {"a b@c.d", false}, {"a@b", false},
        {"a@@b.c", false},  {"@b.c", false},
        {"a@b.", false},    {"a@.c", false},
        {"a@b.c.d", true},  {"a@b\u00A0c.d", false},
    };
    for (const auto& r : recipients)
        EXPECT_EQ(BoatFinanceReport::isValidRecipient(QString::fromUtf8(r.recipient)), r.valid) << r.recipient;

    EXPECT_EQ(BoatFinanceReport::fileName(QStringLiteral("overview"), 2025, QStringLiteral("pdf")),
              QStringLiteral("boat_finances_overview_2025.pdf"));
    // The subject takes no language and uses the section name as given, while the message below is
    // worded for the language passed.
    EXPECT_EQ(BoatFinanceReport::subject(QStringLiteral("Blue Wind"), QStringLiteral("charters")),
              QStringLiteral("Pelorin - Blue Wind - charters"));
    EXPECT_EQ(BoatFinanceReport::message(QStringLiteral("Blue Wind"), QStringLiteral("en")),
              QStringLiteral("Financial report for vessel Blue Wind"));
    EXPECT_EQ(BoatFinanceReport::message(QStringLiteral("Blue Wind"), QStringLiteral("el")),
              QStringLiteral("Οικονομική αναφορά για το σκάφος Blue Wind"));
}

TEST_F(BoatFinanceReportTest, ALongTableRunsOverThreePagesWithHeaderAndFooterOnEach)
{
    // Enough rows for the table to need a third page.
    QImage icon(120, 120, QImage::Format_ARGB32);
    icon.fill(QColor(0x07, 0x5B, 0x78));
    const test::ReadPdf read = pdf(expenses(60), QStringLiteral("en"), icon);
    // An ASSERT, because the loop below indexes pages 0 to 2 and would run past the end of a
    // shorter list.
    ASSERT_EQ(read.pages.size(), 3);
    // A4 in points: 210 mm / 25.4 * 72 is 595.28 and 297 mm / 25.4 * 72 is 841.89. Half a point is
    // left for rounding.
    EXPECT_NEAR(read.pagePoints.width(), 595.28, 0.5);
    EXPECT_NEAR(read.pagePoints.height(), 841.89, 0.5);
    // The reader gives a run of blanks as one.
    EXPECT_EQ(BoatFinanceReportPdf::sectionLine(QStringLiteral("expenses"), 2025, QStringLiteral("en")),
              QStringLiteral("Section: expenses   •   Year: 2025"));
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const QString text = flat(read.pages[page]);
        EXPECT_TRUE(text.contains(QStringLiteral("PELORIN")));
        EXPECT_TRUE(text.contains(QStringLiteral("Financial report")));
        EXPECT_TRUE(text.contains(QStringLiteral("03/04/2025")));
        EXPECT_TRUE(text.contains(flat(QStringLiteral("Generated with ") + ReportDocument::footerText())));
        EXPECT_TRUE(text.contains(QStringLiteral("%1 / 3").arg(page + 1)));
    }
    const QString first = flat(read.pages[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("Θαλασσινή Αύρα")));
    EXPECT_TRUE(first.contains(QStringLiteral("Section: expenses • Year: 2025"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Amount EUR")));
    for (const char* category : {"Ασφάλιση", "Καρνάγιο", "Σωστικά μέσα"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(category))) << category;
    // Every row once, in order, none lost at a page break.
    const QString all = flat(read.pages.join(QLatin1Char(' ')));
    // Each search starts where the previous title was found, so a title out of order is missed.
    // indexOf then gives -1, which is below at and stops the test with the row number. The blank
    // after the number keeps Expense 1 from matching Expense 10.
    qsizetype at = 0;
    for (int i = 1; i <= 60; ++i) {
        const qsizetype found = all.indexOf(QStringLiteral("Expense %1 ").arg(i), at);
        ASSERT_GE(found, at) << i;
        at = found;
    }
    // Saves the first page as an image for viewing when the variable is set; without it this step
    // is skipped.
    const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
    if (!shots.isEmpty())
        read.firstPage.save(shots + QStringLiteral("/finance-report-expenses-p1.png"));
}

TEST_F(BoatFinanceReportTest, GreekReportAndAHeadingOnlyTable)
{
    // A table of headings alone still makes one page, numbered 1 / 1. The title and the section
    // and year labels follow the language, while the section name and the headings are printed as
    // the content gives them.
    BoatFinanceReportContent content{QStringLiteral("overview"),
                                     QStringLiteral("Blue Wind"),
                                     2025,
                                     {{QStringLiteral("Metric"), QStringLiteral("EUR")}}};
    const test::ReadPdf empty = pdf(content, QStringLiteral("el"));
    ASSERT_EQ(empty.pages.size(), 1);
    EXPECT_TRUE(empty.pages[0].contains(QStringLiteral("Οικονομική αναφορά")));
    EXPECT_EQ(BoatFinanceReportPdf::sectionLine(QStringLiteral("overview"), 2025, QStringLiteral("el")),
              QStringLiteral("Ενότητα: overview   •   Έτος: 2025"));
    EXPECT_TRUE(flat(empty.pages[0]).contains(QStringLiteral("Ενότητα: overview • Έτος: 2025")))
        << empty.pages[0].toStdString();
    EXPECT_TRUE(empty.pages[0].contains(QStringLiteral("Metric")));
    EXPECT_TRUE(empty.pages[0].contains(QStringLiteral("1 / 1")));

    // A negative figure keeps its sign in the PDF; only the CSV disarms it.
    content.rows.push_back({QStringLiteral("Net"), QStringLiteral("-250,00 €")});
    const test::ReadPdf negative = pdf(content, QStringLiteral("en"));
    EXPECT_TRUE(negative.pages[0].contains(QStringLiteral("Section: overview")));
    EXPECT_TRUE(negative.pages[0].contains(QStringLiteral("-250,00 €")));
    EXPECT_FALSE(negative.pages[0].contains(QStringLiteral("'-250")));
}
