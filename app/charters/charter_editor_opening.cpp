/*
 * Gathers what the charter editor starts from. allowedModes and storedMode answer which operating
 * mode applies, and the chosen mode is then passed to values. That method reads the side records
 * in one database read and hands them to valuesFrom, which does no reading itself and turns the
 * stored row and side records into texts and choices. On a shared projection the reads are
 * skipped, so the results rest on defaults and on the charter row passed in.
 */
#include "app/charters/charter_editor_opening.h"

#include "app/charters/charter_dates.h"
#include "app/charters/charter_editor_fields.h"
#include "app/charters/charter_live_figures.h"
#include "app/charters/charter_side_store.h"
#include "app/charters/charter_summary.h"
#include "app/core/money.h"
#include "app/finance/charter_payment_totals.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

#include <QUuid>

namespace pelorin {

namespace {

// The comparison is exact and case-sensitive: "card" matches "card", but "Card" does not.
bool ceoIsOneOf(const QString& value, std::initializer_list<const char*> allowed)
{
    for (const char* candidate : allowed) {
        if (value == QLatin1String(candidate))
            return true;
    }
    return false;
}

// A stored choice, or the first allowed value when it is missing or unknown.
QString ceoChoice(const Row& row, const char* column, std::initializer_list<const char*> allowed)
{
    const SqlValue value = row.value(QLatin1String(column));
    const QString text = value.isNull() ? QString() : value.toText();
    // The first entry of the list is the default, so its order matters and the list must not be
    // empty. For deposit_method, a null or unknown value gives "bank".
    return ceoIsOneOf(text, allowed) ? text : QString::fromLatin1(*allowed.begin());
}

// Null becomes an empty text, so callers handle a missing value and a stored empty one alike.
QString ceoStoredText(const Row& row, const QString& column)
{
    const SqlValue value = row.value(column);
    return value.isNull() ? QString() : value.toText();
}

} // namespace

QString CharterEditorOpening::Modes::defaultMode() const
{
    // With both modes allowed, or neither, the answer is crewed, so there is a mode to start from
    // in every case.
    return bareboat && !crewed ? QStringLiteral("bareboat") : QStringLiteral("crewed");
}

QCoro::Task<CharterEditorOpening::Modes> CharterEditorOpening::allowedModes(AccountDatabase& records, qint64 boatId)
{
    if (records.sharedProjection())
        co_return Modes();
    QCoro::Task<Rows> reading = records.read([boatId](Database& db) {
        return CharterSideStore::readOptionalRows(db, QStringLiteral("boat_usage_settings"), QStringLiteral("boat_id"),
                                                  boatId);
    });
    const Rows settings = co_await std::move(reading);
    Modes modes;
    if (settings.empty())
        co_return modes;
    const BoatCharterModes stored = BoatCharterModes::fromRow(settings.front());
    // The commercial flag gates both modes: with it off, neither is allowed even if its own flag
    // is on.
    modes.bareboat = stored.commercial && stored.bareboatEnabled;
    modes.crewed = stored.commercial && stored.crewedEnabled;
    co_return modes;
}

QCoro::Task<std::optional<QString>> CharterEditorOpening::storedMode(AccountDatabase& records, QString charterUuid)
{
    if (records.sharedProjection())
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> reading = records.read([charterUuid](Database& db) -> std::optional<QString> {
        const Rows modes = CharterSideStore::readOptionalRows(db, QStringLiteral("charter_operating_modes"),
                                                              QStringLiteral("charter_uuid"), charterUuid);
        // The stored mode is looked at first. A missing row or an unknown mode does not end the
        // search but falls through to the bareboat details.
        if (!modes.empty()) {
            const QString mode = ceoStoredText(modes.front(), QStringLiteral("mode"));
            if (ceoIsOneOf(mode, {"bareboat", "crewed"}))
                return mode;
        }
        // The existence of a details row is enough here; its contents are not looked at.
        if (!CharterSideStore::readOptionalRows(db, QStringLiteral("bareboat_charter_details"),
                                                QStringLiteral("charter_uuid"), charterUuid)
                 .empty())
            return QStringLiteral("bareboat");
        return std::nullopt;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<CharterEditorValues> CharterEditorOpening::values(AccountDatabase& records, std::optional<Row> charter,
                                                              qint64 boatId, QString mode, QString language,
                                                              QDate today)
{
    // Stays empty on a shared projection, which makes valuesFrom use its defaults for VAT and
    // leave the skipper texts empty.
    SideRows side;
    if (!records.sharedProjection()) {
        const QString uuid = charter ? CharterSummary::fromRow(*charter).uuid : QString();
        // Details are loaded only in bareboat mode. In crewed mode the skipper texts start empty,
        // even if the charter has a details row.
        const bool bareboatDetails = charter && mode == QLatin1String("bareboat");
        QCoro::Task<SideRows> reading = records.read([uuid, bareboatDetails](Database& db) {
            SideRows rows;
            // A new charter has no uuid yet and so no side records to look for.
            if (uuid.isEmpty())
                return rows;
            const QString key = QStringLiteral("charter_uuid");
            const Rows vat = CharterSideStore::readOptionalRows(db, QStringLiteral("charter_vat_settings"), key, uuid);
            if (!vat.empty())
                rows.vatSetting = CharterVatSetting::fromRow(vat.front());
            const Rows receipts = CharterSideStore::readOptionalRows(db, QStringLiteral("charter_extra_receipts"), key,
                                                                     uuid);
            if (!receipts.empty())
                rows.extraReceipt = CharterExtraReceipt::fromRow(receipts.front());
            if (bareboatDetails) {
                const Rows details = CharterSideStore::readOptionalRows(db, QStringLiteral("bareboat_charter_details"),
                                                                        key, uuid);
                if (!details.empty())
                    rows.bareboatDetails = details.front();
            }
            return rows;
        });
        side = co_await std::move(reading);
    }
    // The fresh uuid is made on each call, but valuesFrom uses it only when there is no charter;
    // an existing one keeps its own.
    co_return valuesFrom(charter, boatId, mode, language, today, side,
                         QUuid::createUuid().toString(QUuid::WithoutBraces));
}

CharterEditorValues CharterEditorOpening::valuesFrom(const std::optional<Row>& charter, qint64 boatId,
                                                     const QString& mode, const QString& language, const QDate& today,
                                                     const SideRows& side, const QString& newUuid)
{
    // An empty row stands in for a new charter, so new and existing charters run through the same
    // code below and missing values become defaults.
    const Row stored = charter.value_or(Row());
    const CharterSummary summary = CharterSummary::fromRow(stored);
    CharterEditorValues values;
    values.language = language;
    values.boatId = boatId;
    values.mode = mode;
    values.uuid = charter ? summary.uuid : newUuid;
    values.storedStartDate = summary.startDate;
    values.usageType = ceoChoice(stored, "usage_type", {"charter", "private_use", "empty_run"});

    if (side.vatSetting) {
        values.vatRate = side.vatSetting->vatRate;
        values.taxablePercent = side.vatSetting->taxablePercent;
        values.vatReviewed = side.vatSetting->reviewed;
    } else {
        // Without a stored setting the rate starts at 24 for bareboat and 13 for any other mode,
        // on the full price, and counts as not reviewed.
        values.vatRate = mode == QLatin1String("bareboat") ? 24 : 13;
        values.taxablePercent = 100;
        values.vatReviewed = false;
    }
    if (side.extraReceipt)
        values.directCashReceipt = Money::fromCents(side.extraReceipt->amountCents).plainText();

    for (const CharterEditorField& field : CharterEditorFields::fields()) {
        const SqlValue value = stored.value(field.key);
        QString text;
        if (field.key == QLatin1String("platform_withheld_cents")) {
            // The deductions are computed from the whole stored row, not copied from the column. A
            // new charter starts at zero.
            text = Money::fromCents(charter ? CharterPaymentTotals(stored).commission() : 0).plainText();
        } else if (CharterEditorFields::isMoneyKey(field.key)) {
            // A null amount stays an empty text, so it can be told from a stored zero.
            if (!value.isNull())
                text = Money::fromCents(value.toInt()).plainText();
        } else if (CharterEditorFields::isDateKey(field.key)) {
            const std::optional<QDate> date = CharterDates::parseDate(ceoStoredText(stored, field.key), language);
            // A missing or unreadable date becomes today, for a new charter in all three date
            // fields.
            text = CharterDates::displayDate(date.value_or(today), language);
        } else if (!value.isNull()) {
            text = value.toText();
        } else if (field.key == QLatin1String("charter_days")) {
            text = QStringLiteral("1");
        }
        // The key is inserted even when the text is empty, so every field of the table has an
        // entry.
        values.texts.insert(field.key, text);
    }

    const Row details = side.bareboatDetails.value_or(Row());
    for (const CharterEditorField& field : CharterEditorFields::skipperFields()) {
        const QString text = ceoStoredText(details, field.key);
        values.texts.insert(field.key, text);
        // One second-skipper text that is not blank is enough to turn the second skipper on;
        // spaces alone do not count.
        if (CharterEditorFields::isSecondSkipperKey(field.key) && !text.trimmed().isEmpty())
            values.secondSkipper = true;
    }

    values.singleDay = charter && summary.isSingleDay();
    // Must follow the field loop, because it overwrites what the loop stored. A single-day charter
    // gets 0 days and keeps its hours; any other gets 0 hours and keeps its days, so a new charter
    // starts with 1 day and 0 hours.
    values.texts.insert(values.singleDay ? QStringLiteral("charter_days") : QStringLiteral("charter_hours"),
                        QStringLiteral("0"));

    values.cleaningPaidBy = ceoChoice(stored, "cleaning_paid_by", {"owner", "charterer", "included"});
    values.depositMethod = ceoChoice(stored, "deposit_method", {"bank", "card", "cash", "platform"});

    // A deposit paid through the platform counts as platform payment.
    const Row payment{
        {QStringLiteral("platform_paid_cents"),
         parseCharterHundredths(values.text(QStringLiteral("platform_paid_cents")))},
        {QStringLiteral("deposit_cents"), parseCharterHundredths(values.text(QStringLiteral("deposit_cents")))},
        {QStringLiteral("deposit_method"), values.depositMethod}};
    // The net is the platform payment less the deductions: 1000.00 paid and 150.00 withheld give
    // 850.00. It is worked out from the texts and deposit method set above, so this step has to
    // stay last.
    values.texts.insert(
        QStringLiteral("platform_net_input"),
        Money::fromCents(CharterPaymentTotals(payment).platformPaid()
                         - parseCharterHundredths(values.text(QStringLiteral("platform_withheld_cents"))))
            .plainText());
    return values;
}

} // namespace pelorin
