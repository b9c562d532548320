// One boat of 2,000 transferable records and 5 MB of attached files: the export to a sealed
// transfer file and the import of that file as a new boat, each beside plain OpenSSL doing only
// the key derivation (PBKDF2-HMAC-SHA256, 600,000 rounds) and the AES-256-GCM pass over the same
// payload bytes, which every file costs whatever the program around it does.

#include "app/account/account_storage.h"
#include "app/store/database.h"
#include "app/transfer/boat_crypto_service.h"
#include "app/transfer/boat_export_service.h"
#include "app/transfer/boat_import_service.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <cstdio>

namespace {

using namespace pelorin;

const QString kBenchPassword = QStringLiteral("ABCD-3467-EFGH-8899");
constexpr int kAttachments = 10;
constexpr int kAttachmentBytes = 512 * 1024; // 10 files: 5 MiB

QByteArray gBenchFile;
QByteArray gBenchPayload;

// Inventory brings the boat's transferable rows to 2,000; ten documents carry a file each.
qint64 fillTransferBench(Database& db)
{
    bench::fillBoatRecords(db, 1);
    db.execute(QStringLiteral("UPDATE boats SET uuid = NULL"));
    bench::fillTable(db, QStringLiteral("inventory_items"), 145, [](int) { return Row{{"boat_id", 1}}; });
    bench::fillTable(db, QStringLiteral("inventory_movements"), 200, [](int i) {
        return Row{{"item_id", 1 + i % 145}, {"movement_type", "in"}, {"quantity_change", 1.0}, {"quantity_after", 1.0}};
    });
    const QString folder = bench::resultOf(AccountStorage::current().documentsDirectory());
    QRandomGenerator random(7);
    for (int i = 0; i < kAttachments; ++i) {
        QByteArray bytes(kAttachmentBytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(folder + QStringLiteral("/1_doc_%1.pdf").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        db.execute(QStringLiteral("UPDATE document_records SET attachment_path = ?, attachment_name = ? WHERE boat_id = 1 AND document_key = ?"),
                   {file.fileName(), QStringLiteral("scan.pdf"), QStringLiteral("doc_%1").arg(i)});
    }
    return 1;
}

QByteArray rawKey(const QByteArray& salt)
{
    const QByteArray secret = kBenchPassword.toUtf8();
    QByteArray key(32, '\0');
    PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                      int(salt.size()), 600000, EVP_sha256(), 32, reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

// Key and one GCM pass, encrypting or decrypting, with nothing else around them.
QByteArray rawGcm(bool encrypt, const QByteArray& input)
{
    const QByteArray salt(16, 's');
    const QByteArray nonce(12, 'n');
    const QByteArray key = rawKey(salt);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    QByteArray out(input.size() + 16, Qt::Uninitialized);
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    int length = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(input.constData());
    EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                      reinterpret_cast<const unsigned char*>(nonce.constData()), encrypt ? 1 : 0);
    EVP_CipherUpdate(context, target, &length, in, int(input.size()));
    EVP_CipherFinal_ex(context, target + length, &length);
    EVP_CIPHER_CTX_free(context);
    return out;
}

void benchExport(benchmark::State& state)
{
    for (auto _ : state)
        gBenchFile = bench::resultOf(BoatExportService::instance().exportBoat(1, {}, kBenchPassword));
    state.counters["MB"] = double(gBenchFile.size()) / 1e6;
}

void benchRawSeal(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rawGcm(true, gBenchPayload));
}

void benchImport(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        const BoatImportResult result = bench::resultOf(BoatImportService::instance().importBoat(gBenchFile, {}, kBenchPassword));
        if (result.status != BoatImportStatus::success)
            state.SkipWithError(result.message.value_or(QStringLiteral("import failed")).toUtf8().constData());
        rows = result.totalImported();
    }
    state.counters["rows"] = double(rows);
}

void benchRawOpen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rawGcm(false, gBenchPayload));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    fillTransferBench(account.database());
    gBenchFile = bench::resultOf(BoatExportService::instance().exportBoat(1, {}, kBenchPassword));
    gBenchPayload = bench::resultOf(BoatCryptoService::instance().unpackBoatBackup(gBenchFile, kBenchPassword));
    std::printf("Transfer file %lld bytes, payload %lld bytes\n", static_cast<long long>(gBenchFile.size()),
                static_cast<long long>(gBenchPayload.size()));

    benchmark::RegisterBenchmark("Transfer/export", benchExport)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Transfer/rawSeal", benchRawSeal)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Transfer/import", benchImport)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Transfer/rawOpen", benchRawOpen)->Unit(benchmark::kMillisecond);
    return bench::runPairedBenchmarks(argc, argv,
                                      {{"export", "Transfer/export", "Transfer/rawSeal"},
                                       {"import", "Transfer/import", "Transfer/rawOpen"}});
}
