/*
 * Pins down the pure rules behind the identity form, with no screen, account or server involved. A
 * form is built from plain strings, then checked for a problem, turned into the profile that is
 * saved, or read back from a stored one. The remaining tests cover the entries of the two
 * drop-downs, the nationality search, the test for a named person and the date the birth picker
 * opens on. Results are reduced to lists of codes or values, so order is compared along with
 * content.
 */
#include "app/maritime_cv/maritime_identity_rules.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The other form fields stay empty, so a reported problem can only come from these two. The texts
// are read as UTF-8 because one case passes Greek letters.
MaritimeIdentityForm identityForm(const char* birthDate, const char* nationality)
{
    MaritimeIdentityForm form;
    form.birthDate = QString::fromUtf8(birthDate);
    form.nationality = QString::fromUtf8(nationality);
    return form;
}

QStringList identityCodes(const std::vector<MaritimeNationality>& rows)
{
    QStringList codes;
    for (const MaritimeNationality& row : rows)
        codes << row.code;
    return codes;
}

QStringList identityChoiceValues(const std::vector<MaritimeIdentityChoice>& choices)
{
    QStringList values;
    for (const MaritimeIdentityChoice& choice : choices)
        values << choice.value;
    return values;
}

} // namespace

TEST(MaritimeIdentityRules, ASaveIsRefusedForABirthDateThatIsNoDateOrANationalityThatIsNoCode)
{
    // Neither field is required, as two empty texts give None, and outer spaces and lower case are
    // forgiven. A date needs two-digit parts and must exist: 2024-02-29 passes, 2023-02-29 does
    // not. "ΕΛΛ" has three letters yet is refused, so length alone does not make a code.
    const struct {
        const char* birthDate;
        const char* nationality;
        MaritimeIdentityProblem problem;
    } cases[] = {
        {"", "", MaritimeIdentityProblem::None},
        {"1985-07-04", "GRC", MaritimeIdentityProblem::None},
        {" 1985-07-04 ", " grc ", MaritimeIdentityProblem::None},
        {"2024-02-29", "", MaritimeIdentityProblem::None},
        {"1985-7-04", "", MaritimeIdentityProblem::BirthDate},
        {"2025-02-30", "", MaritimeIdentityProblem::BirthDate},
        {"2023-02-29", "", MaritimeIdentityProblem::BirthDate},
        {"1985-13-01", "", MaritimeIdentityProblem::BirthDate},
        {"04/07/1985", "", MaritimeIdentityProblem::BirthDate},
        {"1985-07-04", "GR", MaritimeIdentityProblem::Nationality},
        {"1985-07-04", "GRCC", MaritimeIdentityProblem::Nationality},
        {"1985-07-04", "G1C", MaritimeIdentityProblem::Nationality},
        {"1985-07-04", "ΕΛΛ", MaritimeIdentityProblem::Nationality},
        // The date is checked first.
        {"1985-7-04", "GR", MaritimeIdentityProblem::BirthDate},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maritimeIdentityProblem(identityForm(c.birthDate, c.nationality)), c.problem)
            << c.birthDate << " / " << c.nationality;
}

TEST(MaritimeIdentityRules, TheSavedProfileHoldsAllEightTextsTrimmedWithChoicesAsTheyAre)
{
    // The form is filled by position, so the order of its fields matters here: two swapped
    // neighbours would still compile.
    const MaritimeIdentityForm form{
        QStringLiteral("  Ann "), QStringLiteral("Lee\t"),   QStringLiteral(" 1985-07-04"), QString(),
        QStringLiteral(" grc "),  QStringLiteral(" AK 12 "), QStringLiteral("male"),        QStringLiteral("passport")};
    // Comparing the serialized bytes fixes the key order too, and shows that an empty birth place
    // is written as "" rather than left out. The nationality is also upper-cased, from " grc " to
    // "GRC".
    EXPECT_EQ(maritimeIdentityProfile(form).serialize(),
              QByteArray(
                  R"({"firstName":"Ann","lastName":"Lee","birthDate":"1985-07-04","birthPlace":"","nationality":"GRC",)"
                  R"("documentNumber":"AK 12","sex":"male","documentType":"passport"})"));

    // Read back: missing and non-text values are empty.
    const MaritimeIdentityForm read = MaritimeIdentityForm::fromProfile(
        JsonValue::parse(R"({"documentType":"id","firstName":"Ann","lastName":7,"sex":null,"nationality":"grc"})"));
    // Reading does not normalise: "grc" stays lower case until a save. The extra parentheses keep
    // the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(
        read,
        (MaritimeIdentityForm{QStringLiteral("Ann"), {}, {}, {}, QStringLiteral("grc"), {}, {}, QStringLiteral("id")}));
    EXPECT_EQ(MaritimeIdentityForm::fromProfile(JsonValue()), MaritimeIdentityForm{});
}

