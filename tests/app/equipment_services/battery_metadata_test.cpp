/*
 * Pins down how a battery's stored JSON becomes a sheet, a preview and an editable form.
 * BatteryMetadata parses and writes the text and works out the next check and replacement dates
 * from the battery type. BatteryPreview takes the stored value, a moment and a language, and gives
 * the summary, the maker line and the most pressing warning with its colours. BatteryDetailsForm
 * goes the other way as well, turning typed texts back into a sheet. The date cases come first
 * because the preview's warnings rest on the same effective dates.
 */
#include "app/equipment_services/battery_details_form.h"
#include "app/equipment_services/battery_metadata.h"
#include "app/equipment_services/battery_preview.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

std::optional<QDate> batteryDate(int y, int m, int d)
{
    return QDate(y, m, d);
}

BatteryMetadata batteryQuantityOne()
{
    BatteryMetadata sheet;
    sheet.quantity = 1;
    return sheet;
}

// Parses text that is expected to be valid. A failure is recorded with the text, and an empty
// sheet is returned so that the calling test can run on.
BatteryMetadata batterySheetOf(const char* json)
{
    const std::optional<BatteryMetadata> sheet = BatteryMetadata::fromJsonString(QString::fromUtf8(json));
    EXPECT_TRUE(sheet.has_value()) << json;
    return sheet.value_or(BatteryMetadata());
}

} // namespace

TEST(BatteryMetadataTest, StoredTextsThatGiveNoSheet)
{
    // A single field of the wrong type rejects the whole sheet: a voltage given as the text "12",
    // a boolean quantity or an array for cca. So do a number as large as 1e300 and stray
    // characters after a complete object.
    for (const char* text : {"", "null", "[]", "12", "\"AGM\"", "not json", "{\"voltage\":\"12\"}",
                             "{\"quantity\":true}", "{\"cca\":[1]}", "{\"voltage\":1e300}", "{\"a\":1} x"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(BatteryMetadata::fromJsonString(QString::fromUtf8(text)).has_value());
    }
    EXPECT_FALSE(BatteryMetadata::fromJsonString(std::nullopt).has_value());
}

TEST(BatteryMetadataTest, ReadsNumbersCutTowardZeroAndTextsOfAnyKind)
{
    // Number fields drop the fraction without rounding, so 12.9 gives 12 and -95.7 gives -95, not
    // -96. Text fields are more lenient than number fields: the JSON number 5 is accepted as the
    // manufacturer "5".
    const BatteryMetadata sheet = batterySheetOf(
        R"({"voltage":12.9,"capacity_ah":-95.7,"cca":850,"quantity":null,"manufacturer":5,"model":"","battery_type":"AGM"})");
    EXPECT_EQ(sheet.voltage, 12);
    EXPECT_EQ(sheet.capacityAh, -95);
    EXPECT_EQ(sheet.cca, 850);
    EXPECT_EQ(sheet.quantity, std::nullopt);
    EXPECT_EQ(sheet.manufacturer, QStringLiteral("5"));
    EXPECT_EQ(sheet.model, QString());
    EXPECT_FALSE(sheet.isEmpty());
}

TEST(BatteryMetadataTest, EmptySheetsWriteTheEmptyText)
{
    const BatteryMetadata braces = batterySheetOf("{}");
    EXPECT_TRUE(braces.isEmpty());
    EXPECT_EQ(braces.toJsonString(), QString());
    const BatteryMetadata blanks = batterySheetOf(R"({"model":"","install_date":""})");
    EXPECT_TRUE(blanks.isEmpty());

    // One set field is enough to make the sheet non-empty, and then all eleven keys are written in
    // a fixed order, with null for the unset ones.
    BatteryMetadata one;
    one.quantity = 1;
    EXPECT_FALSE(one.isEmpty());
    EXPECT_EQ(one.toJsonString(),
              QStringLiteral("{\"battery_type\":null,\"manufacturer\":null,\"model\":null,\"voltage\":null,"
                             "\"capacity_ah\":null,\"cca\":null,\"quantity\":1,\"install_date\":null,"
                             "\"expected_replace_date\":null,\"last_check_date\":null,\"next_check_date\":null}"));
}

TEST(BatteryMetadataTest, AGreekSheetReadsBackEqual)
{
    BatteryMetadata sheet;
    sheet.batteryType = QStringLiteral("Άλλο");
    // The quotes here and the backslash in the model must be escaped on writing, or the text would
    // not read back.
    sheet.manufacturer = QStringLiteral("Βάρτα \"Μαρίν\"");
    sheet.model = QStringLiteral("Πρότυπο\\1");
    sheet.voltage = 24;
    sheet.capacityAh = 100;
    sheet.cca = 760;
    sheet.quantity = 2;
    sheet.installDate = QStringLiteral("2024-02-29");
    sheet.nextCheckDate = QStringLiteral("2025-01-01");
    const QString text = sheet.toJsonString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Άλλο\""))) << qPrintable(text);
    EXPECT_EQ(BatteryMetadata::fromJsonString(text), sheet);
}

