/*
 * Pins down the rules that turn stored rows into the expiry report: row to item, item to status,
 * filter and chip count, items to groups, and service and task rows to the PDF data. Every day
 * count is taken from a pinned clock, which the fixture sets to 5 March 2026, so the expected
 * texts and dates are fixed. The helpers build items relative to that day and reduce a filtered
 * list to its English names, so one comparison checks both which items stay and their order.
 */
#include "app/boats/document_store.h"
#include "app/core/clock.h"
#include "app/reports/expiry_report_pdf_data.h"
#include "app/reports/expiry_report_rules.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Statuses, filters and chips of the expiry report, days counted in Athens with the day begun.
class ExpiryReportRulesTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        // The base set-up runs first because this override replaces it. The zone is pinned before
        // the clock is set, since a QDateTime made without a zone is read as local time.
        TestEnvironment::SetUp();
        pinTimeZone();
        time().setNow(QDateTime(QDate(2026, 3, 5), QTime(10, 30)));
    }
    // Read from the clock at each call, so a test that moves the time also moves the items it
    // dates afterwards.
    QDate today() const { return Clock::instance().now().date(); }

    // The name carries the day count, as in "in -2" for an item that expired two days ago, so that
    // lists of names can be read without the dates.
    ExpiryReportItem dated(int days) const
    {
        ExpiryReportItem item;
        item.kind = QStringLiteral("document");
        item.nameEn = QStringLiteral("in %1").arg(days);
        item.expiryDate = today().addDays(days);
        return item;
    }
    // A required medicine with no record: it has no expiry date, so its place in filters and its
    // status come from isMissing and the required quantity.
    static ExpiryReportItem absentMedicine()
    {
        ExpiryReportItem item;
        item.kind = QStringLiteral("medical");
        item.category = QStringLiteral("medicines");
        item.nameEn = QStringLiteral("Aspirin");
        item.requiredQuantity = 2;
        item.isMissing = true;
        return item;
    }
    QStringList keptBy(const QString& filter, const std::vector<ExpiryReportItem>& items) const
    {
        QStringList names;
        for (const ExpiryReportItem& item : expiryFiltered(items, filter, today()))
            names << item.nameEn;
        return names;
    }
};

