/*
 * Checks how a CV form is written to JSON, read back from it and edited, and which title and
 * workspaces are shown for a crew member. The first two tests use the pair toMap and fromMap: one
 * fixes key order and bytes and repeats the round trip, the other feeds stored data of wrong or
 * unknown kinds to fromMap and inspects the form. The others call changeMaritimeCvEntry,
 * maritimeCvAssignmentTitle and maritimeCvAssignments directly. Tables of cases drive three of the
 * four tests, and no state passes between them.
 */
#include "app/core/errors.h"
#include "app/maritime_cv/maritime_cv_form.h"
#include "tests/support/qt_printers.h"

#include <functional>

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Lets a case state its stored data as raw JSON text; the bytes are handed to the parser
// unchanged, Greek letters included.
JsonValue cvJson(const char* json)
{
    return JsonValue::parse(QByteArray(json));
}

// Gives "Entry 1" to "Entry n" in that order, counted from 1, so the lists expected below can be
// stated by length: numberedEntries(49) is numberedEntries(50) without its last entry.
QStringList numberedEntries(int count, const char* prefix = "Entry ")
{
    QStringList entries;
    for (int i = 1; i <= count; ++i)
        entries << QString::fromLatin1(prefix) + QString::number(i);
    return entries;
}

} // namespace

TEST(MaritimeCvFormTest, TheMapHasAll35KeysInOrderAndTheSameContentGivesTheSameBytes)
{
    MaritimeCvForm form;
    form.role = QStringLiteral("  Yacht photographer \n");
    form.summary = QStringLiteral("\tTen seasons in the Cyclades ");
    form.crewTitle = QStringLiteral("deckhand");
    form.area = QStringLiteral("cyclades");
    form.rateUnit = QStringLiteral("week");
    // Inserted out of order; "Z" sorts before "a" by code unit.
    form.languageKeys = {QStringLiteral("fr"), QStringLiteral("el"), QStringLiteral("en")};
    form.skillKeys = {QStringLiteral("navigation"), QStringLiteral("anchoring")};
    // An own list, unlike the key sets, must not be sorted: sorted by code unit it would begin
    // with "Z entry".
    form.customSkills = {QStringLiteral("b entry"), QStringLiteral("Z entry"), QStringLiteral("a entry")};
    // Only the name of the PDF is set, so the map must still carry pdfDriveId, as null.
    form.pdfName = QStringLiteral("cv.pdf");
    form.visible = true;
    form.dates = cvJson(R"({"2026-07-02":"booked","2026-07-01":"available"})");
    form.bookingDetails = cvJson(R"({"2026-07-02":{"vessel":"Aura"}})");

    const JsonValue map = form.toMap();
    const QStringList expectedKeys{"role",
                                   "years",
                                   "vessels",
                                   "certificates",
                                   "languages",
                                   "skills",
                                   "areas",
                                   "summary",
                                   "contact",
                                   "rate",
                                   "experienceHistory",
                                   "basePort",
                                   "crewTitle",
                                   "area",
                                   "vesselType",
                                   "vesselSize",
                                   "rateUnit",
                                   "certificateKeys",
                                   "languageKeys",
                                   "skillKeys",
                                   "traitKeys",
                                   "customSelections",
                                   "pdfDriveId",
                                   "pdfName",
                                   "pdfDriveEmail",
                                   "freelance",
                                   "employee",
                                   "shortTerm",
                                   "seasonal",
                                   "permanent",
                                   "visible",
                                   "available",
                                   "syncBookedToGoogle",
                                   "dates",
                                   "bookingDetails"};
    // Compares the order as well as the names, so a key added, moved or lost fails here.
    EXPECT_EQ(map.keys(), expectedKeys);
    EXPECT_EQ(map.value(QStringLiteral("role")), JsonValue("Yacht photographer"));
    EXPECT_EQ(map.value(QStringLiteral("summary")), JsonValue("Ten seasons in the Cyclades"));
    // The key sets come out sorted whatever order they were filled in, which lets equal forms give
    // equal bytes.
    EXPECT_EQ(map.value(QStringLiteral("languageKeys")).serialize(), QByteArray(R"(["el","en","fr"])"));
    EXPECT_EQ(map.value(QStringLiteral("skillKeys")).serialize(), QByteArray(R"(["anchoring","navigation"])"));
    // Own entries keep the order they were added in, each group present even when empty.
    EXPECT_EQ(map.value(QStringLiteral("customSelections")).serialize(),
              QByteArray(R"({"certificates":[],"languages":[],"skills":["b entry","Z entry","a entry"],"traits":[]})"));
    EXPECT_TRUE(map.value(QStringLiteral("pdfDriveId")).isNull());
    // Days keep the order of the stored map: 2026-07-02 stays before 2026-07-01.
    EXPECT_EQ(map.value(QStringLiteral("dates")).serialize(),
              QByteArray(R"({"2026-07-02":"booked","2026-07-01":"available"})"));

    // Saved, read back and saved again: not one byte differs.
    const QByteArray once = map.serialize();
    EXPECT_EQ(MaritimeCvForm::fromMap(JsonValue::parse(once)).toMap().serialize(), once);
    // toMap leaves the form as it was, so calling it again gives the same bytes.
    EXPECT_EQ(form.toMap().serialize(), once);
    // Searches the whole serialised text, so the fragment would be found in a key as well as in a
    // value.
    EXPECT_FALSE(once.contains("_drive"));
}

