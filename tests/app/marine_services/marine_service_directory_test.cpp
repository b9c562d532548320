/*
 * Exercises the functions behind the marine services list: filtering rows, listing regions, and
 * turning a row into a summary, a place line or an address to open. Most rows come from
 * directoryRow, which builds them in memory, so these tests need no database. The filter and
 * region tests start from the one set in directoryRows, and its order matters because the expected
 * lists are in load order. The last test alone takes a fixture, since it reads and changes a
 * stored preference.
 */
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/marine_services/marine_service_directory.h"
#include "tests/support/test_environment.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The row is official and verified unless a test changes it with set() afterwards. It has no
// phone, website, latitude or longitude column at all, so the functions under test also meet
// missing columns here, not just empty ones.
Row directoryRow(const char* name, const char* category, const char* region, const char* description = "",
                 const char* notes = "", const char* city = "")
{
    return Row{{"id", 1},
               {"name", name},
               {"category", category},
               {"region", region},
               {"city", city},
               {"address", ""},
               {"description", description},
               {"notes", notes},
               {"source_type", "official"},
               {"is_verified", 1}};
}

// Keeps the order of the rows, so comparing the result with a list checks the order as well as the
// content.
QStringList directoryNames(const Rows& rows)
{
    QStringList names;
    for (const Row& row : rows)
        names << row.value("name").toText();
    return names;
}

// The rows are chosen for the filter cases. "112", "Volunteers" and "Flares Ltd" fall under the
// emergency choice through three different categories, "Nikos" matches "sar" only through SARDINE
// in its notes, and "Lost key" has no region. The set is built once and handed out as const, so a
// test that wants more rows must copy it.
const Rows& directoryRows()
{
    static const Rows rows{
        directoryRow("112", "sar", "Ελλάδα & Κύπρος"),
        directoryRow("Volunteers", "rescue_volunteer", "Ελλάδα", "Εθελοντική ομάδα διάσωσης"),
        directoryRow("Flares Ltd", "emergency", "Αττική"),
        directoryRow("Tugs", "towage", "Ελλάδα", "Ρυμούλκηση / Towage"),
        directoryRow("Nikos", "mechanic", "Αττική", "", "Fixes SARDINE boats", "Πειραιάς"),
        directoryRow("Lost key", "sailmaker", ""),
    };
    return rows;
}

} // namespace

TEST(MarineServiceDirectory, TheFiltersPassTheirRowsInLoadOrder)
{
    struct FilterCase {
        const char* category;
        const char* region;
        const char* search;
        QStringList shown;
    };
    // "emergency" is a group that takes in sar and rescue_volunteer, while "sar" passes only its
    // own rows. A region must match as a whole: "Ελλάδα" with "emergency" gives "Volunteers" but
    // not "112", whose region is "Ελλάδα & Κύπρος". The blanks around " SAR " are ignored.
    const FilterCase cases[] = {
        {"all", "all", "", {"112", "Volunteers", "Flares Ltd", "Tugs", "Nikos", "Lost key"}},
        {"emergency", "all", "", {"112", "Volunteers", "Flares Ltd"}},
        {"sar", "all", "", {"112"}},
        {"all", "Αττική", "", {"Flares Ltd", "Nikos"}},
        // The category key is searched, and notes in any letter case.
        {"all", "all", " SAR ", {"112", "Nikos"}},
        {"all", "all", "πειραιάς", {"Nikos"}},
        // Only letter case folds: a Greek word without its accent finds nothing.
        {"all", "all", "ΕΘΕΛΟΝΤΙΚΉ", {"Volunteers"}},
        {"all", "all", "εθελοντικη", {}},
        {"all", "all", "towage", {"Tugs"}},
        {"emergency", "Ελλάδα", "", {"Volunteers"}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " / " + c.region + " / " + c.search);
        EXPECT_EQ(
            directoryNames(visibleMarineServices(directoryRows(), {c.category, c.region, QString::fromUtf8(c.search)})),
            c.shown);
    }
}

