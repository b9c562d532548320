/*
 * Checks the search rules without any page: how text is folded, how catalogue rows are matched and
 * ranked, and what the emergency guides hold. The catalogue tests work on rows written out in
 * place, while the guide tests read the list from the asset bundle through medicalIncidents().
 * That list and the asset root outlive a single test, so the guide fixture resets both around each
 * one.
 */
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/medical_kit/medical_incidents.h"
#include "app/medical_kit/medical_search.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The search gives indexes into the rows it was built from, not rows. The same rows must therefore
// be passed here, unchanged, or the codes would belong to other entries.
QStringList medicalSearchCodes(const Rows& rows, const MedicalCatalogSearch& search, const QString& query)
{
    QStringList codes;
    for (const qsizetype index : search.results(query))
        codes << rows[size_t(index)].value("code").toText();
    return codes;
}

// The guides found, numbered from 1 as the guide list counts them.
std::vector<int> guidesFound(const QString& query)
{
    // The position in the list is the guide's number less one, the same numbering as in the
    // incidentResult_ names of the page.
    std::vector<int> found;
    const std::vector<MedicalIncident>& incidents = medicalIncidents();
    for (size_t i = 0; i < incidents.size(); ++i) {
        if (incidents[i].matches(query))
            found.push_back(int(i) + 1);
    }
    return found;
}

class MedicalIncidentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops a list read by an earlier test, so that each test reads the assets again from the
        // root set on the next line.
        resetMedicalIncidentsForTesting();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    }
    void TearDown() override
    {
        // The list and the root go together: keeping either would let the next test see guides
        // from a folder it did not choose.
        resetMedicalIncidentsForTesting();
        AssetBundle::resetForTesting();
    }
};

} // namespace