TEST_F(ExpiryReportRulesTest, EachDayCountHasItsStatusFiltersAndChips)
{
    const QColor orange(0xFF, 0x98, 0x00), amber(0xFF, 0xA0, 0x00), red(0xF4, 0x43, 0x36), green(0x4C, 0xAF, 0x50);
    const struct {
        int days;
        const char* text;
        QColor colour;
        // The limits are inclusive: day 15 is still in soon15 and day 16 is not; day 60 is in
        // soon60 and day 61 is not. An expired item is in neither of them. The "all" filter is not
        // every item: one in full supply that expires in 61 days is left out.
        bool soon15, soon60, expired, all;
    } cases[] = {
        {0, "Expires today", orange, true, true, false, true},
        {1, "Expires tomorrow", orange, true, true, false, true},
        {15, "Expires in 15 days", orange, true, true, false, true},
        {16, "Expires in 16 days", amber, false, true, false, true},
        {60, "Expires in 60 days", amber, false, true, false, true},
        {61, "Expires in 61 days", green, false, false, false, false},
        {90, "Expires in 90 days", green, false, false, false, false},
        {-1, "Expired 1 days ago", red, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        const ExpiryReportItem item = dated(c.days);
        const ExpiryReportStatus status = expiryStatus(item, today(), QStringLiteral("en"));
        EXPECT_EQ(status.text, QString::fromLatin1(c.text));
        EXPECT_EQ(status.colour, c.colour);
        EXPECT_EQ(expiryFilterKeeps(QStringLiteral("soon15"), item, today()), c.soon15);
        EXPECT_EQ(expiryFilterKeeps(QStringLiteral("soon60"), item, today()), c.soon60);
        EXPECT_EQ(expiryFilterKeeps(QStringLiteral("expired"), item, today()), c.expired);
        EXPECT_EQ(expiryFilterKeeps(QStringLiteral("all"), item, today()), c.all);
        // A chip counts exactly what its filter keeps.
        const ExpiryCounts counts = expiryCounts({item}, today());
        EXPECT_EQ(counts.soon15, c.soon15 ? 1 : 0);
        EXPECT_EQ(counts.soon60, c.soon60 ? 1 : 0);
        EXPECT_EQ(counts.expired, c.expired ? 1 : 0);
    }
    // The count is shown without its sign: -3 becomes "3" in the text for expired items.
    EXPECT_EQ(expiryStatus(dated(-3), today(), QStringLiteral("el")).text, QStringLiteral("Ληγμένο εδώ και 3 μέρες"));
    EXPECT_EQ(expiryStatus(dated(0), today(), QStringLiteral("el")).text, QStringLiteral("Λήγει σήμερα"));
}

TEST_F(ExpiryReportRulesTest, DaysAreCalendarDaysAcrossTheSpringChange)
{
    // Summer time starts in Athens on 29 March 2026: that night has 23 hours.
    time().setNow(QDateTime(QDate(2026, 3, 25), QTime(23, 50)));
    // From the start of 25 March to the start of 4 April there are 239 hours, not 240. Whole days
    // worked out from hours would give 9, so the count has to come from the dates.
    const ExpiryReportItem item = dated(10);
    EXPECT_EQ(item.expiryDate, QDate(2026, 4, 4));
    EXPECT_EQ(item.daysFrom(today()), 10);
    EXPECT_EQ(expiryStatus(item, today(), QStringLiteral("en")).text, QStringLiteral("Expires in 10 days"));
}

TEST_F(ExpiryReportRulesTest, ShortAndAbsentItemsShowWhereTheirFiltersSayAndSortLast)
{
    // Ninety days away is too far for "all" by date alone, but 2 in stock of 4 required makes the
    // item short, and that keeps it in.
    ExpiryReportItem shortFar = dated(90);
    shortFar.nameEn = QStringLiteral("short far");
    shortFar.requiredQuantity = 4;
    shortFar.quantity = 2;
    // The counter-example: no date, and 1 in stock of 1 required, so none of the filters below may
    // keep it.
    ExpiryReportItem inFull;
    inFull.nameEn = QStringLiteral("in full, no date");
    inFull.kind = QStringLiteral("medical");
    inFull.requiredQuantity = 1;
    inFull.quantity = 1;
    // Deliberately out of order, with the undated medicine first, so that the expected lists prove
    // the sorting: earliest date first, undated last.
    const std::vector<ExpiryReportItem> items{absentMedicine(), dated(20), shortFar, dated(-2), inFull};

    EXPECT_EQ(keptBy(QStringLiteral("all"), items),
              (QStringList{QStringLiteral("in -2"), QStringLiteral("in 20"), QStringLiteral("short far"),
                           QStringLiteral("Aspirin")}));
    // "missing" takes in short and absent items alike, while "missing_all" keeps only those not
    // recorded at all.
    EXPECT_EQ(keptBy(QStringLiteral("missing"), items),
              (QStringList{QStringLiteral("short far"), QStringLiteral("Aspirin")}));
    EXPECT_EQ(keptBy(QStringLiteral("missing_all"), items), QStringList{QStringLiteral("Aspirin")});
    EXPECT_EQ(keptBy(QStringLiteral("soon30"), items), QStringList{QStringLiteral("in 20")});

    const ExpiryReportStatus absent = expiryStatus(absentMedicine(), today(), QStringLiteral("en"));
    EXPECT_EQ(absent.text, QStringLiteral("Not recorded (required: 2)"));
    EXPECT_EQ(absent.sign, ExpirySign::NotRecorded);
    const ExpiryCounts counts = expiryCounts(items, today());
    // The two counts overlap: the medicine is in both, and the short item only in missing, which
    // gives 2 and 1.
    EXPECT_EQ(counts.missing, 2);
    EXPECT_EQ(counts.missingAll, 1);
    EXPECT_EQ(counts.expired, 1);
}

TEST_F(ExpiryReportRulesTest, RowsBecomeItemsAsTheReaderMaySeeThem)
{
    ExpiryReport report;
    // The three rows cover a full record, one marked as never expiring, and one whose date cannot
    // be parsed.
    report.documents = {
        Row{{"code", "insurance"},
            {"category", "documents"},
            {"expiry_date", "2026-03-20"},
            {"no_expiry", 0},
            {"cost", 12.5}},
        Row{{"code", "nationality"}, {"category", "documents"}, {"expiry_date", "2026-03-20"}, {"no_expiry", 1}},
        Row{{"code", "life_jackets"}, {"category", "life_saving"}, {"expiry_date", "not a date"}, {"quantity", 6}},
    };
    report.medical = {Row{{"code", "m1"},
                          {"category", "antidotes"},
                          {"name_el", "Αντίδοτο"},
                          {"name_en", "Antidote"},
                          {"expiry_date", SqlValue()},
                          {"quantity", 0},
                          {"required_quantity", 2},
                          {"is_missing", 1}}};

    const std::vector<ExpiryReportItem> items = expiryReportItems(report, true, true);
    // Four rows give three items: the nationality row is dropped for its no_expiry flag although
    // it has a date. The check is an ASSERT because the lines below index into the list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].nameEn, QStringLiteral("Insurance Policy"));
    EXPECT_EQ(items[0].nameEl, QStringLiteral("Ασφαλιστήριο Συμβόλαιο"));
    EXPECT_EQ(items[0].expiryDate, QDate(2026, 3, 20));
    EXPECT_EQ(items[0].cost, 12.5);
    EXPECT_EQ(items[1].nameEn, QStringLiteral("life_jackets")); // not in the name table
    EXPECT_EQ(items[1].nameEl, QStringLiteral("life_jackets"));
    // An unreadable date leaves the item without one; the row itself is kept.
    EXPECT_FALSE(items[1].expiryDate);
    EXPECT_EQ(items[1].quantity, 6);
    EXPECT_TRUE(items[2].isMissing);
    EXPECT_EQ(items[2].requiredQuantity, 2);

    // The first flag admits the documents and the second the medical items: without documents one
    // item is left, without medical two.
    EXPECT_EQ(expiryReportItems(report, false, true).size(), 1u);
    EXPECT_EQ(expiryReportItems(report, true, false).size(), 2u);

    // Groups stand in the order of their first item; every document shares one group.
    const std::vector<ExpiryGroup> groups = expiryGroups({items[2], items[0], items[1]}, QStringLiteral("el"));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].label, QStringLiteral("Αντίδοτα"));
    EXPECT_EQ(groups[1].label, QStringLiteral("Έγγραφα Σκάφους"));
    EXPECT_EQ(groups[1].items.size(), 2u);
    EXPECT_EQ(expiryCategoryLabel(QStringLiteral("documents"), QStringLiteral("document"), QStringLiteral("en")),
              QStringLiteral("Pelorin"));
    // A category without a label of its own is shown as its key.
    EXPECT_EQ(expiryCategoryLabel(QStringLiteral("eye_care"), QStringLiteral("medical"), QStringLiteral("en")),
              QStringLiteral("eye_care"));
}

