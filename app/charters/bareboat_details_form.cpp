/*
 * Turns stored rows into an editable form, checks that form, and turns it back into the row to
 * write. Opening merges the details row with the charter row, so some texts come from the charter
 * and are marked read-only. refusal() must have let the form through before write() is called,
 * since write() replaces an unreadable amount by 0 instead of reporting it. Amounts are held as
 * text in the form and as hundredths in the rows.
 */
#include "app/charters/bareboat_details_form.h"

#include "app/charters/bareboat_details_rules.h"
#include "app/core/texts.h"

#include <cmath>

namespace pelorin {

namespace {

// A missing row and a null column both give an empty text, so callers need not tell them apart.
QString bareboatText(const std::optional<Row>& row, const QString& column)
{
    if (!row)
        return QString();
    const SqlValue value = row->value(column);
    return value.isNull() ? QString() : value.toText();
}

// The first of the two rows that holds the column at all, as the charter editor stores them.
std::optional<SqlValue> bareboatFirstHeld(const std::optional<Row>& first, const QString& firstColumn,
                                          const std::optional<Row>& second, const QString& secondColumn)
{
    // Only null is passed over. An empty text stored in the first row still counts as held and
    // hides the value of the second.
    if (first && !first->value(firstColumn).isNull())
        return first->value(firstColumn);
    if (second && !second->value(secondColumn).isNull())
        return second->value(secondColumn);
    return std::nullopt;
}

QString bareboatHeldText(const std::optional<SqlValue>& value)
{
    return value ? value->toText() : QString();
}

// A stored amount in hundredths, as an integer or else a decimal number; 0 when neither.
double bareboatStoredHundredths(const std::optional<SqlValue>& value)
{
    // Both callers divide the result by 100 for display, so a missing value ends up as "0.00" in
    // the field.
    if (!value)
        return 0;
    if (value->isInteger() || value->isReal())
        return value->toReal();
    const QString text = value->toText().trimmed();
    bool ok = false;
    // Whole numbers are tried first, as "12050" gives 12050. Other text goes through the decimal
    // parse, and what that cannot read, or reads as infinite or NaN, becomes 0.
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return double(whole);
    const double number = text.toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

// Makes the text of a money field from hundredths: 15050 becomes "150.50", with a point whatever
// the locale.
QString bareboatTwoDecimals(double hundredths)
{
    return QString::number(hundredths / 100, 'f', 2);
}

} // namespace

QString BareboatDetailsForm::meterColumn() const
{
    return checkout ? QStringLiteral("checkout_engine_hours") : QStringLiteral("checkin_engine_hours");
}

// The same string is the key in texts and the column in the details row, so write() uses it for
// both.
QString BareboatDetailsForm::moneyKey() const
{
    return checkout ? QStringLiteral("cleaning_cost_cents") : QStringLiteral("security_deposit_cents");
}

// Read from the row as it was at opening, so edits held in texts do not change it.
QString BareboatDetailsForm::checkinFuel() const
{
    return bareboatText(storedRow, QStringLiteral("checkin_fuel"));
}

// A missing, blank or unreadable check-in reading gives nothing, and the check-out reading of that
// meter then has no lower bound in refusal().
std::optional<double> BareboatDetailsForm::checkinValue(const QString& meterKey) const
{
    if (!checkinReadings.contains(meterKey))
        return std::nullopt;
    return BareboatDetailsRules::readNumber(BareboatDetailsRules::meterText(checkinReadings, meterKey));
}

BareboatDetailsForm BareboatDetailsForm::open(const QString& charterUuid, bool checkout, const QString& language,
                                              const std::optional<Row>& details, const std::optional<Row>& charter,
                                              std::optional<qint64> engines, std::optional<qint64> generators)
{
    BareboatDetailsForm form;
    form.language = language;
    form.charterUuid = charterUuid;
    form.checkout = checkout;
    form.storedRow = details;
    form.charterFound = charter.has_value();
    // Without an integer boat id the form keeps boatId empty, and the flow then skips publishing
    // the meter readings.
    if (charter && charter->value(QStringLiteral("boat_id")).isInteger())
        form.boatId = charter->value(QStringLiteral("boat_id")).toInt();
    form.meterKeys = BareboatDetailsRules::meterKeys(engines, generators);
    // Without a details row an empty SqlValue stands in, so the decoding below needs no separate
    // path for a first check-in.
    const SqlValue checkinColumn = details ? details->value(QStringLiteral("checkin_engine_hours")) : SqlValue();
    form.checkinReadings = BareboatDetailsRules::decodeMeters(checkinColumn);
    // A check-out keeps two sets of readings: its own to edit and those of the check-in to compare
    // with. At check-in both are the same set.
    form.modeReadings = checkout ? BareboatDetailsRules::decodeMeters(
                            details ? details->value(QStringLiteral("checkout_engine_hours")) : SqlValue())
                                 : form.checkinReadings;
    // Only the meters the boat has now get a text. Readings under other keys stay in modeReadings,
    // and write() carries them over.
    for (const QString& key : form.meterKeys)
        form.meterTexts.insert(key, BareboatDetailsRules::meterText(form.modeReadings, key));

    // Maps a form key to the charter column that fills it. Its keys must match those
    // isPrefilledFromCharter() accepts, or the lookup gives an empty column name.
    const QHash<QString, QString> fromCharter{{QStringLiteral("charterer_name"), QStringLiteral("customer_name")},
                                              {QStringLiteral("handover_port"), QStringLiteral("departure_port")},
                                              {QStringLiteral("return_port"), QStringLiteral("arrival_port")}};
    // Goes through the fields of both modes, not only those shown. This does no harm to the other
    // mode, because write() stores only the fields of its own.
    for (const BareboatField& field : BareboatDetailsRules::fields()) {
        const QString& key = field.key;
        QString prefill;
        if (BareboatDetailsRules::isPrefilledFromCharter(key))
            prefill = bareboatText(charter, fromCharter.value(key)).trimmed();
        else if (BareboatDetailsRules::isSharedKey(key))
            prefill = bareboatText(details, key).trimmed();
        // The cleaning values prefer the charter row and fall back to the details row, while the
        // deposit exists only in the details row. Notes and amount have other column names in the
        // charter: cleaning_notes and cleaning_cents.
        QString text;
        if (key == QLatin1String("security_deposit_cents")) {
            const SqlValue stored = details ? details->value(key) : SqlValue();
            text = bareboatTwoDecimals(stored.isNull() ? 0 : bareboatStoredHundredths(stored));
        } else if (key == QLatin1String("cleaning_cost_cents")) {
            text = bareboatTwoDecimals(
                bareboatStoredHundredths(bareboatFirstHeld(charter, QStringLiteral("cleaning_cents"), details, key)));
        } else if (key == QLatin1String("cleaning_provider") || key == QLatin1String("cleaning_date")) {
            text = bareboatHeldText(bareboatFirstHeld(charter, key, details, key));
        } else if (key == QLatin1String("cleaning_fee_notes")) {
            text = bareboatHeldText(bareboatFirstHeld(charter, QStringLiteral("cleaning_notes"), details, key));
        } else {
            // A prefilled key whose charter value is blank falls back to what the details row
            // holds, and stays editable because prefill is empty.
            text = prefill.isEmpty() ? bareboatText(details, key) : prefill;
        }
        form.texts.insert(key, text);
        // Covers the charter values and also the fields shared by both modes: a skipper_name
        // stored at check-in is read-only when the check-out opens, and also when the check-in is
        // opened again.
        if (!prefill.isEmpty())
            form.readOnly.insert(key);
    }
    form.cleaningPaidBy = BareboatDetailsRules::payer(bareboatHeldText(
        bareboatFirstHeld(charter, QStringLiteral("cleaning_paid_by"), details, QStringLiteral("cleaning_paid_by"))));
    form.damageStatus = BareboatDetailsRules::damageStatus(bareboatText(details, QStringLiteral("damage_status")));
    form.ticks = BareboatDetailsRules::decodeChecklist(
        details ? details->value(QStringLiteral("handover_checklist_json")) : SqlValue());
    return form;
}

// The damage and meter checks return at once with one message for the bar. The amount and date
// errors are gathered, so a check-out with both wrong marks both fields together.
std::optional<BareboatRefusal> BareboatDetailsChecks::refusal(const BareboatDetailsForm& form)
{
    const QString& language = form.language;
    if (form.checkout && form.damageStatus == QLatin1String("damage")
        && form.texts.value(QStringLiteral("damage_description")).trimmed().isEmpty())
        return BareboatRefusal{
            pickText(language, "Περιέγραψε τη ζημιά ή το συμβάν.", "Describe the damage or incident."), {}};
    // A blank meter is allowed and skipped. At check-out with a check-in of 1200, a reading of
    // 1190 is refused and 1200 itself passes, as zero hours of use.
    for (const QString& key : form.meterKeys) {
        const QString typed = form.meterTexts.value(key);
        if (typed.trimmed().isEmpty())
            continue;
        const std::optional<double> reading = BareboatDetailsRules::readNumber(typed);
        const std::optional<double> checkin = form.checkinValue(key);
        if (!reading || *reading < 0 || (form.checkout && checkin && *reading < *checkin))
            return BareboatRefusal{pickText(language, "Έλεγξε τις ενδείξεις ωρομέτρων.", "Check meter readings."), {}};
    }
    // Only the money field the mode shows is checked: the other one is neither shown nor written.
    BareboatRefusal fields;
    if (!form.checkout) {
        if (!BareboatDetailsRules::hundredths(form.texts.value(QStringLiteral("security_deposit_cents"))))
            fields.fieldErrors.insert(QStringLiteral("security_deposit_cents"),
                                      pickText(language, "Μη έγκυρη εγγύηση", "Invalid security deposit"));
    } else {
        if (!BareboatDetailsRules::hundredths(form.texts.value(QStringLiteral("cleaning_cost_cents"))))
            fields.fieldErrors.insert(QStringLiteral("cleaning_cost_cents"),
                                      pickText(language, "Μη έγκυρο κόστος καθαρισμού", "Invalid cleaning cost"));
        if (!BareboatDetailsRules::cleaningDateValid(form.texts.value(QStringLiteral("cleaning_date"))))
            fields.fieldErrors.insert(QStringLiteral("cleaning_date"),
                                      pickText(language, "Μη έγκυρη ημερομηνία καθαρισμού", "Invalid cleaning date"));
    }
    if (!fields.fieldErrors.isEmpty())
        return fields;
    return std::nullopt;
}

// Builds the row on top of the stored one, so the columns of the other mode survive: a check-out
// keeps the deposit and the checklist of the check-in.
BareboatDetailsWrite BareboatDetailsChecks::write(const BareboatDetailsForm& form, const QString& updatedAt)
{
    BareboatDetailsWrite result;
    Row& row = result.details;
    if (form.storedRow)
        row = *form.storedRow;
    // Set even when a stored row was copied, because a first save starts from an empty row that
    // has no charter yet.
    row.set(QStringLiteral("charter_uuid"), form.charterUuid);
    const QString moneyKey = form.moneyKey();
    for (const BareboatField& field : BareboatDetailsRules::fieldsOf(form.checkout)) {
        // The money field is left out because its text is in whole units, such as "150.50", while
        // the column holds hundredths. It is written further down as 15050.
        if (field.key != moneyKey)
            row.set(field.key, form.texts.value(field.key).trimmed());
    }
    // Starts from the decoded readings so that a meter the boat no longer counts keeps its value.
    // A boat now without generators still keeps a stored generator_1.
    JsonValue readings = form.modeReadings;
    for (const QString& key : form.meterKeys)
        readings.insert(key, BareboatDetailsRules::normalisedReading(form.meterTexts.value(key)));
    row.set(form.meterColumn(), QString::fromUtf8(readings.serialize()));
    // The fallback to 0 is not reached by a form that passed refusal(), which checks the same
    // field of the same mode.
    const qint64 money = BareboatDetailsRules::hundredths(form.texts.value(moneyKey)).value_or(0);
    if (form.checkout) {
        // The cleaning cost is stored as text and the deposit below as an integer.
        // bareboatStoredHundredths() reads both kinds at the next opening.
        row.set(QStringLiteral("cleaning_cost_cents"), QString::number(money));
        row.set(QStringLiteral("cleaning_paid_by"), form.cleaningPaidBy);
        row.set(QStringLiteral("damage_status"), form.damageStatus);
        // Filled only at check-out. Its presence is what makes BareboatDetailsRecords::save() name
        // the charter table in its write.
        result.cleaning = BareboatCleaning{money, form.texts.value(QStringLiteral("cleaning_provider")).trimmed(),
                                           form.texts.value(QStringLiteral("cleaning_date")).trimmed(),
                                           form.cleaningPaidBy,
                                           form.texts.value(QStringLiteral("cleaning_fee_notes")).trimmed()};
    } else {
        row.set(QStringLiteral("handover_checklist_json"), BareboatDetailsRules::checklistJson(form.ticks));
        row.set(QStringLiteral("security_deposit_cents"), money);
    }
    row.set(QStringLiteral("updated_at"), updatedAt);
    return result;
}

} // namespace pelorin