TEST(MaritimeCvFormTest, StoredDataLoadsByTheRules)
{
    // In the title cases the role is matched against the listed titles without regard to letter
    // case or outer spaces, and only when crewTitle is missing or unknown. On a match the role is
    // emptied, as the title now says it. A known crewTitle, even "other", leaves "Captain" in the
    // role.
    const struct {
        const char* what;
        JsonValue stored;
        // Gets the loaded form and tells whether it follows the rule; it tests just the members
        // the case is about.
        std::function<bool(const MaritimeCvForm&)> holds;
    } cases[] = {
        {"a role spelling a title in capitals, no crew title", cvJson(R"({"role":"CAPTAIN"})"),
         [](const MaritimeCvForm& f) { return f.crewTitle == "captain" && f.role.isEmpty(); }},
        {"a Greek role in another case, unknown crew title", cvJson(R"({"crewTitle":"harbour_master","role":" καπετάνιος "})"),
         [](const MaritimeCvForm& f) { return f.crewTitle == "captain" && f.role.isEmpty(); }},
        {"a known crew title keeps the role as typed", cvJson(R"({"crewTitle":"other","role":"Captain"})"),
         [](const MaritimeCvForm& f) { return f.crewTitle == "other" && f.role == "Captain"; }},
        {"a role of no title stays custom", cvJson(R"({"role":"Drone pilot"})"),
         [](const MaritimeCvForm& f) { return f.crewTitle == "other" && f.role == "Drone pilot"; }},
        {"texts of other kinds read as their JSON", cvJson(R"({"years":7,"rate":null,"contact":true})"),
         [](const MaritimeCvForm& f) { return f.years == "7" && f.rate.isEmpty() && f.contact == "true"; }},
        {"unknown option keys become empty, an unknown rate unit a day",
         cvJson(R"({"area":"atlantis","vesselType":"rib","vesselSize":12,"rateUnit":"hour"})"),
         [](const MaritimeCvForm& f) { return f.area.isEmpty() && f.vesselType == "rib" && f.vesselSize.isEmpty() && f.rateUnit == "day"; }},
        {"unknown keys and non-text elements are dropped from the key lists",
         cvJson(R"({"languageKeys":["en","klingon",7,null,"el"],"traitKeys":"safety","skillKeys":[["navigation"],"tender"]})"),
         [](const MaritimeCvForm& f) {
             // The nested ["navigation"] is dropped whole, not opened up: "tender" is the one
             // skill left. A text in place of the traits list loads as an empty set.
             return f.languageKeys == std::set<QString>{"el", "en"} && f.traitKeys.empty() && f.skillKeys == std::set<QString>{"tender"};
         }},
        {"60 stored own entries load 50, trimmed, blanks and non-texts left out",
         JsonValue(JsonValue::Members{{"customSelections", JsonValue(JsonValue::Members{
             {"skills", [] {
                  // Two unusable elements come first, so the list holds 62. They must not count
                  // towards the limit: the 50 kept are "Entry 1" to "Entry 50", not "Entry 1" to
                  // "Entry 48".
                  JsonValue list = JsonValue::array();
                  list.append("  ");
                  list.append(3);
                  for (const QString& entry : numberedEntries(60))
                      list.append(QStringLiteral(" ") + entry + QStringLiteral(" "));
                  return list;
              }()},
             {"traits", "not a list"}})}}),
         [](const MaritimeCvForm& f) { return f.customSkills == numberedEntries(50) && f.customTraits.isEmpty(); }},
        {"flags only from a boolean true", cvJson(R"({"freelance":true,"employee":"true","visible":1,"available":true})"),
         [](const MaritimeCvForm& f) { return f.freelance && !f.employee && !f.visible && f.available && !f.seasonal; }},
        {"unknown day values are kept, non-text ones dropped",
         cvJson(R"({"dates":{"2026-08-01":"booked","2026-08-02":"holiday","2026-08-03":5}})"),
         [](const MaritimeCvForm& f) { return f.dates.serialize() == R"({"2026-08-01":"booked","2026-08-02":"holiday"})"; }},
        {"booking details as texts, non-map days dropped",
         cvJson(R"({"bookingDetails":{"2026-08-01":{"amount":450,"vessel":"Aura"},"2026-08-02":"x"}})"),
         [](const MaritimeCvForm& f) { return f.bookingDetails.serialize() == R"({"2026-08-01":{"amount":"450","vessel":"Aura"}})"; }},
        {"the PDF keys as texts or none", cvJson(R"({"pdfDriveId":"f1","pdfName":null})"),
         [](const MaritimeCvForm& f) { return f.pdfDriveId == QStringLiteral("f1") && !f.pdfName && !f.pdfDriveEmail; }},
    };
    // The form is loaded a second time only for the failure message, which prints what the stored
    // data was loaded as.
    for (const auto& c : cases)
        EXPECT_TRUE(c.holds(MaritimeCvForm::fromMap(c.stored)))
            << c.what << ": " << MaritimeCvForm::fromMap(c.stored).toMap().serialize().toStdString();
}

