// The expiry report PDF of a boat with 500 lines (five categories of 100), services and tasks
// left out, against a raw baseline: QPdfWriter drawing the same cells (the title, the summary's
// counts and labels, each category's label and each line's name, status, quantity and cost) in
// the same faces, regular or bold as the report sets them, one cell under another, without
// blocks, cards or page frame. Neither side needs the pictograph faces for these cells.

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
#include <tuple>
#include <utility>
#include <vector>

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
            category.items.push_back(
                {QStringLiteral("Item %1 of category %2").arg(i).arg(c), QStringLiteral("Expires in %1 days").arg(days),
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

// One text cell the report draws, and whether the report sets it bold.
struct Cell {
    QString text;
    bool bold;
};

// Every text cell the report draws, in its order.
std::vector<Cell> cellsOf(const PdfReportData& data)
{
    std::vector<Cell> cells{{QStringLiteral("EXPIRY REPORT"), true},
                            {QStringLiteral("VESSEL"), false},
                            {data.boatName, true},
                            {QStringLiteral("Date  ") + data.dateText, false},
                            {QStringLiteral("STATUS OVERVIEW"), true}};
    for (const int count : {data.expiredCount, data.soon15Count, data.soon60Count, data.shortCount})
        cells.push_back({QString::number(count), true});
    for (const char* label : {"Expired", "<15 days", "<60 days", "Missing", "Estimated renewal cost"})
        cells.push_back({QString::fromLatin1(label), false});
    cells.push_back({QStringLiteral("€") + QString::number(data.totalCost, 'f', 2), true});
    for (const PdfReportCategory& category : data.categories) {
        cells.push_back({category.label.toUpper(), true});
        for (const PdfReportItem& item : category.items) {
            cells.push_back({item.name, true});
            cells.push_back({item.statusText, false});
            if (item.quantityText)
                cells.push_back({*item.quantityText, false});
            if (item.cost && *item.cost > 0)
                cells.push_back({QStringLiteral("Κόστος: €") + QString::number(*item.cost, 'f', 2), false});
        }
    }
    return cells;
}

// The report's two text faces, registered as the report registers them: once per process, at the
// first report (so a fresh process pays for it inside its first run on both sides), and kept.
const std::pair<const bench::BundledFont, const bench::BundledFont>& rawFaces()
{
    static const auto* faces = new std::pair<const bench::BundledFont, const bench::BundledFont>(
        std::piecewise_construct, std::forward_as_tuple(QStringLiteral("assets/fonts/Roboto-Regular.ttf"), 11),
        std::forward_as_tuple(QStringLiteral("assets/fonts/Roboto-Bold.ttf"), 11));
    return *faces;
}

void benchRawLines(benchmark::State& state, const PdfReportData* data)
{
    for (auto _ : state) {
        const QFont& regular = rawFaces().first.font();
        QFont bold = rawFaces().second.font();
        bold.setBold(true);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        bench::setA4InPoints(pdf, 32);
        {
            QPainter painter(&pdf);
            const qreal step = QFontMetricsF(regular, &pdf).height();
            qreal y = step;
            for (const Cell& cell : cellsOf(*data)) {
                if (y + step > pdf.height()) {
                    pdf.newPage();
                    y = step;
                }
                painter.setFont(cell.bold ? bold : regular);
                painter.drawText(QPointF(0, y), cell.text);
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
    return bench::runPairedBenchmarks(
        argc, argv,
        {{"expiry report PDF, 500 lines (goal <= 2)", "ExpiryReportPdf/500/pelorin", "ExpiryReportPdf/500/raw", true}});
}
