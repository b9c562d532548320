/*
 * Checks the rules a boat form must pass before it is saved, the conversion between the form's
 * text and a Boat, and the translation of choice values. Most rule cases start from a form that
 * holds just a name, overwrite an entry, and compare the problem that comes back: its text, its
 * place and the entry it points to. Language, year and time are passed in as arguments, so no
 * result depends on the clock or on a screen.
 */
#include "app/boats/boat_setup_choices.h"
#include "app/boats/boat_setup_form.h"
#include "app/boats/boat_setup_rules.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pelorin;

namespace {

// Passed to the check as the latest construction year allowed, so 2026 passes and 2027 fails on
// whatever day the tests run.
constexpr int kThisYear = 2026;

// A form that passes every check; each case changes one entry.
BoatSetupForm validForm()
{
    BoatSetupForm form;
    // The name is the one entry that may not be blank. The others keep their defaults, which pass.
    form.name = QStringLiteral("Αύρα");
    return form;
}

// Holds language and year still, so a case varies just the form and the state of the company list.
// The default of true lets the field checks be reached, since a list that has not loaded is
// reported before them.
std::optional<BoatSetupProblem> checkEnglish(const BoatSetupForm& form, bool companiesLoaded = true)
{
    return BoatSetupRules::check(form, companiesLoaded, QStringLiteral("en"), kThisYear);
}

// Turns "no problem" into an empty string, so passing and failing entries can share one table and
// one comparison.
QString problemText(const BoatSetupForm& form)
{
    const auto problem = checkEnglish(form);
    return problem ? problem->text : QString();
}

struct EntryCase {
    const char* what;
    // A pointer to member names the entry to overwrite, so a single loop can serve different
    // fields of the form.
    QString BoatSetupForm::*field;
    const char* entry;
    const char* expected; // the message, empty when the entry passes
};

// Both ends of the year range are inclusive: 1800 and 2026 pass, 1799 and 2027 do not. A date must
// be zero-padded and exist in the calendar, so 2024-02-29 passes while 2023-02-29 and 2024-2-9
// fail. Blank years and dates pass. Letters in passengerBerths pass too, because the conversion to
// a Boat drops them.
TEST(BoatSetupRulesTest, EachEntryIsCheckedWithItsMessage)
{
    const char* year = "Invalid construction year";
    const char* date = "Use YYYY-MM-DD";
    const EntryCase cases[] = {
        {"year below the range", &BoatSetupForm::constructionYear, "1799", year},
        {"first year", &BoatSetupForm::constructionYear, "1800", ""},
        {"this year", &BoatSetupForm::constructionYear, "2026", ""},
        {"next year", &BoatSetupForm::constructionYear, "2027", year},
        {"year with blanks around", &BoatSetupForm::constructionYear, "  1995 ", ""},
        {"year with a fraction", &BoatSetupForm::constructionYear, "1995.5", year},
        {"year in letters", &BoatSetupForm::constructionYear, "nineteen", year},
        {"empty year", &BoatSetupForm::constructionYear, "   ", ""},
        {"leap day", &BoatSetupForm::eRegistryDate, "2024-02-29", ""},
        {"no such leap day", &BoatSetupForm::eRegistryDate, "2023-02-29", date},
        {"thirtieth of February", &BoatSetupForm::eRegistryDate, "2023-02-30", date},
        {"one-digit month and day", &BoatSetupForm::eRegistryDate, "2024-2-9", date},
        {"two-digit year", &BoatSetupForm::eRegistryDate, "24-02-29", date},
        {"date and time", &BoatSetupForm::eRegistryDate, "2024-02-29T10:00", date},
        {"empty date", &BoatSetupForm::eRegistryDate, "", ""},
        {"decimal comma", &BoatSetupForm::lengthOverall, "12,5", ""},
        {"zero length", &BoatSetupForm::lengthOverall, "0",
         "Check these fields: Length overall (LOA). Enter positive numbers."},
        {"negative length", &BoatSetupForm::lengthOverall, "-3",
         "Check these fields: Length overall (LOA). Enter positive numbers."},
        {"length in letters", &BoatSetupForm::lengthOverall, "abc",
         "Check these fields: Length overall (LOA). Enter positive numbers."},
        {"infinite length", &BoatSetupForm::lengthOverall, "1e999",
         "Check these fields: Length overall (LOA). Enter positive numbers."},
        {"two decimal points", &BoatSetupForm::grossTonnage, "1.2.3",
         "Check these fields: Gross tonnage (GT). Enter positive numbers."},
        {"no persons", &BoatSetupForm::maximumPersons, "0",
         "Check these fields: Maximum persons on board. Enter positive numbers."},
        {"half a person", &BoatSetupForm::maximumPersons, "2.5",
         "Check these fields: Maximum persons on board. Enter positive numbers."},
        {"berths in letters", &BoatSetupForm::passengerBerths, "abc", ""},
    };
    for (const EntryCase& c : cases) {
        BoatSetupForm form = validForm();
        // The member access c.field binds tighter than the .* operator, so this reads as
        // form.*(c.field).
        form.*c.field = QString::fromUtf8(c.entry);
        // EXPECT rather than ASSERT lets the loop go on after a failure, and the row's description
        // tells which entry it was.
        EXPECT_EQ(problemText(form), QString::fromUtf8(c.expected)) << c.what;
    }
}

// Proves the order name, company list, construction year, date, numbers. Each step mends the
// problem just reported and leaves a later one in place, so the next check in line has to answer.
TEST(BoatSetupRulesTest, ChecksRunInOrderAndStopAtTheFirst)
{
    BoatSetupForm form;
    form.name = QStringLiteral("  ");
    form.constructionYear = QStringLiteral("1700");
    // Three things are wrong here: a blank name, companies not loaded and the year 1700. The name
    // is the one reported.
    auto problem = checkEnglish(form, false);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->place, BoatSetupProblem::Place::NameField);
    EXPECT_EQ(problem->text, QStringLiteral("Please enter the boat name"));

