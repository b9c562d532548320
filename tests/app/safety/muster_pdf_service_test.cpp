/*
 * Prints muster plans to PDF in memory and reads the result back with Qt's PDF module, so the
 * checks concern what a reader of the paper would see. A plan first goes through planFor with the
 * boat's name and a language, and the result through document, which returns the bytes. The tests
 * follow page order, headers and footers, missing values, Greek wording and text that overflows a
 * page. The helpers that derive colours, badges and file names are also checked directly.
 */
#include "app/core/asset_bundle.h"
#include "app/safety/muster_pdf_service.h"
#include "app/safety/muster_plan.h"
#include "tests/support/test_environment.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The printed muster list, read back page by page.
class MusterPdfServiceTest : public test::TestEnvironment {
protected:
    // The asset root is set before a document is made and reset in TearDown, because AssetBundle
    // is one shared instance that would carry it into later tests.
    void SetUp() override
    {
        TestEnvironment::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    }
    void TearDown() override
    {
        AssetBundle::resetForTesting();
        TestEnvironment::TearDown();
    }

    // The text of every page.
    static QStringList pages(const QByteArray& pdf)
    {
        // The document reads from this buffer while its text is taken, so the buffer is declared
        // first and thereby destroyed last.
        QBuffer buffer;
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        // The result of loading is not checked here. A document that cannot be read has no pages,
        // so the list comes back empty and the callers' size assertions stop the test before they
        // index it.
        document.load(&buffer);
        QStringList texts;
        for (int page = 0; page < document.pageCount(); ++page)
            texts << document.getAllText(page).text();
        return texts;
    }

    // A plan with a case for each printing rule: assignees saved in another order than the roster,
    // one id the roster lacks, a member known by email alone, a duty of blanks only, and kinds
    // with no entry at all.
    static MusterPlan planWithCrew()
    {
        MusterPlan plan;
        plan.crew = {JsonValue::parse(R"({"id":"a","firstName":"Anna","lastName":"Pappa"})"),
                     JsonValue::parse(R"({"id":"b","email":"nikos@example.com"})")};
        plan.assignees.insert(QStringLiteral("fire"),
                              {QStringLiteral("b"), QStringLiteral("gone"), QStringLiteral("a")});
        plan.duties.insert(QStringLiteral("fire"), QStringLiteral("Person in charge: Anna"));
        plan.duties.insert(QStringLiteral("mob"), QStringLiteral("   \n "));
        plan.crewUpdated = QStringLiteral("2026-12-16T11:00:00.000");
        plan.vesselType = QStringLiteral("Catamaran");
        return plan;
    }
};

} // namespace

