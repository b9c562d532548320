// The boat finance report of a 5,000-row charter table against raw baselines: the CSV beside
// plain string joins of the same cells (quotes around each, no formula check), and the PDF
// beside QPdfWriter drawing the same cells with bare QPainter::drawText in the same face, one
// row under another, without blocks, column widths, fills or page frame.

#include "app/boat_finances/boat_finance_csv.h"
#include "app/boat_finances/boat_finance_report_pdf.h"
#include "app/core/asset_bundle.h"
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

// The benchmark names in main spell out 5000, so a change here has to be made there too.
constexpr int kRows = 5000;

// Builds the rows by arithmetic on the row number alone, so both sides of each pair get the same
// cells on every run.
BoatFinanceReportContent financeBenchTable()
{
    // The names bring in Greek letters, a leading equals sign and inner quotes. benchRawJoin
    // passes them through as they are.
    static const char* const kClients[] = {"Μαρία Παπαδοπούλου", "John Smith", "=Charter Ltd",
                                           "Κώστας \"Captain\" Νικολάου"};
    BoatFinanceReportContent content{
        QStringLiteral("charters"),
        QStringLiteral("Blue Wind"),
        2025,
        {{QStringLiteral("Date"), QStringLiteral("Client"), QStringLiteral("Gross EUR"),
          QStringLiteral("Commission EUR"), QStringLiteral("Costs EUR"), QStringLiteral("Cleaning (included in costs)"),
          QStringLiteral("Received EUR")}}};
    // Takes whole cents and pads the fraction to two digits: 8005 gives 80,05 €. Callers pass
    // positive amounts and put a minus sign in front themselves, as the remainder of a negative
    // number would carry its own.
    const auto money = [](qint64 cents) {
        return QStringLiteral("%1,%2 €").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    };
    for (int i = 0; i < kRows; ++i) {
        // Spreads the amounts from 500,00 € to below 9500,00 €: row 1 has 50000 + 7919 = 57919
        // cents, or 579,19 €, and a commission of 57,91 €.
        const qint64 gross = 50000 + (i * 7919) % 900000;
        // 2025 has 365 days, so the dates stay within the year and row 365 is back at 1 January.
        content.rows.push_back({QDate(2025, 1, 1).addDays(i % 365).toString(Qt::ISODate),
                                QString::fromUtf8(kClients[i % 4]), money(gross), money(gross / 10),
                                i % 7 == 0 ? QStringLiteral("-") + money(1200) : money(gross / 5), money(8000),
                                money(gross - i % 3 * 1000)});
    }
    return content;
}

void benchCsv(benchmark::State& state, const BoatFinanceReportContent* content)
{
    for (auto _ : state) {
        const QByteArray bytes = BoatFinanceCsv::write(content->rows);
        // Ends the run unless the output starts with the UTF-8 byte order mark, so a failed write
        // isn't timed as a fast one.
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            std::exit(2);
        benchmark::DoNotOptimize(bytes.data());
    }
}

// Joining with quote, comma, quote and adding a quote at both ends turns a and b into "a","b".
// Line breaks stand between rows only, with none after the last.
void benchRawJoin(benchmark::State& state, const BoatFinanceReportContent* content)
{
    for (auto _ : state) {
        QStringList lines;
        lines.reserve(qsizetype(content->rows.size()));
        for (const QStringList& row : content->rows)
            lines << QLatin1Char('"') + row.join(QStringLiteral("\",\"")) + QLatin1Char('"');
        const QByteArray bytes = lines.join(QStringLiteral("\r\n")).toUtf8();
        benchmark::DoNotOptimize(bytes.data());
    }
}

void benchPdf(benchmark::State& state, const BoatFinanceReportContent* content)
{
    for (auto _ : state) {
        // The fixed date keeps the report from changing with the day of the run; the image passed
        // is a null one.
        const QByteArray bytes = BoatFinanceReportPdf::build(*content, QStringLiteral("en"), QDate(2025, 12, 31),
                                                             QImage());
        if (!bytes.startsWith("%PDF"))
            std::exit(2);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void benchRawCells(benchmark::State& state, const BoatFinanceReportContent* content)
{
    // The font is set up before the loop, so its cost stays out of the timing.
    const bench::BundledFont bundled(QStringLiteral("assets/fonts/NotoSans-Regular.ttf"), 8);
    const QFont& font = bundled.font();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        // The page is set up before the painter starts and before its width and height are read.
        bench::setA4InPoints(pdf, 32);
        {
            // The inner scope ends the painter, which finishes the PDF, before the buffer is
            // closed and read.
            QPainter painter(&pdf);
            painter.setFont(font);
            // Measured against the PDF device, so the height is in the same units as the drawing
            // positions.
            const qreal step = QFontMetricsF(font, &pdf).height() + 14;
            // Seven equal columns, one for each cell of a row.
            const qreal column = pdf.width() / 7.0;
            qreal y = step;
            for (const QStringList& row : content->rows) {
                // y is the baseline of the row; a row whose step would pass the bottom edge starts
                // a new page.
                if (y + step > pdf.height()) {
                    pdf.newPage();
                    y = step;
                }
                for (qsizetype c = 0; c < row.size(); ++c)
                    painter.drawText(QPointF(c * column + 7, y), row[c]);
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
    // Qt picks its platform plugin while QGuiApplication is constructed, so the default has to be
    // set before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AssetBundle::instance().setRoot(QStringLiteral(PELORIN_BENCH_ASSETS));
    const BoatFinanceReportContent content = financeBenchTable();

    const auto ms = benchmark::kMillisecond;
    // The benchmarks receive a pointer to content, which lives in main until the run has returned.
    benchmark::RegisterBenchmark("BoatFinanceCsv/5000/pelorin", benchCsv, &content)->Unit(ms);
    benchmark::RegisterBenchmark("BoatFinanceCsv/5000/raw", benchRawJoin, &content)->Unit(ms);
    benchmark::RegisterBenchmark("BoatFinancePdf/5000/pelorin", benchPdf, &content)->Unit(ms);
    benchmark::RegisterBenchmark("BoatFinancePdf/5000/raw", benchRawCells, &content)->Unit(ms);
    // The pairs refer to the benchmarks by their registered names, so both spellings have to stay
    // the same.
    return bench::runPairedBenchmarks(
        argc, argv,
        {{"boat finance CSV, 5000 rows", "BoatFinanceCsv/5000/pelorin", "BoatFinanceCsv/5000/raw"},
         {"boat finance PDF, 5000 rows (goal <= 2)", "BoatFinancePdf/5000/pelorin", "BoatFinancePdf/5000/raw", true}});
}
