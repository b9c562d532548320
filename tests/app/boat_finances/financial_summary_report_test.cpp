/*
 * Checks the financial summary PDF by building it from fixed figures and reading its text back.
 * The fixture points the asset bundle at the built assets, read() turns totals and boats into a
 * parsed PDF, and allText() flattens the pages so that a test can compare where texts stand. The
 * cases cover the row order in English and Greek, a boat list that needs several pages, and the
 * error raised when the fonts can't be found. The asset root is process-wide, so it is set before
 * a test and reset after it.
 */
#include "app/boat_finances/financial_summary_report.h"
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "tests/app/reports/report_pdf_test.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The summary's PDF read back page by page, set in the Noto Sans faces the build bundles.
class FinancialSummaryReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PELORIN_BIN_DIR has to name the build's output folder, because build() throws when it
        // finds no fonts, as the last test shows.
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    }
    void TearDown() override { AssetBundle::resetForTesting(); }

    // Year 0 with month 0 gives a report over all years. The totals are the same on each call, so
    // a test varies just the boats, the language and the period.
    test::ReadPdf read(const std::vector<FinancialBoatSummary>& boats, const QString& language, int year = 2024,
                       int month = 3)
    {
        // Seven different totals, so each row's amount shows which figure it holds.
        const FinancialSummaryTotals totals{100001, 200002, 300003, -400004, 500005, 600006, -700007};
        const FinancialSummaryReport::File file = FinancialSummaryReport::build(QStringLiteral("Aegean Charters"), year,
                                                                                month, totals, boats, language);
        EXPECT_EQ(file.fileName, FinancialSummaryReport::fileName(year));
        return test::readPdf(file.bytes, m_dir.path());
    }
    // Runs of white space become one space, so a match doesn't depend on where the PDF breaks its
    // lines.
    static QString allText(const test::ReadPdf& pdf)
    {
        return pdf.pages.join(QLatin1Char(' '))
            .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }
    // Where each text first appears; -1 when missing.
    static std::vector<qsizetype> positions(const QString& text, const QStringList& parts)
    {
        std::vector<qsizetype> found;
        for (const QString& part : parts)
            found.push_back(text.indexOf(part));
        return found;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FinancialSummaryReportTest, TheRowsComeInTheirOrderWithTheBoatsBelow)
{
    // In cents: 2500,00 less 250,00 fees and 400,00 costs leaves 1850,00.
    const std::vector<FinancialBoatSummary> boats{{"Meltemi", 250000, 25000, 40000, 185000}};
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        const test::ReadPdf pdf = read(boats, language);
        ASSERT_EQ(pdf.pages.size(), 1);
        // A4 in points: 210 mm / 25.4 * 72 is 595.28, and 297 mm gives 841.89.
        EXPECT_NEAR(pdf.pagePoints.width(), 595.28, 0.5);
        EXPECT_NEAR(pdf.pagePoints.height(), 841.89, 0.5);
        const QString text = allText(pdf);
        const QStringList labels = language == QLatin1String("el")
            ? QStringList{"Έσοδα ναυλώσεων",
                          "Κρατήσεις πλατφορμών",
                          "Έξοδα σκαφών",
                          "Λειτουργικό αποτέλεσμα σκαφών",
                          "Γενικά εταιρικά έξοδα",
                          "Έξοδα οχημάτων",
                          "Συνολικό κέρδος / ζημιά",
                          "Ανά σκάφος"}
            : QStringList{
                "Charter revenue",          "Platform fees",    "Boat expenses",       "Boat operating result",
                "General company overhead", "Vehicle expenses", "Total profit / loss", "By vessel"};
        // The fifth and sixth totals change places in print: 600006 is the company overhead and
        // comes before the 500005 of the vehicles. The last total is printed as given, since
        // -4000,04 less 5000,05 and 6000,06 would be -15000,15.
        const QStringList amounts{"1000,01 €", "2000,02 €", "3000,03 €", "-4000,04 €",
                                  "6000,06 €", "5000,05 €", "-7000,07 €"};
        const std::vector<qsizetype> at = positions(text, labels);
        const std::vector<qsizetype> amountsAt = positions(text, amounts);
        for (size_t i = 0; i < at.size(); ++i) {
            // A missing label ends the test here, as its -1 would make the order checks below
            // meaningless.
            ASSERT_GE(at[i], 0) << labels[int(i)].toStdString();
            if (i > 0) {
                EXPECT_GT(at[i], at[i - 1]) << labels[int(i)].toStdString();
            }
        }
        // Eight labels stand against seven amounts, so at[i + 1] exists for the last amount too,
        // where it is the heading of the boat list. A missing amount is -1 and fails the first
        // check.
        for (size_t i = 0; i < amountsAt.size(); ++i) {
            // Each amount sits after its own label and before the next one.
            EXPECT_GT(amountsAt[i], at[i]) << amounts[int(i)].toStdString();
            EXPECT_LT(amountsAt[i], at[i + 1]) << amounts[int(i)].toStdString();
        }
        EXPECT_TRUE(text.contains(pickText(language, "Συνολική οικονομική αναφορά", "Financial summary")));
        EXPECT_TRUE(text.contains(QStringLiteral("Aegean Charters")));
        EXPECT_TRUE(text.contains(pickText(language, "Περίοδος", "Period") + QStringLiteral(": 03/2024")));
        // The boat line shows the costs without the fees and the result with them deducted.
        EXPECT_TRUE(text.contains(pickText(language, "Έσοδα: 2500,00 € Έξοδα: 400,00 € Αποτέλεσμα: 1850,00 €",
                                           "Revenue: 2500,00 € Costs: 400,00 € Result: 1850,00 €")))
            << text.toStdString();
        EXPECT_GT(text.indexOf(QStringLiteral("Meltemi")), at.back());
        EXPECT_TRUE(text.contains(pickText(language, "δεν αποτελούν επίσημη φορολογική αναφορά.",
                                           "Figures are based on app records and are not an official tax statement.")));
        const QString shots = qEnvironmentVariable("PELORIN_SHOTS_DIR");
        if (!shots.isEmpty())
            pdf.firstPage.save(shots + QStringLiteral("/financial-summary-pdf-") + language + QStringLiteral(".png"));
    }
}

