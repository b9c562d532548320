/*
 * Converts a passenger between its stored row and the texts of the dialog, and decides whether
 * those texts may be stored. start() fills the form from a row or from defaults, problem() checks
 * it, and toRow() builds the row to write. toRow() does no checking of its own, so problem() has
 * to be asked first. Both apply the same trimming and upper-casing, so what was checked is what
 * gets stored.
 */
#include "app/charters/charter_passenger_form.h"

#include "app/core/texts.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace pelorin {
namespace {

// Folds NULL into an empty text, so a caller needs only one test for "nothing stored".
QString passengerFormStored(const Row& row, const char* column)
{
    const SqlValue value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

// 2024-02-30 parses nowhere; a date must also read back as the text it came from.
bool passengerFormIsDate(const QString& text)
{
    // Demands the padded shape before parsing, so "2024-2-5" is refused here.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return false;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() && date.toString(Qt::ISODate).startsWith(text);
}

} // namespace

CharterPassengerForm CharterPassengerForm::start(const std::optional<Row>& passenger, const QString& startDate,
                                                 const QString& departurePort)
{
    // A new passenger gets an empty row, so every column counts as missing and the fallbacks below
    // apply without a separate branch.
    const Row row = passenger.value_or(Row());
    // A stored value counts even when empty; only a missing one takes the default.
    const auto text = [&](const char* column, const QString& fallback) {
        const SqlValue value = row.value(QLatin1String(column));
        return value.isNull() ? fallback : value.toText();
    };
    CharterPassengerForm form;
    form.fullName = text("full_name", {});
    form.documentNumber = text("document_number", {});
    form.nationality = text("nationality", {});
    form.birthDate = text("birth_date", {});
    form.embarkationDate = text("embarkation_date", startDate);
    // "11:00" is offered only for a new passenger. An existing row without a time opens with an
    // empty field, and problem() then asks for it instead of a made-up time being saved.
    form.embarkationTime = text("embarkation_time", passenger ? QString() : QStringLiteral("11:00"));
    form.embarkationPort = text("embarkation_port", departurePort);
    form.notes = text("notes", QStringLiteral("Guest"));
    form.sex = text("sex", QStringLiteral("M"));
    return form;
}

// Checks run from blanks to formats, and the first failing group ends the check. All blank fields
// are named together: an empty name and port give "Please complete: Full name, Embarkation port".
// Notes and sex are not required.
std::optional<QString> CharterPassengerForm::problem(const QString& language) const
{
    const struct {
        const QString& value;
        const char* greek;
        const char* english;
    } required[] = {
        {fullName, "Ονοματεπώνυμο", "Full name"},
        {documentNumber, "Αρ. ταυτότητας / διαβατηρίου", "ID / Passport"},
        {nationality, "Ιθαγένεια", "Nationality"},
        {birthDate, "Ημ. γέννησης", "Date of birth"},
        {embarkationDate, "Ημ. επιβίβασης", "Embarkation date"},
        {embarkationTime, "Ώρα επιβίβασης", "Embarkation time"},
        {embarkationPort, "Λιμένας επιβίβασης", "Embarkation port"},
    };
    QStringList missing;
    for (const auto& field : required) {
        if (field.value.trimmed().isEmpty())
            missing << pickText(language, field.greek, field.english);
    }
    if (!missing.isEmpty())
        return pickText(language, "Συμπλήρωσε: ", "Please complete: ") + missing.join(QStringLiteral(", "));

    // Blanks were reported above, so a failure here means a wrong shape or an impossible day such
    // as 2024-02-30. The two dates are not compared with each other.
    if (!passengerFormIsDate(birthDate.trimmed()) || !passengerFormIsDate(embarkationDate.trimmed())) {
        return pickText(language, "Έλεγξε την ημερομηνία γέννησης και επιβίβασης (YYYY-MM-DD).",
                        "Check birth and embarkation dates (YYYY-MM-DD).");
    }
    // Two digits are needed on both sides, from 00:00 to 23:59: "09:30" passes, while "9:30" and
    // "24:00" do not.
    static const QRegularExpression time(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    if (!time.match(embarkationTime.trimmed()).hasMatch())
        return pickText(language, "Η ώρα επιβίβασης πρέπει να είναι HH:MM.", "Embarkation time must be HH:MM.");
    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
    // Upper-cased as in toRow(), so "grc" passes and is stored as "GRC".
    if (!code.match(nationality.trimmed().toUpper()).hasMatch()) {
        return pickText(language, "Χρησιμοποίησε τριγράμματο κωδικό ιθαγένειας (π.χ. GRC).",
                        "Use a three-letter nationality code (e.g. GRC).");
    }
    return std::nullopt;
}

Row CharterPassengerForm::toRow(const std::optional<Row>& passenger, const QString& charterUuid,
                                const QString& newUuid) const
{
    // An edited row without a usable uuid is treated like a new one and takes newUuid.
    const QString storedUuid = passenger ? passengerFormStored(*passenger, "uuid") : QString();
    Row row{{QStringLiteral("uuid"), storedUuid.isEmpty() ? newUuid : storedUuid},
            {QStringLiteral("charter_uuid"), charterUuid},
            {QStringLiteral("full_name"), fullName.trimmed()},
            {QStringLiteral("document_number"), documentNumber.trimmed()},
            {QStringLiteral("sex"), sex},
            {QStringLiteral("nationality"), nationality.trimmed().toUpper()},
            {QStringLiteral("birth_date"), birthDate.trimmed()},
            {QStringLiteral("embarkation_date"), embarkationDate.trimmed()},
            {QStringLiteral("embarkation_time"), embarkationTime.trimmed()},
            {QStringLiteral("embarkation_port"), embarkationPort.trimmed()},
            {QStringLiteral("notes"), notes.trimmed()}};
    // Without a stored creation time the column is left out of the row altogether, not written as
    // NULL.
    if (passenger && !passenger->value(QStringLiteral("created_at")).isNull())
        row.set(QStringLiteral("created_at"), passenger->value(QStringLiteral("created_at")));
    return row;
}

} // namespace pelorin
