#include "bench/backup/backup_bench_account.h"

#include "app/core/paths.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "bench/support/bench_support.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace pelorin::bench {

namespace {

constexpr int kBackupBoats = 20;

const std::vector<std::pair<const char*, int>> kBackupRowsPerBoat = {
    {"maintenance_log", 400}, {"engine_hours", 300}, {"service_history", 300}, {"engine_meter_history", 200},
    {"fuel_records", 200},    {"service_records", 100}, {"maintenance_tasks", 100}, {"boat_finance_expenses", 99},
    {"boat_charters", 46},    {"hydraulic_equipment", 50}, {"service_checklists", 50}, {"boat_config", 1},
};

} // namespace

void fillBackupAccount(Database& db, int attachments, int attachmentBytes)
{
    AccountDatabase::instance().ensureMeterHistory(db);
    const QString folder = QDir(AppPaths::documents()).filePath(QStringLiteral("documents"));
    QDir().mkpath(folder);
    QRandomGenerator random(42);
    Transaction transaction(db);
    const Rows codes = db.query("SELECT code, category FROM medical_catalog ORDER BY id");
    int attached = 0;
    for (int boat = 1; boat <= kBackupBoats; ++boat) {
        fillTable(db, "boats", 1, [&](int) {
            return Row{{"id", boat}, {"uuid", QStringLiteral("boat-%1").arg(boat)}, {"name", QStringLiteral("Boat %1").arg(boat)},
                       {"created_at", "2025-01-01T10:00:00.000"}, {"updated_at", "2025-01-01T10:00:00.000"}};
        });
        fillTable(db, "document_records", 27, [&](int i) {
            Row row{{"boat_id", boat}, {"document_key", QStringLiteral("doc_%1").arg(i)}, {"enabled", 1}};
            if (i < attachments / kBackupBoats) {
                QByteArray bytes(attachmentBytes, Qt::Uninitialized);
                random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
                QFile file(QDir(folder).filePath(QStringLiteral("scan_%1.pdf").arg(++attached)));
                file.open(QIODevice::WriteOnly);
                file.write(bytes);
                row.set("attachment_path", file.fileName());
            }
            return row;
        });
        fillTable(db, "medical_items", int(codes.size()), [&](int i) {
            return Row{{"boat_id", boat}, {"catalog_code", codes[i].value("code")}, {"category", codes[i].value("category")}};
        });
        for (const auto& [table, count] : kBackupRowsPerBoat)
            fillTable(db, table, count, [&](int) { return Row{{"boat_id", boat}}; });
    }
    transaction.commit();
}

} // namespace pelorin::bench