    form.name = QStringLiteral("Αύρα");
    // The year 1700 is still in the form, yet the company list comes first. Its message goes to
    // the bar because no entry is at fault.
    problem = checkEnglish(form, false);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->place, BoatSetupProblem::Place::Bar);
    EXPECT_EQ(problem->text, QStringLiteral("Companies could not be loaded. Please retry."));

    form.eRegistryDate = QStringLiteral("2024-13-01");
    // problemText reports the companies as loaded, which lets the year 1700 come through ahead of
    // month 13.
    EXPECT_EQ(problemText(form), QStringLiteral("Invalid construction year"));
    form.constructionYear.clear();
    form.lengthOverall = QStringLiteral("0");
    // With the year cleared, the bad date still hides the zero length.
    EXPECT_EQ(problemText(form), QStringLiteral("Use YYYY-MM-DD"));
}

TEST(BoatSetupRulesTest, EveryBadNumberIsNamedTogether)
{
    BoatSetupForm form = validForm();
    // 1e999 is too large for a double and becomes infinity. It must be refused like the negative
    // number and the letters, although it is greater than zero.
    form.lengthOverall = QStringLiteral("1e999");
    form.grossTonnage = QStringLiteral("-3");
    form.maximumPersons = QStringLiteral("abc");
    EXPECT_EQ(problemText(form),
              QStringLiteral("Check these fields: Length overall (LOA), Gross tonnage (GT), "
                             "Maximum persons on board. Enter positive numbers."));
    // The same form in Greek must list the same three entries in the same order, with both the
    // labels and the sentence translated.
    const auto greek = BoatSetupRules::check(form, true, QStringLiteral("el"), kThisYear);
    ASSERT_TRUE(greek);
    EXPECT_EQ(greek->text,
              QStringLiteral("Έλεγξε τα πεδία: Ολικό μήκος (LOA), Ολική χωρητικότητα (GT), "
                             "Μέγιστος αριθμός επιβαινόντων. Χρησιμοποίησε θετικούς αριθμούς."));
}

