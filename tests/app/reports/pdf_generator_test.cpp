/*
 * Builds expiry reports as PDF bytes, reads them back through readPdf and checks the text, the
 * page size and a few exact colours of page 1. Most tests take sample(), change a field or two and
 * pass the result to render(). Fonts come from the process-wide AssetBundle, which SetUp points at
 * the repository and TearDown resets, so a test may point it elsewhere without touching the next
 * one. The tests on embedded fonts search the raw PDF bytes instead, because a page's text does
 * not tell which face drew it.
 */
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/reports/pdf_generator.h"
#include "app/print/report_document.h"
#include "tests/app/reports/report_pdf_test.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The expiry report PDF as a reader sees it: the text of its pages and page 1 drawn.
class PdfGeneratorTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        // The base fixture comes up before the bundle is changed, and TearDown undoes the two in
        // the reverse order.
        TestEnvironment::SetUp();
        test::useRepositoryAssets();
    }
    void TearDown() override
    {
        // The bundle is a singleton, so a root set by a test would otherwise outlive it.
        AssetBundle::resetForTesting();
        TestEnvironment::TearDown();
    }

    static PdfReportData sample(const QString& language)
    {
        PdfReportData data;
        data.boatName = QStringLiteral("Blue Wind");
        data.dateText = QStringLiteral("05/03/2026");
        // The four counts are set by hand and do not follow from the lines below. They all differ,
        // so a chip that prints another chip's count is noticed.
        data.expiredCount = 7;
        data.soon15Count = 11;
        data.soon60Count = 13;
        data.shortCount = 5;
        data.totalCost = 12.5;
        data.language = language;
        // Line fields go by position: name, status text, quantity text, cost, days left. The empty
        // category sits between two filled ones to show that it is skipped without ending the
        // list. Tests reach the medicines as index 2, so the order here matters.
        data.categories = {
            {language == QLatin1String("el") ? QStringLiteral("Έγγραφα Σκάφους") : QStringLiteral("Pelorin"),
             {{QStringLiteral("Insurance Policy"), QStringLiteral("Expired 3 days ago"), std::nullopt, 12.5, -3},
              {QStringLiteral("VHF Licence"), QStringLiteral("Expires in 20 days"), std::nullopt, std::nullopt, 20}}},
            {QStringLiteral("Empty"), {}},
            {QStringLiteral("Medicines"),
             {{QStringLiteral("Aspirin"), QStringLiteral("Missing (no date)"), QStringLiteral("1/4"), std::nullopt,
               9999}}},
        };
        // The first service has 0 as its fifth field and is expected to read TODAY. The second has
        // no dates and no such number, and is expected to read NEVER with dashes for both dates.
        data.services = {{QStringLiteral("Λάδια μηχανής"), QStringLiteral("Port Engine"), QDate(2026, 1, 5),
                          QDate(2026, 3, 5), 0, QStringLiteral("120.0"), QStringLiteral("Marina Works")},
                         {QStringLiteral("Impeller"), QStringLiteral("General"), std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt}};
        data.tasks = {{QStringLiteral("Έλεγχος σεντίνας"), QStringLiteral("Ναύτης"), QStringLiteral("overdue")}};
        return data;
    }

    test::ReadPdf render(const PdfReportData& data)
    {
        // The file that is read back is written into root(), the test's own folder.
        return test::readPdf(PdfGenerator::generateReport(data, icon()), root());
    }

    // The text with every run of blanks and line breaks as one blank, as a reader copies it.
    static QString flat(const QStringList& pages)
    {
        // Layout may break a phrase over lines, so a search for it would fail on the raw text.
        // Expected texts go through simplified() for the same reason: the two blanks in "Date
        // 05/03/2026" become one on both sides.
        return pages.join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }

    static QImage icon()
    {
        // One plain colour, different from those that shows() is asked for, so the icon cannot
        // satisfy a colour check by itself.
        QImage image(60, 60, QImage::Format_ARGB32);
        image.fill(QColor(0x07, 0x5B, 0x78));
        return image;
    }

    // Whether page 1 holds a patch of this colour.
    static bool shows(const QImage& page, const QColor& colour)
    {
        // Looking at every second pixel both ways is enough for any patch of 2 by 2 pixels, which
        // is one point square at the scale readPdf draws. The match is exact, so blended edge
        // pixels do not count.
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2)
                if (page.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

    static void keepForLooking(const QImage& page, const QString& name)
    {
        // Without the variable nothing is written. The result of the save is not checked, so an
        // unusable folder does not fail a test.
        const QString folder = qEnvironmentVariable("PELORIN_TEST_ARTIFACTS");
        if (!folder.isEmpty())
            page.save(QDir(folder).filePath(name));
    }
};

