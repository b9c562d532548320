/*
 * Fills a boat form with a fixed, recognisable value in each field it sets and hands the form
 * back, so that a test can compare what comes out of a save or a refresh with what went in.
 */
#pragma once
// A boat form with every field filled, the owner's own details among them, for tests of what a
// shared boat sends and keeps.

#include "app/boats/boat.h"

#include <QString>

namespace pelorin::test {

// Works on a copy, so the caller's fields stay as they were. Fields not assigned here, such as
// name, keep the value passed in, and a test may still overwrite single ones afterwards.
inline BoatFields withEveryBoatField(BoatFields fields)
{
    fields.vesselType = QStringLiteral("Motor Yacht");
    fields.flag = QStringLiteral("GR");
    // Greek text here and below makes a comparison also cover letters outside ASCII.
    fields.portOfRegistry = QStringLiteral("Πειραιάς");
    fields.registrationNumber = QStringLiteral("Ν.Π. 1234");
    fields.callSign = QStringLiteral("SV1234");
    fields.mmsi = QStringLiteral("237000001");
    fields.hin = QStringLiteral("GR-ABC12345D404");
    fields.eRegistryNumber = QStringLiteral("ER-77");
    fields.lengthOverallMeters = 12.0;
    fields.grossTonnage = 21.5;
    fields.maximumPersons = 12;
    fields.imoNumber = QStringLiteral("9074729");
    fields.passengerBerths = 8;
    fields.certificateType = QStringLiteral("seaworthiness");
    fields.certificateNumber = QStringLiteral("CERT-9");
    fields.certificateAuthority = QStringLiteral("Λιμεναρχείο Πειραιά");
    fields.certificateIssueDate = QStringLiteral("2025-03-01");
    fields.certificateExpiryDate = QStringLiteral("2027-03-01");
    fields.ownerLegalName = QStringLiteral("Θάλασσα Α.Ε.");
    fields.ownerTaxId = QStringLiteral("099999999");
    fields.ownerRepresentative = QStringLiteral("Ελένη Παππά");
    fields.ownerAddress = QStringLiteral("Ακτή Μιαούλη 10, Πειραιάς");
    fields.ownerPhone = QStringLiteral("+302100000000");
    fields.ownerEmail = QStringLiteral("owner@example.com");
    fields.registryActive = true;
    // False among flags that are true, so a path that turns all flags into one value cannot pass a
    // comparison.
    fields.monthlyDeparturePermit = false;
    fields.constructionYear = 2011;
    fields.hullMaterial = QStringLiteral("wood");
    fields.eRegistryDate = QStringLiteral("2024-06-30");
    fields.crewRequired = false;
    fields.traditionalCertified = true;
    fields.qualifyingWooden = true;
    return fields;
}

} // namespace pelorin::test
