// The medical kit's search over one boat's catalogue rows as the kit holds them (folded once when
// they arrive): 200 queries of one to three words, Greek and English, some cut short as while
// typing and some that find nothing. Beside it the same rows in an in-memory SQLite table with the
// columns the search reads, one LIKE per query word over them. Apart, the kit page itself: the
// time from setting the search text to the result list laid out and painted, per query.

#include "app/core/asset_bundle.h"
#include "app/medical_kit/medical_kit_screen.h"
#include "app/medical_kit/medical_kit_store.h"
#include "app/medical_kit/medical_search.h"
#include "app/store/database.h"
#include "app/ui/centred_list.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace pelorin;

constexpr int kBenchQueries = 200;
constexpr qint64 kBenchBoat = 1;

// The columns the search folds into what a query word is looked for in.
const char* const kSearchedColumns[] = {"code",
                                        "name_el",
                                        "name_en",
                                        "search_keywords",
                                        "active_ingredient",
                                        "description_el",
                                        "description_en",
                                        "onboard_product_name"};

// Query i from row i*37 of the catalogue: Greek names for even i, English for odd, every fifth
// from the keywords; 1 + i % 3 words; every fourth with its last word cut to four letters, half
// lower-cased (three in turn), every tenth with a last word no row holds.
QStringList benchQueries(const Rows& rows)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QStringList queries;
    for (int i = 0; queries.size() < kBenchQueries; ++i) {
        const Row& row = rows[size_t(i * 37) % rows.size()];
        const char* column = i % 5 == 4 ? "search_keywords" : i % 2 == 0 ? "name_el" : "name_en";
        QStringList words;
        for (const QString& word : row.value(QLatin1String(column)).toText().split(separators, Qt::SkipEmptyParts)) {
            if (word.size() >= 3)
                words << word;
        }
        if (words.isEmpty())
            continue;
        words = words.mid(0, 1 + i % 3);
        if (i % 4 == 3)
            words.last() = words.last().left(4);
        if (i % 10 == 9)
            words.last() = QStringLiteral("qzx") + words.last();
        const QString query = words.join(QLatin1Char(' '));
        queries << ((i / 3) % 2 == 0 ? query.toLower() : query);
    }
    return queries;
}

void benchCatalogSearch(benchmark::State& state, const Rows* rows, const QStringList* queries)
{
    const MedicalCatalogSearch search(*rows);
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const QString& query : *queries)
            found += search.results(query).size();
    }
    state.counters["found"] = double(found);
}

// The same rows and columns in a table of their own, with one prepared SELECT per word count.
class RawLikeTable {
public:
    explicit RawLikeTable(const Rows& rows)
    {
        if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
            fail("open");
        QStringList columns;
        for (const char* column : kSearchedColumns)
            columns << QLatin1String(column);
        exec(QStringLiteral("CREATE TABLE catalog (id INTEGER PRIMARY KEY, %1)")
                 .arg(columns.join(QStringLiteral(", ")))
                 .toUtf8());
        sqlite3_stmt* insert = prepare(
            QStringLiteral("INSERT INTO catalog (%1) VALUES (?%2)")
                .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size() - 1))
                .toUtf8());
        exec("BEGIN");
        for (const Row& row : rows) {
            for (int c = 0; c < columns.size(); ++c) {
                const SqlValue value = row.value(columns[c]);
                if (value.isNull()) {
                    sqlite3_bind_null(insert, c + 1);
                } else {
                    const QByteArray text = value.toText().toUtf8();
                    sqlite3_bind_text(insert, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                fail("insert");
            sqlite3_reset(insert);
        }
        exec("COMMIT");
        sqlite3_finalize(insert);
        for (int words = 1; words <= 3; ++words) {
            QStringList clauses;
            for (int w = 1; w <= words; ++w) {
                QStringList likes;
                for (const QString& column : std::as_const(columns))
                    likes << QStringLiteral("%1 LIKE ?%2 ESCAPE '\\'").arg(column).arg(w);
                clauses << QLatin1Char('(') + likes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
            }
            m_selects.push_back(prepare(
                QStringLiteral("SELECT id FROM catalog WHERE %1").arg(clauses.join(QStringLiteral(" AND "))).toUtf8()));
        }
    }
    ~RawLikeTable()
    {
        for (sqlite3_stmt* select : m_selects)
            sqlite3_finalize(select);
        sqlite3_close(m_db);
    }
    RawLikeTable(const RawLikeTable&) = delete;
    RawLikeTable& operator=(const RawLikeTable&) = delete;

    // The ids of the rows every word of query is found in, as bound patterns.
    size_t found(const QString& query) const
    {
        const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        sqlite3_stmt* select = m_selects[size_t(std::clamp(int(words.size()), 1, 3) - 1)];
        for (int w = 0; w < words.size() && w < 3; ++w) {
            QString pattern = words[w];
            pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('%'), QStringLiteral("\\%"))
                .replace(QLatin1Char('_'), QStringLiteral("\\_"));
            const QByteArray bound = (QLatin1Char('%') + pattern + QLatin1Char('%')).toUtf8();
            sqlite3_bind_text(select, w + 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        }
        size_t count = 0;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(select)) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(select, 0));
            ++count;
        }
        if (step != SQLITE_DONE)
            fail("select");
        sqlite3_reset(select);
        return count;
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw std::runtime_error(std::string("raw ") + what + ": " + sqlite3_errmsg(m_db));
    }
    void exec(const QByteArray& sql) const
    {
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("exec");
    }
    sqlite3_stmt* prepare(const QByteArray& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            fail("prepare");
        return statement;
    }

    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_selects;
};