TEST_F(PdfGeneratorTest, TheEnglishReportPrintsEveryPartOnAnA4Page)
{
    const test::ReadPdf pdf = render(sample(QStringLiteral("en")));
    keepForLooking(pdf.firstPage, QStringLiteral("expiry-report-en.png"));
    // An assertion, because the "1 / 2" and "2 / 2" footers expected below rest on this page
    // count.
    ASSERT_EQ(pdf.pages.size(), 2);
    // A4 is 210 by 297 mm; at 72 points to 25.4 mm that gives 595.28 by 841.89 points. One point
    // of slack allows for rounding.
    EXPECT_NEAR(pdf.pagePoints.width(), 595.28, 1.0);
    EXPECT_NEAR(pdf.pagePoints.height(), 841.89, 1.0);
    const QString text = flat(pdf.pages);
    // The cost label of a line is expected in Greek here too, although the report is English; the
    // Greek test looks for the same words.
    for (const char* expected : {"PELORIN",
                                 "Blue Wind",
                                 "EXPIRY REPORT",
                                 "VESSEL",
                                 "Date  05/03/2026",
                                 "STATUS OVERVIEW",
                                 "Estimated renewal cost",
                                 "€12.50",
                                 "SERVICES",
                                 "Port Engine",
                                 "TODAY",
                                 "Last: 05/01/2026 • Next: 05/03/2026",
                                 "€120.0 • Marina Works",
                                 "Last: — • Next: —",
                                 "NEVER",
                                 "TASKS",
                                 "Ναύτης",
                                 "OVERDUE",
                                 "Κόστος: €12.50",
                                 "1/4",
                                 "Pelorin  |  pelorin.app",
                                 "1 / 2",
                                 "2 / 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected).simplified())) << expected << "\n" << text.toStdString();
    // Number and label are drawn as separate pieces, so whatever blanks or line breaks the reader
    // puts between them are accepted.
    for (const char* chip : {"7\\s+Expired", "11\\s+<15 days", "13\\s+<60 days", "5\\s+Missing"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(chip)))) << chip;
    // Lines in the order given, and no bar for a category without lines.
    EXPECT_LT(text.indexOf(QStringLiteral("Insurance Policy")), text.indexOf(QStringLiteral("VHF Licence")));
    EXPECT_LT(text.indexOf(QStringLiteral("VHF Licence")), text.indexOf(QStringLiteral("Aspirin")));
    // Category labels are printed in capitals, so the label "Empty" would show up as EMPTY.
    EXPECT_FALSE(text.contains(QStringLiteral("EMPTY")));
    // Services come first, then tasks, then the categories, whatever the order of the fields in
    // the data.
    EXPECT_LT(text.indexOf(QStringLiteral("SERVICES")), text.indexOf(QStringLiteral("TASKS")));
    EXPECT_LT(text.indexOf(QStringLiteral("TASKS")), text.indexOf(QStringLiteral("Insurance Policy")));

    // Page 1 drawn: the title block's stripe, the expired chip and the red line stripe.
    EXPECT_TRUE(shows(pdf.firstPage, QColor(0x24, 0x6B, 0x86)));
    EXPECT_TRUE(shows(pdf.firstPage, QColor(0xA3, 0x44, 0x44)));
    EXPECT_TRUE(shows(pdf.firstPage, QColor(0xF4, 0x43, 0x36)));
}

TEST_F(PdfGeneratorTest, TheGreekReportKeepsTheWordsThatStayTheSame)
{
    const test::ReadPdf pdf = render(sample(QStringLiteral("el")));
    keepForLooking(pdf.firstPage, QStringLiteral("expiry-report-el.png"));
    const QString text = flat(pdf.pages);
    // SERVICES, PELORIN and the cost label are the same as in the English report, while the tasks
    // heading and the service states are translated.
    for (const char* expected :
         {"ΑΝΑΦΟΡΑ ΛΗΞΕΩΝ", "ΣΚΑΦΟΣ", "Ημερομηνία  05/03/2026", "ΣΥΝΟΨΗ ΚΑΤΑΣΤΑΣΗΣ", "Εκτιμώμενο κόστος ανανέωσης",
          "SERVICES", "ΣΗΜΕΡΑ", "Τελευταίο: 05/01/2026 • Επόμενο: 05/03/2026", "ΔΕΝ ΕΓΙΝΕ", "ΕΡΓΑΣΙΕΣ", "ΛΗΓΜΕΝΟ",
          "ΕΓΓΡΑΦΑ ΣΚΑΦΟΥΣ", "Κόστος: €12.50", "Blue Wind", "PELORIN"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected).simplified())) << expected << "\n" << text.toStdString();
    for (const char* chip : {"7\\s+Ληγμένα", "11\\s+<15 ημέρες", "13\\s+<60 ημέρες", "5\\s+Ελλιπή"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(chip)))) << chip;
}

