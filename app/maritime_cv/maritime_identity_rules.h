#pragma once

#include "app/core/json_value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace pelorin {

// The private crew profile as the identity screen edits it: the eight texts in the order they
// are saved. Birth date and nationality are filled only by their pickers.
struct MaritimeIdentityForm {
    QString firstName;
    QString lastName;
    QString birthDate;
    QString birthPlace;
    QString nationality;
    QString documentNumber;
    QString sex;
    QString documentType;

    // Each value as text; a missing or non-text one is empty.
    static MaritimeIdentityForm fromProfile(const JsonValue& profile);
    bool operator==(const MaritimeIdentityForm&) const = default;
};

enum class MaritimeIdentityProblem { None, BirthDate, Nationality };

// Why a save may not be sent: a birth date that is not an existing "YYYY-MM-DD" date (so
// 2025-02-30 is refused), a nationality that is not three letters A to Z once in capitals.
// Empty values pass.
MaritimeIdentityProblem maritimeIdentityProblem(const MaritimeIdentityForm& form);

// The profile a save sends: all eight keys, texts trimmed, the nationality in capitals, sex and
// document type as chosen (a stored value outside the entries goes back unchanged).
JsonValue maritimeIdentityProfile(const MaritimeIdentityForm& form);

// Whether the onboarding counts the identity step done: both names present once trimmed.
bool maritimeIdentityNamed(const JsonValue& profile);

// The date the birth-date picker opens on: the field's date when it is an existing date not
// after now, else 1 January 1990.
QDate maritimeBirthPickerStart(const QString& birthDate, const QDateTime& now);

// One entry of a drop-down: the value saved and its two texts.
struct MaritimeIdentityChoice {
    QString value;
    QString greek;
    QString english;

    QString text(const QString& language) const;
};

// The entries in their order, the empty "Select" first. A current value outside them is added
// after them shown as it is stored, so it stays the choice until the user picks another.
std::vector<MaritimeIdentityChoice> maritimeSexChoices(const QString& current);
std::vector<MaritimeIdentityChoice> maritimeDocumentChoices(const QString& current);

struct MaritimeNationality {
    QString code;
    QString greek;
    QString english;
};

// The nationality picker's table of countries, in no particular order.
const std::vector<MaritimeNationality>& maritimeNationalities();

// The rows whose code, Greek or English name, each in lower case, contains the trimmed lower-case
// search (every row for an empty one), sorted by the name of the language by character code.
std::vector<MaritimeNationality> searchMaritimeNationalities(const QString& search, const QString& language);

} // namespace pelorin