TEST(BoatSetupRulesTest, AProblemNamesTheFirstEntryAtFault)
{
    const struct {
        QString BoatSetupForm::*bad;
        const char* entry;
        QString BoatSetupForm::*expected;
    } cases[] = {
        {&BoatSetupForm::name, "", &BoatSetupForm::name},
        {&BoatSetupForm::constructionYear, "1700", &BoatSetupForm::constructionYear},
        {&BoatSetupForm::eRegistryDate, "2024-13-01", &BoatSetupForm::eRegistryDate},
        {&BoatSetupForm::grossTonnage, "-3", &BoatSetupForm::grossTonnage},
        {&BoatSetupForm::maximumPersons, "0", &BoatSetupForm::maximumPersons},
    };
    for (const auto& c : cases) {
        BoatSetupForm form = validForm();
        form.*c.bad = QLatin1String(c.entry);
        const auto problem = checkEnglish(form);
        // A fatal check, because the next line dereferences the optional.
        ASSERT_TRUE(problem) << c.entry;
        EXPECT_TRUE(problem->field == c.expected) << c.entry;
    }
    // Several bad numbers: the first in the form's order; no entry for the company list.
    BoatSetupForm form = validForm();
    // Filled in the reverse of the form's order, so the expected answer cannot come from the order
    // in which the entries were set.
    form.maximumPersons = QStringLiteral("abc");
    form.lengthOverall = QStringLiteral("0");
    EXPECT_TRUE(checkEnglish(form)->field == &BoatSetupForm::lengthOverall);
    // A null member pointer means that there is no entry to take the user to.
    EXPECT_TRUE(checkEnglish(validForm(), false)->field == nullptr);
}

