/*
 * Turns the crew selection stored for a charter into an xlsx workbook and hands it to the share
 * sheet. call() wraps an operation for the cloud function and refuses an answer that is not an
 * object; exportSelected() maps the answered rows and passes them to write(), which builds, saves
 * and shares the file. resolveBoatId() asks another service for the workspace id that an export is
 * made with. Nothing is kept between calls, and failures reach the awaiting caller as exceptions.
 */
#include "app/charters/crew_manifest_export.h"

#include "app/account/platform_callable.h"
#include "app/charters/crew_manifest_rules.h"
#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/paths.h"
#include "app/core/share.h"
#include "app/crew/crew_access_service.h"

#include <QSaveFile>
#include <QTemporaryDir>

namespace pelorin {

QCoro::Task<JsonValue> CrewManifestExport::call(QString op, JsonValue::Members arguments)
{
    JsonValue::Members request{{QStringLiteral("op"), JsonValue(op)}};
    for (auto& argument : arguments)
        request.push_back(std::move(argument));
    // Lives in this coroutine's frame, so it is still there while the call it started is
    // suspended.
    const PlatformCallable function(QStringLiteral("crewManifest"), kTimeout);
    QCoro::Task<JsonValue> calling = function.call(JsonValue(request));
    JsonValue answer = co_await std::move(calling);
    if (!answer.isObject())
        throw FormatError(QStringLiteral("Unexpected crew manifest answer."),
                          QStringLiteral("Μη αναμενόμενη απάντηση για το Crew Manifest."));
    co_return answer;
}

QCoro::Task<QString> CrewManifestExport::resolveBoatId(QString localBoatUuid)
{
    QCoro::Task<JsonValue> listing = CrewAccessService::instance().call(QStringLiteral("listBoats"));
    const JsonValue answer = co_await std::move(listing);
    const JsonValue boats = answer.value(QStringLiteral("boats"));
    if (boats.isArray()) {
        // The first boat with exactly this uuid wins. Its id goes through crewManifestText(), so a
        // numeric id such as 42 is returned as "42".
        for (const JsonValue& boat : boats.items()) {
            if (boat.isObject() && boat.value(QStringLiteral("localBoatUuid")).isString()
                && boat.value(QStringLiteral("localBoatUuid")).toString() == localBoatUuid)
                co_return crewManifestText(boat.value(QStringLiteral("id")));
        }
    }
    // Reached when no boat matches and also when the answer has no list of boats.
    throw StateError(QStringLiteral("Link this boat to Crew Management first."),
                     QStringLiteral("Σύνδεσε πρώτα το σκάφος με τη Διαχείριση Πληρώματος."));
}

QCoro::Task<> CrewManifestExport::exportSelected(QString workspaceId, QString charterId, QString date, QString port,
                                                 QString time)
{
    QCoro::Task<JsonValue> exporting = call(
        QStringLiteral("export"),
        {{QStringLiteral("boatId"), JsonValue(workspaceId)}, {QStringLiteral("charterId"), JsonValue(charterId)}});
    const JsonValue answer = co_await std::move(exporting);
    const JsonValue* list = answer.find(QStringLiteral("rows"));
    // An empty list passes this check; crewManifestWorkbook() refuses it later with "Invalid crew
    // list."
    if (!list || !list->isArray())
        throw FormatError(QStringLiteral("Unexpected crew manifest answer."),
                          QStringLiteral("Μη αναμενόμενη απάντηση για το Crew Manifest."));
    std::vector<CrewManifestRow> rows;
    for (const JsonValue& entry : list->items()) {
        // One malformed entry stops the whole export. Skipping it would produce a manifest that
        // lacks a crew member without anyone being told.
        if (!entry.isObject())
            throw FormatError(QStringLiteral("Unexpected crew manifest answer."),
                              QStringLiteral("Μη αναμενόμενη απάντηση για το Crew Manifest."));
        // Filled by position, so the order must follow the fields of CrewManifestRow; all are
        // texts and the compiler would accept a swap. A missing value becomes an empty text here,
        // which crewManifestWorkbook() rejects.
        rows.push_back({crewManifestText(entry.value(QStringLiteral("fullName"))),
                        crewManifestText(entry.value(QStringLiteral("documentNumber"))),
                        crewManifestText(entry.value(QStringLiteral("sex"))),
                        crewManifestText(entry.value(QStringLiteral("nationality"))),
                        crewManifestText(entry.value(QStringLiteral("birthDate")))});
    }
    // write() takes the time before the port, while this method receives the port first. All three
    // are QString, so a mix-up would still compile.
    QCoro::Task<> writing = write(std::move(rows), date, time, port);
    co_await std::move(writing);
}

QCoro::Task<> CrewManifestExport::write(std::vector<CrewManifestRow> rows, QString date, QString time, QString port)
{
    // Built before the folder is made, so refused rows or details leave nothing on disk.
    const QByteArray workbook = crewManifestWorkbook(
        AssetBundle::instance().load(QStringLiteral("assets/templates/crew_manifest.xlsx")), rows, date, time, port);
    // The file lives only while the share sheet has it; a folder of its own keeps two exports apart.
    QTemporaryDir folder(AppPaths::ensureFolder(AppPaths::temp()) + QStringLiteral("/crew-XXXXXX"));
    if (!folder.isValid())
        throw StateError(QStringLiteral("Unable to create a temporary folder for the manifest."));
    const QString path = AppPaths::confine(folder.path(), QStringLiteral("crew_manifest.xlsx"));
    QSaveFile file(path);
    // The order matters: QSaveFile puts the file at its path only on commit(), so a failed open or
    // a short write throws before a partial workbook can appear there.
    if (!file.open(QIODevice::WriteOnly) || file.write(workbook) != workbook.size() || !file.commit())
        throw StateError(QStringLiteral("Unable to write the manifest file: %1").arg(file.errorString()));
    QCoro::Task<Share::Outcome> sharing = Share::shareFiles(
        {path}, {QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")}, QString(),
        QString(), LanguageController::instance().language());
    // The outcome is not looked at: whatever it says, the export ends normally, and only an
    // exception tells the caller of a failure.
    co_await std::move(sharing);
}

} // namespace pelorin
