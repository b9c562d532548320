/*
 * Builds the PDF reports of the maintenance tabs and shares them. kindOf decides whether a tab has
 * a report under the given right and carries its title, categories and subject prefix; send then
 * reads the boat's rows, passes them to tasksPdf, fuelPdf or servicesPdf, writes the returned
 * bytes to the temporary folder and shares that file. The three builders take rows already read
 * and touch no database; each fills a ReportDocument from top to bottom and renders it. Nothing is
 * kept between calls: boat, language and dates travel in MaintenanceReportContext.
 */
#include "app/maintenance/maintenance_reports.h"

#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/safe_file_name.h"
#include "app/core/share.h"
#include "app/core/texts.h"
#include "app/equipment_services/equipment_labels.h"
#include "app/equipment_services/service_records.h"
#include "app/maintenance/fuel_log_records.h"
#include "app/maintenance/maintenance_report_blocks.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/print/report_blocks.h"
#include "app/print/report_email_share.h"
#include "app/print/report_fonts.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <map>

namespace pelorin {

namespace {

// Used for the role headings of the tasks report and the cards of the fuel and services reports,
// so a change here recolours all three.
const QColor kMaintenanceReportAccent(0x00, 0x69, 0x94);
const QColor kMaintenanceReportShade(0xF5, 0xF5, 0xF5);

// A status other than the three named ones, an empty one included, gets the white circle. tasksPdf
// counts the same statuses as never done, so the two must change together or the summary stops
// agreeing with the rows below it.
QString maintenanceReportStatusSymbol(const QString& status)
{
    if (status == QLatin1String("overdue"))
        return QStringLiteral("🔴");
    if (status == QLatin1String("soon"))
        return QStringLiteral("🟡");
    if (status == QLatin1String("ok"))
        return QStringLiteral("🟢");
    return QStringLiteral("⚪");
}

// A value that is not a number becomes 0.0, so missing litres print as "0.0 L". A caller for whom
// missing must look different from zero has to test isNumber first, as fuelPdf does for the cost.
double maintenanceReportNumber(const Row& row, const char* field)
{
    const SqlValue value = row.value(QLatin1String(field));
    return value.isNumber() ? value.toReal() : 0.0;
}

// The tasks and fuel reports end in a footer block of their own: no running header or footer.
class MaintenanceBareFrame : public ReportFrame {
public:
    qreal margin() const override { return 32; }
    qreal headerHeight(const ReportMeasure&) const override { return 0; }
    qreal footerHeight(const ReportMeasure&) const override { return 0; }
    void paint(QPainter&, const ReportMeasure&, const QRectF&, int, int) const override { }
};

// The flag settles the frame for the whole document. servicesPdf passes true and adds no footer
// block at its end, while the tasks and fuel reports pass false and add one themselves.
ReportDocument maintenanceReportDocument(const ReportFonts& fonts, const MaintenanceReportContext& context,
                                         bool runningFrame)
{
    if (!runningFrame)
        return ReportDocument(std::make_unique<MaintenanceBareFrame>(), fonts);
    ReportPageFrame frame;
    frame.boatName = context.boatName;
    return ReportDocument(frame, fonts);
}

// HH without an AM/PM marker gives 24-hour time, so five past three in the afternoon prints as
// 15:05. The time is printed as it stands, with no zone conversion.
QString maintenanceReportStamp(const QDateTime& generated)
{
    return generated.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Fixed leading keys first, then the others by character code ("__other__" among them).
bool maintenanceServiceGroupBefore(const QString& a, const QString& b)
{
    // The position in this list is the rank, and indexOf gives -1 for a key outside it. "gen1"
    // against "aux" gives 3 and -1, so gen1 comes first; "starboard" against "port" gives 1 and 0,
    // so port does.
    static const QStringList leading{QStringLiteral("port"), QStringLiteral("starboard"), QStringLiteral("center"),
                                     QStringLiteral("gen1"), QStringLiteral("gen2"),      QStringLiteral("gen3")};
    const qsizetype ia = leading.indexOf(a);
    const qsizetype ib = leading.indexOf(b);
    // Once either key is in the list, the ranks alone decide. A key compared with itself gives
    // false here and below, which the sort in servicesPdf requires of its comparison.
    if (ia >= 0 || ib >= 0)
        return ia >= 0 && (ib < 0 || ia < ib);
    // The underscore lies between 'Z' and 'a' in character code, so "__other__" comes before a
    // lower-case key that is not in the list.
    return a < b;
}

} // namespace

// The result is a plan, not a report: send later picks the builder from its tab and uses the title
// and categories only for services. Tasks and Fuel leave those two empty because their builders
// hold their own titles and take every row given. An empty result means there is nothing to send,
// and the caller must stop there.
std::optional<MaintenanceReportKind> MaintenanceReports::kindOf(MaintenanceTab tab, const QString& language,
                                                                bool maintenanceRead)
{
    switch (tab) {
    case MaintenanceTab::Tasks:
        return MaintenanceReportKind{tab, pickText(language, "Εργασίες - ", "Tasks - "), {}, {}};
    case MaintenanceTab::Fuel:
        return MaintenanceReportKind{tab, pickText(language, "Καύσιμα - ", "Fuel - "), {}, {}};
    case MaintenanceTab::Engines:
        // The right is the caller's answer at this moment. send does not ask again, so the kind it
        // is given should come from here.
        if (!maintenanceRead)
            return std::nullopt;
        // Engines and Service share one set of records and differ by category. A category named in
        // neither list appears in neither report.
        return MaintenanceReportKind{tab,
                                     pickText(language, "Μηχανές - ", "Engines - "),
                                     pickText(language, "ΑΝΑΦΟΡΑ ΜΗΧΑΝΩΝ", "ENGINES REPORT"),
                                     {QStringLiteral("engine"), QStringLiteral("generator")}};
    case MaintenanceTab::Service:
        if (!maintenanceRead)
            return std::nullopt;
        // Tender and outboard services are shown on the tab but are not part of its report.
        return MaintenanceReportKind{tab,
                                     QStringLiteral("Service - "),
                                     pickText(language, "ΑΝΑΦΟΡΑ SERVICE", "SERVICE REPORT"),
                                     {QStringLiteral("watermaker"), QStringLiteral("ac"), QStringLiteral("thruster"),
                                      QStringLiteral("anchor_windlass"), QStringLiteral("starter"),
                                      QStringLiteral("alternator"), QStringLiteral("battery"),
                                      QStringLiteral("hydraulic"), QStringLiteral("custom")}};
    // There is no default label, so a compiler that warns about unhandled enumerators will point
    // here when a tab is added.
    case MaintenanceTab::Parts:
        break;
    }
    return std::nullopt;
}

// The same text goes into the report header, the file name and the share subject; dashes keep it
// usable in a file name. An invalid date gives an empty string.
QString MaintenanceReports::reportDate(const QDate& day)
{
    return day.toString(QStringLiteral("dd-MM-yyyy"));
}

QString MaintenanceReports::fileName(const QString& boatName, const QDate& day)
{
    QString name = boatName;
    // "Blue Star" becomes "Blue_Star" before the other characters are dealt with. The tab is not
    // part of the name, so two reports for one boat on one day share a path and the later one
    // replaces the earlier file.
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return safeFileName(QStringLiteral("Αναφορα_") + fileNameCharacters(name) + QLatin1Char('_') + reportDate(day)
                        + QStringLiteral(".pdf"));
}

// Walks the rows twice: once for the counts, because the summary stands above the rows, and once
// to group them by role. An empty list still gives a report, with zero counts and no groups.
QByteArray MaintenanceReports::tasksPdf(const Rows& tasks, const MaintenanceReportContext& context)
{
    const QString& language = context.language;
    // Each task raises exactly one counter, so the four add up to the total: of 7 tasks, 2
    // overdue, 1 soon and 3 ok leave 1 as never done.
    int overdue = 0, soon = 0, ok = 0, never = 0;
    for (const Row& task : tasks) {
        const QString status = task.value(QStringLiteral("status")).toText();
        if (status == QLatin1String("overdue"))
            ++overdue;
        else if (status == QLatin1String("soon"))
            ++soon;
        else if (status == QLatin1String("ok"))
            ++ok;
        else
            ++never;
    }
    const ReportFonts fonts;
    ReportDocument document = maintenanceReportDocument(fonts, context, false);
    document.add(MaintenanceReportBlocks::header(fonts, pickText(language, "ΑΝΑΦΟΡΑ ΕΡΓΑΣΙΩΝ", "TASKS REPORT"),
                                                 context.boatName, reportDate(context.day), language));
    document.addSpace(16);
    document.add(MaintenanceReportBlocks::summary(
        fonts, pickText(language, "Σύνολο", "Total") + QStringLiteral(": ") + QString::number(tasks.size()),
        {{QStringLiteral("🔴"), QString::number(overdue), pickText(language, "Ληγμένα", "Overdue")},
         {QStringLiteral("🟡"), QString::number(soon), pickText(language, "Λήγουν", "Soon")},
         {QStringLiteral("🟢"), QString::number(ok), pickText(language, "Εντάξει", "OK")},
         {QStringLiteral("⚪"), QString::number(never), pickText(language, "Δεν έγιναν", "Never")}}));
    document.addSpace(20);
    // Groups by role in the order each role first occurs; rows keep their order inside.
    std::vector<std::pair<QString, std::vector<const Row*>>> groups;
    // pickText chooses a column here, not a text to show. The grouping therefore follows the
    // language: two roles with the same Greek name form one group in Greek and may stay apart in
    // English.
    const QString roleField = pickText(language, "role_el", "role_en");
    const QString nameField = pickText(language, "name_el", "name_en");
    for (const Row& task : tasks) {
        QString role = task.value(roleField).toText();
        if (role.isEmpty())
            role = QStringLiteral("—");
        // A vector searched from the front keeps the order of first occurrence, where a map would
        // sort the roles. The iterator is taken again from emplace because the insertion may move
        // the groups and leave older iterators invalid.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == role; });
        if (group == groups.end())
            group = groups.emplace(groups.end(), role, std::vector<const Row*>{});
        // Only a pointer into tasks is kept, so the rows must stay in place until the loops below
        // are done.
        group->second.push_back(&task);
    }
    for (const auto& [role, rows] : groups) {
        document.add(reportTextLine(fonts.bold(13), kMaintenanceReportAccent, reportCapitals(role), 12, 6, true));
        for (const Row* task : rows)
            document.add(reportTextLine(fonts.regular(11), Qt::black,
                                        maintenanceReportStatusSymbol(task->value(QStringLiteral("status")).toText())
                                            + QStringLiteral("  ") + task->value(nameField).toText(),
                                        0, 4, false));
    }
    document.addSpace(20);
    document.add(MaintenanceReportBlocks::footer(fonts, maintenanceReportStamp(context.generated), language));
    return document.render(pickText(language, "ΑΝΑΦΟΡΑ ΕΡΓΑΣΙΩΝ", "TASKS REPORT"));
}

// The summary comes from stats and is not added up from records, so both arguments must belong to
// the same boat. Each record becomes one card in the order given; without records the summary is
// still printed and a single line takes the place of the cards.
QByteArray MaintenanceReports::fuelPdf(const Rows& records, const FuelStats& stats,
                                       const MaintenanceReportContext& context)
{
    const QString& language = context.language;
    const ReportFonts fonts;
    ReportDocument document = maintenanceReportDocument(fonts, context, false);
    document.add(MaintenanceReportBlocks::header(fonts, pickText(language, "ΑΝΑΦΟΡΑ ΚΑΥΣΙΜΩΝ", "FUEL REPORT"),
                                                 context.boatName, reportDate(context.day), language));
    document.addSpace(16);
    // Average price and consumption count as unknown at zero or below and show a dash, while
    // litres and cost print even at 0. The cost is rounded to whole euros: 1234.56 shows as €1235,
    // and an average of 1.789 as €1.79/L.
    document.add(MaintenanceReportBlocks::summary(
        fonts, pickText(language, "ΣΥΝΟΨΗ", "SUMMARY"),
        {{QStringLiteral("⛽"), QString::number(stats.totalLiters, 'f', 1) + QStringLiteral(" L"),
          pickText(language, "Λίτρα", "Liters")},
         {QStringLiteral("💶"), QStringLiteral("€") + QString::number(stats.totalCost, 'f', 0),
          pickText(language, "Κόστος", "Cost")},
         {QStringLiteral("💰"),
          stats.avgPrice > 0 ? QStringLiteral("€") + QString::number(stats.avgPrice, 'f', 2) + QStringLiteral("/L")
                             : QStringLiteral("—"),
          pickText(language, "Μέση τιμή", "Avg price")},
         {QStringLiteral("📊"),
          stats.consumption > 0 ? QString::number(stats.consumption, 'f', 2) + QStringLiteral(" L/h")
                                : QStringLiteral("—"),
          pickText(language, "Κατανάλωση", "Consumption")}}));
    document.addSpace(20);
    if (records.empty())
        document.add(reportTextLine(fonts.regular(12), Qt::black,
                                    pickText(language, "Δεν υπάρχουν ανεφοδιασμοί.", "No fuel records."), 0, 0, false));
    for (const Row& record : records) {
        QString first = EquipmentLabels::formatDate(record.value(QStringLiteral("fuel_date")).toText())
            + QStringLiteral(" · ") + QString::number(maintenanceReportNumber(record, "liters"), 'f', 1)
            + QStringLiteral(" L");
        // Without this test a missing cost would come out as €0.00 and the refuelling would read
        // as free.
        if (record.value(QStringLiteral("total_cost")).isNumber())
            first += QStringLiteral(" · €") + QString::number(maintenanceReportNumber(record, "total_cost"), 'f', 2);
        // Room for the most rows a record gives, so the rows are never moved while added.
        std::vector<ReportCardRow> rows;
        // Five is the first line, the engine hours and the three details below. A new kind of row
        // must raise the number.
        rows.reserve(5);
        rows.push_back({fonts.bold(12), Qt::black, first, {}, {}, {}, {}});
        // Null leaves the line out, while a stored zero still prints as 0 h.
        if (!record.value(QStringLiteral("engine_hours")).isNull())
            rows.push_back({fonts.regular(10),
                            Qt::black,
                            QStringLiteral("⏱️ ")
                                + QString::number(record.value(QStringLiteral("engine_hours")).toInt())
                                + QStringLiteral(" h"),
                            {},
                            {},
                            {},
                            {}});
        // The symbols are UTF-8 and go through fromUtf8 below; the field names are plain ASCII,
        // which is why QLatin1String is enough for them.
        const std::pair<const char*, const char*> details[] = {
            {"📍 ", "location"}, {"👤 ", "supplier_name"}, {"📞 ", "supplier_phone"}};
        for (const auto& [symbol, field] : details) {
            const QString text = record.value(QLatin1String(field)).toText();
            if (!text.isEmpty())
                rows.push_back({fonts.regular(10), Qt::black, QString::fromUtf8(symbol) + text, {}, {}, {}, {}});
        }
        document.add(reportCard(kMaintenanceReportAccent, std::move(rows), 6));
    }
    document.addSpace(20);
    document.add(MaintenanceReportBlocks::footer(fonts, maintenanceReportStamp(context.generated), language));
    return document.render(pickText(language, "ΑΝΑΦΟΡΑ ΚΑΥΣΙΜΩΝ", "FUEL REPORT"));
}

// Keeps the services of the given categories, groups them by engine key and then sorts the groups;
// rows inside a group stay in the order received. The groups point into services, which must stay
// in place until the cards are built. The title serves both as the heading and as the name given
// to render.
QByteArray MaintenanceReports::servicesPdf(const Rows& services, const QStringList& categories, const QString& title,
                                           const MaintenanceReportContext& context)
{
    const QString& language = context.language;
    std::vector<std::pair<QString, std::vector<const Row*>>> groups;
    for (const Row& service : services) {
        if (!categories.contains(service.value(QStringLiteral("category")).toText()))
            continue;
        QString key = service.value(QStringLiteral("engine_key")).toText();
        // Rows without an engine share this key. It is sorted like the others and tested again
        // below, where it leaves out the heading.
        if (key.isEmpty())
            key = QStringLiteral("__other__");
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (group == groups.end())
            group = groups.emplace(groups.end(), key, std::vector<const Row*>{});
        group->second.push_back(&service);
    }
    // Sorts whole groups, not rows: keys first met as aux, gen1, port come out as port, gen1, aux.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return maintenanceServiceGroupBefore(a.first, b.first); });

    const ReportFonts fonts;
    ReportDocument document = maintenanceReportDocument(fonts, context, true);
    document.add(MaintenanceReportBlocks::header(fonts, title, context.boatName, reportDate(context.day), language));
    document.addSpace(16);
    if (groups.empty())
        document.add(reportTextLine(fonts.regular(12), Qt::black,
                                    pickText(language, "Δεν υπάρχουν services.", "No services."), 0, 0, false));
    const QString nameField = pickText(language, "name_el", "name_en");
    for (const auto& [key, rows] : groups) {
        if (key != QLatin1String("__other__"))
            document.add(
                reportTextLine(fonts.bold(14), Qt::black, EquipmentLabels::engineLabel(key, language), 16, 8, true));
        for (const Row* service : rows) {
            // Hours and date may be missing separately: 1200 hours without a date print as "1200h
            // · —", and neither as "—h · —".
            const SqlValue lastHours = service->value(QStringLiteral("last_service_hours"));
            const QString lastDate = service->value(QStringLiteral("last_service_date")).toText();
            std::vector<ReportCardRow> lines{
                {fonts.bold(11), Qt::black, service->value(nameField).toText(), {}, {}, {}, {}},
                {fonts.regular(9),
                 report_colours::kSecondary,
                 pickText(language, "Τελευταίο: ", "Last: ")
                     + (lastHours.isNull() ? QStringLiteral("—") : QString::number(lastHours.toInt()))
                     + QStringLiteral("h · ") + (lastDate.isEmpty() ? QStringLiteral("—") : lastDate),
                 {},
                 {},
                 {},
                 {}}};
            // A service without an hour interval gets a card of two lines instead of three.
            const SqlValue interval = service->value(QStringLiteral("interval_hours"));
            if (!interval.isNull())
                lines.push_back(
                    {fonts.regular(10),
                     Qt::black,
                     pickText(language, "Κάθε: ", "Every: ") + QString::number(interval.toInt()) + QStringLiteral("h"),
                     {},
                     {},
                     {},
                     {}});
            document.add(reportCard(kMaintenanceReportAccent, std::move(lines), 5));
        }
    }
    document.addSpace(12);
    return document.render(title);
}

// kind and context are taken by value so that they live in the coroutine across its waits; records
// is a reference and the caller must keep it alive until the task ends. Failed reads and the
// failed write below reach the awaiting caller as exceptions.
QCoro::Task<> MaintenanceReports::send(AccountDatabase& records, MaintenanceReportKind kind,
                                       MaintenanceReportContext context)
{
    QByteArray bytes;
    if (kind.tab == MaintenanceTab::Tasks) {
        QCoro::Task<Rows> reading = MaintenanceTaskRecords::getTasksWithStatus(records, context.boatId);
        const Rows tasks = co_await std::move(reading);
        bytes = tasksPdf(tasks, context);
    } else if (kind.tab == MaintenanceTab::Fuel) {
        QCoro::Task<Rows> reading = FuelLogRecords::getFuelRecords(records, context.boatId);
        const Rows fuel = co_await std::move(reading);
        QCoro::Task<FuelStats> statsReading = FuelLogRecords::getFuelStats(records, context.boatId);
        const FuelStats stats = co_await std::move(statsReading);
        bytes = fuelPdf(fuel, stats, context);
    } else {
        // Engines and Service both read all the boat's service records; the split by category
        // happens in servicesPdf.
        QCoro::Task<Rows> reading = ServiceRecords::getServiceRecordsByBoat(records, context.boatId);
        const Rows services = co_await std::move(reading);
        bytes = servicesPdf(services, kind.categories, kind.title, context);
    }
    // The name comes from the boat's name: made safe, and kept inside the temporary folder.
    const QString folder = AppPaths::ensureFolder(AppPaths::temp());
    const QString path = AppPaths::confine(folder, fileName(context.boatName, context.day));
    QSaveFile file(path);
    // QSaveFile writes beside the target and commit puts the new file in its place, so the path
    // holds a whole report or what was there before. The tests stop at the first failure, a short
    // write included, and without a commit the new data is dropped.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw StateError(QStringLiteral("Unable to write the report file: %1").arg(file.errorString()));
    const QString subject = kind.subjectPrefix + context.boatName + QStringLiteral(" - ") + reportDate(context.day);
    QCoro::Task<Share::Outcome> sharing = Share::shareFiles(
        {path}, {QStringLiteral("application/pdf")}, subject,
        pickText(context.language, "Αναφορά για το σκάφος ", "Report for vessel ") + context.boatName,
        context.language);
    // The outcome is not looked at, so send ends the same way whatever it says. Nothing in this
    // method deletes the file afterwards.
    co_await std::move(sharing);
}

} // namespace pelorin