TEST_F(MusterPdfServiceTest, EachKindHasItsOwnPageAndEveryFooterCountsAllPages)
{
    const QStringList texts = pages(MusterPdfService::document(
        MusterPdfService::planFor(QStringLiteral("Thalassa"), planWithCrew(), QStringLiteral("en"))));
    // At least four and not exactly four, since the guidance after the kinds may need more room.
    // The closing texts are looked up on the last page, whichever number it has.
    ASSERT_GE(texts.size(), 4);
    const char* titles[] = {"Fire", "Abandon Ship", "Man Overboard / MOB", "Medical Emergency"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_TRUE(texts[i].contains(QString::fromUtf8(titles[i])));
        // Starts at 1, so "Fire" is required on its own page but not ruled out on the others,
        // while the three longer titles must stay off every page but their own.
        for (int other = 1; other < 4; ++other) {
            if (other != i) {
                EXPECT_FALSE(texts[i].contains(QString::fromUtf8(titles[other])));
            }
        }
    }
    for (int page = 0; page < texts.size(); ++page) {
        // Page numbers count from 1 and the total is the number of pages read back: in a document
        // of five, the second page must say 2/5.
        EXPECT_TRUE(texts[page].contains(QStringLiteral("Pelorin • %1/%2").arg(page + 1).arg(texts.size()))) << page;
        EXPECT_TRUE(texts[page].contains(QStringLiteral("MUSTER LIST")));
        EXPECT_TRUE(texts[page].contains(QStringLiteral("THALASSA")));
        EXPECT_TRUE(texts[page].contains(QStringLiteral("Type: Catamaran")));
        EXPECT_TRUE(texts[page].contains(QStringLiteral("Roster: 2026-12-16T11:00:00.000")));
    }
    // Assignees in roster order, one a line; one no longer in the roster is left out.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Anna Pappa")));
    // The plan stores b, gone, a, while the roster has Anna (a) before b, so the roster's order
    // must win. The check before this one is needed as well: indexOf gives -1 for a missing name,
    // which would also count as smaller.
    EXPECT_LT(texts[0].indexOf(QStringLiteral("Anna Pappa")), texts[0].indexOf(QStringLiteral("nikos@example.com")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("SPECIAL DUTIES / NOTES")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Person in charge: Anna")));
    // A blank duty text leaves the block out; a kind without assignees says so in both languages.
    EXPECT_FALSE(texts[2].contains(QStringLiteral("SPECIAL DUTIES")));
    // Page 1 is Abandon Ship, which has no entry among the assignees. Its text is in both
    // languages although the plan was made for "en".
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Δεν έχει οριστεί / Unassigned")));
    EXPECT_TRUE(texts.last().contains(QStringLiteral("EMERGENCY: VHF CHANNEL 16")));
    EXPECT_TRUE(texts.last().contains(QStringLiteral("GENERAL GUIDANCE")));
}

TEST_F(MusterPdfServiceTest, NothingDownloadedPrintsDashesAndTheGreekScreenPrintsGreek)
{
    // A default plan has no vessel type and no roster time, which print as a dash, while the crew
    // count prints as 0.
    const QStringList texts = pages(MusterPdfService::document(
        MusterPdfService::planFor(QStringLiteral("Αύρα"), MusterPlan(), QStringLiteral("el"))));
    ASSERT_GE(texts.size(), 4);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Τύπος: —")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Πλήρωμα: 0")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Μητρώο: —")));
    // Capitals in Greek are written without the accent: Αύρα must become ΑΥΡΑ, where a plain
    // conversion to upper case would give ΑΎΡΑ.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("ΑΥΡΑ")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Πυρκαγιά / Fire")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("ΣΗΜΑ ΣΥΝΑΓΕΡΜΟΥ")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("ΑΝΑΤΕΘΕΙΜΕΝΟ ΠΛΗΡΩΜΑ")));
    // The Greek titles themselves contain English words, such as "Fire", so the absence of English
    // is tested on a heading.
    EXPECT_FALSE(texts[0].contains(QStringLiteral("ALARM SIGNAL")));
    EXPECT_TRUE(texts[3].contains(QStringLiteral("Ιατρικό περιστατικό / Medical")));
    EXPECT_TRUE(texts.last().contains(QStringLiteral("ΓΕΝΙΚΕΣ ΟΔΗΓΙΕΣ")));
}

// Colours and badge are found from words in the title, in either language's form of it, so a
// change to a title's wording can change how its section looks.
TEST_F(MusterPdfServiceTest, SectionsAreColouredAndBadgedFromTheirTitlesAndTheFileNameIsSafe)
{
    const struct {
        const char* title;
        QRgb accent;
        QRgb tint;
        const char* badge;
    } cases[] = {
        {"Fire", 0xC62828, 0xFFEBEE, "F"},
        {"Εγκατάλειψη / Abandon ship", 0x1764A0, 0xE8F1FC, "A"},
        {"Άνθρωπος στη θάλασσα / MOB", 0x087E89, 0xE1F4F2, "M"},
        {"Ιατρικό περιστατικό / Medical", 0x008FB6, 0xE3F5FB, "+"},
        // The badge tests "mob" before "abandon", the colours the other way round.
        {"Abandon the MOB drill", 0x1764A0, 0xE8F1FC, "M"},
    };
    for (const auto& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        // rgb() returns the colour with an alpha byte on top, 0xFFC62828 for the first row. The
        // mask removes that byte, leaving 0xC62828 to compare with the table.
        EXPECT_EQ(MusterPdfService::accentFor(title).rgb() & 0xFFFFFF, c.accent) << c.title;
        EXPECT_EQ(MusterPdfService::tintFor(title).rgb() & 0xFFFFFF, c.tint) << c.title;
        EXPECT_EQ(MusterPdfService::badgeFor(title), QString::fromUtf8(c.badge)) << c.title;
    }
    // Latin letters, digits, hyphens and underscores stay, and each other character here becomes
    // one underscore. Four Greek letters give four, after the one that ends the prefix; in the
    // next name the space, two dots and slash give four as well.
    EXPECT_EQ(MusterPdfService::fileName(QStringLiteral("ΑΒΓΔ")), QStringLiteral("Muster_List_____.pdf"));
    EXPECT_EQ(MusterPdfService::fileName(QStringLiteral("Sea-Star_2 ../x")),
              QStringLiteral("Muster_List_Sea-Star_2____x.pdf"));
}

TEST_F(MusterPdfServiceTest, LongDutiesFlowOntoAFurtherPageThatIsDrawn)
{
    MusterPlan plan = planWithCrew();
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("Duty line %1").arg(i);
    // Inserting under an existing key replaces its value, so the forty lines take the place of the
    // duty that planWithCrew() set.
    plan.duties.insert(QStringLiteral("fire"), lines.join(QLatin1Char('\n')));
    const QByteArray pdf = MusterPdfService::document(
        MusterPdfService::planFor(QStringLiteral("Thalassa"), plan, QStringLiteral("en")));
    const QStringList texts = pages(pdf);
    ASSERT_GE(texts.size(), 5);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Duty line 2")));
    // The text must break across pages: the last line is missing from the first page and stands on
    // the second. That moves Abandon Ship from index 1 to index 2 and makes five pages the
    // minimum.
    EXPECT_FALSE(texts[0].contains(QStringLiteral("Duty line 40")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Duty line 40")));
    EXPECT_TRUE(texts[2].contains(QStringLiteral("Abandon Ship")));
    // The footers are checked again because the overflow adds a page to the total, which must also
    // appear on the page printed before it.
    for (int page = 0; page < texts.size(); ++page)
        EXPECT_TRUE(texts[page].contains(QStringLiteral("Pelorin • %1/%2").arg(page + 1).arg(texts.size()))) << page;

    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Text extraction would not notice a page whose graphics are missing, so the first page is
    // also drawn as an image.
    const QImage first = document.render(0, QSize(893, 1263));
    ASSERT_FALSE(first.isNull());
    // The title band is navy across the top of the page.
    EXPECT_EQ(first.pixelColor(50, 50).name(), QStringLiteral("#102f46"));
    // Pictures are written only when the variable names a folder. The second one shows the page
    // that the duties continue on.
    const QString shots = qEnvironmentVariable("PELORIN_MUSTER_SHOTS");
    if (!shots.isEmpty()) {
        first.save(shots + QStringLiteral("/muster_pdf_page1.png"));
        document.render(1, QSize(893, 1263)).save(shots + QStringLiteral("/muster_pdf_page2.png"));
    }
}