TEST(BatteryMetadataTest, DerivedDatesRollOverflowingDaysForward)
{
    struct Case {
        const char* json;
        std::optional<QDate> nextCheck;
        std::optional<QDate> replace;
    };
    // A day that the target month lacks runs over into the next month. Flooded adds 3 months to
    // 2024-08-31, and 31 November becomes 1 December; QDate::addMonths would stop at 30 November.
    // The AGM row counts 6 months from the last check, so 31 February 2024 becomes 2 March, while
    // its replacement date still counts 6 years from the installation.
    const Case cases[] = {
        {R"({"battery_type":"Flooded","install_date":"2024-08-31"})", batteryDate(2024, 12, 1),
         batteryDate(2028, 8, 31)},
        {R"({"battery_type":"AGM","install_date":"2020-01-01","last_check_date":"2023-08-31"})",
         batteryDate(2024, 3, 2), batteryDate(2026, 1, 1)},
        {R"({"battery_type":"LiFePO4","install_date":"2024-02-29"})", batteryDate(2025, 3, 1), batteryDate(2034, 3, 1)},
        {R"({"battery_type":"Flooded","install_date":"2024-02-29T09:30:00"})", batteryDate(2024, 5, 29),
         batteryDate(2028, 2, 29)},
        {R"({"battery_type":"EFB","install_date":"2024-01-31"})", batteryDate(2024, 7, 31), batteryDate(2029, 1, 31)},
        // An unreadable set last check blocks the derivation instead of falling back.
        {R"({"battery_type":"AGM","install_date":"2024-01-01","last_check_date":"soon"})", std::nullopt,
         batteryDate(2030, 1, 1)},
        // Types outside the table and no type derive nothing; entered dates still count.
        {R"({"battery_type":"Άλλο","install_date":"2024-01-01","next_check_date":"2024-06-01"})",
         batteryDate(2024, 6, 1), std::nullopt},
        {R"({"install_date":"2024-01-01","expected_replace_date":"2027-01-01"})", std::nullopt,
         batteryDate(2027, 1, 1)},
        {R"({"battery_type":"agm","install_date":"2024-01-01"})", std::nullopt, std::nullopt},
        // A set but unreadable entered date wins over the derivation.
        {R"({"battery_type":"GEL","install_date":"2024-01-01","next_check_date":"","expected_replace_date":"x"})",
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const BatteryMetadata sheet = batterySheetOf(c.json);
        EXPECT_EQ(sheet.effectiveNextCheckDate(), c.nextCheck);
        EXPECT_EQ(sheet.effectiveReplaceDate(), c.replace);
    }
}

TEST(BatteryMetadataTest, TypeTables)
{
    // Months are the interval between checks and years the expected life. Changing a number here
    // also moves the derived dates expected in the test above.
    const struct {
        const char* type;
        std::optional<int> months;
        std::optional<int> years;
    } cases[] = {{"Flooded", 3, 4}, {"AGM", 6, 6},       {"GEL", 6, 6},
                 {"EFB", 6, 5},     {"LiFePO4", 12, 10}, {"Άλλο", std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        BatteryMetadata sheet;
        sheet.batteryType = QString::fromUtf8(c.type);
        EXPECT_EQ(sheet.checkMonths(), c.months) << c.type;
        EXPECT_EQ(sheet.lifeYears(), c.years) << c.type;
    }
    EXPECT_EQ(BatteryMetadata().checkMonths(), std::nullopt);
}

namespace {

// The days left are counted from a local time, so the zone is pinned in set-up. Otherwise the
// clock change on 30 March would depend on the machine running the test.
class BatteryPreviewTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        pinTimeZone();
    }
    static QString iso(const QDate& day) { return day.toString(Qt::ISODate); }
};

} // namespace

