/*
 * Feeds one table of receipts to the parser twice, first as plain text and then as PDFs drawn in
 * memory, and checks both results with the same field comparison. A case can opt out of the PDF
 * run. Separate tests cover amounts on their own and the inputs that must throw: a PDF holding
 * only a picture, damaged bytes and a photo path. The PDF tests set the asset root before drawing,
 * because their fonts come from the bundled assets, and reset it afterwards so that later tests
 * don't inherit it.
 */
#include "app/boat_finances/receipt_ocr_service.h"
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/print/report_fonts.h"
#include "tests/support/task_result.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <optional>

using namespace pelorin;

namespace {

// One receipt and the fields expected from it. An empty optional means the key must be absent from
// the result, so a case that gives only lines, such as "ref12/06/2025", expects no date, total or
// title.
struct ReceiptCase {
    const char* name;
    QStringList lines;
    std::optional<QString> date = std::nullopt;
    std::optional<double> total = std::nullopt;
    std::optional<QString> title = std::nullopt;
    // False where the case is about characters a PDF's text layer does not keep as typed.
    bool throughPdf = true;
};

const QString kNoBreakSpace = QString(QChar(0x00A0));

const std::vector<ReceiptCase>& receiptCases()
{
    // Entries are positional, so a total or title needs an explicit std::nullopt for each field
    // skipped before it. Several cases fix the order of choice: with "Subtotal 10,00", "Total
    // 12,40", "Card 12,30" the bottom line wins with 12.3, "Total 12,40 (VAT 2,40)" gives 2.4
    // because the last amount counts, and "Total 8,00" above "Total 0,00" gives 8.0.
    static const std::vector<ReceiptCase> cases = {
        {"AnImpossibleDateGivesWayToTheNextOne",
         {"Date: 31/02/2024", "Invoice date 05.03.24"},
         QStringLiteral("2024-03-05")},
        {"DayMonthYearWithDashes", {"12-06-2025"}, QStringLiteral("2025-06-12")},
        {"ShortDayMonthAndYear", {"5/6/25"}, QStringLiteral("2025-06-05")},
        {"ALabelledDateBeatsTheFirstDate",
         {"Delivered 01/01/2024", "Date of issue: 15/02/2024"},
         QStringLiteral("2024-02-15")},
        {"ALabelWithAnImpossibleDateKeepsTheFirstDate",
         {"Delivered 01/01/2024", "Ημερομηνία έκδοσης 30/02/2024"},
         QStringLiteral("2024-01-01")},
        {"DigitsGluedToALatinLetterAreNoDate", {"ref12/06/2025"}},
        {"AGreekLetterIsABoundaryForDates", {"αρ.12/06/2025"}, QStringLiteral("2025-06-12")},
        {"TheSubtotalIsPassedOver", {"Subtotal 10,00", "Total 12,40"}, std::nullopt, 12.4},
        {"TheWalkStartsAtTheBottom", {"Subtotal 10,00", "Total 12,40", "Card 12,30"}, std::nullopt, 12.3},
        {"DotGroupedThousands", {"TOTAL 1.234,56"}, std::nullopt, 1234.56},
        {"CommaGroupedThousands", {"Total: 1,234.56"}, std::nullopt, 1234.56},
        {"SpaceGroupedThousands", {"Σύνολο 1 234,56"}, std::nullopt, 1234.56},
        {"ANoBreakSpaceAfterTheKeyword",
         {QStringLiteral("Σύνολο") + kNoBreakSpace + QStringLiteral("1 234,56")},
         std::nullopt,
         1234.56,
         std::nullopt,
         false},
        {"TheAmountOnTheShortNextLine", {"Total", "12,40 EUR"}, std::nullopt, 12.4},
        {"ALongNextLineIsNotRead", {"Total", "12,40 EUR paid by the customer at the front desk"}},
        {"TheLastAmountAfterTheKeywordWins", {"Total 12,40 (VAT 2,40)"}, std::nullopt, 2.4},
        {"AnAmountBeforeTheKeyword", {"12,40 Total"}, std::nullopt, 12.4},
        {"CapitalsWithoutAccentsAreAnotherWord", {"ΣΥΝΟΛΟ 10,00"}},
        {"CapitalsWithAccentsAreTheKeyword", {"ΣΎΝΟΛΟ 10,00"}, std::nullopt, 10.0},
        {"AZeroTotalIsPassedOver", {"Total 8,00", "Total 0,00"}, std::nullopt, 8.0},
        {"TheItemAfterTheHeaderIsTheTitle",
         {"Description Qty Price", "2 Engine oil filter 18,50"},
         std::nullopt,
         std::nullopt,
         QStringLiteral("Engine oil filter")},
        {"AnItemSixLinesDownIsTooFar",
         {"Description", "a line", "b line", "c line", "d line", "e line", "2 Engine oil filter 18,50"}},
        {"AHostingInvoiceHasItsOwnTitle",
         {"Hetzner Online GmbH", "Server maintenance"},
         std::nullopt,
         std::nullopt,
         QStringLiteral("Hetzner - Dedicated Server / Storage")},
        {"TheFirstShortKeywordLineIsTheTitle",
         {QStringLiteral("Marina ") + QString(100, QLatin1Char('x')), "Marina Zea berth 12", "Fuel"},
         std::nullopt,
         std::nullopt,
         QStringLiteral("Marina Zea berth 12")},
        {"AGreekKeywordLine",
         {"ΣΥΝΤΗΡΗΣΗ ΚΙΝΗΤΗΡΑ", "Συντήρηση κινητήρα"},
         std::nullopt,
         std::nullopt,
         QStringLiteral("Συντήρηση κινητήρα")},
        {"ECMAScriptBlanksAreTrimmed",
         {QString(QChar(0x3000)) + QStringLiteral(" Marina Zea") + QString(QChar(0xFEFF))},
         std::nullopt,
         std::nullopt,
         QStringLiteral("Marina Zea"),
         false},
        {"AFullReceipt",
         {"Μαρίνα Ζέας", "Ημερομηνία παραστατικού 14/03/2025", "Περιγραφή Ποσότητα Τιμή", "1 Καθαρισμός γάστρας 120,00",
          "Υποσύνολο 120,00", "ΦΠΑ 24% 28,80", "Σύνολο πληρωμής 148,80", "Κάρτα 148,80", "Ρέστα 0,00"},
         QStringLiteral("2025-03-14"),
         148.8,
         QStringLiteral("Καθαρισμός γάστρας")},
    };
    return cases;
}

void expectFields(const QVariantMap& result, const ReceiptCase& c)
{
    // The table entries share these assertions, so the case name is what tells them apart in a
    // failure.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(result.value(QStringLiteral("date")).toString(), c.date.value_or(QString()));
    // A missing key also reads as an empty string above; only contains tells it from a key stored
    // with an empty value.
    EXPECT_EQ(result.contains(QStringLiteral("date")), c.date.has_value());
    EXPECT_EQ(result.contains(QStringLiteral("total")), c.total.has_value());
    // A missing total would convert to 0.0, so the number is compared only where one is expected.
    if (c.total) {
        EXPECT_DOUBLE_EQ(result.value(QStringLiteral("total")).toDouble(), *c.total);
    }
    EXPECT_EQ(result.value(QStringLiteral("title")).toString(), c.title.value_or(QString()));
    EXPECT_EQ(result.contains(QStringLiteral("title")), c.title.has_value());
}

TEST(ReceiptOcrServiceTest, ParsesTheTextOfEveryReceipt)
{
    // The separator puts a blank line between the lines. "Total" and "12,40 EUR" still have to
    // give 12.4, so a blank line must not count as the next line after the keyword.
    for (const ReceiptCase& c : receiptCases())
        expectFields(ReceiptOcrService::parseText(c.lines.join(QStringLiteral("\r\n\r\n"))), c);
    // Empty text gives an empty map, whereas a PDF without text throws.
    EXPECT_TRUE(ReceiptOcrService::parseText(QString()).isEmpty());
}

TEST(ReceiptOcrServiceTest, ReadsAmountsInEveryGrouping)
{
    // The last separator marks the decimals when two kinds are mixed, so "1.234,56" and "1,234.56"
    // are the same amount. "1.234.567" repeats one kind and must give no amount at all.
    const struct {
        const char* text;
        std::optional<double> amount;
    } cases[] = {{"1.234,56", 1234.56},       {"1,234.56", 1234.56}, {"1 234,56", 1234.56}, {"12,40", 12.4},
                 {"1.234.567", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReceiptOcrService::parseAmount(QString::fromUtf8(c.text)), c.amount);
    }
}

// Receipts written as real PDFs in the bundled Noto Sans faces.
class ReceiptPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    }
    void TearDown() override { AssetBundle::resetForTesting(); }

    // The first half of the lines on page 1, the rest on page 2.
    static QByteArray pdfOf(const QStringList& lines)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so the positions below are in points.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.setFont(ReportFonts::notoSans().regular(11));
        // Rounds up: nine lines split into five and four, and a single line gets no second page.
        // "Total" and "12,40 EUR" land on different pages, so their amount is found only if the
        // search carries on over the page break.
        const qsizetype firstPage = (lines.size() + 1) / 2;
        for (qsizetype index = 0; index < lines.size(); ++index) {
            if (index == firstPage)
                writer.newPage();
            // Rows restart on page 2: of nine lines, index 4 is drawn at y 60 + 24 * 4 = 156 and
            // index 5 becomes row 0 at y 60.
            const qsizetype row = index < firstPage ? index : index - firstPage;
            painter.drawText(QPointF(40, 60 + 24 * row), lines.at(index));
        }
        // Ending the painter finishes the document; bytes taken earlier would lack the end of the
        // PDF.
        painter.end();
        return buffer.data();
    }
};

