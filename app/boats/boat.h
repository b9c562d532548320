#pragma once

#include "app/core/iso_timestamp.h"
#include "app/core/json_value.h"
#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// The values of one boat, named like the record's fields, so a boat is built with designated
// initialisers: Boat({.name = ..., .createdAt = ..., .updatedAt = ...}); what is left out is null
// (or empty, for the five texts that are never null).
struct BoatFields {
    std::optional<qint64> id{};
    std::optional<QString> uuid{};
    QString name{};
    std::optional<QString> vesselType{};
    std::optional<QString> flag{};
    QString portOfRegistry{};
    QString registrationNumber{};
    QString callSign{};
    QString mmsi{};
    QString hin{};
    std::optional<QString> eRegistryNumber{};
    std::optional<double> lengthOverallMeters{};
    std::optional<double> grossTonnage{};
    std::optional<qint64> maximumPersons{};
    std::optional<QString> imoNumber{};
    std::optional<qint64> passengerBerths{};
    std::optional<QString> certificateType{};
    std::optional<QString> certificateNumber{};
    std::optional<QString> certificateAuthority{};
    std::optional<QString> certificateIssueDate{};
    std::optional<QString> certificateExpiryDate{};
    std::optional<QString> ownerLegalName{};
    std::optional<QString> ownerTaxId{};
    std::optional<QString> ownerRepresentative{};
    std::optional<QString> ownerAddress{};
    std::optional<QString> ownerPhone{};
    std::optional<QString> ownerEmail{};
    // The legal flags are three-valued: null means not specified, which is not false.
    std::optional<bool> registryActive{};
    std::optional<bool> monthlyDeparturePermit{};
    std::optional<qint64> constructionYear{};
    std::optional<QString> hullMaterial{};
    std::optional<QString> eRegistryDate{};
    std::optional<bool> crewRequired{};
    std::optional<bool> traditionalCertified{};
    std::optional<bool> qualifyingWooden{};
    IsoTimestamp createdAt{};
    IsoTimestamp updatedAt{};
};

// The vessel record: the one table row that travels typed. Its row form (snake-case columns of
// `boats`, flags as 1/0/NULL) is what the database holds; its JSON form (camel-case keys, flags
// as JSON booleans) is what backups hold. Both key orders are fixed.
class Boat {
public:
    // Throws ArgumentError when createdAt or updatedAt is not a valid moment.
    explicit Boat(BoatFields fields);

    const BoatFields& fields() const { return m_fields; }
    const std::optional<qint64>& id() const { return m_fields.id; }
    const std::optional<QString>& uuid() const { return m_fields.uuid; }
    const QString& name() const { return m_fields.name; }
    const std::optional<QString>& vesselType() const { return m_fields.vesselType; }
    const std::optional<QString>& flag() const { return m_fields.flag; }
    const QString& portOfRegistry() const { return m_fields.portOfRegistry; }
    const QString& registrationNumber() const { return m_fields.registrationNumber; }
    const QString& callSign() const { return m_fields.callSign; }
    const QString& mmsi() const { return m_fields.mmsi; }
    const QString& hin() const { return m_fields.hin; }
    const std::optional<QString>& eRegistryNumber() const { return m_fields.eRegistryNumber; }
    const std::optional<double>& lengthOverallMeters() const { return m_fields.lengthOverallMeters; }
    const std::optional<double>& grossTonnage() const { return m_fields.grossTonnage; }
    const std::optional<qint64>& maximumPersons() const { return m_fields.maximumPersons; }
    const std::optional<QString>& imoNumber() const { return m_fields.imoNumber; }
    const std::optional<qint64>& passengerBerths() const { return m_fields.passengerBerths; }
    const std::optional<QString>& certificateType() const { return m_fields.certificateType; }
    const std::optional<QString>& certificateNumber() const { return m_fields.certificateNumber; }
    const std::optional<QString>& certificateAuthority() const { return m_fields.certificateAuthority; }
    const std::optional<QString>& certificateIssueDate() const { return m_fields.certificateIssueDate; }
    const std::optional<QString>& certificateExpiryDate() const { return m_fields.certificateExpiryDate; }
    const std::optional<QString>& ownerLegalName() const { return m_fields.ownerLegalName; }
    const std::optional<QString>& ownerTaxId() const { return m_fields.ownerTaxId; }
    const std::optional<QString>& ownerRepresentative() const { return m_fields.ownerRepresentative; }
    const std::optional<QString>& ownerAddress() const { return m_fields.ownerAddress; }
    const std::optional<QString>& ownerPhone() const { return m_fields.ownerPhone; }
    const std::optional<QString>& ownerEmail() const { return m_fields.ownerEmail; }
    const std::optional<bool>& registryActive() const { return m_fields.registryActive; }
    const std::optional<bool>& monthlyDeparturePermit() const { return m_fields.monthlyDeparturePermit; }
    const std::optional<qint64>& constructionYear() const { return m_fields.constructionYear; }
    const std::optional<QString>& hullMaterial() const { return m_fields.hullMaterial; }
    const std::optional<QString>& eRegistryDate() const { return m_fields.eRegistryDate; }
    const std::optional<bool>& crewRequired() const { return m_fields.crewRequired; }
    const std::optional<bool>& traditionalCertified() const { return m_fields.traditionalCertified; }
    const std::optional<bool>& qualifyingWooden() const { return m_fields.qualifyingWooden; }
    const IsoTimestamp& createdAt() const { return m_fields.createdAt; }
    const IsoTimestamp& updatedAt() const { return m_fields.updatedAt; }

    // The 37 columns of `boats` in table order (never calendar_event_id); id and uuid are
    // always present, also when null.
    Row toMap() const;
    // Throws FormatError for a row that breaks a reading rule.
    static Boat fromMap(const Row& row);

    // The 37 camel-case members in the backup's order.
    JsonValue toJson() const;
    // Throws FormatError for anything but an object that follows the reading rules.
    static Boat fromJson(const JsonValue& json);

private:
    BoatFields m_fields;
};

} // namespace pelorin