TEST(MedicalSearchTest, FoldingLowersPlainsGreekAndTurnsEveryOtherRunIntoOneBlank)
{
    // Every run of other characters becomes one blank, with none left at the ends, so "M1 --
    // 500mg/5ml" gives "m1 500mg 5ml". Greek letters lose accent and diaeresis, and a final sigma
    // becomes the ordinary one, so that capitals and small letters meet. An accented Latin letter
    // is not reduced to its base letter but counts as a separator: "crème" turns into "cr me".
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Ναυτία, ΖΆΛΗ!", "ναυτια ζαλη"},
        {"  Ξένο-σώμα  ", "ξενο σωμα"},
        {"πνιγμός", "πνιγμοσ"},
        {"ΐ ΰ ϊ ϋ ά έ ή ί ό ύ ώ", "ι υ ι υ α ε η ι ο υ ω"},
        {"Café crème", "caf cr me"},
        {"M1 -- 500mg/5ml", "m1 500mg 5ml"},
        {"a__b\t\nc", "a b c"},
        {"?! …", ""},
        {"", ""},
    };
    // Text of punctuation alone folds to nothing, which is what makes such queries find no rows
    // further down.
    for (const auto& c : cases)
        EXPECT_EQ(normalizeMedicalSearch(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
}

TEST(MedicalSearchTest, EveryWordMustBeFoundAndTheWholeQueryRanksNameThenKeywordsThenTheRest)
{
    // Read order puts the weaker hits first, so the ranking has to move them.
    const Rows rows{
        Row{{"code", "Y9"},
            {"category", "medical_supplies"},
            {"name_el", "Σετ επίδεσης"},
            {"name_en", "Dressing set"},
            {"description_en", "Sterile gauze and tape"}},
        Row{{"code", "M50"},
            {"category", "medicines"},
            {"name_el", "Αντιόξινα"},
            {"name_en", "Antacids"},
            {"search_keywords", "καούρα"}},
        Row{{"code", "M51"},
            {"category", "medicines"},
            {"name_el", "Γαστροπροστασία"},
            {"name_en", "Stomach protectors"},
            {"search_keywords", "αντιοξινα heartburn"},
            {"active_ingredient", "Omeprazole"},
            {"description_en", "Gastro-resistant capsules"}},
        Row{{"code", "Y10"}, {"name_en", "Wound pads"}, {"search_keywords", "gauze pads"}},
        Row{{"code", "Y11"}, {"name_en", "Gauze swabs"}},
        Row{{"code", "Y12"}, {"name_en", "Eye kit"}, {"description_en", "Gauze eye pads"}},
        Row{{"code", "M52"},
            {"name_en", "Paracetamol"},
            {"onboard_product_name", "Depon"},
            {"description_el", SqlValue()}},
    };
    // M52 has a null description and several rows lack whole columns, so building the search must
    // cope with both.
    const MedicalCatalogSearch search(rows);
    // Two rules work together. Each word has to occur somewhere in the row, so "gauze xyz" finds
    // nothing although four rows have gauze. The rank then comes from where the whole query
    // stands: Y11 has it in the name and Y10 in the keywords, while Y9 and Y12 have it only in a
    // description and keep their read order.
    const struct {
        const char* query;
        QStringList codes;
    } cases[] = {
        // name (Y11), keywords (Y10), then the descriptions in read order (Y9, Y12)
        {"gauze", {"Y11", "Y10", "Y9", "Y12"}},
        {"ΑΝΤΙΟΞΙΝΑ", {"M50", "M51"}},
        {"αντιόξινα", {"M50", "M51"}},
        {"ΚΑΟΥΡΑ", {"M50"}},
        {"heart-burn", {"M51"}},
        // an ingredient and a form in two fields of one row
        {"capsules omeprazole", {"M51"}},
        {"y9", {"Y9"}},
        {"DEPON", {"M52"}},
        {"gauze xyz", {}},
        {"?!", {}},
        {"  ", {}},
    };
    // "heart-burn" folds to two words, both found inside the keyword "heartburn", so words match
    // as parts of longer ones. "capsules omeprazole" stands nowhere as a phrase, but M51 has one
    // word in its description and the other in its ingredient.
    for (const auto& c : cases)
        EXPECT_EQ(medicalSearchCodes(rows, search, QString::fromUtf8(c.query)), c.codes) << c.query;
}

TEST(MedicalSearchTest, CategoriesAreNamedInBothLanguagesAndAnUnknownOneAsItIs)
{
    EXPECT_EQ(medicalCategoryName("medical_supplies", "el"), QString::fromUtf8("Ιατρικό Υλικό"));
    EXPECT_EQ(medicalCategoryName("antidotes", "en"), "Antidotes");
    // A language other than Greek gets the English name. The next check shows that an unknown
    // category comes back unchanged even in Greek, so a new one is still visible on the page.
    EXPECT_EQ(medicalCategoryName("medicines", "de"), "Medicines");
    EXPECT_EQ(medicalCategoryName("spare_parts", "el"), "spare_parts");
    EXPECT_EQ(medicalCategoryName(QString(), "en"), QString());
}

TEST_F(MedicalIncidentsTest, TheFifteenGuidesCarryTheirCodesActionsAndSources)
{
    const std::vector<MedicalIncident>& incidents = medicalIncidents();
    ASSERT_EQ(incidents.size(), 15u);
    // The codes are listed in the order the guide gives them, which need not be the order shown:
    // guide 14 has A20 before M1. An empty list is normal and means the guide has no related
    // items.
    const struct {
        int guide;
        const char* titleEn;
        QStringList codes;
        int actions;
    } cases[] = {
        {1, "Drowning / person in the water", {"Y1"}, 4},
        {2, "Choking on food / blocked airway", {}, 3},
        {3, "Unresponsive / cardiac arrest (adult)", {"Y1"}, 3},
        {4, "Severe bleeding", {"Y5"}, 3},
        {5, "Chest pain / possible heart attack", {}, 3},
        {6, "Possible stroke", {}, 3},
        {7, "Severe allergy / anaphylaxis", {"M1", "M30"}, 3},
        {8, "Heatstroke", {}, 3},
        {9, "Hypothermia / cold-water exposure", {}, 3},
        {10, "Carbon monoxide / enclosed-space fumes", {}, 3},
        {11, "Seizure / convulsions", {"M28"}, 3},
        {12, "Low blood sugar / hypoglycaemia", {}, 3},
        {13, "Thermal burn / scald", {"M49"}, 4},
        {14, "Jellyfish sting", {"A20", "M1"}, 3},
        {15, "Bee / wasp sting", {"M30", "M1"}, 3},
    };
    for (const auto& c : cases) {
        // The cases count from 1 and the vector from 0, so guide 14 is element 13.
        const MedicalIncident& incident = incidents[size_t(c.guide - 1)];
        SCOPED_TRACE(c.guide);
        EXPECT_EQ(incident.titleEn, QLatin1String(c.titleEn));
        EXPECT_EQ(incident.relatedCodes, c.codes);
        EXPECT_EQ(incident.actionsEn.size(), c.actions);
        // Both languages must have the same number of actions, or a reader of one would miss a
        // step.
        EXPECT_EQ(incident.actionsEl.size(), c.actions);
        EXPECT_FALSE(incident.emergencyEl.isEmpty());
        EXPECT_FALSE(incident.emergencyEn.isEmpty());
        EXPECT_TRUE(incident.source.startsWith("https://"));
        // Only the jellyfish guide has a second source; the others must leave it unset.
        EXPECT_EQ(incident.extraSource.has_value(), c.guide == 14);
    }
    EXPECT_EQ(incidents[13].titleEl, QString::fromUtf8("Τσούχτρα / μέδουσα"));
    EXPECT_EQ(incidents[0].actionsEn.last(), "If breathing, monitor closely and protect from cold.");
}

TEST_F(MedicalIncidentsTest, GuidesAreFoundByTheirTitlesAndKeywordsOnly)
{
    // As in the catalogue, every word is needed: "sting tentacles" finds nothing, because
    // "tentacles" occurs only in text that is not searched. An empty query matches no guide, not
    // all of them.
    const struct {
        const char* query;
        std::vector<int> guides;
    } cases[] = {
        {"sting", {14, 15}},
        {"τσίμπημα", {14, 15}},
        {"ΤΣΙΜΠΗΜΑ", {14, 15}},
        {"Jelly-fish", {14}},
        {"cold water", {9}},
        {"ΠΝΙΞΙΜΟ", {1, 2}},
        // words of the actions and emergency texts only
        {"tentacles", {}},
        {"vinegar", {}},
        {"sting tentacles", {}},
        {"?!", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guidesFound(QString::fromUtf8(c.query)), c.guides) << c.query;
}

TEST_F(MedicalIncidentsTest, RelatedRowsFollowTheCatalogueOrderAndSkipCodesItLacks)
{
    // Guide 14, which asks for A20 and M1. The reference points into the shared list and holds as
    // long as that list is not reset.
    const MedicalIncident& jellyfish = medicalIncidents()[13];
    const auto codes = [](const Rows& rows) {
        QStringList found;
        for (const Row& row : rows)
            found << row.value("code").toText();
        return found;
    };
    // Y1 is dropped because the guide does not name it. M1 comes before A20 as in the rows passed
    // in, and the next check turns the rows round to show that the result turns with them.
    EXPECT_EQ(
        codes(medicalIncidentRelatedRows(jellyfish, {Row{{"code", "Y1"}}, Row{{"code", "M1"}}, Row{{"code", "A20"}}})),
        QStringList({"M1", "A20"}));
    EXPECT_EQ(codes(medicalIncidentRelatedRows(jellyfish, {Row{{"code", "A20"}}, Row{{"code", "M1"}}})),
              QStringList({"A20", "M1"}));
    // A20 is not in these rows and is left out without an error; M30 is there but belongs to other
    // guides.
    EXPECT_EQ(codes(medicalIncidentRelatedRows(jellyfish, {Row{{"code", "M1"}}, Row{{"code", "M30"}}})),
              QStringList({"M1"}));
    // Guide 2 has no codes, so it relates to no row whatever the catalogue holds.
    EXPECT_TRUE(medicalIncidentRelatedRows(medicalIncidents()[1], {Row{{"code", "M1"}}}).empty());
}

TEST_F(MedicalIncidentsTest, AMissingAssetIsAnErrorAndAReadAfterItSucceeds)
{
    AssetBundle::instance().setRoot(QStringLiteral("/nonexistent-assets"));
    // SetUp() has dropped the list, so this call really has to read the file and meets the missing
    // folder. With a list already in memory it could return without reading.
    EXPECT_THROW(medicalIncidents(), AppError);
    AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    // There is no reset after the failure, so this shows that a failed read is not kept: once the
    // root is right, the next call gets all 15 guides.
    EXPECT_EQ(medicalIncidents().size(), 15u);
}
