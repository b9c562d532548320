/*
 * Runs the form checks over tables of typed text and compares what they refuse, by field name,
 * message and order. A CV case is written into a MaritimeCvForm and passed to maritimeCvProblems
 * with a language code; a booking case is first stored in the form's bookingDetails under a day.
 * Directory entries go the same way through marineServiceEntryProblems, and the three single-field
 * checks are asked directly for their texts. The tests share no state, only bookingOf and the two
 * expected English messages.
 */
#include "app/marine_services/marine_service_checks.h"
#include "app/maritime_cv/maritime_cv_checks.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Compared letter for letter with the messages the checks give for "en", so a change of wording in
// the checks has to be made here too.
const QString kBadNumber = QStringLiteral("Enter a number, e.g. 12.50.");
const QString kBadPhone = QStringLiteral("Enter a valid phone number, e.g. +30 210 1234567.");

// Makes one day's booking as a JSON object whose values are texts, figures included, so "1000"
// reaches the checks as typed and not as a number. A field left out of the list is absent from the
// object rather than empty.
JsonValue bookingOf(std::initializer_list<std::pair<const char*, const char*>> details)
{
    JsonValue map = JsonValue::object();
    for (const auto& [key, value] : details)
        map.insert(QLatin1String(key), QString::fromUtf8(value));
    return map;
}

} // namespace

// Every typed field of the CV form and its booking block: the CV's own texts, the years and the
// rate too, are kept as typed; the booking's figures and phone refuse what cannot be read, each
// at its own field.
TEST(MaritimeCvChecksTest, TheCvKeepsWhatWasTypedAndItsBookingsRefuseOnlyWhatCannotBeUsed)
{
    struct FieldCase {
        const char* field;
        const char* typed;
    };
    const FieldCase cvCases[] = {
        {"years", "10+"},
        {"years", "many7"},
        {"years", "7.5"},
        {"years", "-3"},
        {"years", "120"},
        {"rate", "από 150"},
        {"rate", "-150"},
        {"rate", "150,50"},
        {"role", "many7"},
        {"vessels", "12 catamarans"},
        {"certificates", "?"},
        {"languages", "Ελληνικά C2"},
        {"skills", "many7"},
        {"areas", "Κυκλάδες; 3 λιμάνια"},
        {"summary", "many7"},
        {"contact", "call me"},
        {"experienceHistory", "7 years"},
        {"basePort", "Πειραιάς"},
    };
    for (const FieldCase& c : cvCases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.typed);
        MaritimeCvForm form;
        bool known = false;
        // The field name is turned into a member through the key table, whose entries pair a name
        // with a pointer to a form member. A misspelled name would leave the form empty and let
        // the case pass with nothing tested; ASSERT_TRUE(known) stops that.
        for (const MaritimeCvTextKey& key : maritimeCvTextKeys()) {
            if (qstrcmp(key.key, c.field) == 0) {
                form.*key.member = QString::fromUtf8(c.typed);
                known = true;
            }
        }
        ASSERT_TRUE(known);
        EXPECT_TRUE(maritimeCvProblems(form, QStringLiteral("en")).empty());
    }

    struct BookingCase {
        const char* what;
        JsonValue details;
        // Field and message of the expected problems, in the order the checks must return them; an
        // empty list means the booking is accepted.
        std::vector<std::pair<const char*, QString>> refused;
    };
    // The received figure is held against the agreed one when the unit is "total" or absent.
    // "1000,01" is read with a decimal comma, so it exceeds 1000 by a hundredth, while "1.000" is
    // read as a thousand: as 1.0 it would make the 500 received too much. With the unit "day",
    // 2000 received against 150 is accepted.
    const BookingCase bookingCases[] = {
        {"received above the agreed total",
         bookingOf({{"amount", "1000"}, {"paid", "2000"}}),
         {{"paid", QStringLiteral("The amount received is more than the agreed payment.")}}},
        {"received above an explicit total",
         bookingOf({{"amount", "1000"}, {"unit", "total"}, {"paid", "1000,01"}}),
         {{"paid", QStringLiteral("The amount received is more than the agreed payment.")}}},
        {"received equal to the total", bookingOf({{"amount", "1000"}, {"paid", "1000.00"}}), {}},
        {"a thousand written the Greek way", bookingOf({{"amount", "1.000"}, {"paid", "500"}}), {}},
        {"per day the figure is no total", bookingOf({{"amount", "150"}, {"unit", "day"}, {"paid", "2000"}}), {}},
        {"received without an agreed payment", bookingOf({{"paid", "300"}}), {}},
        {"an unreadable agreed payment", bookingOf({{"amount", "1.000.000"}}), {{"amount", kBadNumber}}},
        {"an unreadable amount received", bookingOf({{"paid", "half"}}), {{"paid", kBadNumber}}},
        {"a phone of words", bookingOf({{"phone", "not a phone"}}), {{"phone", kBadPhone}}},
        {"a phone of two digits", bookingOf({{"phone", "12"}}), {{"phone", kBadPhone}}},
        {"a written phone", bookingOf({{"phone", "+30 (694) 123-4567"}}), {}},
        {"a short rescue number", bookingOf({{"phone", "108"}}), {}},
        {"free texts", bookingOf({{"vessel", "many7"}, {"contact", "?"}, {"port", "1"}, {"notes", "-"}}), {}},
        {"every fault at once",
         bookingOf({{"phone", "x"}, {"amount", "y"}, {"paid", "z"}}),
         {{"phone", kBadPhone}, {"amount", kBadNumber}, {"paid", kBadNumber}}},
    };
    for (const BookingCase& c : bookingCases) {
        SCOPED_TRACE(c.what);
        MaritimeCvForm form;
        form.bookingDetails.insert(QStringLiteral("2026-07-01"), c.details);
        const std::vector<MaritimeCvProblem> problems = maritimeCvProblems(form, QStringLiteral("en"));
        // A fatal check, because the loop below indexes c.refused by the position in problems.
        ASSERT_EQ(problems.size(), c.refused.size());
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].field, QLatin1String(c.refused[i].first));
            EXPECT_EQ(problems[i].message, c.refused[i].second);
            EXPECT_EQ(problems[i].days, QStringList{QStringLiteral("2026-07-01")});
        }
    }
}

