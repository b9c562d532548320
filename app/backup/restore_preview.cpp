/*
 * Reduces a backup document to a small set of figures, checks that these hold the lists its format
 * version calls for, and turns them into display lines in Greek or English. The figures come by
 * two ways: read makes one streaming pass over the text, figuresOf walks a parsed tree, and both
 * must keep the same rules so that their results compare equal. checkStructure and lines work from
 * the Figures alone, not from the document. lines puts 0 for a list that is absent, so
 * checkStructure belongs before it. No state is kept between calls.
 */
#include "app/backup/restore_preview.h"

#include "app/backup/backup_outline.h"
#include "app/core/errors.h"
#include "app/core/texts.h"

namespace pelorin::RestorePreview {

namespace {

// The lists a version 13 backup must hold inside additionalMenuTables. checkStructure wants all
// eight, though lines shows the lengths of only two of them.
const QStringList kPreviewMenuTables{
    QStringLiteral("personal_finance_entries"), QStringLiteral("company_expense_assignments"),
    QStringLiteral("owner_company_boats"),      QStringLiteral("boat_usage_settings"),
    QStringLiteral("bareboat_charter_details"), QStringLiteral("charter_operating_modes"),
    QStringLiteral("boat_charter_apa"),         QStringLiteral("boat_charter_passengers")};

// Tests presence, not length: an empty list is in the hash with length 0 and passes, while a
// member of another kind was never put in and fails.
bool previewHasList(const QHash<QString, qsizetype>& lists, const QStringList& keys)
{
    for (const QString& key : keys)
        if (!lists.contains(key))
            return false;
    return true;
}

void previewRequireLists(const Figures& figures, const QStringList& keys, const QString& failure)
{
    if (!previewHasList(figures.lists, keys))
        throw FormatError(failure);
}

// A record counts only with a non-empty string of data; a null, a number, an empty string or a
// record that is not an object counts as none. The Base64 is not decoded here, so a faulty one
// still counts.
bool previewCountsAttachment(const JsonValue& record)
{
    const JsonValue* data = record.isObject() ? record.find(QStringLiteral("attachment_data")) : nullptr;
    return data && data->isString() && !data->toUtf8().isEmpty();
}

// The figures of a text that holds an object, read as it comes; none for JSON of another kind.
std::optional<Figures> previewStreamed(const DocumentText& text)
{
    int attachments = 0;
    BackupOutline::RecordReader countAttachments;
    // Sets the count back when a list begins, so a list named twice gives the count of its last
    // value and not the sum: 3 attachments and then 2 give 2.
    countAttachments.begin = [&attachments] { attachments = 0; };
    countAttachments.each = [&attachments](const JsonValue& record) {
        attachments += previewCountsAttachment(record) ? 1 : 0;
    };
    const BackupOutline outline = BackupOutline::read(text, {QStringLiteral("exportedAt")}, countAttachments);
    if (!outline.object)
        return std::nullopt;
    Figures figures;
    for (auto member = outline.members.cbegin(); member != outline.members.cend(); ++member)
        if (member->list)
            figures.lists.insert(member.key(), member->size);
    // A version that is not an integer becomes 0, which checkStructure refuses.
    figures.version = outline.version.isInteger() ? outline.version.toInt() : 0;
    if (const JsonValue exportedAt = outline.kept.value(QStringLiteral("exportedAt")); exportedAt.isString())
        figures.exportedAt = exportedAt.toString();
    figures.menuTables = outline.menuObject;
    for (auto table = outline.menuTables.cbegin(); table != outline.menuTables.cend(); ++table)
        if (table->list)
            figures.menuLists.insert(table.key(), table->size);
    figures.attachments = attachments;
    return figures;
}

} // namespace

Figures read(const DocumentText& text, const FormatError& notAnObject)
{
    std::optional<Figures> figures;
    try {
        figures = previewStreamed(text);
    } catch (const FormatError&) {
        // The whole parse gives the fault its usual text.
        JsonValue::parse(text.view());
        // Reached only when the whole parse finds no fault: the pass's own error then goes on to
        // the caller.
        throw;
    }
    // Thrown outside the try block, so this FormatError does not set off the whole parse.
    if (!figures)
        throw notAnObject;
    return *figures;
}

Figures figuresOf(const JsonValue& document)
{
    Figures figures;
    for (const auto& [key, value] : document.members()) {
        // The list test comes first, so a schemaVersion or exportedAt that is a list goes into
        // lists and leaves its own figure at the default.
        if (value.isArray())
            figures.lists.insert(key, value.size());
        else if (key == QLatin1String("schemaVersion") && value.isInteger())
            figures.version = value.toInt();
        else if (key == QLatin1String("exportedAt") && value.isString())
            figures.exportedAt = value.toString();
    }
    if (const JsonValue* tables = document.find(QStringLiteral("additionalMenuTables")); tables && tables->isObject()) {
        figures.menuTables = true;
        for (const auto& [table, value] : tables->members())
            if (value.isArray())
                figures.menuLists.insert(table, value.size());
    }
    if (const JsonValue* records = document.find(QStringLiteral("documentRecords")); records && records->isArray())
        for (const JsonValue& record : records->items())
            figures.attachments += previewCountsAttachment(record) ? 1 : 0;
    return figures;
}

void checkStructure(const Figures& figures)
{
    const qint64 version = figures.version;
    // A missing or non-integer version arrives as 0 and is refused here. The steps below add up:
    // version 8 needs the twelve lists that follow, the expense categories, the payment audit, the
    // company expenses with their payments and the two boat finance lists, but no inventory.
    if (version < 4 || version > 13)
        throw FormatError(QStringLiteral("Unsupported backup schema."));
    for (const char* key : {"boats", "documentRecords", "medicalItems", "serviceRecords", "serviceHistory",
                            "engineHours", "maintenanceTasks", "maintenanceLog", "boatConfigs", "fuelRecords",
                            "hydraulicEquipment", "serviceChecklists"})
        if (!figures.lists.contains(QLatin1String(key)))
            throw FormatError(QStringLiteral("Invalid backup table: ") + QLatin1String(key));
    if (version > 4)
        previewRequireLists(figures, {QStringLiteral("companyExpenseCategories")},
                            QStringLiteral("Missing company expense categories in v5 backup."));
    // The payment audit is tested before the expenses it audits, so a v7 lacking both names it.
    if (version > 6)
        previewRequireLists(figures, {QStringLiteral("companyPaymentAudit")},
                            QStringLiteral("Missing payment audit in v7 backup."));
    if (version > 5)
        previewRequireLists(figures, {QStringLiteral("companyExpenses"), QStringLiteral("companyExpensePayments")},
                            QStringLiteral("Missing company financial tables in v6 backup."));
    if (version > 7)
        previewRequireLists(figures, {QStringLiteral("boatCharters"), QStringLiteral("boatFinanceExpenses")},
                            QStringLiteral("Missing boat financial tables."));
    if (version > 8)
        previewRequireLists(figures, {QStringLiteral("inventoryItems"), QStringLiteral("inventoryMovements")},
                            QStringLiteral("Missing inventory tables in v9 backup."));
    if (version > 9)
        previewRequireLists(figures, {QStringLiteral("marineServices")},
                            QStringLiteral("Missing marine services in v10 backup."));
    // Version 11 asks for no more than version 10: it passes the test for marine services but not
    // this one.
    if (version > 11)
        previewRequireLists(figures,
                            {QStringLiteral("ownerCompanies"), QStringLiteral("personalVehicles"),
                             QStringLiteral("personalVehicleServices"), QStringLiteral("personalVehicleObligations")},
                            QStringLiteral("Missing company or vehicle data in v12 backup."));
    if (version == 13) {
        if (!figures.menuTables || !previewHasList(figures.menuLists, kPreviewMenuTables))
            throw FormatError(QStringLiteral("Missing additional menu data in v13 backup."));
    }
}

QStringList lines(const Figures& figures, const QString& language)
{
    const qint64 version = figures.version;
    const auto counted = [&](const QString& label, qsizetype count) { return label + QString::number(count); };
    // An absent key gives 0, so a missing list would look like an empty one; the version tests
    // below show a count only from the version that requires its list.
    const auto listed = [&](const char* key) { return figures.lists.value(QLatin1String(key)); };
    const auto menuListed = [&](const char* table) { return figures.menuLists.value(QLatin1String(table)); };
    // These seven entries, the empty gap included, come for every version. Version 9 adds the two
    // inventory lines and gives 9; version 13 adds all six and gives 13.
    QStringList shown{pickText(language, "Ημερομηνία", "Date") + QStringLiteral(": ")
                          + figures.exportedAt.value_or(QStringLiteral("-")),
                      QString(),
                      counted(pickText(language, "Σκάφη: ", "Boats: "), listed("boats")),
                      counted(pickText(language, "Έγγραφα: ", "Documents: "), listed("documentRecords")),
                      counted(pickText(language, "Συνημμένα: ", "Attachments: "), figures.attachments),
                      counted(QStringLiteral("Service: "), listed("serviceRecords")),
                      counted(QStringLiteral("Service history: "), listed("serviceHistory"))};
    if (version > 11) {
        shown << counted(pickText(language, "Εταιρείες: ", "Companies: "), listed("ownerCompanies"));
        shown << counted(pickText(language, "Οχήματα: ", "Vehicles: "), listed("personalVehicles"));
    }
    if (version == 13) {
        shown << counted(pickText(language, "Προσωπικά οικονομικά: ", "Personal finance entries: "),
                         menuListed("personal_finance_entries"));
        shown << counted(pickText(language, "Επιβάτες ναύλωσης: ", "Charter passengers: "),
                         menuListed("boat_charter_passengers"));
    }
    // Stands after the lines of newer versions, so the order here is that of display, not of
    // version.
    if (version > 8) {
        shown << counted(pickText(language, "Ανταλλακτικά: ", "Inventory: "), listed("inventoryItems"));
        shown << counted(pickText(language, "Κινήσεις: ", "Movements: "), listed("inventoryMovements"));
    }
    return shown;
}

QString warning(const QString& language)
{
    return pickText(
        language,
        "Η επαναφορά μπορεί να αντικαταστήσει τοπικές εγγραφές. Έλεγξε τα πλήθη εταιρειών και οχημάτων παραπάνω. "
        "Συνέχισε μόνο αν το Drive backup έχει τα δεδομένα που θέλεις.",
        "Restore may replace local records. Check the company and vehicle counts above. Continue only if the "
        "Drive backup contains the data you want.");
}

} // namespace pelorin::RestorePreview