TEST_F(PdfGeneratorTest, WithoutServicesTasksOrCostNeitherHeadingNorCostRowIsPrinted)
{
    PdfReportData data = sample(QStringLiteral("en"));
    data.services.clear();
    data.tasks.clear();
    // The insurance line still carries its own cost of 12.5, so the missing cost row shows that
    // the row depends on totalCost and not on the lines.
    data.totalCost = 0;
    // Unlike a cost of zero, a count of zero is still printed: its chip reads "0 Expired".
    data.expiredCount = 0;
    const QString text = render(data).pages.join(QLatin1Char('\n'));
    EXPECT_FALSE(text.contains(QStringLiteral("SERVICES")));
    EXPECT_FALSE(text.contains(QStringLiteral("TASKS")));
    EXPECT_FALSE(text.contains(QStringLiteral("Estimated renewal cost")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("0\\s+Expired"))));
}

// The font files a PDF embeds, by their names in its font dictionaries.
bool embedsFont(const QByteArray& pdf, const char* name)
{
    // A font embedded as a subset has a tag and a plus sign before its name, as in ABCDEF+Symbola,
    // so both spellings are searched. The name is matched as a prefix: "Roboto" also finds
    // Roboto-Regular.
    return pdf.contains(QByteArray("/BaseFont /") + name) || pdf.contains(QByteArray("+") + name);
}

TEST_F(PdfGeneratorTest, ASymbolInAnyTextIsDrawnFromThePictographFacesAndPlainTextNeedsNone)
{
    PdfReportData plain = sample(QStringLiteral("en"));
    plain.tasks.clear(); // its heading carries a symbol
    struct SymbolCase {
        const char* where;
        std::function<void(PdfReportData&)> put;
    };
    // Each case puts one symbol into a fresh copy of the plain report. The indexes rely on the
    // layout of sample(). The last case has plain texts only, since there the symbol comes from
    // the heading that any task brings with it.
    const SymbolCase cases[] = {
        {"boat name", [](PdfReportData& data) { data.boatName += QStringLiteral(" ⚓"); }},
        {"line name", [](PdfReportData& data) { data.categories[0].items[0].name = QStringLiteral("🟢 Flares"); }},
        {"category label", [](PdfReportData& data) { data.categories[2].label = QStringLiteral("⚕ Medicines"); }},
        {"service company", [](PdfReportData& data) { data.services[0].companyName = QStringLiteral("Marina ⛵"); }},
        {"the tasks heading",
         [](PdfReportData&
                data) { data.tasks = {{QStringLiteral("Bilge"), QStringLiteral("Crew"), QStringLiteral("ok")}}; }},
    };
    const QByteArray plainPdf = PdfGenerator::generateReport(plain, icon());
    // Finding Roboto proves that font names can be read in these bytes; without it the two
    // negative checks below would also pass on a PDF that hides them.
    EXPECT_TRUE(embedsFont(plainPdf, "Roboto"));
    EXPECT_FALSE(embedsFont(plainPdf, "Symbola"));
    EXPECT_FALSE(embedsFont(plainPdf, "NotoSansSymbols2"));
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(c.where);
        PdfReportData data = plain;
        c.put(data);
        const QByteArray pdf = PdfGenerator::generateReport(data, icon());
        // Either face will do, as the test does not fix which of them supplies a given symbol.
        EXPECT_TRUE(embedsFont(pdf, "Symbola") || embedsFont(pdf, "NotoSansSymbols2"));
    }
    // Once registered by one report, the faces stay out of a plain one.
    EXPECT_FALSE(embedsFont(PdfGenerator::generateReport(plain, icon()), "Symbola"));
}

