/*
 * Checks the rules that turn a VIES answer into company columns: the check digit of a Greek tax
 * number, the split of an address, the date shown for a check, and the comparison with a number
 * already stored. viesCompany builds the columns, address split included, and
 * viesMatchesStoredTaxId then takes that result together with the answer it came from.
 */
#include "app/companies/vat_lookup_rules.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(VatLookupRules, TheGreekTaxNumberCheck)
{
    // The last digit must equal the weighted sum of the first eight, modulo 11 and then modulo 10,
    // with weights from 256 down to 2. For 123456783 the sum is 1004, which leaves 3; for
    // 000000050 it is 10, which the second modulo turns into 0.
    for (const char* valid : {"123456783", "000000000", "000000050", "094014201", "997000000", "099999999"})
        EXPECT_TRUE(validAfm(QString::fromUtf8(valid))) << valid;
    // Spaces and the EL prefix are not stripped here, and digits of other scripts do not count as
    // digits.
    for (const char* invalid :
         {"123456789", "123456780", "012345678", "12345678", "1234567830", "12345 783", " 123456783", "123456783 ",
          "EL123456783", "12345678A", "１２３４５６７８３", "١٢٣٤٥٦٧٨٣", ""})
        EXPECT_FALSE(validAfm(QString::fromUtf8(invalid))) << invalid;
}

TEST(VatLookupRules, AddressesSplitOnlyAroundAFiveDigitCodeAndADash)
{
    struct Case {
        const char* text;
        const char* address;
        const char* postalCode; // null: the address stays whole
        const char* city;
    };
    // A split needs street, code, dash and city; otherwise the whole text stays the address, with
    // a line break turned into a space as in the Paris case. Hyphen, en dash and em dash are all
    // accepted.
    const Case cases[] = {
        {"ΑΚΤΗ ΜΙΑΟΥΛΗ 10\n18538 - ΠΕΙΡΑΙΑΣ", "ΑΚΤΗ ΜΙΑΟΥΛΗ 10", "18538", "ΠΕΙΡΑΙΑΣ"},
        {"  ΟΔΟΣ 1   10558–ΑΘΗΝΑ ", "ΟΔΟΣ 1", "10558", "ΑΘΗΝΑ"},
        {"ΟΔΟΣ 1\u00a010558—ΑΘΗΝΑ\u3000", "ΟΔΟΣ 1", "10558", "ΑΘΗΝΑ"},
        {"59 RUE LA FAYETTE\n75009 PARIS", "59 RUE LA FAYETTE 75009 PARIS", nullptr, nullptr},
        {"10558 - ΑΘΗΝΑ", "10558 - ΑΘΗΝΑ", nullptr, nullptr},
        {"ΟΔΟΣ 1 10558 -", "ΟΔΟΣ 1 10558 -", nullptr, nullptr},
        {"ΟΔΟΣ 1 ١٠٥٥٨ - ΑΘΗΝΑ", "ΟΔΟΣ 1 ١٠٥٥٨ - ΑΘΗΝΑ", nullptr, nullptr},
        {"", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CompanyTexts expected{{"address", QString::fromUtf8(c.address)}};
        if (c.postalCode) {
            expected.insert(QStringLiteral("postal_code"), QString::fromUtf8(c.postalCode));
            expected.insert(QStringLiteral("city"), QString::fromUtf8(c.city));
        }
        EXPECT_EQ(splitViesAddress(QString::fromUtf8(c.text)), expected) << c.text;
    }
}

namespace {

class VatLookupDates : public test::TestEnvironment { };

} // namespace

// A check made just after midnight in Athens shows the UTC date; one without a zone its own.
TEST_F(VatLookupDates, CheckDatesAreShownByTheirDateInUtc)
{
    pinTimeZone();
    // 01:30 at +03:00 is 22:30 UTC on the day before, hence 06/03. Text that is no real date, such
    // as one with month 13, comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"2025-03-07", "07/03/2025"},
        {"2025-03-07T01:30:00+03:00", "06/03/2025"},
        {"2026-09-07T14:47:50.391Z", "07/09/2026"},
        {"2026-09-07T23:30:00", "07/09/2026"},
        {"7 March", "7 March"},
        {"2025-13-40", "2025-13-40"},
        {"", ""},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(formattedViesDate(QString::fromUtf8(value)), QString::fromUtf8(shown)) << value;
}

TEST(VatLookupRules, AValidResultBecomesTheCompanyColumns)
{
    const JsonValue greek = JsonValue::parse(R"({"countryCode":"EL","vatNumber":"123456783","valid":true,
        "name":" ΑΙΓΑΙΟ ΙΚΕ ","address":"ΑΚΤΗ ΜΙΑΟΥΛΗ 10\n18538 - ΠΕΙΡΑΙΑΣ"})");
    EXPECT_EQ(viesCompany(greek, QStringLiteral("EL")),
              (CompanyTexts{{"name", "ΑΙΓΑΙΟ ΙΚΕ"},
                            {"country", "Ελλάδα"},
                            {"tax_id", "123456783"},
                            {"address", "ΑΚΤΗ ΜΙΑΟΥΛΗ 10"},
                            {"postal_code", "18538"},
                            {"city", "ΠΕΙΡΑΙΑΣ"}}));

    // This answer names no country, so the requested DE fills in. The code stays in front of the
    // German number, while the Greek one is stored bare.
    const JsonValue german = JsonValue::parse(R"({"vatNumber":"811569869","valid":true,"name":"Nordsee GmbH"})");
    EXPECT_EQ(viesCompany(german, QStringLiteral("DE")),
              (CompanyTexts{{"name", "Nordsee GmbH"}, {"country", "DE"}, {"tax_id", "DE811569869"}, {"address", ""}}));

    // Without a name or without a number there is no company at all, rather than a partly filled
    // one.
    EXPECT_EQ(viesCompany(JsonValue::parse(R"({"countryCode":"EL","vatNumber":"997000000","valid":true})"), "EL"),
              std::nullopt);
    EXPECT_EQ(viesCompany(JsonValue::parse(R"({"countryCode":"EL","name":"X","valid":true})"), "EL"), std::nullopt);
}

TEST(VatLookupRules, AnUpdateIsAcceptedOnlyForTheSameNumber)
{
    const JsonValue response = JsonValue::parse(
        R"({"countryCode":"EL","vatNumber":"123456783","valid":true,"name":"Aegean"})");
    const CompanyTexts lookedUp = *viesCompany(response, QStringLiteral("EL"));
    for (const char* accepted : {"123456783", " el123456783 ", "EL123456783"})
        EXPECT_TRUE(viesMatchesStoredTaxId(QString::fromUtf8(accepted), lookedUp, response, "EL")) << accepted;
    // The same digits under another country's prefix are a different number.
    for (const char* refused : {"DE123456783", "", "123456784"})
        EXPECT_FALSE(viesMatchesStoredTaxId(QString::fromUtf8(refused), lookedUp, response, "EL")) << refused;

    EXPECT_EQ(viesFieldTextForStoredTaxId(QStringLiteral(" EL123456783 ")), QStringLiteral("123456783"));
    // EL is dropped when a number follows it; by itself it stays, and so does the DE prefix.
    EXPECT_EQ(viesFieldTextForStoredTaxId(QStringLiteral("EL")), QStringLiteral("EL"));
    EXPECT_EQ(viesFieldTextForStoredTaxId(QStringLiteral("DE811569869")), QStringLiteral("DE811569869"));
}
