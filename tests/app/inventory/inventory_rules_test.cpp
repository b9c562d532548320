/*
 * Checks the calculations behind the inventory pages without a database or a widget: reading and
 * writing numbers, stock states, photo lists, movement notes, and the equipment keys, labels and
 * groups. Most tests run a table of inputs and print the failing case with the message. The
 * equipment functions build on each other: equipmentKeys turns the boat's configuration and tender
 * settings into an ordered key list, and group arranges the items by that list, with leftover keys
 * and unassigned items after it.
 */
#include "app/inventory/inventory_equipment.h"
#include "app/inventory/inventory_rules.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Columns that are not listed are absent from the row, so a case also shows what a missing setting
// falls back to.
Row inventoryConfig(std::initializer_list<std::pair<QString, SqlValue>> columns)
{
    return Row(columns);
}

// The count sits two levels down, under tender_settings and then tender_count. The cases pass it
// as text, which lets them try values that are not numbers.
JsonValue inventoryTenders(JsonValue tenders)
{
    JsonValue settings = JsonValue::object();
    settings.insert(QStringLiteral("tender_count"), std::move(tenders));
    JsonValue identities = JsonValue::object();
    identities.insert(QStringLiteral("tender_settings"), settings);
    return identities;
}

// The key is an SqlValue so that a case can pass a null as well as an empty text.
InventoryItem inventoryItem(const char* name, const char* category, SqlValue key)
{
    return InventoryItem::fromRow(Row{{"name", name}, {"category", category}, {"equipment_key", key}});
}

} // namespace

