/*
 * Pins down the rules of the passenger form on plain values, with no widget and no database. One
 * part checks what a form starts with, for a new passenger and for a stored one. A table of cases
 * then changes a complete form in place and compares the message from problem() with the expected
 * text, which shows both the limits of a check and which check speaks first. The last part turns a
 * form into the row to store and looks at what is trimmed, upper-cased or kept from the stored
 * row.
 */
#include "app/charters/charter_passenger_form.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Passes all checks of problem(), so a case that changes one field sees the message of that field
// alone. Sex and notes keep the values of a default-constructed form, and the case "Complete"
// shows that these are accepted.
CharterPassengerForm completePassengerForm()
{
    CharterPassengerForm form;
    form.fullName = "Maria Papadopoulou";
    form.documentNumber = "AK123456";
    form.nationality = "GRC";
    form.birthDate = "1990-05-17";
    form.embarkationDate = "2025-06-01";
    form.embarkationTime = "11:00";
    form.embarkationPort = "Lavrio";
    return form;
}

TEST(CharterPassengerForm, NewPassengerStartsFromTheCharter)
{
    const CharterPassengerForm form = CharterPassengerForm::start(std::nullopt, "2025-06-01", "Lavrio");
    EXPECT_EQ(form.embarkationDate, "2025-06-01");
    EXPECT_EQ(form.embarkationPort, "Lavrio");
    EXPECT_EQ(form.embarkationTime, "11:00");
    EXPECT_EQ(form.notes, "Guest");
    EXPECT_EQ(form.sex, "M");
    EXPECT_TRUE(form.fullName.isEmpty());

    // A stored passenger keeps its own values, empty ones included; only missing ones default.
    const Row stored{
        {"uuid", "p-1"}, {"full_name", "Nikos"}, {"sex", "F"}, {"embarkation_port", "Pireas"}, {"notes", ""}};
    // The stored row has neither an embarkation date nor a time. The date falls back on the
    // charter's start, but the time stays empty.
    const CharterPassengerForm edited = CharterPassengerForm::start(stored, "2025-06-01", "Lavrio");
    EXPECT_EQ(edited.embarkationPort, "Pireas");
    EXPECT_EQ(edited.notes, "");
    EXPECT_EQ(edited.embarkationDate, "2025-06-01");
    EXPECT_EQ(edited.embarkationTime, "") << "only a new passenger gets 11:00";
    EXPECT_EQ(edited.sex, "F");
}

struct PassengerFormCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    // Works on the form in place, and may also replace it as a whole, as "UntouchedNewPassenger"
    // does.
    std::function<void(CharterPassengerForm&)> change;
    QString english; // empty: the form may be stored
    // Empty skips the Greek comparison; it does not mean that the form has no problem in Greek.
    QString greek;
};

// GoogleTest finds this through the namespace of the argument and prints the case's name on
// failure instead of the raw bytes of the struct.
void PrintTo(const PassengerFormCase& c, std::ostream* out)
{
    *out << c.name;
}

class CharterPassengerFormChecks : public ::testing::TestWithParam<PassengerFormCase> { };

TEST_P(CharterPassengerFormChecks, FirstFailingCheckWins)
{
    CharterPassengerForm form = completePassengerForm();
    GetParam().change(form);
    // A form without a problem gives no value, which becomes the empty string that the table uses
    // for "may be stored".
    EXPECT_EQ(form.problem("en").value_or(QString()), GetParam().english);
    if (!GetParam().greek.isEmpty()) {
        EXPECT_EQ(form.problem("el").value_or(QString()), GetParam().greek);
    }
}

const QString kDates = QStringLiteral("Check birth and embarkation dates (YYYY-MM-DD).");
const QString kTime = QStringLiteral("Embarkation time must be HH:MM.");
const QString kCode = QStringLiteral("Use a three-letter nationality code (e.g. GRC).");

