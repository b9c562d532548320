/*
 * Prepares what is needed to send a finance section: the file itself, its name, the message texts
 * and a check of the recipient. build() picks the PDF or CSV writer and pairs its bytes with the
 * matching name and type.
 */
#include "app/boat_finances/boat_finance_report.h"

#include "app/boat_finances/boat_finance_csv.h"
#include "app/core/texts.h"

#include <QRegularExpression>

namespace pelorin {

bool BoatFinanceReport::isValidRecipient(const QString& text)
{
    // Blanks as web text patterns count them.
    static const QString blanks = QStringLiteral(
        "\\t\\n\\x{0B}\\f\\r \\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}");
    static const QRegularExpression pattern(QStringLiteral("^[^%1@]+@[^%1@]+\\.[^%1@]+$").arg(blanks));
    return pattern.match(text.trimmed()).hasMatch();
}

QString BoatFinanceReport::fileName(const QString& section, int year, const QString& format)
{
    return QStringLiteral("boat_finances_") + section + QLatin1Char('_') + QString::number(year) + QLatin1Char('.')
        + format;
}

QString BoatFinanceReport::subject(const QString& boatName, const QString& section)
{
    return QStringLiteral("Pelorin - ") + boatName + QStringLiteral(" - ") + section;
}

QString BoatFinanceReport::message(const QString& boatName, const QString& language)
{
    return pickText(language, "Οικονομική αναφορά για το σκάφος ", "Financial report for vessel ") + boatName;
}

BoatFinanceReport::File BoatFinanceReport::build(const BoatFinanceReportContent& content, const QString& format,
                                                 const QString& language, const QDate& today, const QImage& icon)
{
    if (format == QLatin1String("pdf")) {
        return {BoatFinanceReportPdf::build(content, language, today, icon),
                fileName(content.section, content.year, format), QStringLiteral("application/pdf")};
    }
    // The extension is fixed as "csv" instead of taken from format, so an unknown format still
    // gets a name that fits its contents.
    return {BoatFinanceCsv::write(content.rows), fileName(content.section, content.year, QStringLiteral("csv")),
            QStringLiteral("text/csv")};
}

} // namespace pelorin
