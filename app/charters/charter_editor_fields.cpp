/*
 * Holds the editor's texts as two fixed tables of key, English label and Greek label, and answers
 * questions about a key. Each table is built on first use and then handed out by reference, so
 * callers walk the same entries in the same order. Label lookup goes through both tables. The kind
 * of a key is not stored with its field: it follows from the key's spelling or from a short list,
 * so the name given to a new key also decides how its value is read and shown.
 */
#include "app/charters/charter_editor_fields.h"

#include "app/core/texts.h"

namespace pelorin {

namespace {

CharterEditorField cefField(const char* key, const char* english, const char* greek)
{
    // Keys are plain ASCII, but the labels hold Greek letters, the euro sign and long dashes, so
    // they must be decoded as UTF-8. Read as Latin-1, each Greek letter would turn into two wrong
    // characters.
    return {QString::fromLatin1(key), QString::fromUtf8(english), QString::fromUtf8(greek)};
}

} // namespace

QString CharterEditorField::label(const QString& language) const
{
    // Greek goes before English here. Both are QString, so a swap would still compile and show the
    // wrong language.
    return pickText(language, greek, english);
}

const std::vector<CharterEditorField>& CharterEditorFields::fields()
{
    // Each key is also the column name that CharterEditorOpening::valuesFrom looks up in the
    // stored row, so a key changed here alone would start its field without the stored value.
    // platform_net_input is no column and has no entry; valuesFrom fills it separately.
    static const std::vector<CharterEditorField> fields{
        cefField("booking_date", "Booking date", "Ημερομηνία ενοικίασης"),
        cefField("start_date", "Start date", "Έναρξη"),
        cefField("end_date", "End date", "Λήξη"),
        cefField("start_time", "Start time", "Ώρα έναρξης"),
        cefField("end_time", "End time", "Ώρα λήξης"),
        cefField("charter_days", "Charter days", "Ημέρες ναύλωσης"),
        cefField("charter_hours", "Charter hours", "Ώρες ναύλωσης"),
        cefField("customer_name", "Customer name", "Όνομα πελάτη"),
        cefField("customer_email", "Customer email", "Email πελάτη"),
        cefField("customer_phone", "Customer phone", "Τηλέφωνο πελάτη"),
        cefField("departure_port", "Departure port", "Λιμένας αναχώρησης"),
        cefField("arrival_port", "Arrival port", "Λιμένας ολοκλήρωσης"),
        cefField("contract_number", "Contract number", "Αριθμός ναυλοσυμφώνου"),
        cefField("invoice_number", "Invoice / Receipt", "Τιμολόγιο / Απόδειξη"),
        cefField("platform_name", "Platform (empty for direct)", "Πλατφόρμα (κενό για απευθείας)"),
        cefField("gross_cents", "Agreed charter price (€)", "Συμφωνημένος ναύλος (€)"),
        cefField("deposit_cents", "Deposit received (€)", "Προκαταβολή που εισπράχθηκε (€)"),
        cefField("bank_paid_cents", "Bank payment (€)", "Πληρωμή μέσω τράπεζας (€)"),
        cefField("platform_paid_cents", "Payment through platform (€)", "Πληρωμή μέσω της πλατφόρμας (€)"),
        cefField("platform_withheld_cents", "Platform deductions (€)", "Κρατήσεις πλατφόρμας (€)"),
        cefField("card_paid_cents", "Card payment (€)", "Πληρωμή με κάρτα (€)"),
        cefField("cash_paid_cents", "Cash payment (€)", "Πληρωμή με μετρητά (€)"),
        cefField("supermarket_cents", "Super Market (€)", "Super Market (€)"),
        cefField("diesel_cents", "Diesel (€)", "Diesel (€)"),
        cefField("laundry_cents", "Laundry (€)", "Καθαριστήριο (€)"),
        cefField("sailor_cents", "Sailor (€)", "Ναύτης (€)"),
        cefField("skipper_cents", "Skipper (€)", "Skipper (€)"),
        cefField("other_cents", "Other costs (€)", "Άλλα έξοδα (€)"),
        cefField("cleaning_cents", "Cleaning service (€)", "Συνεργείο καθαρισμού (€)"),
        cefField("cleaning_provider", "Cleaning company", "Εταιρεία καθαρισμού"),
        cefField("cleaning_date", "Cleaning date", "Ημερομηνία καθαρισμού"),
        cefField("cleaning_notes", "Cleaning notes", "Παρατηρήσεις καθαρισμού"),
        cefField("notes", "Notes", "Σημειώσεις"),
    };
    return fields;
}

const std::vector<CharterEditorField>& CharterEditorFields::skipperFields()
{
    // The keys of the second skipper must start with "second_", which isSecondSkipperKey tests.
    // That includes second_skippers, which holds the full name.
    static const std::vector<CharterEditorField> fields{
        cefField("skipper_arrangement", "Skipper: charterer / hired by charterer",
                 "Κυβερνήτης: ναυλωτής / προσληφθείς από ναυλωτή"),
        cefField("skipper_name", "Skipper 1 — full name", "1ος κυβερνήτης — ονοματεπώνυμο"),
        cefField("skipper_contact", "Skipper 1 — phone", "1ος κυβερνήτης — τηλέφωνο"),
        cefField("skipper_email", "Skipper 1 — email", "1ος κυβερνήτης — email"),
        cefField("skipper_license", "Skipper 1 — licence type", "1ος κυβερνήτης — τύπος διπλώματος"),
        cefField("skipper_license_number", "Skipper 1 — licence number", "1ος κυβερνήτης — αριθμός διπλώματος"),
        cefField("skipper_license_country", "Skipper 1 — licence country", "1ος κυβερνήτης — χώρα έκδοσης"),
        cefField("skipper_license_expiry", "Skipper 1 — licence expiry", "1ος κυβερνήτης — λήξη διπλώματος"),
        cefField("second_skippers", "Skipper 2 — full name", "2ος κυβερνήτης — ονοματεπώνυμο"),
        cefField("second_skipper_contact", "Skipper 2 — phone", "2ος κυβερνήτης — τηλέφωνο"),
        cefField("second_skipper_email", "Skipper 2 — email", "2ος κυβερνήτης — email"),
        cefField("second_skipper_license", "Skipper 2 — licence type", "2ος κυβερνήτης — τύπος διπλώματος"),
        cefField("second_skipper_license_number", "Skipper 2 — licence number", "2ος κυβερνήτης — αριθμός διπλώματος"),
        cefField("second_skipper_country", "Skipper 2 — licence country", "2ος κυβερνήτης — χώρα έκδοσης"),
        cefField("second_skipper_expiry", "Skipper 2 — licence expiry", "2ος κυβερνήτης — λήξη διπλώματος"),
    };
    return fields;
}

QString CharterEditorFields::label(const QString& key, const QString& language)
{
    // Taking the addresses of both tables lets one loop search them without copying. The charter's
    // columns come first, so they would win if a key stood in both.
    for (const auto* table : {&fields(), &skipperFields()}) {
        for (const CharterEditorField& field : *table) {
            if (field.key == key)
                return field.label(language);
        }
    }
    return key;
}

bool CharterEditorFields::isMoneyKey(const QString& key)
{
    // The suffix decides: skipper_cents is money, while platform_net_input is not matched although
    // its text is an amount.
    return key.endsWith(QLatin1String("_cents"));
}

bool CharterEditorFields::isDateKey(const QString& key)
{
    // cleaning_date is left out on purpose of the rule: valuesFrom gives these three dates today's
    // date when none is stored, while a missing cleaning date stays empty.
    return key == QLatin1String("booking_date") || key == QLatin1String("start_date")
        || key == QLatin1String("end_date");
}

bool CharterEditorFields::isSecondSkipperKey(const QString& key)
{
    // second_skipper_email matches, skipper_email does not.
    return key.startsWith(QLatin1String("second_"));
}

} // namespace pelorin