TEST_F(PdfGeneratorTest, ALongReportFlowsOverPagesEachWithHeaderAndFooter)
{
    PdfReportData data = sample(QStringLiteral("en"));
    // One category without lines remains, so all lines counted below are those added by the loop.
    data.categories.resize(1);
    data.categories[0].items.clear();
    // Lines are added until the report takes a third page.
    test::ReadPdf pdf;
    // The limit of 200 lines ends the loop if a third page never comes, and the assertion after it
    // then fails. Adding four lines at a time keeps the report from jumping past three pages.
    while (pdf.pages.size() < 3 && data.categories[0].items.size() < 200) {
        for (int i = 0; i < 4; ++i) {
            const int n = int(data.categories[0].items.size());
            data.categories[0].items.push_back({QStringLiteral("Line %1").arg(n),
                                                QStringLiteral("Expires in %1 days").arg(n), std::nullopt, std::nullopt,
                                                n});
        }
        pdf = render(data);
    }
    ASSERT_EQ(pdf.pages.size(), 3);
    // The reader may break a page's words apart; blanks and line breaks are left out here.
    const auto compact = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // With blanks removed the boat name reads BlueWind and the footer "1 / 3" reads 1/3.
        const QString text = compact(pdf.pages[page]);
        EXPECT_TRUE(text.contains(QStringLiteral("PELORIN")));
        EXPECT_TRUE(text.contains(QStringLiteral("BlueWind")));
        EXPECT_TRUE(text.contains(QStringLiteral("%1/3").arg(page + 1)));
    }
    // Every line is printed once, whole on one page, in order.
    const QString all = compact(pdf.pages.join(QString()));
    // Starting at -1 lets a match at position 0 pass, while a missing line, for which indexOf
    // gives -1, fails even as the first one.
    qsizetype previous = -1;
    for (size_t i = 0; i < data.categories[0].items.size(); ++i) {
        const QRegularExpression line(QStringLiteral("Line%1Expiresin%1days").arg(i));
        const qsizetype at = all.indexOf(line);
        EXPECT_GT(at, previous) << i;
        EXPECT_EQ(all.count(line), 1) << i;
        previous = at;
    }
}

TEST_F(PdfGeneratorTest, GreekCapitalsDropTheirAccentsButKeepTheDiaeresis)
{
    // The first case also covers the final sigma, which becomes a plain capital sigma. In the
    // second the accent on ή goes while the two dots on ϊ stay. The third shows that accents on
    // Latin letters are kept.
    const struct {
        const char* text;
        const char* capitals;
    } cases[] = {{"Έγγραφα Σκάφους", "ΕΓΓΡΑΦΑ ΣΚΑΦΟΥΣ"},
                 {"Ευρωπαϊκή ένωση", "ΕΥΡΩΠΑΪΚΗ ΕΝΩΣΗ"},
                 {"Café à Pelorin", "CAFÉ À PELORIN"}};
    for (const auto& c : cases)
        EXPECT_EQ(reportCapitals(QString::fromUtf8(c.text)), QString::fromUtf8(c.capitals));
}

TEST_F(PdfGeneratorTest, AFontThatDoesNotLoadFailsTheReport)
{
    const QString assets = root() + QStringLiteral("/assets");
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(assets + QStringLiteral("/fonts"));
    QFile broken(assets + QStringLiteral("/fonts/Roboto-Regular.ttf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a font");
    broken.close();
    // Replaces the root chosen in SetUp for the rest of this test.
    AssetBundle::instance().setRoot(assets);
    try {
        PdfGenerator::generateReport(sample(QStringLiteral("en")), icon());
        // Reached only when nothing was thrown; FAIL also leaves the test at once.
        FAIL() << "a broken font was accepted";
    } catch (const AppError& error) {
        // The message names the font by its path within the bundle, not by the temporary folder.
        EXPECT_EQ(errorText(error), QStringLiteral("Unable to load font: \"assets/fonts/Roboto-Regular.ttf\"."));
    }
    // The second case is a font file that is missing altogether; here just the error type is
    // checked.
    QFile::remove(assets + QStringLiteral("/fonts/Roboto-Regular.ttf"));
    EXPECT_THROW(PdfGenerator::generateReport(sample(QStringLiteral("en")), icon()), AppError);
}

} // namespace
