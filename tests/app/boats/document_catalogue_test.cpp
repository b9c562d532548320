/*
 * Checks the fixed list of document kinds and the way an expiry date becomes a status.
 * DocumentCatalogue supplies items with their defaults, merge lays a boat's stored rows over them,
 * and DocumentExpiry turns an item and a given day into a status with its text and colour. Days
 * are counted on the calendar and not in elapsed hours, which is why the fixture pins a time zone
 * with summer time. The rows are built by hand, so no database is involved.
 */
#include "app/boats/document_catalogue.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class DocumentCatalogueTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone(); // Europe/Athens
    }

    // Starts from insurance because that item has no "no expiry" flag by default, so the date
    // alone decides the status.
    static DocumentItem dated(const QDateTime& expiry)
    {
        DocumentItem item = *DocumentCatalogue::item(QStringLiteral("insurance"));
        item.expiryDate = expiry;
        return item;
    }
};

} // namespace

TEST_F(DocumentCatalogueTest, TwentySevenItemsInSevenCategories)
{
    const auto items = DocumentCatalogue::items();
    // Stops the test here on a wrong count, since front() and back() may not be called on an empty
    // list.
    ASSERT_EQ(items.size(), 27u);
    EXPECT_EQ(items.front().key, QStringLiteral("eepsepa"));
    EXPECT_EQ(items.back().key, QStringLiteral("hydrostatic_release"));
    EXPECT_EQ(DocumentCatalogue::categories().size(), 7u);
    EXPECT_EQ(DocumentCatalogue::item("co2_extinguisher")->nameEl, QString::fromUtf8("Πυροσβεστήρας CO\u2082"));
    QStringList permanent;
    for (const DocumentItem& item : items) {
        // An item whose category is unknown would belong to no group. The medical category is one
        // of the seven but has no items in this list.
        EXPECT_TRUE(DocumentCatalogue::category(item.categoryId)) << item.key.toStdString();
        EXPECT_NE(item.categoryId, QStringLiteral("medical"));
        if (item.noExpiry)
            permanent << item.key;
    }
    // The comparison includes the order, which is that of the catalogue.
    EXPECT_EQ(permanent,
              (QStringList{"nationality", "tonnage_certificate", "capacity_confirmation", "e_registry",
                           "owner_company_representation"}));
    // Whether a quantity applies depends on the item as well as its category: two life-saving
    // items give different answers.
    EXPECT_TRUE(DocumentCatalogue::hasQuantity("life_saving", "life_belts"));
    EXPECT_FALSE(DocumentCatalogue::hasQuantity("life_saving", "hydrostatic_release"));
    EXPECT_TRUE(DocumentCatalogue::hasQuantity("fire", "co2_extinguisher"));
    EXPECT_FALSE(DocumentCatalogue::showsQuantityOnCard("life_saving"));
}

TEST_F(DocumentCatalogueTest, StatusByCalendarDaysToExpiry)
{
    const QDate today(2026, 12, 16);
    struct Case {
        int days;
        ExpiryStatus status;
        const char* english;
    };
    // The rows sit on both sides of each limit: below 0 is expired, 0 is today, 1 to 15 soon, 16
    // to 60 approaching, 61 and more valid. The texts of soon and approaching differ in one word,
    // "Expires" against "Expiring".
    const Case cases[] = {
        {-1, ExpiryStatus::Expired, "Expired"},
        {0, ExpiryStatus::Today, "Expires today"},
        {1, ExpiryStatus::Soon, "Expires soon"},
        {15, ExpiryStatus::Soon, "Expires soon"},
        {16, ExpiryStatus::Approaching, "Expiring soon"},
        {60, ExpiryStatus::Approaching, "Expiring soon"},
        {61, ExpiryStatus::Valid, "Valid"},
    };
    for (const Case& c : cases) {
        // Any time of the expiry day counts as that day.
        for (const QTime time : {QTime(0, 0), QTime(23, 59)}) {
            const DocumentItem item = dated(QDateTime(today.addDays(c.days), time, Qt::LocalTime));
            const ExpiryStatus status = DocumentExpiry::status(item, today);
            EXPECT_EQ(status, c.status) << c.days;
            EXPECT_EQ(DocumentExpiry::text(status, QStringLiteral("en")), QString::fromUtf8(c.english)) << c.days;
        }
    }
    // The flag outranks the date: five days past would be expired, but a permanent document has no
    // expiry.
    DocumentItem permanent = dated(QDateTime(today.addDays(-5), QTime(0, 0)));
    permanent.noExpiry = true;
    EXPECT_EQ(DocumentExpiry::status(permanent, today), ExpiryStatus::NoExpiry);
    EXPECT_EQ(DocumentExpiry::colour(ExpiryStatus::NoExpiry), QColor(0xFF0A2540));
    // Neither a date nor the flag is a status of its own, so a missing entry does not pass for a
    // permanent document.
    DocumentItem undated = *DocumentCatalogue::item("tepai");
    EXPECT_EQ(DocumentExpiry::status(undated, today), ExpiryStatus::NoDate);
    EXPECT_EQ(DocumentExpiry::text(ExpiryStatus::NoDate, QStringLiteral("el")),
              QString::fromUtf8("Δεν έχει οριστεί λήξη"));
}