TEST(MaritimeIdentityRules, AStoredValueOutsideTheEntriesStaysTheChoice)
{
    // A stored value equal to an entry adds nothing. The comparison heeds case, so "m" is not "M"
    // and is appended as a fifth entry.
    EXPECT_EQ(identityChoiceValues(maritimeSexChoices(QStringLiteral("M"))), (QStringList{"", "M", "F", "X"}));
    EXPECT_EQ(identityChoiceValues(maritimeSexChoices(QString())), (QStringList{"", "M", "F", "X"}));
    EXPECT_EQ(identityChoiceValues(maritimeSexChoices(QStringLiteral("m"))), (QStringList{"", "M", "F", "X", "m"}));
    EXPECT_EQ(identityChoiceValues(maritimeDocumentChoices(QStringLiteral("passport"))),
              (QStringList{"", "id", "passport", "other"}));
    const auto odd = maritimeDocumentChoices(QStringLiteral("seaman book"));
    EXPECT_EQ(identityChoiceValues(odd), (QStringList{"", "id", "passport", "other", "seaman book"}));
    // An appended value is its own label, while a regular entry such as the one at index 2 is
    // translated.
    EXPECT_EQ(odd.back().text(QStringLiteral("el")), QStringLiteral("seaman book"));
    EXPECT_EQ(odd[2].text(QStringLiteral("el")), QStringLiteral("Διαβατήριο"));
    EXPECT_EQ(odd[0].text(QStringLiteral("en")), QStringLiteral("Select"));
}

TEST(MaritimeIdentityRules, TheNationalitySearchMatchesCodesAndNamesAndSortsByCharacterCode)
{
    ASSERT_EQ(maritimeNationalities().size(), 82u);
    // A search matches anywhere in a name: "ger" also finds Algeria (DZA) and Nigeria (NGA). The
    // order follows the names shown, not the codes, or DEU would come before DZA.
    const struct {
        const char* search;
        const char* language;
        QStringList codes;
    } cases[] = {
        {"ger", "en", {"DZA", "DEU", "NGA"}},
        {" GER ", "en", {"DZA", "DEU", "NGA"}},
        {"usa", "en", {"USA"}},
        {"γερμ", "el", {"DEU"}},
        // Without accent folding "ελλαδα" does not find Ελλάδα.
        {"ελλαδα", "el", {}},
        {"ελλάδα", "el", {"GRC"}},
        {"μαλ", "el", {"MYS"}},
        {"μάλ", "el", {"MLT"}},
        {"zz", "en", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            identityCodes(searchMaritimeNationalities(QString::fromUtf8(c.search), QString::fromLatin1(c.language))),
            c.codes)
            << c.search;

    const auto english = searchMaritimeNationalities(QString(), QStringLiteral("en"));
    ASSERT_EQ(english.size(), 82u);
    EXPECT_EQ(english.front().code, QStringLiteral("ALB"));
    EXPECT_EQ(english.back().code, QStringLiteral("VNM"));
    // In Greek, accented ά has a lower character code than α, so Μάλτα (MLT) comes before Μαλαισία
    // (MYS), which a dictionary would order the other way.
    const QStringList greek = identityCodes(searchMaritimeNationalities(QString(), QStringLiteral("el")));
    EXPECT_LT(greek.indexOf(QStringLiteral("MLT")), greek.indexOf(QStringLiteral("MYS")));
    EXPECT_LT(greek.indexOf(QStringLiteral("MYS")), greek.indexOf(QStringLiteral("MAR")));
}

TEST(MaritimeIdentityRules, TheIdentityStepCountsOnlyBothNamesPresentOnceTrimmed)
{
    // A name that is only spaces or a tab counts as absent, and so does a number where text
    // belongs.
    const struct {
        const char* profile;
        bool named;
    } cases[] = {
        {R"({"firstName":" Ann ","lastName":" Lee "})", true}, {R"({"firstName":"Ann","lastName":"   "})", false},
        {R"({"firstName":"\t","lastName":"Lee"})", false},     {R"({"firstName":"Ann"})", false},
        {R"({"firstName":"Ann","lastName":7})", false},        {R"({})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maritimeIdentityNamed(JsonValue::parse(c.profile)), c.named) << c.profile;
}

TEST(MaritimeIdentityRules, TheBirthDatePickerOpensOnTheFieldsDateOnlyWhenItIsARealPastDate)
{
    // A fixed clock keeps the boundary stable: 2026-05-10, today itself, is still accepted, while
    // the next day falls back to 1990-01-01 like an unreadable or empty field.
    const QDateTime now(QDate(2026, 5, 10), QTime(12, 0));
    const struct {
        const char* field;
        QDate start;
    } cases[] = {
        {"1985-07-04", QDate(1985, 7, 4)}, {"2026-05-10", QDate(2026, 5, 10)}, {"2026-05-11", QDate(1990, 1, 1)},
        {"1985-7-04", QDate(1990, 1, 1)},  {"2025-02-30", QDate(1990, 1, 1)},  {"", QDate(1990, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maritimeBirthPickerStart(QString::fromLatin1(c.field), now), c.start) << c.field;
}
