/*
 * Turns the typed values of the charter editor into a boat_charters row, stores that row with its
 * side rows, and words a failure. rowForSave fills one Row in stages, parsing the fields first and
 * then checking name, dates, times, skippers and totals; the first failed check leaves by
 * exception. persistCharter repeats none of those checks, so it expects the row that rowForSave
 * returned for the same values.
 */
#include "app/charters/charter_save.h"

#include "app/charters/charter_dates.h"
#include "app/charters/charter_editor_fields.h"
#include "app/charters/charter_legal_calculator.h"
#include "app/charters/charter_side_store.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/boat_finance_store.h"
#include "app/finance/charter_payment_totals.h"
#include "app/store/account_database.h"

#include <cmath>

namespace pelorin {

namespace {

[[noreturn]] void csRefuse(const QString& language, const char* greek, const char* english)
{
    throw FormatError(pickText(language, greek, english));
}

[[noreturn]] void csRefuse(const char* english)
{
    throw FormatError(QString::fromUtf8(english));
}

// The whole text has to read as an integer, so "2.5" and an empty text are refused. A single-day
// charter must have 0 days, its length being kept in the hours, and a multi-day one at least 1.
qint64 csCharterDays(const CharterEditorValues& values, const QString& text)
{
    bool readable = false;
    const qint64 days = text.toLongLong(&readable);
    if (!readable || (values.singleDay ? days != 0 : days < 1))
        csRefuse("Invalid charter days");
    return days;
}

// A decimal comma is taken as a point, so "7,5" gives 7.5. Unreadable text counts as 0 hours,
// which a multi-day charter needs and a single-day one refuses.
double csCharterHours(const CharterEditorValues& values, QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool readable = false;
    double hours = text.toDouble(&readable);
    if (!readable)
        hours = 0;
    if (!std::isfinite(hours) || (values.singleDay ? !(hours > 0) : hours != 0))
        csRefuse("Invalid hours");
    return hours;
}

// Called for a negative balance: -20000 hundredths is shown as an excess of 20000. Widening to 128
// bits before the minus keeps the negation from overflowing at the smallest 64-bit value.
QString csPaymentsExceedText(const CharterPaymentTotals& totals, const QString& language)
{
    const QString received = Money::wideText(totals.received());
    const QString gross = Money::wideText(totals.gross());
    const QString over = Money::wideText(-__int128(totals.balance()));
    if (language == QLatin1String("el")) {
        return QStringLiteral("Οι πληρωμές (%1) υπερβαίνουν τον συμφωνημένο ναύλο (%2) κατά %3. Έλεγξε τον ναύλο, "
                              "τις πληρωμές και τυχόν προκαταβολή. Αν η πληρωμή περιλαμβάνει την προκαταβολή, "
                              "καταχώρισε μόνο το υπόλοιπο.")
            .arg(received, gross, over);
    }
    return QStringLiteral("Payments (%1) exceed the agreed charter price (%2) by %3. Check the agreed price, payments "
                          "and any deposit. If a payment includes the deposit, enter only the remaining amount.")
        .arg(received, gross, over);
}

} // namespace

Row CharterSave::rowForSave(const CharterEditorValues& values, QString* failingKey)
{
    QString unused;
    // Names the field under check, in the caller's string when there is one. It moves on before
    // the checks of a field, so a throw, even from a called parser, leaves that field's key
    // behind.
    QString& at = failingKey ? *failingKey : unused;
    const QString& language = values.language;
    Row row{{QStringLiteral("uuid"), values.uuid},
            {QStringLiteral("boat_id"), values.boatId},
            {QStringLiteral("usage_type"), values.usageType}};

    // Later stages read the parsed values from the row, so this loop has to run first. It also
    // sets the order of messages: an unreadable number is reported before a missing name or a bad
    // date.
    for (const CharterEditorField& field : CharterEditorFields::fields()) {
        at = field.key;
        const QString text = values.text(field.key).trimmed();
        if (CharterEditorFields::isMoneyKey(field.key))
            row.set(field.key, parseCharterHundredths(text));
        else if (field.key == QLatin1String("charter_days"))
            row.set(field.key, csCharterDays(values, text));
        else if (field.key == QLatin1String("charter_hours"))
            row.set(field.key, csCharterHours(values, text));
        else
            row.set(field.key, text);
    }

    at = QStringLiteral("customer_name");
    if (row.value(QStringLiteral("customer_name")).toText().isEmpty())
        csRefuse("Customer required");

    for (const CharterEditorField& field : CharterEditorFields::fields()) {
        if (!CharterEditorFields::isDateKey(field.key))
            continue;
        at = field.key;
        const std::optional<QDate> date = CharterDates::parseDate(row.value(field.key).toText(), language);
        if (!date) {
            throw FormatError(
                pickText(language, "Συμπλήρωσε έγκυρη ημερομηνία (ΗΗ/ΜΜ/ΕΕΕΕ): ", "Enter a valid date (YYYY-MM-DD): ")
                + field.label(language));
        }
        row.set(field.key, CharterDates::isoDate(*date));
    }

    at = QStringLiteral("end_date");
    // Comparing texts is enough for ISO dates: "2025-07-09" sorts before "2025-07-10". Equal dates
    // pass, so a charter may end on the day it starts.
    if (row.value(QStringLiteral("end_date")).toText() < row.value(QStringLiteral("start_date")).toText())
        csRefuse("End before start");
    at = QStringLiteral("start_time");

    const QString startTime = row.value(QStringLiteral("start_time")).toText();
    const QString endTime = row.value(QStringLiteral("end_time")).toText();
    // One filled time is enough to require a valid pair, which charterClockDuration reads from the
    // row. With neither filled, empty SqlValues replace the empty texts.
    if (!startTime.isEmpty() || !endTime.isEmpty()) {
        if (!charterClockDuration(row)) {
            csRefuse(language, "Συμπλήρωσε και τις δύο ώρες σε μορφή ΩΩ:ΛΛ. Η λήξη πρέπει να είναι μετά την έναρξη.",
                     "Enter both times as HH:MM. The end must be after the start.");
        }
    } else {
        row.set(QStringLiteral("start_time"), SqlValue());
        row.set(QStringLiteral("end_time"), SqlValue());
    }

    row.set(QStringLiteral("deposit_method"), values.depositMethod);
    // A price of 0 takes the sum received: with payments of 45000 hundredths, gross_cents becomes
    // 45000. The totals are worked out from the row, so its amounts have to be in place by now.
    if (row.value(QStringLiteral("gross_cents")).toInt() == 0)
        row.set(QStringLiteral("gross_cents"), CharterPaymentTotals(row).received());

    if (values.isBareboatCharter()) {
        at = QStringLiteral("skipper_name");
        if (values.text(QStringLiteral("skipper_name")).trimmed().isEmpty()
            || values.text(QStringLiteral("skipper_license")).trimmed().isEmpty()) {
            csRefuse(language, "Συμπλήρωσε ονοματεπώνυμο και δίπλωμα 1ου κυβερνήτη.",
                     "First skipper name and licence are required.");
        }
        at = QStringLiteral("second_skippers");
        // The second skipper's texts count only while that skipper is switched on; otherwise
        // skipperValues blanks them for the save.
        if (values.secondSkipper
            && (values.text(QStringLiteral("second_skippers")).trimmed().isEmpty()
                || values.text(QStringLiteral("second_skipper_license")).trimmed().isEmpty())) {
            csRefuse(language, "Συμπλήρωσε όνομα και δίπλωμα 2ου κυβερνήτη.",
                     "Second skipper name and licence are required.");
        }
    }

    row.set(QStringLiteral("cleaning_paid_by"), values.cleaningPaidBy);

    at = QStringLiteral("gross_cents");
    // Built anew because the gross may have been replaced above. The balance is tested before
    // validateForSave so that an overpayment gets the message with the three amounts.
    const CharterPaymentTotals totals(row);
    if (totals.balance() < 0)
        throw FormatError(csPaymentsExceedText(totals, language));
    totals.validateForSave();
    at.clear();
    return row;
}

QHash<QString, QString> CharterSave::skipperValues(const CharterEditorValues& values)
{
    QHash<QString, QString> skippers;
    for (const CharterEditorField& field : CharterEditorFields::skipperFields()) {
        const bool dropped = !values.secondSkipper && CharterEditorFields::isSecondSkipperKey(field.key);
        // A dropped skipper's keys stay in the map with empty text: saveBareboatSkippers writes
        // over the stored row, so a name saved earlier is cleared.
        skippers.insert(field.key, dropped ? QString() : values.text(field.key).trimmed());
    }
    return skippers;
}

QCoro::Task<> CharterSave::persistCharter(AccountDatabase& records, CharterEditorValues values, Row row)
{
    const bool shared = records.sharedProjection() != nullptr;
    const QHash<QString, QString> skippers = skipperValues(values);
    // The change names the tables the block below may write, so this list and the early returns in
    // the block have to stay in step.
    QStringList tables{QStringLiteral("boat_charters")};
    if (!shared) {
        tables << QStringLiteral("charter_extra_receipts") << QStringLiteral("charter_vat_settings")
               << QStringLiteral("charter_operating_modes") << QStringLiteral("bareboat_charter_details");
    }
    const RecordsChanged change{tables, row.value(QStringLiteral("boat_id")).toInt()};
    QCoro::Task<> written = records.write(change, BackupPolicy::RequestBackup, [=](Database& db) {
        // The same store call saveBoatFinanceRow makes with an executor, inside this transaction.
        BoatFinanceStore::saveRow(db, QStringLiteral("boat_charters"), row);
        if (shared)
            return;
        // The receipt is stored for any usage type, the rows after it for "charter" alone.
        CharterSideStore::saveExtraReceipt(db, values.uuid, parseCharterHundredths(values.directCashReceipt));
        if (values.usageType != QLatin1String("charter"))
            return;
        CharterSideStore::saveVatSettings(db, values.uuid, values.vatRate, values.taxablePercent, values.vatReviewed);
        CharterSideStore::saveOperatingMode(db, values.uuid, values.mode);
        if (values.isBareboatCharter()) {
            CharterSideStore::saveBareboatSkippers(db, values.uuid, skippers,
                                                   Clock::instance().now().toString(Qt::ISODate));
        }
    });
    co_await std::move(written);
}

QString CharterSave::failureText(const std::exception_ptr& error, const QString& language)
{
    try {
        // Rethrowing gives access to the type behind the pointer, which must not be null.
        std::rethrow_exception(error);
    } catch (const FormatError& formatError) {
        return formatError.message();
    } catch (...) {
        return pickText(language, "Η ναύλωση δεν αποθηκεύτηκε. Δοκίμασε ξανά.",
                        "The charter could not be saved. Try again.");
    }
}

} // namespace pelorin