void benchRawLike(benchmark::State& state, const Rows* rows, const QStringList* queries)
{
    const RawLikeTable table(*rows);
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const QString& query : *queries)
            found += table.found(query);
    }
    state.counters["found"] = double(found);
}

// The list's laid-out size and its last card's place, which a further pass of the event loop
// leaves as they are once the layout is finished.
std::pair<QSize, QRect> benchListShape(const CentredList& list)
{
    const QVBoxLayout* column = list.column();
    QWidget* last = nullptr;
    for (int i = column->count() - 1; i >= 0 && !last; --i)
        last = column->itemAt(i)->widget();
    return {list.widget()->size(), last ? last->geometry() : QRect()};
}

// The kit page at 1280 by 720 with its catalogue read: per query the text set, the list laid out
// and the page painted. The manual time is the sum of those; a clear between two equal queries is
// left out. relaid is how many of the queries needed a second layout pass.
void benchKeystrokeToPaint(benchmark::State& state, const QString* language, const QStringList* queries)
{
    MedicalKitScreen kit(*language, kBenchBoat);
    kit.resize(1280, 720);
    kit.show();
    while (kit.loadsCompletedForTesting() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const CentredList* list = kit.findChild<CentredList*>();
    std::vector<double> perQueryMs;
    int relaidQueries = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        qint64 spentNs = 0;
        for (const QString& query : *queries) {
            if (kit.searchField()->text() == query)
                kit.searchField()->clear();
            timer.start();
            kit.searchField()->setText(query);
            // The event loop's passes before the frame: the old cards' deletion and the layout
            // requests, again while the list still changes (a scroll bar that comes or goes).
            QCoreApplication::processEvents();
            for (auto shape = benchListShape(*list);;) {
                QCoreApplication::processEvents();
                const auto next = benchListShape(*list);
                if (next == shape)
                    break;
                shape = next;
                ++relaidQueries;
            }
            const QPixmap frame = kit.grab();
            benchmark::DoNotOptimize(frame.cacheKey());
            const qint64 ns = timer.nsecsElapsed();
            spentNs += ns;
            perQueryMs.push_back(double(ns) / 1e6);
        }
        state.SetIterationTime(double(spentNs) / 1e9);
    }
    std::sort(perQueryMs.begin(), perQueryMs.end());
    state.counters["median_ms"] = perQueryMs[perQueryMs.size() / 2];
    state.counters["p90_ms"] = perQueryMs[perQueryMs.size() * 9 / 10];
    state.counters["max_ms"] = perQueryMs.back();
    state.counters["relaid"] = double(relaidQueries) / double(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchAccount account;
    AssetBundle::instance().setRoot(QStringLiteral(PELORIN_BENCH_ASSETS));
    Database& db = account.database();
    bench::fillBoatRecords(db, 1);
    const Rows rows = MedicalKitStore::catalogForSearch(db, kBenchBoat);
    if (rows.empty()) {
        fprintf(stderr, "The new account holds no medical catalogue.\n");
        return 1;
    }
    const QStringList queries = benchQueries(rows);
    const QString greek = QStringLiteral("el");
    const QString english = QStringLiteral("en");

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("MedicalSearch/catalogue", benchCatalogSearch, &rows, &queries)->Unit(ms);
    benchmark::RegisterBenchmark("MedicalSearch/sqliteLike", benchRawLike, &rows, &queries)->Unit(ms);
    benchmark::RegisterBenchmark("MedicalKit/keystrokeToPaint/el", benchKeystrokeToPaint, &greek, &queries)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("MedicalKit/keystrokeToPaint/en", benchKeystrokeToPaint, &english, &queries)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(3);
    return bench::runPairedBenchmarks(
        argc, argv,
        {{QStringLiteral("%1 queries over %2 catalogue rows").arg(queries.size()).arg(rows.size()).toStdString(),
          "MedicalSearch/catalogue", "MedicalSearch/sqliteLike"}});
}
