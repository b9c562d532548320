/*
 * Turns a charter's passengers into a spreadsheet file and offers it for sharing. The export loads
 * the template, has the rows checked and written into it in memory, saves the bytes under a name
 * derived from the charter and waits for the share to end. Validation is complete before anything
 * is written to disk, so an incomplete passenger leaves no file behind. The file sits in a
 * temporary folder owned by the running coroutine.
 */
#include "app/charters/passenger_manifest_export.h"

#include "app/charters/manifest_workbook.h"
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/share.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

namespace pelorin {
namespace {

// The manifest's columns A to I; all but notes must hold more than blanks.
constexpr const char* kPassengerManifestColumns[] = {"full_name",        "document_number",  "sex",
                                                     "nationality",      "birth_date",       "embarkation_date",
                                                     "embarkation_time", "embarkation_port", "notes"};
// Counts the leading entries of the column list that must be filled, so notes has to stay last. A
// new required column goes before it and raises this number.
constexpr int kPassengerManifestRequired = 8;

} // namespace

// Replaces character by character, so the length is kept: "ab/12.c" gives
// "Passengers_ab_12_c.xlsx". Separators and dots cannot reach the name from the uuid.
QString PassengerManifestExport::fileName(const QString& charterUuid)
{
    QString safe = charterUuid;
    for (QChar& c : safe) {
        const bool allowed = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!allowed)
            c = QLatin1Char('_');
    }
    return QStringLiteral("Passengers_") + safe + QStringLiteral(".xlsx");
}

QByteArray PassengerManifestExport::workbook(const QByteArray& templateWorkbook, const Rows& passengers)
{
    if (passengers.empty())
        throw FormatError(QStringLiteral("No passengers registered for this charter."));
    ManifestSheet sheet;
    // This is a zero-based position in the template's cellXfs, so it must follow if the template's
    // styles are reordered.
    sheet.cellStyle = 2;
    sheet.updateDimension = true;
    sheet.noSheetDataMessage = QStringLiteral("Unexpected passenger workbook format.");
    sheet.noHeaderMessage = QStringLiteral("Passenger workbook header missing.");
    for (const Row& passenger : passengers) {
        QStringList cells;
        for (const char* column : kPassengerManifestColumns) {
            const QString value = passenger.value(QLatin1String(column)).toText();
            // Before the append, cells.size() is the index of the column at hand: 0 to 7 are
            // checked, and 8, the notes, may be blank. Trimming serves the test only; the value is
            // written as it came.
            if (cells.size() < kPassengerManifestRequired && value.trimmed().isEmpty())
                throw FormatError(QStringLiteral("Incomplete passenger: ")
                                  + passenger.value(QStringLiteral("full_name")).toText());
            cells << value;
        }
        sheet.rows.push_back(cells);
    }
    return fillManifestWorkbook(templateWorkbook, sheet);
}

QCoro::Task<> PassengerManifestExport::exportManifest(QString charterUuid, Rows passengers, QString language)
{
    // Checked here as well as in workbook, so that an empty charter fails before the template is
    // loaded.
    if (passengers.empty())
        throw FormatError(QStringLiteral("No passengers registered for this charter."));
    const QByteArray bytes = workbook(
        AssetBundle::instance().load(QStringLiteral("assets/templates/passengers_manifest.xlsx")), passengers);
    // The file lives only while the share sheet has it.
    QTemporaryDir folder(AppPaths::ensureFolder(AppPaths::temp()) + QStringLiteral("/passengers-XXXXXX"));
    if (!folder.isValid())
        throw StateError(QStringLiteral("Unable to create a temporary folder for the manifest."));
    const QString path = AppPaths::confine(folder.path(), fileName(charterUuid));
    QSaveFile file(path);
    // QSaveFile puts the file under its final name only at commit, which therefore has to succeed
    // before the path is shared. A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw StateError(QStringLiteral("Unable to write the manifest file: %1").arg(file.errorString()));
    QCoro::Task<Share::Outcome> sharing = Share::shareFiles(
        {path}, {QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")}, {}, {},
        language);
    // folder is a local of this coroutine and removes its directory when destroyed. Without
    // waiting here, the file would vanish while the share still needs it.
    co_await std::move(sharing);
}

} // namespace pelorin