TEST_F(FinancialSummaryReportTest, ManyBoatsFlowOverPagesWithTheHeaderAndNoPageNumbers)
{
    std::vector<FinancialBoatSummary> boats;
    for (int i = 0; i < 60; ++i)
        boats.push_back({QStringLiteral("Vessel %1").arg(i), 1000, 0, 0, 1000});
    const test::ReadPdf pdf = read(boats, QStringLiteral("en"), 0, 0);
    // A single page couldn't show that the header and footer repeat.
    ASSERT_GE(pdf.pages.size(), 2);
    for (int page = 0; page < pdf.pages.size(); ++page) {
        EXPECT_TRUE(pdf.pages[page].contains(QStringLiteral("PELORIN"))) << page;
        EXPECT_TRUE(pdf.pages[page].contains(QStringLiteral("Generated by Pelorin"))) << page;
        // On the first of two pages this looks for "1 / 2".
        EXPECT_FALSE(pdf.pages[page].contains(QStringLiteral("%1 / %2").arg(page + 1).arg(pdf.pages.size()))) << page;
        EXPECT_FALSE(pdf.pages[page].contains(QRegularExpression(QStringLiteral("\\bPage\\b")))) << page;
    }
    const QString text = allText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Period: All years")));
    EXPECT_TRUE(text.contains(QStringLiteral("Vessel 0 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Vessel 59 ")));
}

TEST_F(FinancialSummaryReportTest, MissingFontsFailTheExport)
{
    QTemporaryDir empty;
    // The folder is empty, so no font can be loaded and build() must throw instead of returning a
    // PDF. TearDown() resets the bundle for the next test.
    AssetBundle::instance().setRoot(empty.path());
    EXPECT_THROW(FinancialSummaryReport::build(QStringLiteral("All vessels"), 0, 0, {}, {}, QStringLiteral("en")),
                 AppError);
}
