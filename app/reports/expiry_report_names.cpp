/*
 * Maps the key of a boat document to its Greek and English names through one fixed table, falling
 * back to the key itself. expiryReportItems calls it for each document row whose code is not null
 * and stores both names, so a change of language needs no second lookup.
 */
#include "app/reports/expiry_report_names.h"

#include <QHash>

namespace pelorin {

ExpiryReportName expiryReportDocumentName(const QString& key)
{
    // The table is built on the first call and shared by later ones. Its names are plain char
    // pointers to string literals, which live as long as the program, so keeping only the pointers
    // is sound.
    static const QHash<QString, std::pair<const char*, const char*>> names{
        {QStringLiteral("eepsepa"), {"ΕΕΠΣΕΠΑ", "EEPSERPA"}},
        {QStringLiteral("nationality"), {"Έγγραφο Εθνικότητας", "Certificate of Nationality"}},
        {QStringLiteral("general_inspection"), {"Πρωτόκολλο Γενικής Επιθεώρησης", "General Inspection Protocol"}},
        {QStringLiteral("tonnage_certificate"), {"Πιστοποιητικό Καταμέτρησης", "Tonnage Certificate"}},
        {QStringLiteral("capacity_confirmation"), {"Επιβεβαίωση Χωρητικότητας", "Capacity Confirmation"}},
        {QStringLiteral("e_registry"), {"e-Μητρώο", "e-Registry"}},
        {QStringLiteral("insurance"), {"Ασφαλιστήριο Συμβόλαιο", "Insurance Policy"}},
        {QStringLiteral("tepai"), {"ΤΕΠΑΗ", "TEPAI"}},
        {QStringLiteral("radio_license"), {"Άδεια VHF", "VHF Licence"}},
        {QStringLiteral("clearing_company"), {"Εκκαθαρίστρια Εταιρεία", "Clearing Company"}},
        {QStringLiteral("shore_maintenance"), {"Σύμβαση Συντήρησης Ξηράς", "Shore Maintenance Agreement"}},
        {QStringLiteral("epirb_certificate"), {"Πιστοποιητικό EPIRB", "EPIRB Certificate"}},
        {QStringLiteral("liferaft_inspection"), {"Επιθεώρηση Σωσίβιας Σχεδίας", "Liferaft Inspection"}},
        {QStringLiteral("fire_extinguisher_inspection"), {"Επιθεώρηση Πυροσβεστήρων", "Fire Extinguisher Inspection"}},
        {QStringLiteral("dry_powder_extinguisher"), {"Πυροσβεστήρας Ξηράς Σκόνης", "Dry Powder Extinguisher"}},
        {QStringLiteral("co2_extinguisher"), {"Πυροσβεστήρας CO₂", "CO2 Extinguisher"}},
        {QStringLiteral("foam_extinguisher"), {"Πυροσβεστήρας Αφρού", "Foam Extinguisher"}},
        {QStringLiteral("water_extinguisher"), {"Πυροσβεστήρας Νερού", "Water Extinguisher"}},
        {QStringLiteral("parachute_flares"), {"Φωτοβολίδες Αλεξιπτώτου", "Parachute Flares"}},
        {QStringLiteral("hand_flares"), {"Βεγγαλικά Χειρός", "Hand Flares"}},
        {QStringLiteral("smoke_signals"), {"Καπνογόνα", "Smoke Signals"}},
        {QStringLiteral("owner_company_representation"), {"Βεβαίωση Εκπροσώπησης", "Owner Company Certificate"}},
    };
    // The match is exact and case sensitive: "tepai" is found, "TEPAI" is not and would be
    // returned as its own name in both languages.
    const auto found = names.constFind(key);
    if (found == names.constEnd())
        return {key, key};
    // The literals hold Greek letters as UTF-8 bytes, so they must be decoded as UTF-8; reading
    // them as Latin-1 would garble every Greek name.
    return {QString::fromUtf8(found->first), QString::fromUtf8(found->second)};
}

} // namespace pelorin