TEST(MarineServiceDirectory, RegionChoicesAreSortedOnceEachAndAVanishedRegionFallsBackToAll)
{
    // A copy, because the shared set must stay as it is for the other tests.
    Rows rows = directoryRows();
    // The padded region trims to "Αττική", which two rows already have, so the expected list still
    // shows it once.
    rows.push_back(directoryRow("Again", "other", "  Αττική "));
    rows.push_back(directoryRow("Null region", "other", ""));
    // directoryRow can only give text, so the null is set afterwards. Neither an empty nor a null
    // region may become a choice.
    rows.back().set("region", SqlValue());
    const QStringList regions = marineServiceRegions(rows);
    EXPECT_EQ(regions, (QStringList{"Αττική", "Ελλάδα", "Ελλάδα & Κύπρος"}));
    EXPECT_EQ(marineServiceRegionChoice("Αττική", regions), "Αττική");
    EXPECT_EQ(marineServiceRegionChoice("Κρήτη", regions), "all");
    // "all" is not in the regions list, yet it has to come back unchanged.
    EXPECT_EQ(marineServiceRegionChoice("all", regions), "all");
}

TEST(MarineServiceDirectory, TheSummaryDropsLinksAndFallsBackByCategory)
{
    struct SummaryCase {
        const char* category;
        const char* description;
        const char* english;
        const char* greek;
    };
    const SummaryCase cases[] = {
        {"towage", "Open 24/7. See https://a.gr/x?y=1 and WWW.B.GR or HTTP://c.gr,\n\n  then   call.",
         "Open 24/7. See and or then call.", "Open 24/7. See and or then call."},
        {"sar", " https://only.link ", "Maritime search and rescue service.",
         "Υπηρεσία έρευνας και διάσωσης στη θάλασσα."},
        {"port_authority", "", "Port authority for vessel assistance.", "Λιμενική αρχή για εξυπηρέτηση σκαφών."},
        {"rescue_volunteer", "www.x.org", "Service information and contact details.",
         "Πληροφορίες και στοιχεία επικοινωνίας υπηρεσίας."},
        {"unknown", "", "Service information and contact details.", "Πληροφορίες και στοιχεία επικοινωνίας υπηρεσίας."},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.description);
        const Row row = directoryRow("x", c.category, "", c.description);
        EXPECT_EQ(marineServiceSummary(row, "en"), QString::fromUtf8(c.english));
        EXPECT_EQ(marineServiceSummary(row, "el"), QString::fromUtf8(c.greek));
    }
}