TEST_F(BatteryPreviewTest, SummaryAndMakerLines)
{
    const QDateTime now(QDate(2025, 3, 30), QTime(12, 0));
    const std::optional<BatteryPreview> full = BatteryPreview::of(
        SqlValue(
            R"({"battery_type":"AGM","voltage":12,"capacity_ah":95,"cca":850,"quantity":2,"manufacturer":"Varta","model":"LA95"})"),
        now, "en");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->summary, QStringLiteral("🔋 AGM • 12V • 95Ah • 850CCA • ×2"));
    EXPECT_EQ(full->makerLine, QStringLiteral("Varta LA95"));
    EXPECT_EQ(full->warning, QString());
    EXPECT_EQ(full->state, BatteryPreview::State::Calm);

    // A manufacturer alone is enough for a preview. The quantity of 1 leaves no trace in the
    // summary, unlike the "×2" above.
    const std::optional<BatteryPreview> maker = BatteryPreview::of(SqlValue(R"({"manufacturer":"Varta","quantity":1})"),
                                                                   now, "en");
    ASSERT_TRUE(maker);
    EXPECT_EQ(maker->summary, QString());
    EXPECT_EQ(maker->makerLine, QStringLiteral("Varta"));

    // None of these earns a preview: a quantity of 1, a model without its manufacturer, an
    // installation date without a type, an empty sheet, or text that cannot be parsed.
    for (const char* nothing :
         {R"({"quantity":1})", R"({"model":"LA95"})", R"({"install_date":"2020-01-01"})", "{}", "garbage"}) {
        SCOPED_TRACE(nothing);
        EXPECT_FALSE(BatteryPreview::of(SqlValue(nothing), now, "en").has_value());
    }
    EXPECT_FALSE(BatteryPreview::of(SqlValue(), now, "en").has_value());
}

TEST_F(BatteryPreviewTest, WarningsAtTheirBoundariesAtNoon)
{
    const QDate today(2025, 3, 30); // summer time starts that night in Athens
    const QDateTime noon(today, QTime(12, 0));
    struct Case {
        std::optional<int> replaceIn;
        std::optional<int> checkIn;
        BatteryPreview::State state;
        const char* english;
        const char* greek;
    };
    using S = BatteryPreview::State;
    // Days run from noon to the start of the target date and are cut toward zero. A date 181 days
    // ahead is about 180.5 days away, shows 180 and still counts as soon; 182 gives 181 and does
    // not. Checks follow the same pattern with a limit of 30, so 31 warns and 32 is calm. Both
    // today and tomorrow give 0. A replacement warning wins over a check warning, even when the
    // check is overdue and the replacement only soon.
    const Case cases[] = {
        {0, std::nullopt, S::ReplaceSoon, "🟠 Replace in 0 d", "🟠 Αντικατάσταση σε 0μ"},
        {1, std::nullopt, S::ReplaceSoon, "🟠 Replace in 0 d", "🟠 Αντικατάσταση σε 0μ"},
        {-1, std::nullopt, S::ReplaceOverdue, "🔴 Replace! (1d overdue)", "🔴 Αντικατάσταση! (1μ πέρασε)"},
        {-12, 5, S::ReplaceOverdue, "🔴 Replace! (12d overdue)", "🔴 Αντικατάσταση! (12μ πέρασε)"},
        {181, -1, S::ReplaceSoon, "🟠 Replace in 180 d", "🟠 Αντικατάσταση σε 180μ"},
        {182, -1, S::CheckOverdue, "🟠 Check! (1d overdue)", "🟠 Έλεγχος! (1μ πέρασε)"},
        {std::nullopt, 31, S::CheckSoon, "🟡 Check in 30d", "🟡 Έλεγχος σε 30μ"},
        {std::nullopt, 32, S::Calm, "", ""},
        {std::nullopt, 6, S::CheckSoon, "🟡 Check in 5d", "🟡 Έλεγχος σε 5μ"},
    };
    for (const Case& c : cases) {
        // The 9999 only labels an absent date in the failure trace; it never enters the JSON.
        SCOPED_TRACE(testing::Message() << c.replaceIn.value_or(9999) << " / " << c.checkIn.value_or(9999));
        // This type has no check interval or life span, so only the dates entered below can cause
        // a warning.
        QString json = QStringLiteral("{\"battery_type\":\"Άλλο\"");
        if (c.replaceIn)
            json += QStringLiteral(",\"expected_replace_date\":\"%1\"").arg(iso(today.addDays(*c.replaceIn)));
        if (c.checkIn)
            json += QStringLiteral(",\"next_check_date\":\"%1\"").arg(iso(today.addDays(*c.checkIn)));
        json += QLatin1Char('}');
        for (const char* language : {"en", "el"}) {
            const std::optional<BatteryPreview> preview = BatteryPreview::of(SqlValue(json), noon, language);
            ASSERT_TRUE(preview);
            EXPECT_EQ(preview->state, c.state);
            EXPECT_EQ(preview->warning, QString::fromUtf8(language == QLatin1String("en") ? c.english : c.greek));
        }
    }
}

