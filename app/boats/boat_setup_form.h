#pragma once

#include "app/boats/boat.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace pelorin {

// What the set-up form holds: the 25 texts as typed, the two vessel-status entries ("yes",
// "no" or empty), the three choices and the three legal flags.
struct BoatSetupForm {
    QString name;
    QString portOfRegistry;
    QString registrationNumber;
    QString callSign;
    QString mmsi;
    QString hin;
    QString eRegistryNumber;
    QString lengthOverall;
    QString grossTonnage;
    QString maximumPersons;
    QString constructionYear;
    QString eRegistryDate;
    QString imoNumber;
    QString passengerBerths;
    QString certificateType;
    QString certificateNumber;
    QString certificateAuthority;
    QString certificateIssueDate;
    QString certificateExpiryDate;
    QString ownerLegalName;
    QString ownerTaxId;
    QString ownerRepresentative;
    QString ownerAddress;
    QString ownerPhone;
    QString ownerEmail;

    QString registryActive;
    QString monthlyDeparturePermit;

    std::optional<QString> vesselType;
    std::optional<QString> flag;
    std::optional<QString> hullMaterial;
    std::optional<bool> crewRequired;
    std::optional<bool> traditionalCertified;
    std::optional<bool> qualifyingWooden;

    // The form filled from a stored boat.
    static BoatSetupForm fromBoat(const Boat& boat);

    // The record the form describes, for an entry that passed the checks: the stored boat's id
    // and creation time when there is one, now otherwise; no uuid (the store keeps or assigns it).
    Boat toBoat(const std::optional<Boat>& stored, const QDateTime& now) const;
};

} // namespace pelorin