TEST(MaritimeCvFormTest, OwnEntriesAreAddedAndEditedWithoutDuplicatesOrOverflow)
{
    const QStringList chef{QStringLiteral("Chef"), QStringLiteral("Sommelier")};
    // The duplicate check ignores letter case, in Greek too, but leaves out the entry being
    // edited: "Chef" may become "CHEF", yet not "SOMMELIER". The limit of 50 stops an addition,
    // not a replacement, as the count stays 50. Text is trimmed, and cut at 100 characters, so 120
    // become 100.
    const struct {
        const char* what;
        QStringList before;
        // No value means the typed text is added; a value names the entry to replace.
        std::optional<QString> editing;
        QString typed;
        MaritimeCvEntryChange change;
        QStringList after;
    } cases[] = {
        {"an entry is appended, trimmed",
         chef,
         std::nullopt,
         QStringLiteral("  Barista "),
         MaritimeCvEntryChange::Added,
         {QStringLiteral("Chef"), QStringLiteral("Sommelier"), QStringLiteral("Barista")}},
        {"a duplicate differing in case", chef, std::nullopt, QStringLiteral("sommelier"),
         MaritimeCvEntryChange::Duplicate, chef},
        {"a Greek duplicate differing in case",
         {QStringLiteral("Μάγειρας")},
         std::nullopt,
         QStringLiteral("ΜΆΓΕΙΡΑΣ"),
         MaritimeCvEntryChange::Duplicate,
         {QStringLiteral("Μάγειρας")}},
        {"an edit changing only the case",
         chef,
         QStringLiteral("Chef"),
         QStringLiteral("CHEF"),
         MaritimeCvEntryChange::Replaced,
         {QStringLiteral("CHEF"), QStringLiteral("Sommelier")}},
        {"an edit onto another entry", chef, QStringLiteral("Chef"), QStringLiteral("SOMMELIER"),
         MaritimeCvEntryChange::Duplicate, chef},
        {"an edit keeps its place",
         chef,
         QStringLiteral("Chef"),
         QStringLiteral("Head chef"),
         MaritimeCvEntryChange::Replaced,
         {QStringLiteral("Head chef"), QStringLiteral("Sommelier")}},
        {"an edited entry no longer there", chef, QStringLiteral("Cook"), QStringLiteral("Head chef"),
         MaritimeCvEntryChange::None, chef},
        {"nothing typed", chef, std::nullopt, QStringLiteral("   "), MaritimeCvEntryChange::None, chef},
        {"a 51st entry is not added", numberedEntries(50), std::nullopt, QStringLiteral("One more"),
         MaritimeCvEntryChange::None, numberedEntries(50)},
        {"an edit at 50 entries", numberedEntries(50), QStringLiteral("Entry 50"), QStringLiteral("Last"),
         MaritimeCvEntryChange::Replaced, numberedEntries(49) << QStringLiteral("Last")},
        {"at most 100 characters",
         {},
         std::nullopt,
         QString(120, QLatin1Char('x')),
         MaritimeCvEntryChange::Added,
         {QString(100, QLatin1Char('x'))}},
    };
    for (const auto& c : cases) {
        QStringList entries = c.before;
        // The list is changed in place and the outcome returned, so both are checked; for
        // Duplicate and None the list must be as it was.
        EXPECT_EQ(changeMaritimeCvEntry(entries, c.editing, c.typed), c.change) << c.what;
        EXPECT_EQ(entries, c.after) << c.what;
    }
}

