/*
 * Turns a parsed backup document into the row lists for the restore, or refuses it with an error.
 * fromDocument() reads the schema version first, requires the base lists at every version, and
 * then adds the lists that belong to later versions. Lists are checked before they are taken out
 * of the document, which is passed by value because it is used up on the way. Nothing is written
 * to a database here.
 */
#include "app/backup/backup_content.h"

#include "app/boats/boat.h"
#include "app/finance/charter_payment_totals.h"
#include "app/core/errors.h"
#include "app/core/row.h"

namespace pelorin {

namespace {

// Required at every accepted schema version. A key added here must also be taken at the end of
// fromDocument(), or its rows are checked for and then lost.
const char* const kContentBaseLists[] = {
    "boats",          "documentRecords", "medicalItems",       "serviceRecords",
    "serviceHistory", "engineHours",     "maintenanceTasks",   "maintenanceLog",
    "boatConfigs",    "fuelRecords",     "hydraulicEquipment", "serviceChecklists",
};

// Must be present in every charter from version 11 on. Just the key counts for this list; the
// value is judged afterwards by contentCharterRow() and validateForSave().
const char* const kContentChargeColumns[] = {
    "platform_withheld_cents",
    "deposit_cents",
    "deposit_method",
    "bank_paid_cents",
};

bool contentHasList(const JsonValue& document, const char* key)
{
    const JsonValue* value = document.find(QLatin1String(key));
    return value && value->isArray();
}

// Every entry must be an object: the restore reads each one as a row.
BackupRows contentRows(JsonValue list, const QString& name)
{
    BackupRows rows = list.takeItems();
    for (const JsonValue& entry : rows) {
        if (!entry.isObject())
            throw FormatError(QStringLiteral("Backup table %1 holds an entry that is not an object.").arg(name));
    }
    return rows;
}

// Does not check that the key holds a list, so callers ask contentHasList() first. Each list is
// meant to be taken once, as it is moved on into the content.
BackupRows contentList(JsonValue& document, const char* key)
{
    return contentRows(document.take(QLatin1String(key)), QLatin1String(key));
}

// A charter as the payment rules read it. A value that is no single value fails here, naming
// the column, rather than somewhere inside the figures.
Row contentCharterRow(const JsonValue& charter)
{
    Row row;
    for (const auto& [column, value] : charter.members()) {
        // A null passes, since it is a single value too, and is set in the row like the others.
        if (value.isArray() || value.isObject())
            throw FormatError(QStringLiteral("Invalid backup value in boat_charters, column %1.").arg(column));
        row.set(column, value.toSqlValue());
    }
    return row;
}

} // namespace

// The tables that a document from version 13 on must hold under additionalMenuTables, empty or
// not. Further tables in there are not refused by this class.
const QStringList& BackupContent::additionalTableNames()
{
    static const QStringList names{
        QStringLiteral("personal_finance_entries"), QStringLiteral("company_expense_assignments"),
        QStringLiteral("owner_company_boats"),      QStringLiteral("boat_usage_settings"),
        QStringLiteral("bareboat_charter_details"), QStringLiteral("charter_operating_modes"),
        QStringLiteral("boat_charter_apa"),         QStringLiteral("boat_charter_passengers"),
    };
    return names;
}

int BackupContent::schemaVersion(const JsonValue& document)
{
    // A document that is no object, a missing version and a null one end in the same message.
    const JsonValue* value = document.isObject() ? document.find(QStringLiteral("schemaVersion")) : nullptr;
    if (!value || value->isNull())
        throw FormatError(QStringLiteral("Unsupported backup schema: null"));
    if (!value->isNumber())
        throw FormatError(QStringLiteral("Invalid backup schema version: not a number."),
                          QStringLiteral("Μη έγκυρη έκδοση αντιγράφου: δεν είναι αριθμός."));
    // Compared as a double first, so a huge real never overflows the integer conversion.
    const double number = value->toNumber();
    // The upper bound is kNewestSchema + 1 because the fraction is cut off below: 12.7 is read as
    // 12, and half a version above kNewestSchema still counts as kNewestSchema.
    if (number < kOldestSchema || number >= kNewestSchema + 1)
        throw FormatError(QStringLiteral("Unsupported backup schema: ") + QString::fromUtf8(value->serialize()));
    return int(number);
}

void BackupContent::checkCharterPayments(const JsonValue& charter)
{
    // The columns are looked for before the totals are worked out, so a missing one is reported as
    // incomplete data and not as a wrong figure.
    for (const char* column : kContentChargeColumns) {
        if (!charter.contains(QLatin1String(column)))
            throw FormatError(QStringLiteral("Incomplete charter payment data in v11 backup."),
                              QStringLiteral("Ελλιπή στοιχεία πληρωμών ναύλωσης στο αντίγραφο v11."));
    }
    CharterPaymentTotals(contentCharterRow(charter)).validateForSave();
}

BackupContent BackupContent::fromDocument(JsonValue document)
{
    if (!document.isObject())
        throw FormatError(QStringLiteral("Invalid backup document: not a JSON object."),
                          QStringLiteral("Μη έγκυρο αντίγραφο ασφαλείας: τα δεδομένα δεν έχουν έγκυρη μορφή."));
    // The version comes before the tables, so an unsupported backup is named as such even when its
    // lists differ.
    const int version = schemaVersion(document);
    for (const char* key : kContentBaseLists) {
        if (!contentHasList(document, key))
            throw FormatError(QStringLiteral("Missing or invalid backup table: ") + QLatin1String(key));
    }

    BackupContent content;
    // The steps add up: a version 8 document goes through those for 5, 6, 7 and 8 and skips the
    // later ones, whose fields keep their initial value.
    if (version >= 5) {
        if (!contentHasList(document, "companyExpenseCategories"))
            throw FormatError(QStringLiteral("Missing company expense categories in v5 backup."),
                              QStringLiteral("Λείπουν οι κατηγορίες εξόδων εταιρείας από το αντίγραφο v5."));
        content.companyExpenseCategories = contentList(document, "companyExpenseCategories");
    }
    if (version >= 6) {
        if (!contentHasList(document, "companyExpenses") || !contentHasList(document, "companyExpensePayments"))
            throw FormatError(QStringLiteral("Missing financial tables in v6 backup."),
                              QStringLiteral("Λείπουν οι οικονομικοί πίνακες από το αντίγραφο v6."));
        content.companyExpenses = contentList(document, "companyExpenses");
        content.companyExpensePayments = contentList(document, "companyExpensePayments");
    }
    if (version >= 7) {
        if (!contentHasList(document, "companyPaymentAudit"))
            throw FormatError(QStringLiteral("Missing payment audit in v7 backup."),
                              QStringLiteral("Λείπει το ιστορικό πληρωμών από το αντίγραφο v7."));
        content.companyPaymentAudit = contentList(document, "companyPaymentAudit");
    }
    if (version >= 8) {
        if (!contentHasList(document, "boatCharters") || !contentHasList(document, "boatFinanceExpenses"))
            throw FormatError(QStringLiteral("Missing boat finances in v8 backup."),
                              QStringLiteral("Λείπουν τα οικονομικά σκαφών από το αντίγραφο v8."));
        content.boatCharters = contentList(document, "boatCharters");
        content.boatFinanceExpenses = contentList(document, "boatFinanceExpenses");
    }
    if (version >= 11) {
        // boatCharters is filled by now, because a version from 11 on has also passed the step for
        // 8; this step must stay below that one. Charters from versions 8 to 10 are not held to
        // these payment rules.
        for (const JsonValue& charter : *content.boatCharters)
            checkCharterPayments(charter);
    }
    if (version >= 12) {
        for (const char* key :
             {"personalVehicles", "personalVehicleServices", "personalVehicleObligations", "ownerCompanies"}) {
            if (!contentHasList(document, key))
                throw FormatError(QStringLiteral("Incomplete vehicle backup."),
                                  QStringLiteral("Το αντίγραφο ασφαλείας των οχημάτων είναι ελλιπές."));
        }
        content.personalVehicles = contentList(document, "personalVehicles");
        content.personalVehicleServices = contentList(document, "personalVehicleServices");
        content.personalVehicleObligations = contentList(document, "personalVehicleObligations");
        content.ownerCompanies = contentList(document, "ownerCompanies");
    }
    if (version >= 13) {
        JsonValue tables = document.take(QStringLiteral("additionalMenuTables"));
        if (!tables.isObject())
            throw FormatError(QStringLiteral("Incomplete additional menu backup."),
                              QStringLiteral("Το αντίγραφο ασφαλείας των πρόσθετων ενοτήτων είναι ελλιπές."));
        // The known names are checked while the tables are still whole, before takeMembers() below
        // takes them apart. An empty array is enough for a table without rows.
        for (const QString& name : additionalTableNames()) {
            const JsonValue* list = tables.find(name);
            if (!list || !list->isArray())
                throw FormatError(QStringLiteral("Incomplete additional menu backup."),
                                  QStringLiteral("Το αντίγραφο ασφαλείας των πρόσθετων ενοτήτων είναι ελλιπές."));
        }
        // Every member is passed on, so a table the restore does not know is refused there
        // rather than dropped here without a word.
        AdditionalTables additional;
        for (auto& [name, list] : tables.takeMembers()) {
            // The names checked above have passed already; this catches a further table that is
            // not a list.
            if (!list.isArray())
                throw FormatError(QStringLiteral("Incomplete additional menu backup."),
                                  QStringLiteral("Το αντίγραφο ασφαλείας των πρόσθετων ενοτήτων είναι ελλιπές."));
            additional.emplace_back(name, contentRows(std::move(list), name));
        }
        content.additionalMenuTables = std::move(additional);
    }
    // Versions 9 and 10 come after 13 here. These two steps depend on no other, so their place
    // decides just which fault is reported first: a version 13 document without vehicles and
    // inventory fails on the vehicles.
    if (version >= 9) {
        if (!contentHasList(document, "inventoryItems") || !contentHasList(document, "inventoryMovements"))
            throw FormatError(QStringLiteral("Missing inventory tables in v9 backup."),
                              QStringLiteral("Λείπουν οι πίνακες αποθήκης από το αντίγραφο v9."));
        content.inventoryItems = contentList(document, "inventoryItems");
        content.inventoryMovements = contentList(document, "inventoryMovements");
    }
    if (version >= 10) {
        if (!contentHasList(document, "marineServices"))
            throw FormatError(QStringLiteral("Missing marine services in v10 backup."),
                              QStringLiteral("Λείπουν οι ναυτιλιακές υπηρεσίες από το αντίγραφο v10."));
        content.marineServices = contentList(document, "marineServices");
    }

    // The loop over kContentBaseLists has already shown that these are lists, so what can still
    // fail here is an entry that is no object.
    content.boats = contentList(document, "boats");
    content.documentRecords = contentList(document, "documentRecords");
    content.medicalItems = contentList(document, "medicalItems");
    content.serviceRecords = contentList(document, "serviceRecords");
    content.serviceHistory = contentList(document, "serviceHistory");
    content.engineHours = contentList(document, "engineHours");
    content.maintenanceTasks = contentList(document, "maintenanceTasks");
    content.maintenanceLog = contentList(document, "maintenanceLog");
    content.boatConfigs = contentList(document, "boatConfigs");
    content.fuelRecords = contentList(document, "fuelRecords");
    content.hydraulicEquipment = contentList(document, "hydraulicEquipment");
    content.serviceChecklists = contentList(document, "serviceChecklists");
    // Optional at every version: when the key is absent the field is left alone, but a present
    // value that is no list, null included, is refused.
    if (document.contains(QStringLiteral("engineMeterHistory"))) {
        if (!contentHasList(document, "engineMeterHistory"))
            throw FormatError(QStringLiteral("Missing or invalid backup table: engineMeterHistory"),
                              QStringLiteral("Λείπει ή δεν είναι έγκυρος ο πίνακας αντιγράφου: engineMeterHistory"));
        content.engineMeterHistory = contentList(document, "engineMeterHistory");
    }

    // Every boat must read as a boat before anything is written.
    for (const JsonValue& boat : content.boats)
        Boat::fromJson(boat);
    // The Boat objects built above are thrown away; the boats go back as the JSON rows that were
    // read.
    return content;
}

} // namespace pelorin