INSTANTIATE_TEST_SUITE_P(
    Cases, CharterPassengerFormChecks,
    ::testing::Values(PassengerFormCase{"Complete", [](auto&) {}, {}, {}},
                      PassengerFormCase{"NotesMayBeEmpty", [](auto& f) { f.notes = "  "; }, {}, {}},
                      PassengerFormCase{"MissingInFieldOrder",
                                        [](auto& f) {
    // The port is changed first but named last: the message follows the order of the form's
    // fields. A space or a tab counts as missing, just like a cleared field.
    f.embarkationPort = " ";
    f.fullName.clear();
    f.documentNumber = "\t";
                                        },
                                        "Please complete: Full name, ID / Passport, Embarkation port",
                                        "Συμπλήρωσε: Ονοματεπώνυμο, Αρ. ταυτότητας / διαβατηρίου, Λιμένας επιβίβασης"},
                      PassengerFormCase{
                          "UntouchedNewPassenger",
                          [](auto& f) { f = CharterPassengerForm::start(std::nullopt, "2025-06-01", "Lavrio"); },
                          "Please complete: Full name, ID / Passport, Nationality, Date of birth",
                          {}},
                      PassengerFormCase{"NoCharterStartDate", [](auto& f) { f.embarkationDate.clear(); },
                                        "Please complete: Embarkation date", "Συμπλήρωσε: Ημ. επιβίβασης"},
                      PassengerFormCase{"NoSuchLeapDay", [](auto& f) { f.birthDate = "1990-02-29"; }, kDates,
                                        "Έλεγξε την ημερομηνία γέννησης και επιβίβασης (YYYY-MM-DD)."},
                      PassengerFormCase{"LeapDay", [](auto& f) { f.birthDate = "2000-02-29"; }, {}, {}},
                      PassengerFormCase{"DayThirty", [](auto& f) { f.embarkationDate = "2024-02-30"; }, kDates, {}},
                      PassengerFormCase{"MonthThirteen", [](auto& f) { f.birthDate = "2024-13-01"; }, kDates, {}},
                      PassengerFormCase{"ShortDate", [](auto& f) { f.birthDate = "1990-5-17"; }, kDates, {}},
                      PassengerFormCase{"DateTrimmed", [](auto& f) { f.birthDate = " 1990-05-17 "; }, {}, {}},
                      PassengerFormCase{"OneDigitHour", [](auto& f) { f.embarkationTime = "7:30"; }, kTime,
                                        "Η ώρα επιβίβασης πρέπει να είναι HH:MM."},
                      PassengerFormCase{"MorningTime", [](auto& f) { f.embarkationTime = "07:30"; }, {}, {}},
                      PassengerFormCase{"LastMinute", [](auto& f) { f.embarkationTime = "23:59"; }, {}, {}},
                      PassengerFormCase{"Hour24", [](auto& f) { f.embarkationTime = "24:00"; }, kTime, {}},
                      PassengerFormCase{"LowerCaseCode", [](auto& f) { f.nationality = "grc"; }, {}, {}},
                      PassengerFormCase{"TwoLetterCode", [](auto& f) { f.nationality = "GR"; }, kCode,
                                        "Χρησιμοποίησε τριγράμματο κωδικό ιθαγένειας (π.χ. GRC)."},
                      PassengerFormCase{"GreekLetters", [](auto& f) { f.nationality = "ΕΛΛ"; }, kCode, {}},
                      PassengerFormCase{"DatesBeforeTimeBeforeCode",
                                        [](auto& f) {
    // Three checks fail at once, set here in the reverse of the order in which they are reported.
    // Just the dates message comes back.
    f.nationality = "GR";
    f.embarkationTime = "7:30";
    f.birthDate = "1990-02-29";
                                        },
                                        kDates,
                                        {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharterPassengerForm, RowIsTrimmedWithTheCodeUpperCased)
{
    CharterPassengerForm form = completePassengerForm();
    form.fullName = "  Maria Papadopoulou ";
    form.nationality = "grc";
    form.notes = " vegetarian ";
    form.sex = "F";
    // The uuid and the creation time must come from here: an edit that took "new-uuid" would
    // become a second passenger. The nationality comes from the form, upper-cased from "grc" to
    // "GRC".
    const Row stored{{"uuid", "p-7"}, {"created_at", "2025-05-01T10:00:00.000Z"}, {"nationality", "grc"}};
    const Row row = form.toRow(stored, "c-1", "new-uuid");
    EXPECT_EQ(row.value("uuid").toText(), "p-7");
    EXPECT_EQ(row.value("created_at").toText(), "2025-05-01T10:00:00.000Z");
    EXPECT_EQ(row.value("charter_uuid").toText(), "c-1");
    EXPECT_EQ(row.value("full_name").toText(), "Maria Papadopoulou");
    EXPECT_EQ(row.value("nationality").toText(), "GRC");
    EXPECT_EQ(row.value("notes").toText(), "vegetarian");
    EXPECT_EQ(row.value("sex").toText(), "F");

    // Without a stored row the uuid passed in is used, and created_at is left out of the row
    // instead of being written empty.
    const Row fresh = form.toRow(std::nullopt, "c-1", "new-uuid");
    EXPECT_EQ(fresh.value("uuid").toText(), "new-uuid");
    EXPECT_FALSE(fresh.contains("created_at"));
}

} // namespace
