// The personal finances PDF of 5,000 entries (all years, all months) against a raw baseline:
// QPdfWriter drawing the same history cells (date, category, note, signed amount) with bare
// QPainter::drawText in the same face, one line under another, without blocks or page frame.

#include "app/core/asset_bundle.h"
#include "app/core/money.h"
#include "app/personal_finances/personal_finance_categories.h"
#include "app/personal_finances/personal_finance_report.h"
#include "app/personal_finances/personal_finance_rules.h"
#include "bench/support/bare_pdf.h"
#include "bench/support/paired_ratio_reporter.h"

#include <QBuffer>
#include <QDate>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace pelorin;

// Builds one fixed set of rows and times two ways of turning it into a PDF in memory. Main makes
// the rows once, before anything is registered, and both benchmarks read them through a pointer,
// so the rows must outlive the run. The report side converts them to typed entries ahead of its
// timed loop, while the raw side looks the columns up by name inside its own.
constexpr int kEntries = 5000;

// The rows depend on nothing but the index, so each run draws the same document. Ids fall from
// 5,000 to 1 as the dates go back, which puts the newest entry first.
Rows personalBenchRows()
{
    const std::vector<PersonalCategory>& categories = personalCategories();
    Rows rows;
    for (int i = 0; i < kEntries; ++i) {
        const PersonalCategory& category = categories[size_t(i) % categories.size()];
        // Three entries share a day, since the division drops the remainder: i = 0 to 2 give 31
        // December 2025, i = 3 the day before, and i = 4999 goes back 1,666 days, into June 2021.
        const QDate date = QDate(2025, 12, 31).addDays(-i / 3);
        rows.push_back(Row{{"id", qint64(kEntries - i)},
                           {"entry_date", date.toString(Qt::ISODate)},
                           {"type", category.income ? QStringLiteral("income") : QStringLiteral("expense")},
                           {"category", QString::fromLatin1(category.key)},
                           {"amount_cents", qint64(100 + (i * 7919) % 250000)},
                           {"note", i % 4 == 0 ? QStringLiteral("Note of entry %1").arg(i) : QString()},
                           {"created_at", "2025-01-01T10:00:00.000"}});
    }
    return rows;
}

void benchReport(benchmark::State& state, const Rows* rows)
{
    const std::vector<PersonalFinanceEntry> entries = PersonalFinanceEntry::fromRows(*rows);
    for (auto _ : state) {
        const PersonalFinanceReport::File file = PersonalFinanceReport::build(entries, 0, 0, QStringLiteral("en"));
        // A result that is no PDF ends the process with status 2, so a failed build cannot pass as
        // a fast one.
        if (!file.bytes.startsWith("%PDF"))
            std::exit(2);
        benchmark::DoNotOptimize(file.bytes.data());
    }
}

void benchRawCells(benchmark::State& state, const Rows* rows)
{
    // Loaded ahead of the loop, so the timing leaves it out; font refers into this object, which
    // must stay alive while the loop draws.
    const bench::BundledFont bundled(QStringLiteral("assets/fonts/NotoSans-Regular.ttf"), 12);
    const QFont& font = bundled.font();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        bench::setA4InPoints(pdf, 36);
        {
            // The inner scope ends the painter before the buffer is closed, because ending it is
            // what writes the rest of the PDF.
            QPainter painter(&pdf);
            painter.setFont(font);
            const qreal step = QFontMetricsF(font, &pdf).height() + 10;
            // drawText takes a baseline, so the first line starts one step down and not above the
            // page's top edge.
            qreal y = step;
            for (const Row& row : *rows) {
                // A line needs a full step below its baseline; otherwise it moves to a new page
                // and y starts again from the top.
                if (y + step > pdf.height()) {
                    pdf.newPage();
                    y = step;
                }
                const bool expense = row.value(QStringLiteral("type")).toText() == QLatin1String("expense");
                painter.drawText(QPointF(0, y), row.value(QStringLiteral("entry_date")).toText());
                painter.drawText(
                    QPointF(75, y),
                    personalCategoryName(row.value(QStringLiteral("category")).toText(), QStringLiteral("en")));
                if (const QString note = row.value(QStringLiteral("note")).toText(); !note.isEmpty())
                    painter.drawText(QPointF(250, y), note);
                // The stored cents are positive for both types, so the sign comes from the type.
                painter.drawText(QPointF(440, y),
                                 (expense ? QStringLiteral("-") : QStringLiteral("+"))
                                     + Money::fromCents(row.value(QStringLiteral("amount_cents")).toInt()).text());
                y += step;
            }
        }
        buffer.close();
        benchmark::DoNotOptimize(buffer.data().data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object exists, since that is when Qt picks its platform; a value
    // from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AssetBundle::instance().setRoot(QStringLiteral(PELORIN_BENCH_ASSETS));
    const Rows rows = personalBenchRows();

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("PersonalFinancesPdf/5000/pelorin", benchReport, &rows)->Unit(ms);
    benchmark::RegisterBenchmark("PersonalFinancesPdf/5000/raw", benchRawCells, &rows)->Unit(ms);
    return bench::runPairedBenchmarks(argc, argv,
                                      {{"personal finances PDF, 5000 entries (goal <= 2)",
                                        "PersonalFinancesPdf/5000/pelorin", "PersonalFinancesPdf/5000/raw", true}});
}