TEST_F(ExpiryReportRulesTest, ServiceLinesCarryTheirNextDateAndEngineLabel)
{
    // A day that the target month lacks runs over into the next one instead of stopping at the
    // month's end. One month after 31 January is "31 February": three days past the 28th in 2026
    // gives 3 March, two past the 29th in leap year 2028 gives 2 March. QDate::addMonths would
    // stop at the last day of February, so it cannot stand in here.
    EXPECT_EQ(expiryNextServiceDate(QDate(2026, 1, 31), 1), QDate(2026, 3, 3));
    EXPECT_EQ(expiryNextServiceDate(QDate(2028, 1, 31), 1), QDate(2028, 3, 2));
    // Fourteen months from November cross two year ends: November 2025 plus 14 is January 2027.
    EXPECT_EQ(expiryNextServiceDate(QDate(2025, 11, 15), 14), QDate(2027, 1, 15));

    const struct {
        std::optional<QString> key;
        const char* english;
        const char* greek;
    } labels[] = {
        {std::nullopt, "General", "Γενικά"},
        {QStringLiteral("port"), "Port Engine", "Αριστερή Μηχανή"},
        {QStringLiteral("starboard"), "Starboard Engine", "Δεξιά Μηχανή"},
        {QStringLiteral("gen2"), "Generator 2", "Γεννήτρια 2"},
        {QStringLiteral("center"), "CENTER", "CENTER"},
    };
    for (const auto& l : labels) {
        // The Greek labels are plain char literals, so they must be read as UTF-8.
        EXPECT_EQ(expiryEngineLabel(l.key, QStringLiteral("en")), QString::fromUtf8(l.english));
        EXPECT_EQ(expiryEngineLabel(l.key, QStringLiteral("el")), QString::fromUtf8(l.greek));
    }

    // The first row has both names and an interval; the second lacks the Greek name, the engine,
    // the cost and a usable interval, to reach the fallbacks.
    const Rows services{
        Row{{"name_el", "Λάδια"},
            {"name_en", "Oil"},
            {"engine_key", "port"},
            {"last_service_date", "2026-01-05"},
            {"interval_months", 2},
            {"cost", 120},
            {"company_name", SqlValue()}},
        Row{{"name_el", SqlValue()},
            {"name_en", "Impeller"},
            {"engine_key", SqlValue()},
            {"last_service_date", "2026-01-05"},
            {"interval_months", 0},
            {"cost", SqlValue()},
            {"company_name", "Marina Works"}},
    };
    const Rows tasks{Row{{"name_el", SqlValue()},
                         {"name_en", "Bilge"},
                         {"role_el", SqlValue()},
                         {"role_en", "Deckhand"},
                         {"status", SqlValue()}}};
    const PdfReportData data = expiryPdfData(QStringLiteral("Aura"), {}, QStringLiteral("all"), QStringLiteral("en"),
                                             Clock::instance().now(), services, tasks);
    ASSERT_EQ(data.services.size(), 2u);
    // Names in the report's language; the other language only where that one is missing.
    EXPECT_EQ(data.services[0].name, QStringLiteral("Oil"));
    EXPECT_EQ(data.services[0].engineLabel, QStringLiteral("Port Engine"));
    // 5 January plus two months is 5 March, the pinned day itself, so zero days are left.
    EXPECT_EQ(data.services[0].nextServiceDate, QDate(2026, 3, 5));
    EXPECT_EQ(data.services[0].daysLeft, 0);
    // A whole-number cost is still written with one decimal.
    EXPECT_EQ(data.services[0].cost, QStringLiteral("120.0"));
    EXPECT_EQ(data.services[1].name, QStringLiteral("Impeller"));
    // An interval of 0 means no next service, even though a last service date is there. Both the
    // date and the days left stay empty, which keeps this apart from the 0 days of a service due
    // today.
    EXPECT_FALSE(data.services[1].nextServiceDate);
    EXPECT_FALSE(data.services[1].daysLeft);
    EXPECT_EQ(data.services[1].companyName, QStringLiteral("Marina Works"));
    ASSERT_EQ(data.tasks.size(), 1u);
    EXPECT_EQ(data.tasks[0].role, QStringLiteral("Deckhand"));
    // A task with a null status is reported as "never".
    EXPECT_EQ(data.tasks[0].status, QStringLiteral("never"));
    EXPECT_EQ(data.dateText, QStringLiteral("05/03/2026"));

    // The same rows in Greek: the oil service switches to its Greek name, while the impeller and
    // the task, which have none, keep the English one.
    const PdfReportData greek = expiryPdfData(QStringLiteral("Aura"), {}, QStringLiteral("all"), QStringLiteral("el"),
                                              Clock::instance().now(), services, tasks);
    ASSERT_EQ(greek.services.size(), 2u);
    EXPECT_EQ(greek.services[0].name, QStringLiteral("Λάδια"));
    EXPECT_EQ(greek.services[1].name, QStringLiteral("Impeller"));
    ASSERT_EQ(greek.tasks.size(), 1u);
    EXPECT_EQ(greek.tasks[0].name, QStringLiteral("Bilge"));
    EXPECT_EQ(greek.tasks[0].role, QStringLiteral("Deckhand"));
}

} // namespace
