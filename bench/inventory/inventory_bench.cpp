// The parts inventory of a boat with 2,000 items: reading, typing and grouping the list as the
// screen does, and reading and typing the history of one item with 5,000 movements, each beside
// the same SELECT run through the SQLite C API on a second connection to the same file.

#include "app/core/json_value.h"
#include "app/core/records_from_rows.h"
#include "app/inventory/inventory_equipment.h"
#include "app/inventory/inventory_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"
#include "bench/support/raw_connection.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace pelorin;
using bench::resultOf;

// Fills one boat's inventory in a benchmark account, then times the item list and the movement
// history in pairs: once through the program's own records and grouping, once as plain SQL on a
// separate connection. main fills the database first and hands its path to the raw benchmarks, so
// both sides of a pair read the same committed rows. Reading the boat's configuration and opening
// the raw connection stay outside the timed loops.
constexpr qint64 kInventoryBoat = 1;
constexpr int kInventoryItems = 2000;
constexpr int kInventoryMovements = 5000;
// The items are inserted without an id, so this counts on the first one getting id 1 in a table
// that starts empty.
constexpr qint64 kInventoryBusyItem = 1;

// Nine keys against four categories: the cycles share no factor, so the first 36 items cover every
// pairing. The fill indexes both arrays with a literal 9 and 4, so a change of length here has to
// be made there too.
const char* const kInventoryKeys[] = {"",           "propulsion",   "center",   "gearbox_center", "gen1",
                                      "watermaker", "bow_thruster", "tender_1", "old_mast"};
const char* const kInventoryCategories[] = {"spare_parts", "consumables", "tools", "safety"};

// One transaction spares a commit for each of the 7,002 inserts. The boat and the items go in
// ahead of the rows that refer to them by id.
void fillInventory(Database& db)
{
    Transaction transaction(db);
    db.execute("INSERT INTO boats (id, uuid, name, created_at, updated_at) VALUES (?, 'boat-1', 'Aura', 't', 't')",
               {kInventoryBoat});
    db.execute(
        "INSERT INTO boat_config (boat_id, engine_count, generator_count, has_watermaker, has_bow_thruster, updated_at) "
        "VALUES (?, 1, 1, 1, 1, 't')",
        {kInventoryBoat});
    // 7919 shares no factor with 2,000, so each name occurs once and in scrambled order, which
    // leaves the sort by name real work: items 0, 1 and 2 become Part 0, Part 1919 and Part 1838.
    // Quantities cycle from 0 to 4 against a minimum of 1, so every fifth item is below its
    // minimum.
    for (int i = 0; i < kInventoryItems; ++i) {
        db.execute(
            "INSERT INTO inventory_items (uuid, boat_id, name, category, equipment_key, part_number, storage_location, "
            "quantity, min_quantity, unit, photos_json, created_at, updated_at) "
            "VALUES (?, ?, ?, ?, ?, ?, 'Locker 3', ?, 1, 'pcs', '[]', '2026-01-01T00:00:00.000Z', "
            "'2026-01-01T00:00:00.000Z')",
            {QStringLiteral("item-%1").arg(i), kInventoryBoat,
             QStringLiteral("Part %1").arg((i * 7919) % kInventoryItems),
             QString::fromLatin1(kInventoryCategories[i % 4]), QString::fromLatin1(kInventoryKeys[i % 9]),
             QStringLiteral("PN-%1").arg(i), double(i % 5)});
    }
    // The dates span 2,000 days and then start over, so movements 0, 2000 and 4000 share
    // 2020-01-01 and a sort by date alone leaves their order open.
    for (int i = 0; i < kInventoryMovements; ++i) {
        db.execute("INSERT INTO inventory_movements (uuid, item_id, movement_type, quantity_change, quantity_after, "
                   "movement_date, reason, notes, created_at) VALUES (?, ?, 'in', 1, ?, ?, 'Restock', '', ?)",
                   {QStringLiteral("move-%1").arg(i), kInventoryBusyItem, double(i + 1),
                    QDate(2020, 1, 1).addDays(i % 2000).toString(Qt::ISODate) + QStringLiteral("T00:00:00.000"),
                    QStringLiteral("2026-01-01T00:00:00.000Z")});
    }
    // Until this commit a second connection sees none of the rows.
    transaction.commit();
}

// The equipment keys are worked out once, ahead of the loop, so they are not timed. front() needs
// the boat_config row that the fill wrote.
void benchListPelorin(benchmark::State& state)
{
    AccountDatabase& service = AccountDatabase::instance();
    const Row config = resultOf(service.read([](Database& db) {
        return db.query("SELECT * FROM boat_config WHERE boat_id = ?", {kInventoryBoat}).front();
    }));
    const QStringList keys = InventoryEquipment::equipmentKeys(config, JsonValue::object());
    size_t groups = 0;
    for (auto _ : state) {
        const std::vector<InventoryItem> items = recordsFromRows<InventoryItem>(
            resultOf(InventoryRecords::items(service, kInventoryBoat)));
        const std::vector<InventoryCategoryCard> cards = InventoryEquipment::group(items, keys);
        // Starts again on each pass, so the counter reports the groups of one pass and not a sum
        // over the iterations.
        groups = 0;
        for (const InventoryCategoryCard& card : cards)
            groups += card.groups.size();
        benchmark::DoNotOptimize(cards.data());
    }
    state.counters["groups"] = double(groups);
}

void benchListRaw(benchmark::State& state, const QString* path)
{
    const bench::RawConnection raw(*path);
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.select(
            "SELECT * FROM inventory_items WHERE boat_id = ? ORDER BY name COLLATE NOCASE ASC", {kInventoryBoat}));
}

void benchHistoryPelorin(benchmark::State& state)
{
    AccountDatabase& service = AccountDatabase::instance();
    size_t rows = 0;
    for (auto _ : state) {
        const std::vector<InventoryHistoryEntry> history = recordsFromRows<InventoryHistoryEntry>(
            resultOf(InventoryRecords::history(service, kInventoryBoat, kInventoryBusyItem)));
        rows = history.size();
        benchmark::DoNotOptimize(history.data());
    }
    state.counters["rows"] = double(rows);
}

// The join yields nothing when the item belongs to another boat. The descending id settles equal
// dates: of movements 0, 2000 and 4000, the last comes first.
void benchHistoryRaw(benchmark::State& state, const QString* path)
{
    const bench::RawConnection raw(*path);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            raw.select("SELECT m.* FROM inventory_movements m JOIN inventory_items i ON i.id = m.item_id "
                       "WHERE m.item_id = ? AND i.boat_id = ? ORDER BY m.movement_date DESC, m.id DESC",
                       {kInventoryBusyItem, kInventoryBoat}));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    fillInventory(account.database());
    const QString path = account.database().path();

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("InventoryList/pelorin", benchListPelorin)->Unit(ms);
    benchmark::RegisterBenchmark("InventoryList/raw", benchListRaw, &path)->Unit(ms);
    benchmark::RegisterBenchmark("InventoryHistory/pelorin", benchHistoryPelorin)->Unit(ms);
    benchmark::RegisterBenchmark("InventoryHistory/raw", benchHistoryRaw, &path)->Unit(ms);
    // The pairs refer to the benchmarks by their registered names, so a rename has to be made in
    // both places.
    return bench::runPairedBenchmarks(
        argc, argv,
        {{"2,000 items read and grouped", "InventoryList/pelorin", "InventoryList/raw"},
         {"history of 5,000 movements", "InventoryHistory/pelorin", "InventoryHistory/raw"}});
}