TEST(MarineServiceDirectory, TheCardLinesAndAddressesAreBuiltFromTheRow)
{
    EXPECT_EQ(marineServiceCategoryName("marina", "el"), "Μαρίνες & Λιμάνια");
    // A key without a translation is shown as it is.
    EXPECT_EQ(marineServiceCategoryName("kayaks", "en"), "kayaks");
    EXPECT_EQ(marineServicePlaceLine(directoryRow("x", "mechanic", "Αττική", "", "", "Πειραιάς"), "en"),
              "Mechanics · Πειραιάς, Αττική");
    // Empty parts leave no separator behind: with nothing to show the line is empty, and a
    // category alone has no trailing dot.
    EXPECT_EQ(marineServicePlaceLine(directoryRow("x", "", "", "", "", ""), "en"), "");
    EXPECT_EQ(marineServicePlaceLine(directoryRow("x", "sar", "", "", "", ""), "en"), "Public Rescue / SAR");

    struct PhoneCase {
        const char* stored;
        const char* dialled;
    };
    // Digits and plus signs are kept and the rest is dropped, wherever they stand: "ext. 12 / +357
    // 24" becomes 12+35724. An empty number leaves the bare scheme.
    for (const PhoneCase c : {PhoneCase{"+30 (210) 411-2500", "tel:+302104112500"}, PhoneCase{"108", "tel:108"},
                              PhoneCase{"ext. 12 / +357 24", "tel:12+35724"}, PhoneCase{"", "tel:"}})
        EXPECT_EQ(marineServiceTelUrl(QString::fromUtf8(c.stored)), c.dialled) << c.stored;

    struct WebsiteCase {
        const char* stored;
        const char* opened;
    };
    for (const WebsiteCase c :
         {WebsiteCase{"www.hcg.gr", "https://www.hcg.gr"}, WebsiteCase{"http://old.gr", "http://old.gr"},
          WebsiteCase{"https://a.gr/b", "https://a.gr/b"}})
        EXPECT_EQ(marineServiceWebsiteUrl(c.stored), c.opened) << c.stored;
    EXPECT_EQ(marineServiceMailUrl("info@hrt.org.gr"), "mailto:info@hrt.org.gr");

    // Without coordinates the search text is address, city and region joined by commas, then
    // percent-encoded.
    Row placed = directoryRow("x", "marina", "Κυκλάδες", "", "", "Πάρος / Paros");
    placed.set("address", "Λιμάνι, Πάρος 84400");
    EXPECT_TRUE(marineServiceHasPlace(placed));
    EXPECT_EQ(marineServiceMapUrl(placed, "https://map.test/?q="),
              "https://map.test/?q="
                  + QString::fromLatin1(
                      QUrl::toPercentEncoding(QStringLiteral("Λιμάνι, Πάρος 84400, Πάρος / Paros, Κυκλάδες"))));
    // With both coordinates set, they replace the address. The pair is "37.085,25" with its comma
    // encoded as %2C, and the whole number 25 gets no decimals.
    placed.set("latitude", 37.085);
    placed.set("longitude", 25);
    EXPECT_EQ(marineServiceMapUrl(placed, "https://map.test/?q="), "https://map.test/?q=37.085%2C25");
    placed.set("longitude", SqlValue());
    // %CE%9B is the letter Λ in UTF-8, the first letter of the stored address.
    EXPECT_TRUE(marineServiceMapUrl(placed, "").startsWith("%CE%9B")) << "one coordinate alone searches the address";
    EXPECT_FALSE(marineServiceHasPlace(directoryRow("x", "other", " ")));
}

TEST(MarineServiceDirectory, ValuesAreTrimmedTextAndOnlyAnOfficialIntegerOneIsVerified)
{
    const Row row{{"a", SqlValue()}, {"b", "  x \n"}, {"c", 4.5}, {"d", 7}};
    EXPECT_EQ(marineServiceValue(row, "a"), "");
    EXPECT_EQ(marineServiceValue(row, "missing"), "");
    EXPECT_EQ(marineServiceValue(row, "b"), "x");
    EXPECT_EQ(marineServiceValue(row, "c"), "4.5");
    EXPECT_EQ(marineServiceValue(row, "d"), "7");

    struct VerifiedCase {
        const char* source;
        SqlValue verified;
        bool shown;
    };
    // Both conditions must hold, and the type counts too: the text "1" and the real number 1.0 are
    // refused although they look like one.
    for (const VerifiedCase& c :
         {VerifiedCase{"official", 1, true}, VerifiedCase{"personal", 1, false}, VerifiedCase{"official", 0, false},
          VerifiedCase{"official", "1", false}, VerifiedCase{"official", 1.0, false}}) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(isVerifiedMarineService(Row{{"source_type", c.source}, {"is_verified", c.verified}}), c.shown);
    }
}

class MarineServiceMapSettingTest : public test::TestEnvironment { };

TEST_F(MarineServiceMapSettingTest, TheMapSearchAddressIsASetting)
{
    // Has to be read before the preference is set, since this is the default that applies while
    // none is stored.
    EXPECT_EQ(marineServiceMapSearchAddress(), "https://www.openstreetmap.org/search?query=");
    Preferences::instance().setString(PreferenceKeys::mapSearchAddress.name, "https://maps.example/?q=");
    EXPECT_EQ(marineServiceMapSearchAddress(), "https://maps.example/?q=");
}
