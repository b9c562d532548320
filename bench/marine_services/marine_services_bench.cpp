// The directory's load with 10,000 personal entries beside the official catalogues: the seed
// check of the three catalogues, the read of the shown entries and one search, beside the
// same match queries, the same SELECT and the same search through the SQLite C API alone.

#include "app/core/asset_bundle.h"
#include "app/marine_services/marine_service_catalogue_asset.h"
#include "app/marine_services/marine_service_directory.h"
#include "app/marine_services/marine_service_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "bench/support/bench_support.h"
#include "bench/support/fresh_run_root.h"
#include "bench/support/paired_ratio_reporter.h"
#include "bench/support/raw_connection.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace pelorin;

// Times the directory's load and one search over a large set of personal entries, against a
// hand-written SQLite version of the same work. main points the asset bundle at its files, fills
// the table and loads once so that the catalogues are already stored, then reads the catalogues'
// match keys for the raw side. Each raw pass looks up those keys in one transaction per catalogue,
// then reads the active rows and searches their text. Both sides report how many entries the
// search shows, so the two counts can be compared.
constexpr int kBenchEntries = 10000;
// Kept in lower case, because the raw search folds the text of the row but not this term.
const QString kBenchSearch = QStringLiteral("rigging");

// Held as UTF-8 bytes, so the raw benchmark can bind the keys directly, with no conversion inside
// its timed loop.
struct BenchCatalogueRow {
    QByteArray uuid;
    QByteArray name;
    QByteArray category;
};

// The three catalogues' match keys, each catalogue its own transaction as the seeding has it.
std::vector<std::vector<BenchCatalogueRow>> benchCatalogues()
{
    std::vector<std::vector<BenchCatalogueRow>> catalogues;
    for (const auto& [file, count] : {std::pair{"greek_ports_catalog", 8}, std::pair{"greece_cyprus_ports", 51},
                                      std::pair{"marine_assistance_contacts", 24}}) {
        // This reference holds only until the next emplace_back, which may move the inner vectors,
        // so it must not be kept beyond its own turn of the loop.
        std::vector<BenchCatalogueRow>& rows = catalogues.emplace_back();
        const QString key = QStringLiteral("directory/%1.json").arg(QLatin1String(file));
        for (const Row& row : readMarineServiceCatalogue(AssetBundle::instance().load(key), count))
            rows.push_back({row.value(QStringLiteral("uuid")).toText().toUtf8(),
                            row.value(QStringLiteral("name")).toText().toUtf8(),
                            row.value(QStringLiteral("category")).toText().toUtf8()});
    }
    return catalogues;
}

// Category, region and city run on cycles of 6, 8 and 120, and every fiftieth entry has the
// searched word in its notes, 200 in all. Entry 50, for example, is a sailmaker in city 50 whose
// notes mention rigging. The two arrays are static so that the lambda can use them without a
// capture.
void fillBenchDirectory(Database& db)
{
    static const char* const categories[] = {"mechanic", "electrician", "sailmaker", "boatyard", "other", "towage"};
    static const char* const regions[] = {"Αττική",     "Κυκλάδες",      "Ιόνιο",     "Κρήτη",
                                          "Δωδεκάνησα", "Βόρειο Αιγαίο", "Σαρωνικός", ""};
    bench::fillTable(db, QStringLiteral("marine_services"), kBenchEntries, [](int i) {
        return Row{
            {QStringLiteral("name"), QStringLiteral("Επαφή %1 / Contact %1").arg(i)},
            {QStringLiteral("category"), QString::fromLatin1(categories[i % 6])},
            {QStringLiteral("region"), QString::fromUtf8(regions[i % 8])},
            {QStringLiteral("city"), QStringLiteral("Πόλη %1").arg(i % 120)},
            {QStringLiteral("phone"), QStringLiteral("+30 694 %1").arg(1000000 + i)},
            {QStringLiteral("description"), QString()},
            {QStringLiteral("notes"),
             i % 50 == 0 ? QStringLiteral("Standing rigging and masts") : QStringLiteral("Engines, hulls %1").arg(i)},
            {QStringLiteral("source_type"), QStringLiteral("personal")},
            {QStringLiteral("is_verified"), 0},
            {QStringLiteral("is_active"), 1}};
    });
}