TEST(MaritimeCvFormTest, ALockedTitleRowNamesTheWorkspacesTitle)
{
    // customCrewTitle counts only for "other", and only when it is not empty; beside "captain" it
    // is ignored. An unknown or missing id falls back to the general crew member text.
    const struct {
        const char* what;
        const char* workspace;
        const char* language;
        QString shown;
    } cases[] = {
        {"a custom title for other", R"({"crewTitle":"other","customCrewTitle":"Drone pilot"})", "en",
         QStringLiteral("Drone pilot")},
        {"other without a custom title", R"({"crewTitle":"other","customCrewTitle":""})", "en",
         QStringLiteral("Other / Custom title")},
        {"a custom title beside a listed one", R"({"crewTitle":"captain","customCrewTitle":"Skipper"})", "el",
         QStringLiteral("Καπετάνιος")},
        {"an unknown id", R"({"crewTitle":"harbour_master"})", "en", QStringLiteral("Crew member")},
        {"no id", R"({})", "el", QStringLiteral("Μέλος πληρώματος")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maritimeCvAssignmentTitle(cvJson(c.workspace), QString::fromLatin1(c.language)), c.shown) << c.what;

    // Workspaces the user owns are left out, and so is the 7, which is no object. A missing owner
    // counts as not owned, so "w3" stays; the order of the list is kept.
    const std::vector<JsonValue> kept = maritimeCvAssignments(
        cvJson(R"({"boats":[{"id":"w1","owner":true},{"id":"w2","owner":false},{"id":"w3"},7]})"));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].value(QStringLiteral("id")), JsonValue("w2"));
    EXPECT_EQ(kept[1].value(QStringLiteral("id")), JsonValue("w3"));
    // No list at all gives an empty result, but a value of another kind in its place is an error.
    EXPECT_TRUE(maritimeCvAssignments(cvJson(R"({})")).empty());
    EXPECT_THROW(maritimeCvAssignments(cvJson(R"({"boats":"w1"})")), FormatError);
}