TEST(BoatSetupRulesTest, DecimalEntriesReadCommaAndPoint)
{
    EXPECT_EQ(BoatSetupRules::optionalPositiveDecimal(QStringLiteral(" 12,5 ")), 12.5);
    EXPECT_EQ(BoatSetupRules::optionalPositiveDecimal(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(BoatSetupRules::optionalPositiveDecimal(QStringLiteral(".5")), 0.5);
    EXPECT_EQ(BoatSetupRules::optionalPositiveDecimal(QStringLiteral("1e3")), 1000.0);
    // A number that overflows is returned as infinity and not as nullopt, so a caller has to test
    // for finite values itself. The typed word "inf" below is no number at all.
    EXPECT_TRUE(std::isinf(*BoatSetupRules::optionalPositiveDecimal(QStringLiteral("1e999"))));
    EXPECT_EQ(BoatSetupRules::optionalPositiveDecimal(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(BoatSetupRules::optionalPositiveDecimal(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(BoatSetupRules::optionalPositiveDecimal(QStringLiteral("1,2,3")), std::nullopt);
    EXPECT_EQ(BoatSetupRules::optionalPositiveDecimal(QStringLiteral("inf")), std::nullopt);
}

TEST(BoatSetupRulesTest, FormBecomesTheBoatItDescribes)
{
    // The 250 milliseconds would show up in the comparison below if the conversion dropped them.
    const QDateTime now(QDate(2026, 5, 2), QTime(10, 15, 30, 250));
    BoatSetupForm form = validForm();
    form.name = QStringLiteral("  Αύρα  ");
    form.portOfRegistry = QStringLiteral(" Πειραιάς ");
    form.ownerEmail = QStringLiteral("   ");
    form.lengthOverall = QStringLiteral("12,5");
    form.maximumPersons = QStringLiteral(" 8 ");
    form.passengerBerths = QStringLiteral("abc");
    form.constructionYear = QStringLiteral("");
    form.registryActive = QStringLiteral("no");
    form.vesselType = QStringLiteral("Junk"); // stored earlier, not among the items: kept

    // With nullopt in place of an earlier boat, the result has neither id nor uuid, and both of
    // its times come from now.
    const Boat boat = form.toBoat(std::nullopt, now);
    EXPECT_EQ(boat.id(), std::nullopt);
    EXPECT_EQ(boat.uuid(), std::nullopt);
    EXPECT_EQ(boat.name(), QStringLiteral("Αύρα"));
    EXPECT_EQ(boat.portOfRegistry(), QStringLiteral("Πειραιάς"));
    // A blank call sign stays an empty string, whereas a blank owner e-mail becomes no value.
    EXPECT_EQ(boat.callSign(), QString());
    EXPECT_EQ(boat.ownerEmail(), std::nullopt);
    EXPECT_EQ(boat.lengthOverallMeters(), 12.5);
    EXPECT_EQ(boat.maximumPersons(), 8);
    EXPECT_EQ(boat.passengerBerths(), std::nullopt);
    EXPECT_EQ(boat.constructionYear(), std::nullopt);
    EXPECT_EQ(boat.registryActive(), false);
    // A flag nobody answered stays unset. It must not turn into false, which is what the answer
    // "no" gives above.
    EXPECT_EQ(boat.monthlyDeparturePermit(), std::nullopt);
    EXPECT_EQ(boat.crewRequired(), std::nullopt);
    EXPECT_EQ(boat.vesselType(), QStringLiteral("Junk"));
    EXPECT_EQ(boat.createdAt(), boat.updatedAt());
    EXPECT_EQ(boat.createdAt().dateTime(), now);

    // Given the earlier boat, the conversion keeps its creation time and moves just the update
    // time, here by one day.
    const Boat edited = BoatSetupForm::fromBoat(boat).toBoat(boat, now.addDays(1));
    EXPECT_EQ(edited.createdAt(), boat.createdAt());
    EXPECT_EQ(edited.updatedAt().dateTime(), now.addDays(1));
}

TEST(BoatSetupRulesTest, StoredBoatFillsTheForm)
{
    const IsoTimestamp at(QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
    const Boat boat({.id = 4,
                     .name = QStringLiteral("Αύρα"),
                     .lengthOverallMeters = 12.0,
                     .grossTonnage = 9.75,
                     .passengerBerths = 6,
                     .registryActive = true,
                     .qualifyingWooden = false,
                     .createdAt = at,
                     .updatedAt = at});
    const BoatSetupForm form = BoatSetupForm::fromBoat(boat);
    // A whole number of metres keeps one decimal, 12.0, while the integer 6 below is written
    // without one.
    EXPECT_EQ(form.lengthOverall, QStringLiteral("12.0"));
    EXPECT_EQ(form.grossTonnage, QStringLiteral("9.75"));
    EXPECT_EQ(form.passengerBerths, QStringLiteral("6"));
    EXPECT_EQ(form.maximumPersons, QString());
    EXPECT_EQ(form.eRegistryNumber, QString());
    EXPECT_EQ(form.registryActive, QStringLiteral("yes"));
    // An unset registry flag is an empty string in the form, but qualifyingWooden and crewRequired
    // are held as optional booleans.
    EXPECT_EQ(form.monthlyDeparturePermit, QString());
    EXPECT_EQ(form.qualifyingWooden, false);
    EXPECT_EQ(form.crewRequired, std::nullopt);
}

TEST(BoatSetupRulesTest, OptionsTranslateOnlyVesselTypesAndFlags)
{
    EXPECT_EQ(BoatSetupChoices::translatedOption(QStringLiteral("RIB")), QStringLiteral("Φουσκωτό σκάφος (RIB)"));
    EXPECT_EQ(BoatSetupChoices::translatedOption(QStringLiteral("United Kingdom")), QStringLiteral("Ηνωμένο Βασίλειο"));
    EXPECT_EQ(BoatSetupChoices::translatedOption(QStringLiteral("Other")), QStringLiteral("Άλλο"));
    // A value outside the translated groups comes back unchanged.
    EXPECT_EQ(BoatSetupChoices::translatedOption(QStringLiteral("wood")), QStringLiteral("wood"));
    // The answer "unknown" is stored as no value, which keeps it apart from "no".
    EXPECT_EQ(BoatSetupChoices::legalFlag(QStringLiteral("unknown")), std::nullopt);
    EXPECT_EQ(BoatSetupChoices::legalFlag(QStringLiteral("no")), false);
    EXPECT_EQ(BoatSetupChoices::legalValue(true), QStringLiteral("yes"));
}

} // namespace