TEST_F(BatteryPreviewTest, DerivedCheckDateAndColours)
{
    // No check date is stored, so the warning has to come from the derived one, 1 December 2024.
    // From noon on 20 November that is 10.5 days, shown as 10. The replacement date in 2028 is too
    // far off to take over.
    const std::optional<BatteryPreview> preview = BatteryPreview::of(
        SqlValue(R"({"battery_type":"Flooded","install_date":"2024-08-31"})"),
        QDateTime(QDate(2024, 11, 20), QTime(12, 0)), "en");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->warning, QStringLiteral("🟡 Check in 10d"));
    EXPECT_EQ(preview->summary, QStringLiteral("🔋 Flooded"));

    using S = BatteryPreview::State;
    const struct {
        S state;
        QRgb background, border, text, maker;
    } colours[] = {
        {S::Calm, 0xFFE3F2FD, 0xFF90CAF9, 0xFF0D47A1, 0xFF1565C0},
        {S::ReplaceOverdue, 0xFFFFEBEE, 0xFFE57373, 0xFFB71C1C, 0xFFC62828},
        {S::ReplaceSoon, 0xFFFFF3E0, 0xFFFFB74D, 0xFFE65100, 0xFFEF6C00},
        {S::CheckOverdue, 0xFFFFF3E0, 0xFFFFB74D, 0xFFE65100, 0xFFEF6C00},
        {S::CheckSoon, 0xFFFFFDE7, 0xFFFBC02D, 0xFFE65100, 0xFFEF6C00},
    };
    for (const auto& c : colours) {
        // The comparison includes the alpha byte, so a colour with the right hue but some
        // transparency fails.
        const BatteryPreview::Colours got = BatteryPreview::colours(c.state);
        EXPECT_EQ(got.background.rgba(), c.background);
        EXPECT_EQ(got.border.rgba(), c.border);
        EXPECT_EQ(got.text.rgba(), c.text);
        EXPECT_EQ(got.maker.rgba(), c.maker);
    }
}

TEST(BatteryDetailsFormTest, StartsFromTheStoredSheet)
{
    // With nothing stored, the form starts at quantity 1, so saving it untouched writes a sheet
    // holding that quantity. A default-constructed form, checked in the next test, has no such
    // start value and writes the empty text.
    const BatteryDetailsForm none = BatteryDetailsForm::fromStored(SqlValue());
    EXPECT_EQ(none.quantity, QStringLiteral("1"));
    EXPECT_FALSE(none.unreadable);
    EXPECT_EQ(none.sheet().toJsonString(), batteryQuantityOne().toJsonString());

    // The unreadable last check date leaves just that field unset while the others load. The
    // missing quantity is again filled in as "1".
    const BatteryDetailsForm stored = BatteryDetailsForm::fromStored(SqlValue(
        R"({"battery_type":"GEL","voltage":24,"capacity_ah":100,"install_date":"2024-01-05","last_check_date":"bad"})"));
    EXPECT_EQ(stored.batteryType, QStringLiteral("GEL"));
    EXPECT_EQ(stored.voltage, 24);
    EXPECT_EQ(stored.capacity, QStringLiteral("100"));
    EXPECT_EQ(stored.quantity, QStringLiteral("1"));
    EXPECT_EQ(stored.installDate, QDate(2024, 1, 5));
    EXPECT_EQ(stored.lastCheckDate, std::nullopt);

    // Stored text that does not parse as a sheet is flagged, which lets a caller tell it apart
    // from a battery that has no sheet yet.
    for (const char* broken : {"{\"voltage\":\"12\"}", "not json", "[]"})
        EXPECT_TRUE(BatteryDetailsForm::fromStored(SqlValue(broken)).unreadable) << broken;
    EXPECT_FALSE(BatteryDetailsForm::fromStored(SqlValue("")).unreadable);
}

TEST(BatteryDetailsFormTest, SavedSheetReadsTypedTexts)
{
    // Texts are trimmed, and a blank one becomes unset. Typed numbers must be whole: "100.5" is
    // dropped rather than cut to 100 as the JSON reader would do, while " 100 " is accepted. An
    // unreadable quantity becomes unset and does not fall back to 1.
    BatteryDetailsForm form;
    form.manufacturer = QStringLiteral("  Varta ");
    form.model = QStringLiteral("   ");
    form.capacity = QStringLiteral("100.5");
    form.cca = QStringLiteral(" 100 ");
    form.quantity = QStringLiteral("abc");
    form.nextCheckDate = QDate(2025, 6, 1);
    const BatteryMetadata sheet = form.sheet();
    EXPECT_EQ(sheet.manufacturer, QStringLiteral("Varta"));
    EXPECT_EQ(sheet.model, std::nullopt);
    EXPECT_EQ(sheet.capacityAh, std::nullopt);
    EXPECT_EQ(sheet.cca, 100);
    EXPECT_EQ(sheet.quantity, std::nullopt);
    EXPECT_EQ(sheet.nextCheckDate, QStringLiteral("2025-06-01"));
    EXPECT_EQ(BatteryDetailsForm().sheet().toJsonString(), QString());
}
