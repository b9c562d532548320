/*
 * Checks the shape of a backup document and turns the lengths of its lists into display lines. One
 * BackupOutline is the single source: first the kind of JSON is tested, then the version, then the
 * required lists, and the counts become text only after that. A failed check throws a FormatError,
 * so a caller gets either the full set of lines or none. The rows inside the lists are not looked
 * at, so a list counts by its length whatever it holds.
 */
#include "app/backup/backup_inspection.h"

#include "app/backup/backup_outline.h"
#include "app/core/errors.h"
#include "app/core/texts.h"

namespace pelorin::BackupInspection {

namespace {

FormatError inspectionInvalid()
{
    return FormatError(QStringLiteral("Invalid backup schema 12/13."));
}

// A key that is absent yields a default Shape, whose list flag is false, so a missing list and a
// member of another type are refused alike. An empty list passes with 0.
qsizetype inspectionListSize(const QHash<QString, BackupOutline::Shape>& lists, const QString& key)
{
    const BackupOutline::Shape shape = lists.value(key);
    if (!shape.list)
        throw inspectionInvalid();
    return shape.size;
}

} // namespace

QStringList lines(const DocumentText& backup, const QString& language)
{
    const BackupOutline outline = BackupOutline::read(backup);
    if (!outline.object)
        throw FormatError(QStringLiteral("The backup is not a JSON object."));
    // A missing or non-integer version becomes 0 and is refused by the next test like other
    // unsupported numbers.
    const qint64 version = outline.version.isInteger() ? outline.version.toInt() : 0;
    if (version != 12 && version != 13)
        throw inspectionInvalid();
    // Called for the check alone; the sizes that are shown get read again below.
    for (const char* key :
         {"inventoryItems", "inventoryMovements", "marineServices", "ownerCompanies", "personalVehicles"})
        inspectionListSize(outline.members, QLatin1String(key));
    qsizetype personalFinance = 0;
    if (version == 13) {
        if (!outline.menuObject)
            throw inspectionInvalid();
        for (const char* table :
             {"personal_finance_entries", "company_expense_assignments", "owner_company_boats", "boat_usage_settings",
              "bareboat_charter_details", "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers"})
            inspectionListSize(outline.menuTables, QLatin1String(table));
        // No second check is needed: the loop above has thrown already if this is not a list.
        personalFinance = outline.menuTables.value(QStringLiteral("personal_finance_entries")).size;
    }
    // Not among the required lists: a document without boats shows 0 instead of being refused.
    const BackupOutline::Shape boats = outline.member(QStringLiteral("boats"));
    QStringList shown{QStringLiteral("Schema: %1").arg(version),
                      pickText(language, "Σκάφη: ", "Boats: ") + QString::number(boats.list ? boats.size : 0),
                      pickText(language, "Εταιρείες: ", "Companies: ")
                          + QString::number(inspectionListSize(outline.members, QStringLiteral("ownerCompanies"))),
                      pickText(language, "Οχήματα: ", "Vehicles: ")
                          + QString::number(inspectionListSize(outline.members, QStringLiteral("personalVehicles")))};
    if (version == 13)
        shown << pickText(language, "Προσωπικά οικονομικά: ", "Personal finance entries: ")
                + QString::number(personalFinance);
    shown << pickText(language, "Ανταλλακτικά: ", "Inventory items: ")
            + QString::number(inspectionListSize(outline.members, QStringLiteral("inventoryItems")))
          << pickText(language, "Κινήσεις: ", "Movements: ")
            + QString::number(inspectionListSize(outline.members, QStringLiteral("inventoryMovements")))
          << QString()
          << pickText(language, "Μόνο τοπικός έλεγχος. Δεν έγινε upload ή restore.",
                      "Local inspection only. No upload or restore.");
    return shown;
}

} // namespace pelorin::BackupInspection