// The typed search runs on the rows just loaded, so a pass covers both the load and the filtering.
void benchDirectoryLoad(benchmark::State& state)
{
    size_t shown = 0;
    for (auto _ : state) {
        const Rows rows = bench::resultOf(MarineServiceRecords::load(AccountDatabase::instance()));
        MarineServiceFilter filter;
        filter.search = kBenchSearch;
        shown = visibleMarineServices(rows, filter).size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
}

// Runs one lookup on a statement that the caller prepares once and reuses. SQLITE_STATIC makes
// SQLite keep the pointers without copying, so the row's bytes must stay in place until the next
// bind or the finalize.
void rawMatch(sqlite3_stmt* statement, const BenchCatalogueRow& row)
{
    sqlite3_bind_text(statement, 1, row.uuid.constData(), int(row.uuid.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, row.name.constData(), int(row.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement, 3, row.category.constData(), int(row.category.size()), SQLITE_STATIC);
    while (sqlite3_step(statement) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
    // Without the reset, the binds for the next row would fail with a misuse error.
    sqlite3_reset(statement);
}

// A NULL column gives a null pointer and a length of 0, which becomes an empty string.
QString rawText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column))
        .trimmed();
}

void benchRawDirectory(benchmark::State& state, const QString* path,
                       const std::vector<std::vector<BenchCatalogueRow>>* catalogues)
{
    bench::RawConnection raw(*path);
    const QByteArray match
        = "SELECT id, source_type, uuid, description FROM marine_services WHERE uuid = ? OR (name = ? AND category = ?) LIMIT 1";
    const QByteArray active = "SELECT * FROM marine_services WHERE is_active = ? ORDER BY name COLLATE NOCASE ASC";
    size_t shown = 0;
    for (auto _ : state) {
        for (const std::vector<BenchCatalogueRow>& catalogue : *catalogues) {
            // Takes the write lock at once, although only lookups follow; COMMIT gives it up
            // before the next catalogue begins.
            raw.exec("BEGIN IMMEDIATE");
            sqlite3_stmt* statement = raw.prepare(match);
            for (const BenchCatalogueRow& row : catalogue)
                rawMatch(statement, row);
            sqlite3_finalize(statement);
            raw.exec("COMMIT");
        }
        // Every value read, the six searched columns joined and folded as the screen's search does.
        sqlite3_stmt* statement = raw.prepare(active);
        sqlite3_bind_int64(statement, 1, 1);
        const int columns = sqlite3_column_count(statement);
        std::vector<int> searched;
        // SELECT * returns the columns in table order, so their positions are looked up by name.
        // With the names in the outer loop, searched keeps the order of this list.
        for (const char* name : {"name", "city", "region", "category", "description", "notes"}) {
            for (int i = 0; i < columns; ++i) {
                if (qstrcmp(sqlite3_column_name(statement, i), name) == 0)
                    searched.push_back(i);
            }
        }
        shown = 0;
        qint64 seen = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                sqlite3_value* value = sqlite3_column_value(statement, i);
                // Text adds its byte length and anything else its integer value, with NULL adding
                // 0. The sum has no meaning of its own; it makes the loop touch each value.
                seen += sqlite3_value_type(value) == SQLITE_TEXT ? sqlite3_value_bytes(value)
                                                                 : sqlite3_value_int64(value);
            }
            QStringList texts;
            for (int i : searched)
                texts << rawText(statement, i);
            // The space between the texts keeps a match from forming across two columns, as "rig"
            // at the end of one and "ging" at the start of the next would.
            if (texts.join(QLatin1Char(' ')).toLower().contains(kBenchSearch))
                ++shown;
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(seen);
    }
    state.counters["shown"] = double(shown);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Has to come before the first load and before benchCatalogues, which both read the catalogue
    // files through the bundle.
    AssetBundle::instance().setRoot(QStringLiteral(PELORIN_BENCH_ASSETS));
    bench::BenchAccount account;
    // In a fresh child neither the fill nor the first load runs, so its benchmarks rely on what
    // the account's database already holds.
    if (!bench::isFreshChild()) {
        fillBenchDirectory(account.database());
        // The catalogues are in place, as after the first visit: every load checks them.
        bench::resultOf(MarineServiceRecords::load(AccountDatabase::instance()));
    }
    const QString path = account.database().path();
    // The raw benchmark gets pointers to this and to path, and binds the byte arrays in place, so
    // both must outlive the run; as locals of main they do.
    const std::vector<std::vector<BenchCatalogueRow>> catalogues = benchCatalogues();
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Directory/load", benchDirectoryLoad)->Unit(ms);
    benchmark::RegisterBenchmark("Directory/rawSelect", benchRawDirectory, &path, &catalogues)->Unit(ms);
    return bench::runPairedBenchmarks(argc, argv,
                                      {{"directory load, 10,075 entries", "Directory/load", "Directory/rawSelect"}});
}
