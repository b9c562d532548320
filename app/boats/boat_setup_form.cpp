/*
 * Carries a boat between its stored record and the texts and choices of the set-up form. fromBoat
 * turns missing values into empty texts so that each entry can be shown as it is, and toBoat
 * reverses this, trimming the typed texts and turning blank optional ones back into null. The
 * helpers form pairs for the two directions, while numbers are parsed by BoatSetupRules. toBoat
 * reports no errors: a length that cannot be parsed simply becomes null, so BoatSetupRules::check
 * has to run first.
 */
#include "app/boats/boat_setup_form.h"

#include "app/boats/boat_setup_rules.h"
#include "app/core/json_value.h"

#include <cmath>

namespace pelorin {

namespace {

QString boatSetupOptionalText(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

// Shortest round-trip digits, with ".0" for a whole number (12 shows as 12.0).
QString boatSetupRealText(const std::optional<double>& value)
{
    if (!value)
        return {};
    // JSON has no notation for an infinity or NaN, so these take the plain Qt text, such as "inf".
    // optionalPositiveDecimal does not match that text, so it is refused if it comes back through
    // the form.
    if (!std::isfinite(*value))
        return QString::number(*value);
    return QString::fromUtf8(JsonValue(*value).serialize());
}

QString boatSetupIntegerText(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QString();
}

// Keeps three states apart: null gives an empty text, true "yes" and false "no". boatSetupStatus
// reads them back.
QString boatSetupStatusText(const std::optional<bool>& value)
{
    if (!value)
        return {};
    return *value ? QStringLiteral("yes") : QStringLiteral("no");
}

std::optional<bool> boatSetupStatus(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Any non-empty text other than "yes" counts as false, so the values must stay in step with
    // boatSetupStatusText and the yes/no items.
    return text == QLatin1String("yes");
}

// An entry of blanks alone becomes null rather than an empty string, and " AB 1 " becomes "AB 1"
// with the inner blank kept.
std::optional<QString> boatSetupTrimmedOrNull(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

BoatSetupForm BoatSetupForm::fromBoat(const Boat& boat)
{
    BoatSetupForm form;
    form.name = boat.name();
    form.portOfRegistry = boat.portOfRegistry();
    form.registrationNumber = boat.registrationNumber();
    form.callSign = boat.callSign();
    form.mmsi = boat.mmsi();
    form.hin = boat.hin();
    form.eRegistryNumber = boatSetupOptionalText(boat.eRegistryNumber());
    // A length of 12 is shown as "12.0", which optionalPositiveDecimal reads back as 12, so saving
    // an untouched form does not alter the number.
    form.lengthOverall = boatSetupRealText(boat.lengthOverallMeters());
    form.grossTonnage = boatSetupRealText(boat.grossTonnage());
    form.maximumPersons = boatSetupIntegerText(boat.maximumPersons());
    form.constructionYear = boatSetupIntegerText(boat.constructionYear());
    form.eRegistryDate = boatSetupOptionalText(boat.eRegistryDate());
    form.imoNumber = boatSetupOptionalText(boat.imoNumber());
    form.passengerBerths = boatSetupIntegerText(boat.passengerBerths());
    form.certificateType = boatSetupOptionalText(boat.certificateType());
    form.certificateNumber = boatSetupOptionalText(boat.certificateNumber());
    form.certificateAuthority = boatSetupOptionalText(boat.certificateAuthority());
    form.certificateIssueDate = boatSetupOptionalText(boat.certificateIssueDate());
    form.certificateExpiryDate = boatSetupOptionalText(boat.certificateExpiryDate());
    form.ownerLegalName = boatSetupOptionalText(boat.ownerLegalName());
    form.ownerTaxId = boatSetupOptionalText(boat.ownerTaxId());
    form.ownerRepresentative = boatSetupOptionalText(boat.ownerRepresentative());
    form.ownerAddress = boatSetupOptionalText(boat.ownerAddress());
    form.ownerPhone = boatSetupOptionalText(boat.ownerPhone());
    form.ownerEmail = boatSetupOptionalText(boat.ownerEmail());
    form.registryActive = boatSetupStatusText(boat.registryActive());
    form.monthlyDeparturePermit = boatSetupStatusText(boat.monthlyDeparturePermit());
    form.vesselType = boat.vesselType();
    form.flag = boat.flag();
    form.hullMaterial = boat.hullMaterial();
    // The legal flags stay optional in the form, because null is an answer of its own there and
    // must not collapse into false.
    form.crewRequired = boat.crewRequired();
    form.traditionalCertified = boat.traditionalCertified();
    form.qualifyingWooden = boat.qualifyingWooden();
    return form;
}

Boat BoatSetupForm::toBoat(const std::optional<Boat>& stored, const QDateTime& now) const
{
    // One stamp serves both times below, so a new boat starts with equal creation and update
    // times.
    const IsoTimestamp stamp(now);
    BoatFields fields;
    // The stored id is itself optional, so the result is null without a stored boat and also when
    // that boat has no id.
    fields.id = stored ? stored->id() : std::nullopt;
    fields.name = name.trimmed();
    // Choices are passed on untrimmed: they come from an offered item or from the stored boat, not
    // from typing.
    fields.vesselType = vesselType;
    fields.flag = flag;
    fields.portOfRegistry = portOfRegistry.trimmed();
    fields.registrationNumber = registrationNumber.trimmed();
    fields.callSign = callSign.trimmed();
    fields.mmsi = mmsi.trimmed();
    fields.hin = hin.trimmed();
    fields.eRegistryNumber = boatSetupTrimmedOrNull(eRegistryNumber);
    // A comma works as the decimal point, so "12,5" is stored as 12.5, and a blank entry is stored
    // as null.
    fields.lengthOverallMeters = BoatSetupRules::optionalPositiveDecimal(lengthOverall);
    fields.grossTonnage = BoatSetupRules::optionalPositiveDecimal(grossTonnage);
    fields.maximumPersons = BoatSetupRules::optionalInteger(maximumPersons);
    fields.imoNumber = boatSetupTrimmedOrNull(imoNumber);
    fields.passengerBerths = BoatSetupRules::optionalInteger(passengerBerths);
    fields.certificateType = boatSetupTrimmedOrNull(certificateType);
    fields.certificateNumber = boatSetupTrimmedOrNull(certificateNumber);
    fields.certificateAuthority = boatSetupTrimmedOrNull(certificateAuthority);
    fields.certificateIssueDate = boatSetupTrimmedOrNull(certificateIssueDate);
    fields.certificateExpiryDate = boatSetupTrimmedOrNull(certificateExpiryDate);
    fields.ownerLegalName = boatSetupTrimmedOrNull(ownerLegalName);
    fields.ownerTaxId = boatSetupTrimmedOrNull(ownerTaxId);
    fields.ownerRepresentative = boatSetupTrimmedOrNull(ownerRepresentative);
    fields.ownerAddress = boatSetupTrimmedOrNull(ownerAddress);
    fields.ownerPhone = boatSetupTrimmedOrNull(ownerPhone);
    fields.ownerEmail = boatSetupTrimmedOrNull(ownerEmail);
    fields.registryActive = boatSetupStatus(registryActive);
    fields.monthlyDeparturePermit = boatSetupStatus(monthlyDeparturePermit);
    fields.constructionYear = BoatSetupRules::optionalInteger(constructionYear);
    fields.hullMaterial = hullMaterial;
    fields.eRegistryDate = boatSetupTrimmedOrNull(eRegistryDate);
    fields.crewRequired = crewRequired;
    fields.traditionalCertified = traditionalCertified;
    fields.qualifyingWooden = qualifyingWooden;
    // An update keeps the first creation time, and just the update time moves on.
    fields.createdAt = stored ? stored->createdAt() : stamp;
    fields.updatedAt = stamp;
    return Boat(std::move(fields));
}

} // namespace pelorin