TEST_F(ReceiptPdfTest, ReadsTheTextLayerOfTwoPageReceipts)
{
    for (const ReceiptCase& c : receiptCases()) {
        if (c.throughPdf)
            expectFields(ReceiptOcrService::readPdf(pdfOf(c.lines)), c);
    }
}

TEST_F(ReceiptPdfTest, AScanWithoutTextFails)
{
    QImage scan(400, 120, QImage::Format_RGB32);
    scan.fill(Qt::white);
    QPainter scanPainter(&scan);
    scanPainter.setFont(ReportFonts::notoSans().regular(20));
    // The words become pixels here, so the PDF shows them but holds no characters to extract.
    scanPainter.drawText(QPointF(20, 60), QStringLiteral("Total 12,40"));
    scanPainter.end();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawImage(QPointF(0, 0), scan);
    painter.end();
    try {
        ReceiptOcrService::readPdf(buffer.data());
        FAIL() << "a scan was read";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: Scanned PDF: no embedded text found."));
    }
}

TEST_F(ReceiptPdfTest, DamagedBytesFail)
{
    QByteArray damaged = pdfOf({"Total 12,40"});
    // A PDF keeps its cross-reference table and trailer at the end, so the first third has
    // neither.
    damaged.truncate(damaged.size() / 3);
    for (const QByteArray& bytes : {damaged, QByteArray("not a pdf at all"), QByteArray()}) {
        try {
            ReceiptOcrService::readPdf(bytes);
            // Unlike FAIL, this doesn't leave the test, so the remaining inputs are still tried.
            ADD_FAILURE() << "damaged bytes were read";
        } catch (const FormatError& error) {
            EXPECT_FALSE(error.text().isEmpty());
        }
    }
}

TEST(ReceiptOcrServiceTest, PhotosAreNotReadOnTheDesktop)
{
    try {
        // Both calls sit inside the try, so the error is caught whether readImage throws at once
        // or its task fails later.
        test::taskResult(ReceiptOcrService::readImage(QStringLiteral("/tmp/receipt.jpg")));
        FAIL() << "a photo was read";
    } catch (const UnsupportedError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Unsupported operation: Photo OCR is available on Android/iOS only."));
    }
}

} // namespace
