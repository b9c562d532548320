// One boat of 2,000 transferable records and 5 MB of attached files: the export to a sealed
// transfer file and the import of that file as a new boat, each beside plain OpenSSL doing the
// cryptography every such file costs whatever the program around it does: the key derivation
// (PBKDF2-HMAC-SHA256, 600,000 rounds) and the AES-256-GCM pass with the file's header as
// associated data and its tag, over the same payload bytes. The raw seal draws a fresh salt and
// nonce and writes the whole file; the raw open reads the header of the very file the import
// gets, decrypts its ciphertext and checks its tag. Each pair is also measured as the first run
// of a fresh process whose account database is open. CPU time is the whole process's: the program seals and opens on a worker
// thread.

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
#include <openssl/rand.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
        return Row{
            {"item_id", 1 + i % 145}, {"movement_type", "in"}, {"quantity_change", 1.0}, {"quantity_after", 1.0}};
    });
    const QString folder = bench::resultOf(AccountStorage::current().documentsDirectory());
    QRandomGenerator random(7);
    for (int i = 0; i < kAttachments; ++i) {
        QByteArray bytes(kAttachmentBytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(folder + QStringLiteral("/1_doc_%1.pdf").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        db.execute(
            QStringLiteral(
                "UPDATE document_records SET attachment_path = ?, attachment_name = ? WHERE boat_id = 1 AND document_key = ?"),
            {file.fileName(), QStringLiteral("scan.pdf"), QStringLiteral("doc_%1").arg(i)});
    }
    return 1;
}

QByteArray rawKey(const QByteArray& salt)
{
    const QByteArray secret = kBenchPassword.toUtf8();
    QByteArray key(32, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), 600000,
                          EVP_sha256(), 32, reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        std::exit(2);
    return key;
}

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

constexpr int kRawHeader = 34;
constexpr int kRawTag = 16;

// The whole file: "BKBK", version, a fresh salt and nonce, the ciphertext and its tag.
QByteArray rawSeal(const QByteArray& payload)
{
    QByteArray file(kRawHeader + payload.size() + kRawTag, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(file.data());
    std::memcpy(out, "BKBK\x00\x01", 6);
    if (RAND_bytes(out + 6, 16 + 12) != 1)
        std::exit(2);
    const QByteArray key = rawKey(file.mid(6, 16));
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    const bool sealed = EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1
        && EVP_EncryptInit_ex(context, nullptr, nullptr, bytesOf(key), out + 6 + 16) == 1
        && EVP_EncryptUpdate(context, nullptr, &length, out, kRawHeader) == 1
        && EVP_EncryptUpdate(context, out + kRawHeader, &length, bytesOf(payload), int(payload.size())) == 1
        && EVP_EncryptFinal_ex(context, out + kRawHeader + length, &length) == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kRawTag, out + kRawHeader + payload.size()) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!sealed)
        std::exit(2);
    return file;
}

// The payload of a file sealed as above, its tag checked.
QByteArray rawOpen(const QByteArray& file)
{
    const qsizetype cipherSize = file.size() - kRawHeader - kRawTag;
    const QByteArray key = rawKey(file.mid(6, 16));
    QByteArray payload(cipherSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(payload.data());
    const unsigned char* in = bytesOf(file);
    QByteArray tag = file.right(kRawTag);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    const bool opened = EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1
        && EVP_DecryptInit_ex(context, nullptr, nullptr, bytesOf(key), in + 6 + 16) == 1
        && EVP_DecryptUpdate(context, nullptr, &length, in, kRawHeader) == 1
        && EVP_DecryptUpdate(context, out, &length, in + kRawHeader, int(cipherSize)) == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kRawTag, tag.data()) == 1
        && EVP_DecryptFinal_ex(context, out + length, &length) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!opened)
        std::exit(2);
    return payload;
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
        benchmark::DoNotOptimize(rawSeal(gBenchPayload).data());
}

void benchImport(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        const BoatImportResult result = bench::resultOf(
            BoatImportService::instance().importBoat(gBenchFile, {}, kBenchPassword));
        if (result.status != BoatImportStatus::success)
            state.SkipWithError(result.message.value_or(QStringLiteral("import failed")).toUtf8().constData());
        rows = result.totalImported();
    }
    state.counters["rows"] = double(rows);
}

void benchRawOpen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rawOpen(gBenchFile).data());
}

// The file and its payload as the starting process made them, kept beside its account so a
// fresh process measures its first run without exporting first.
QString benchFilePath(const char* name)
{
    return bench::accountRoot() + QLatin1Char('/') + QLatin1String(name);
}

void keepBenchBytes(const char* name, const QByteArray& bytes)
{
    QFile file(benchFilePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::exit(2);
}

QByteArray keptBenchBytes(const char* name)
{
    QFile file(benchFilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        std::exit(2);
    return file.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    if (bench::isFreshChild()) {
        gBenchFile = keptBenchBytes("bench.boatbackup");
        gBenchPayload = keptBenchBytes("bench.payload");
        // Open, as the program's account is by the time anyone imports; the starting process
        // opened it while it filled the boat.
        account.database();
    } else {
        fillTransferBench(account.database());
        gBenchFile = bench::resultOf(BoatExportService::instance().exportBoat(1, {}, kBenchPassword));
        gBenchPayload = rawOpen(gBenchFile);
        if (gBenchPayload
            != bench::resultOf(BoatCryptoService::instance().unpackBoatBackup(gBenchFile, kBenchPassword)))
            std::exit(2);
        keepBenchBytes("bench.boatbackup", gBenchFile);
        keepBenchBytes("bench.payload", gBenchPayload);
        std::printf("Transfer file %lld bytes, payload %lld bytes\n", static_cast<long long>(gBenchFile.size()),
                    static_cast<long long>(gBenchPayload.size()));
    }

    benchmark::RegisterBenchmark("Transfer/export", benchExport)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("Transfer/rawSeal", benchRawSeal)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("Transfer/import", benchImport)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("Transfer/rawOpen", benchRawOpen)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    return bench::runPairedBenchmarks(
        argc, argv,
        {{"export / raw seal (goal <= 1.2)", "Transfer/export/process_time", "Transfer/rawSeal/process_time", true},
         {"import / raw open (goal <= 1.2)", "Transfer/import/process_time", "Transfer/rawOpen/process_time", true}});
}