TEST(InventoryRulesTest, QuantityTextWholeOrTwoDecimalsWithComma)
{
    // A whole number has no decimals; anything else gets two, so 2.5 becomes "2,50". The last
    // value is about 5.55e-17 and must read as "0", not "0,00".
    const std::pair<double, const char*> cases[] = {{3, "3"},      {0, "0"},         {-2, "-2"},
                                                    {2.5, "2,50"}, {-0.25, "-0,25"}, {0.1 + 0.2 - 0.3, "0"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(InventoryRules::quantityText(value), QString::fromUtf8(text)) << value;
}

TEST(InventoryRulesTest, StockStateAndLowCount)
{
    struct Case {
        double quantity, minimum;
        StockState state;
        bool low;
    };
    // A quantity equal to its minimum is already Low, as with 2 and 2. A minimum of 0 switches the
    // low count off: an item at 0 is Out but does not count as low. The tiny remainder 5.55e-17 is
    // Out too.
    const Case cases[] = {
        {0, 1, StockState::Out, true},  {2, 2, StockState::Low, true},      {2.5, 0, StockState::InStock, false},
        {0, 0, StockState::Out, false}, {3, 2, StockState::InStock, false}, {5.55e-17, 0, StockState::Out, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InventoryRules::stockState(c.quantity, c.minimum), c.state) << c.quantity << " / " << c.minimum;
        EXPECT_EQ(InventoryRules::countsAsLow(c.quantity, c.minimum), c.low) << c.quantity << " / " << c.minimum;
    }
}

TEST(InventoryRulesTest, NumberChecksOfTheDialogs)
{
    // The comma is the decimal sign and blanks around the number are ignored. Zero is a valid
    // stock amount, but further down it is refused as a movement.
    EXPECT_EQ(InventoryRules::parseStockAmount("2,5"), 2.5);
    EXPECT_EQ(InventoryRules::parseStockAmount(" 0 "), 0.0);
    // A refusal is an empty optional. An empty text is refused as well, not read as zero, and the
    // amount must stay below 1000000000.
    for (const char* refused : {"", "-1", "abc", "inf", "nan", "1000000000", "1e12"})
        EXPECT_FALSE(InventoryRules::parseStockAmount(refused)) << refused;
    EXPECT_EQ(InventoryRules::parseMovementAmount("5,5"), 5.5);
    // "0,0000001" is above zero and still refused, so a movement has a smallest amount.
    for (const char* refused : {"0", "-1", "", "0,0000001", "1000000000"})
        EXPECT_FALSE(InventoryRules::parseMovementAmount(refused)) << refused;
}

TEST(InventoryRulesTest, PriceToCentsHalvesAwayFromZero)
{
    // "0,125" is 12.5 cents and rounds to 13. "1,005" gives 100, because the nearest double lies
    // just below 1.005 and so under the half. 100000000 is the highest price taken; its
    // 10,000,000,000 cents do not fit in 32 bits.
    const std::pair<const char*, SqlValue> cases[] = {
        {"0,125", qint64(13)}, {"12,50", qint64(1250)}, {"0", qint64(0)},
        {"", SqlValue()},      {"1,005", qint64(100)},  {"100000000", qint64(10'000'000'000)},
    };
    for (const auto& [text, cents] : cases) {
        // Two levels of "nothing": an empty optional means the text was refused, while a null
        // inside it means that no price was given, which is valid.
        const std::optional<SqlValue> parsed = InventoryRules::parsePriceCents(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, cents) << text;
    }
    for (const char* refused : {"100000000,01", "-1", "12€", "nan"})
        EXPECT_FALSE(InventoryRules::parsePriceCents(refused)) << refused;
    // The text for an edit field uses a point, whereas quantityText writes a comma.
    EXPECT_EQ(InventoryRules::centsText(qint64(1250)), "12.50");
    EXPECT_EQ(InventoryRules::centsText(SqlValue()), "");
    // A whole minimum keeps one decimal, so 1 becomes "1.0".
    EXPECT_EQ(InventoryRules::minimumText(1), "1.0");
    EXPECT_EQ(InventoryRules::minimumText(2.5), "2.5");
}

TEST(InventoryRulesTest, PhotosAreTheFirstFiveTextsOfAnArray)
{
    EXPECT_EQ(InventoryRules::photos(R"(["a","b","c","d","e","f","g"])"), QStringList({"a", "b", "c", "d", "e"}));
    // An element that is not text is skipped and the reading goes on, so "b" after the 7 is kept.
    EXPECT_EQ(InventoryRules::photos(R"(["a",7,"b"])"), QStringList({"a", "b"}));
    // Null, broken JSON, empty text, an object and a JSON null all give an empty list instead of
    // an error.
    for (const SqlValue& none :
         {SqlValue(), SqlValue("not json"), SqlValue(""), SqlValue("{\"a\":1}"), SqlValue("null")})
        EXPECT_TRUE(InventoryRules::photos(none).isEmpty());
    // No photos are written as an empty array and not as a null. Writing applies the same limit of
    // five as reading.
    EXPECT_EQ(InventoryRules::photosJson({}), "[]");
    EXPECT_EQ(InventoryRules::photosJson({"a", "b", "c", "d", "e", "f"}), R"(["a","b","c","d","e"])");
}

TEST(InventoryRulesTest, MovementNotesAsTyped)
{
    // Supplier and price each get a line when stock is added. The supplier is trimmed, while the
    // price stays as typed, with its comma.
    EXPECT_EQ(InventoryRules::movementNotes(true, " Marine Co ", "12,50", ""),
              "Supplier: Marine Co\nUnit price EUR: 12,50");
    // When stock is taken out, supplier and price are dropped and the trimmed note alone remains.
    EXPECT_EQ(InventoryRules::movementNotes(false, "Marine Co", "12,50", " to the tender "), "to the tender");
    EXPECT_EQ(InventoryRules::movementNotes(true, " ", "", ""), "");
    // The day is all that is left of the date text, and a null gives an empty text.
    EXPECT_EQ(InventoryRules::historyDate("2024-05-03T00:00:00.000"), "2024-05-03");
    EXPECT_EQ(InventoryRules::historyDate(SqlValue()), "");
}

TEST(InventoryEquipmentTest, KeyListFromConfigurationAndTenderSettings)
{
    const JsonValue none = JsonValue::object();
    struct Case {
        const char* what;
        Row config;
        JsonValue identities;
        QStringList keys;
    };
    // Port and starboard come before the centre engine, each followed directly by its gearbox.
    const QStringList three{"propulsion",        "port",   "gearbox_port",  "starboard",
                            "gearbox_starboard", "center", "gearbox_center"};
    // A missing configuration counts as one engine, but a stored 0 gives the list for three.
    // Engines beyond the third are numbered, so 5 adds engine_4 and engine_5 with their gearboxes.
    // Tenders are held between 0 and 2: "7" gives two, "-1" and "x" give none. Systems come out in
    // a fixed order, so the bow thruster precedes the crane although the row lists them the other
    // way round, and a flag of 0 leaves the watermaker out.
    const Case cases[] = {
        {"no configuration", Row(), none, {"propulsion", "center", "gearbox_center"}},
        {"0 engines", inventoryConfig({{"engine_count", 0}}), none, three},
        {"1 engine", inventoryConfig({{"engine_count", 1}}), none, {"propulsion", "center", "gearbox_center"}},
        {"2 engines",
         inventoryConfig({{"engine_count", 2}}),
         none,
         {"propulsion", "port", "gearbox_port", "starboard", "gearbox_starboard"}},
        {"3 engines", inventoryConfig({{"engine_count", 3}}), none, three},
        {"5 engines", inventoryConfig({{"engine_count", 5}}), none,
         three + QStringList{"engine_4", "gearbox_engine_4", "engine_5", "gearbox_engine_5"}},
        {"7 tenders", Row(), inventoryTenders("7"), {"propulsion", "tender_1", "tender_2", "center", "gearbox_center"}},
        {"-1 tenders", Row(), inventoryTenders("-1"), {"propulsion", "center", "gearbox_center"}},
        {"x tenders", Row(), inventoryTenders("x"), {"propulsion", "center", "gearbox_center"}},
        {"2 tenders", Row(), inventoryTenders("2"), {"propulsion", "tender_1", "tender_2", "center", "gearbox_center"}},
        {"generators and systems",
         inventoryConfig({{"engine_count", 1},
                          {"generator_count", 2},
                          {"has_watermaker", 0},
                          {"has_tender_crane", 1},
                          {"has_bow_thruster", 1}}),
         none,
         {"propulsion", "center", "gearbox_center", "gen1", "gen2", "bow_thruster", "tender_crane"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InventoryEquipment::equipmentKeys(c.config, c.identities), c.keys) << c.what;
}

TEST(InventoryEquipmentTest, LabelsInBothLanguages)
{
    // A gearbox label is put together from the word and the label of its engine. An unknown key
    // such as "mast" is shown as it is, in both languages.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "Unassigned", "Χωρίς αντιστοίχιση"},
        {"propulsion", "Propulsion system", "Σύστημα πρόωσης"},
        {"gen2", "Generator 2", "Γεννήτρια 2"},
        {"engine_4", "Main engine 4", "Κύρια μηχανή 4"},
        {"gearbox_port", "Gearbox · Port engine", "Ρεβέρσα · Αριστερή μηχανή"},
        {"tender_crane", "Tender Crane", "Tender Crane"},
        {"tender_1", "Primary Tender", "Κύριο Tender"},
        {"tender_2", "Secondary Tender", "Βοηθητικό Tender"},
        {"outboard_1", "Outboard 1", "Εξωλέμβια 1"},
        {"center", "Main engine", "Κύρια μηχανή"},
        {"starboard", "Starboard engine", "Δεξιά μηχανή"},
        {"watermaker", "Watermaker", "Watermaker"},
        {"mast", "mast", "mast"},
    };
    for (const auto& [key, english, greek] : cases) {
        EXPECT_EQ(InventoryEquipment::equipmentLabel(key, "en"), QString::fromUtf8(english)) << key;
        EXPECT_EQ(InventoryEquipment::equipmentLabel(key, "el"), QString::fromUtf8(greek)) << key;
    }
    EXPECT_EQ(InventoryEquipment::categoryLabel("safety", "en"), "Safety Equipment");
    // Unknown categories fall back to their own text in the same way.
    EXPECT_EQ(InventoryEquipment::categoryLabel("odd", "el"), "odd");
}

TEST(InventoryEquipmentTest, DescriptionJoinsMakerAndModel)
{
    // A gearbox has no entry of its own: it is described from the gearbox_ fields of its engine.
    // The empty model must leave no trailing blank after "ZF", and a key without an entry gives an
    // empty text.
    const JsonValue identities = JsonValue::parse(
        R"({"port":{"manufacturer":"Volvo","model":"D6","gearbox_manufacturer":"ZF","gearbox_model":""},"gen1":{"model":"MV"}})");
    EXPECT_EQ(InventoryEquipment::equipmentDescription("port", identities), "Volvo D6");
    EXPECT_EQ(InventoryEquipment::equipmentDescription("gearbox_port", identities), "ZF");
    EXPECT_EQ(InventoryEquipment::equipmentDescription("gen1", identities), "MV");
    EXPECT_EQ(InventoryEquipment::equipmentDescription("starboard", identities), "");
}

TEST(InventoryEquipmentTest, GroupsConfiguredThenOrphanThenUnassigned)
{
    // Without a configuration the keys are propulsion, center and gearbox_center, so the
    // watermaker items are orphans. "Belt" has an empty key and "Loose" a null one; both count as
    // unassigned.
    const std::vector<InventoryItem> items{
        inventoryItem("Membrane", "spare_parts", "watermaker"),
        inventoryItem("Belt", "spare_parts", ""),
        inventoryItem("Impeller", "spare_parts", "center"),
        inventoryItem("Filter", "spare_parts", "propulsion"),
        inventoryItem("Pre-filter", "spare_parts", "watermaker"),
        inventoryItem("Loose", "spare_parts", SqlValue()),
        inventoryItem("Flare", "safety", ""),
        inventoryItem("Odd", "mystery", "center"),
    };
    const std::vector<InventoryCategoryCard> cards = InventoryEquipment::group(
        items, InventoryEquipment::equipmentKeys(Row(), JsonValue::object()));
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0].category, "spare_parts");
    EXPECT_EQ(cards[0].itemCount, 6);
    QStringList keys;
    // Each group is written as key and item count, so ":2" is the unassigned group. The gearbox
    // has no items and therefore gets no group.
    for (const InventoryGroup& group : cards[0].groups)
        keys << group.equipmentKey + QLatin1Char(':') + QString::number(group.items.size());
    EXPECT_EQ(keys, QStringList({"propulsion:1", "center:1", "watermaker:2", ":2"}));
    EXPECT_EQ(InventoryEquipment::equipmentLabel(cards[0].groups[2].equipmentKey, "en"), "Watermaker");
    // A known category without items still has its card, with no groups in it.
    EXPECT_EQ(cards[1].itemCount, 0);
    EXPECT_TRUE(cards[1].groups.empty());
    EXPECT_EQ(cards[3].itemCount, 1);
    // The item of an unknown category is in no card.
    EXPECT_EQ(cards[0].itemCount + cards[1].itemCount + cards[2].itemCount + cards[3].itemCount, 7);
}
