// The expiry report PDF of a boat with 500 lines (five categories of 100), services and tasks
// left out, against a raw baseline: QPdfWriter drawing the same cells (the title, the summary's
// counts and labels, each category's label and each line's name, status, quantity and cost) in
// the same font, one cell under another, without blocks, cards or page frame.

#include "app/core/asset_bundle.h"
#include "app/reports/pdf_generator.h"
#include "bench/support/bare_pdf.h"
#include "bench/support/paired_ratio_reporter.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace pelorin;

constexpr int kLines = 500;
constexpr int kCategories = 5;

PdfReportData reportOfLines()
{
    PdfReportData data;
    data.boatName = QStringLiteral("Blue Wind");
    data.dateText = QStringLiteral("05/03/2026");
    data.expiredCount = 120;
    data.soon15Count = 80;
    data.soon60Count = 200;
    data.shortCount = 40;
    data.totalCost = 4321.5;
    for (int c = 0; c < kCategories; ++c) {
        PdfReportCategory category{QStringLiteral("Category %1").arg(c), {}};
        for (int i = 0; i < kLines / kCategories; ++i) {
            const int days = (i * 7) % 120 - 30;
            category.items.push_back({QStringLiteral("Item %1 of category %2").arg(i).arg(c),
                                      QStringLiteral("Expires in %1 days").arg(days),
                                      i % 3 == 0 ? std::optional<QString>(QStringLiteral("%1/4").arg(i % 4)) : std::nullopt,
                                      i % 5 == 0 ? std::optional<double>(12.5 + i) : std::nullopt, days});
        }
        data.categories.push_back(std::move(category));
    }
    return data;
}

void benchReport(benchmark::State& state, const PdfReportData* data, const QImage* icon)
{
    for (auto _ : state) {
        const QByteArray pdf = PdfGenerator::generateReport(*data, *icon);
        if (!pdf.startsWith("%PDF"))
            std::exit(2);
        benchmark::DoNotOptimize(pdf.data());
    }
}

// Every text cell the report draws, in its order.
QStringList cellsOf(const PdfReportData& data)
{
    QStringList cells{QStringLiteral("EXPIRY REPORT"), QStringLiteral("VESSEL"), data.boatName,
                      QStringLiteral("Date  ") + data.dateText, QStringLiteral("STATUS OVERVIEW")};
    for (const int count : {data.expiredCount, data.soon15Count, data.soon60Count, data.shortCount})
        cells << QString::number(count);
    cells << QStringLiteral("Expired") << QStringLiteral("<15 days") << QStringLiteral("<60 days") << QStringLiteral("Missing")
          << QStringLiteral("Estimated renewal cost") << QStringLiteral("€") + QString::number(data.totalCost, 'f', 2);
    for (const PdfReportCategory& category : data.categories) {
        cells << category.label.toUpper();
        for (const PdfReportItem& item : category.items) {
            cells << item.name << item.statusText;
            if (item.quantityText)
                cells << *item.quantityText;
            if (item.cost && *item.cost > 0)
                cells << QStringLiteral("Κόστος: €") + QString::number(*item.cost, 'f', 2);
        }
    }
    return cells;
}

void benchRawLines(benchmark::State& state, const PdfReportData* data)
{
    const bench::BundledFont bundled(QStringLiteral("assets/fonts/Roboto-Regular.ttf"), 11);
    const QFont& font = bundled.font();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        bench::setA4InPoints(pdf, 32);
        {
            QPainter painter(&pdf);
            painter.setFont(font);
            const qreal step = QFontMetricsF(font, &pdf).height();
            qreal y = step;
            for (const QString& cell : cellsOf(*data)) {
                if (y + step > pdf.height()) {
                    pdf.newPage();
                    y = step;
                }
                painter.drawText(QPointF(0, y), cell);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AssetBundle::instance().setRoot(QStringLiteral(PELORIN_BENCH_ASSETS));
    const PdfReportData data = reportOfLines();
    QImage icon(120, 120, QImage::Format_ARGB32);
    icon.fill(QColor(0x07, 0x5B, 0x78));

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("ExpiryReportPdf/500/pelorin", benchReport, &data, &icon)->Unit(ms);
    benchmark::RegisterBenchmark("ExpiryReportPdf/500/raw", benchRawLines, &data)->Unit(ms);
    return bench::runPairedBenchmarks(argc, argv, {{"expiry report PDF, 500 lines (goal <= 2)", "ExpiryReportPdf/500/pelorin", "ExpiryReportPdf/500/raw", true}});
}