TEST_F(DocumentCatalogueTest, ASummerTimeChangeCostsNoDay)
{
    // Clocks go forward in Athens early on 28 March 2027: the midnights of 20 March and
    // 5 April are 16 days less one hour apart, still 16 calendar days.
    const QDate today(2027, 3, 20);
    // These midnights are 215 hours apart, an hour short of nine days; dividing by 24 and dropping
    // the rest would give 8.
    EXPECT_EQ(DocumentExpiry::daysUntil(today, QDateTime(QDate(2027, 3, 29), QTime(0, 0), Qt::LocalTime)), 9);
    // Here an error of one day would change the status: 16 days are approaching, 15 would be soon.
    EXPECT_EQ(DocumentExpiry::status(dated(QDateTime(QDate(2027, 4, 5), QTime(0, 0), Qt::LocalTime)), today),
              ExpiryStatus::Approaching);
    // 11 days left in March, 30 in April and 19 in May make 60.
    EXPECT_EQ(DocumentExpiry::status(dated(QDateTime(QDate(2027, 5, 19), QTime(0, 0), Qt::LocalTime)), today),
              ExpiryStatus::Approaching); // 60 days: still amber
    // One day more makes 61, the first valid day. Counted by elapsed hours it would come out as 60
    // and stay amber.
    EXPECT_EQ(DocumentExpiry::status(dated(QDateTime(QDate(2027, 5, 20), QTime(0, 0), Qt::LocalTime)), today),
              ExpiryStatus::Valid);
    // The change lies inside this short span of 47 hours, which must still count as two days.
    EXPECT_EQ(DocumentExpiry::daysUntil(QDate(2027, 3, 27), QDateTime(QDate(2027, 3, 29), QTime(0, 0), Qt::LocalTime)),
              2);
    // And back in October (an hour longer) likewise.
    EXPECT_EQ(DocumentExpiry::daysUntil(QDate(2027, 10, 30), QDateTime(QDate(2027, 11, 1), QTime(0, 0), Qt::LocalTime)),
              2);
}

TEST_F(DocumentCatalogueTest, RecordsMergeByBoatAndKey)
{
    std::vector<DocumentItem> items = DocumentCatalogue::items();
    // Boat 2's row comes first, so a merge that ignored the boat would show 1 January. Boat 1 has
    // two insurance rows, which shows which of the duplicates is taken.
    const Rows records{
        Row{{"boat_id", 2},
            {"document_key", "insurance"},
            {"expiry_date", "2027-01-01T00:00:00.000"},
            {"no_expiry", 0},
            {"quantity", nullptr}},
        Row{{"boat_id", 1},
            {"document_key", "insurance"},
            {"expiry_date", "2027-02-01T00:00:00.000"},
            {"no_expiry", 0}},
        Row{{"boat_id", 1},
            {"document_key", "insurance"},
            {"expiry_date", "2027-03-01T00:00:00.000"},
            {"no_expiry", 0}},
        Row{{"boat_id", 1}, {"document_key", "nationality"}, {"expiry_date", "not a date"}, {"no_expiry", 0}},
        Row{{"boat_id", 1}, {"document_key", "tonnage_certificate"}, {"no_expiry", nullptr}},
        Row{{"boat_id", 1}, {"document_key", "hand_flares"}, {"quantity", 12}, {"no_expiry", 1}},
    };
    // Changes the items in place; those without a row for boat 1 keep their catalogue defaults.
    DocumentCatalogue::merge(items, 1, records);
    const auto find = [&](const char* key) {
        // The iterator is dereferenced unchecked, so the key must be one from the catalogue.
        return *std::find_if(items.begin(), items.end(),
                             [&](const DocumentItem& item) { return item.key == QLatin1String(key); });
    };
    EXPECT_EQ(find("insurance").expiryDate->date(), QDate(2027, 2, 1)); // first row of this boat
    EXPECT_FALSE(find("nationality").noExpiry); // a stored 0 turns the default off
    EXPECT_FALSE(find("nationality").expiryDate); // unreadable date: none
    EXPECT_TRUE(find("tonnage_certificate").noExpiry); // null keeps the default
    EXPECT_EQ(find("hand_flares").quantity, 12);
    EXPECT_TRUE(find("hand_flares").noExpiry);
    EXPECT_EQ(documentDateText(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
}
