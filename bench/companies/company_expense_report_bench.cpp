// The company expenses PDF of 5,000 entries (4,000 expenses and 1,000 vehicle costs, no filter)
// against a raw baseline: QPdfWriter drawing the same entry cells (date, title, category name,
// amount) with bare QPainter::drawText in the same face, one line under another, without blocks
// or page frame.

#include "app/companies/company_expense_report.h"
#include "app/companies/company_expense_report_pdf.h"
#include "app/core/asset_bundle.h"
#include "app/finance/boat_finances_money.h"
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

// The two counts add up to the 5000 written out in the benchmark names and the report title in
// main; change them together.
constexpr int kExpenses = 4000;
constexpr int kVehicleCosts = 1000;

CompanyOverviewData companyBenchData()
{
    // "registry" has no row in categoryRows below, so every seventh expense, from i = 6 on,
    // carries a code that the category list lacks.
    const char* codes[] = {"taxes",         "personnel", "professional_fees", "third_party_services",
                           "finance_costs", "other",     "registry"};
    CompanyOverviewData data;
    for (const char* code :
         {"professional_fees", "other", "third_party_services", "personnel", "finance_costs", "taxes"})
        data.categoryRows.push_back(
            Row{{"code", code}, {"name_el", code}, {"name_en", code}, {"is_custom", qint64(0)}});
    for (int i = 0; i < kExpenses; ++i) {
        const QString uuid = QStringLiteral("expense-%1").arg(i);
        // Four expenses share a day, since -i / 4 rounds toward zero: i = 0 to 3 fall on
        // 2025-12-31, i = 4 on the day before and i = 3999 on 2023-04-07. Amounts run from 100 to
        // at most 250099 cents; i = 32 gives 100 + 253408 % 250000 = 3508.
        data.expenses.push_back(Row{{"uuid", uuid},
                                    {"category_code", codes[i % 7]},
                                    {"title", QStringLiteral("Company expense %1").arg(i)},
                                    {"expense_date", QDate(2025, 12, 31).addDays(-i / 4).toString(Qt::ISODate)},
                                    {"amount_cents", qint64(100 + (i * 7919) % 250000)}});
        // 50 is below the smallest amount of 100, so no expense counts as paid in full.
        if (i % 3 == 0)
            data.paidByExpense.insert(uuid, 50);
    }
    // One cost a day over nearly the same span as the expenses, so the two lists interleave by
    // date. Odd ones are paid in full, even ones not at all.
    for (int i = 0; i < kVehicleCosts; ++i) {
        data.vehicleExpenses.push_back(Row{{"company_id", qint64(1)},
                                           {"vehicle_id", qint64(1 + i % 3)},
                                           {"title", QStringLiteral("Vehicle service %1").arg(i)},
                                           {"expense_date", QDate(2025, 12, 30).addDays(-i).toString(Qt::ISODate)},
                                           {"amount_cents", qint64(2000 + i)},
                                           {"paid_cents", qint64(i % 2 ? 2000 + i : 0)}});
    }
    return data;
}

CompanyReportContent companyBenchContent(const CompanyOverviewData& data)
{
    // The id must stay 1, the company_id of the vehicle costs and the company asked for in the
    // call below.
    const std::vector<Company> companies = Company::fromRows({Row{{"id", qint64(1)}, {"name", "Acme"}}});
    return CompanyExpenseReport::content(data, CompanyOverviewFilters{}, 1, companies, 2025, QStringLiteral("en"));
}

void benchReport(benchmark::State& state, const CompanyOverviewData* data)
{
    for (auto _ : state) {
        // Gathering the content is part of the measured time here, while the raw baseline gets its
        // content ready made.
        const CompanyReportContent content = companyBenchContent(*data);
        const QByteArray bytes = CompanyExpenseReportPdf::render(content, QStringLiteral("en"));
        // A report that lost entries would look fast, so a wrong count or a non-PDF result ends
        // the whole run with status 2.
        if (content.entries.size() != size_t(kExpenses + kVehicleCosts) || !bytes.startsWith("%PDF"))
            std::exit(2);
        benchmark::DoNotOptimize(bytes.data());
    }
}

// The cells of the same entries, already in order, drawn bare.
void benchRawCells(benchmark::State& state, const CompanyReportContent* content)
{
    // Made before the loop, so that setting up the font stays out of the measured time.
    const bench::BundledFont bundled(QStringLiteral("assets/fonts/NotoSans-Regular.ttf"), 11);
    const QFont& font = bundled.font();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        bench::setA4InPoints(pdf, 36);
        {
            // The inner block ends the painter before the buffer closes; the writer puts out the
            // end of the PDF only when painting ends.
            QPainter painter(&pdf);
            painter.setFont(font);
            // Room for two text lines and a gap of 10, measured for the PDF device: a height of 15
            // gives a step of 40, with the category name 20 below the title.
            const qreal step = 2 * QFontMetricsF(font, &pdf).height() + 10;
            // drawText takes y as the baseline, so starting at 0 would put the first line above
            // the drawing area.
            qreal y = step;
            for (const CompanyReportEntry& entry : content->entries) {
                // Keeps a whole step free below the baseline, enough for the category line. With a
                // page height of 770 and a step of 40, entries sit at 40 to 720, 18 to a page.
                if (y + step > pdf.height()) {
                    pdf.newPage();
                    y = step;
                }
                painter.drawText(QPointF(0, y), entry.date);
                painter.drawText(QPointF(76, y), entry.title);
                painter.drawText(QPointF(76, y + step / 2), content->label(entry.category));
                painter.drawText(QPointF(440, y), BoatFinancesMoney::money(entry.amount));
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
    // Has to precede the application object, which picks its platform plugin on construction; a
    // value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AssetBundle::instance().setRoot(QStringLiteral(PELORIN_BENCH_ASSETS));
    // The benchmarks hold pointers to these two, so both must live until runPairedBenchmarks
    // returns.
    const CompanyOverviewData data = companyBenchData();
    const CompanyReportContent content = companyBenchContent(data);

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("CompanyExpensesPdf/5000/pelorin", benchReport, &data)->Unit(ms);
    benchmark::RegisterBenchmark("CompanyExpensesPdf/5000/raw", benchRawCells, &content)->Unit(ms);
    // The pair is given by name, so both strings must match the registered names exactly.
    return bench::runPairedBenchmarks(argc, argv,
                                      {{"company expenses PDF, 5000 entries (goal <= 2)",
                                        "CompanyExpensesPdf/5000/pelorin", "CompanyExpensesPdf/5000/raw", true}});
}