// Two days with the same fault must come back as one problem, and a fault on a later day must not
// add a second one.
TEST(MaritimeCvChecksTest, AFaultyBookingNamesTheFirstFaultyDayAndTheDaysTypedWithIt)
{
    MaritimeCvForm form;
    const JsonValue good = bookingOf({{"vessel", "Aura"}, {"amount", "900"}, {"paid", "900"}});
    const JsonValue bad = bookingOf({{"vessel", "Meltemi"}, {"amount", "1000"}, {"paid", "2000"}});
    // Stored out of day order, as days get their state.
    form.bookingDetails.insert(QStringLiteral("2026-08-03"), bad);
    // This day sorts first but has 900 received of 900 agreed, so it is no fault and must not
    // appear in the days.
    form.bookingDetails.insert(QStringLiteral("2026-07-01"), good);
    form.bookingDetails.insert(QStringLiteral("2026-08-02"), bad);
    form.bookingDetails.insert(QStringLiteral("2026-09-10"), bookingOf({{"paid", "many"}}));
    form.years = QStringLiteral("many7");
    const std::vector<MaritimeCvProblem> problems = maritimeCvProblems(form, QStringLiteral("el"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, QStringLiteral("paid"));
    EXPECT_EQ(problems[0].message, QStringLiteral("Το ποσό που εισπράχθηκε ξεπερνά τη συμφωνημένη αμοιβή."));
    // The days come back in ascending order although 2026-08-03 was stored first.
    EXPECT_EQ(problems[0].days, (QStringList{QStringLiteral("2026-08-02"), QStringLiteral("2026-08-03")}));
}

// The directory's entry form: name, category, region, city, address and notes are free texts;
// the phone, the e-mail and the website must be usable by their buttons.
TEST(MarineServiceChecksTest, ThePhoneTheEmailAndTheWebsiteOfADirectoryEntryMustBeUsable)
{
    struct EntryCase {
        const char* phone;
        const char* email;
        const char* website;
        QStringList refused;
    };
    // Digits decide several phone cases: "1" is too few and the 19 digits of "+30 210 1234567 890
    // 1234" too many, while spaces, a plus and a slash are accepted. A website may lack a scheme
    // but needs a dotted host, as "marina" shows; ftp is refused and HTTPS in capitals is not. The
    // last row shows that all three fields may be empty.
    const EntryCase cases[] = {
        {"not a phone", "", "", {QStringLiteral("phone")}},
        {"+30 22890 22218", "", "", {}},
        {"210/4147000", "port@example.gr", "", {}},
        {"1", "", "", {QStringLiteral("phone")}},
        {"+30 210 1234567 890 1234", "", "", {QStringLiteral("phone")}},
        {"", "info@marina", "", {QStringLiteral("email")}},
        {"", "two words@marina.gr", "", {QStringLiteral("email")}},
        {"", "@marina.gr", "", {QStringLiteral("email")}},
        {"", "info@marina.gr", "", {}},
        {"", "", "not a site", {QStringLiteral("website")}},
        {"", "", "marina", {QStringLiteral("website")}},
        {"", "", "https://", {QStringLiteral("website")}},
        {"", "", "ftp://marina.gr", {QStringLiteral("website")}},
        {"", "", "www.marina .gr", {QStringLiteral("website")}},
        {"", "", "www.marina.gr", {}},
        {"", "", "HTTPS://Marina-Kalamata.gr/el/contact?lang=el#map", {}},
        {"", "", "http://port.example.gr:8080", {}},
        {"", "", "λιμάνι.ελ", {}},
        {"abc", "abc", "abc", {QStringLiteral("phone"), QStringLiteral("email"), QStringLiteral("website")}},
        {"", "", "", {}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " / " + c.email + " / " + c.website);
        MarineServiceEntry entry;
        entry.name = QStringLiteral("many7");
        // The free texts hold the same word in each case, so a refusal comes from the three fields
        // under test.
        entry.region = entry.city = entry.address = entry.notes = QStringLiteral("many7");
        entry.category = QStringLiteral("mechanic");
        entry.phone = QString::fromUtf8(c.phone);
        entry.email = QString::fromUtf8(c.email);
        entry.website = QString::fromUtf8(c.website);
        // Collects the field names in the order returned; with three bad values that must be
        // phone, email, website.
        QStringList refused;
        for (const FieldProblem& problem : marineServiceEntryProblems(entry, QStringLiteral("en")))
            refused << problem.field;
        EXPECT_EQ(refused, c.refused);
    }
    EXPECT_EQ(marinePhoneProblem(QStringLiteral("x"), QStringLiteral("el")),
              QStringLiteral("Βάλε έγκυρο τηλέφωνο, π.χ. +30 210 1234567."));
    EXPECT_EQ(marineEmailProblem(QStringLiteral("x"), QStringLiteral("el")),
              QStringLiteral("Βάλε έγκυρο email, π.χ. info@marina.gr."));
    EXPECT_EQ(marineWebsiteProblem(QStringLiteral("x"), QStringLiteral("el")),
              QStringLiteral("Βάλε έγκυρη ιστοσελίδα, π.χ. www.marina.gr."));
    EXPECT_EQ(marineWebsiteProblem(QStringLiteral("x"), QStringLiteral("en")),
              QStringLiteral("Enter a valid website, e.g. www.marina.gr."));
}
