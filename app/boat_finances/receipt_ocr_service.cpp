/*
 * Turns the text of a receipt into a map with its date, total and title. A PDF goes through the
 * media module, which yields its text layer; blank text is refused and the rest goes to parseText.
 * That cuts the text once into trimmed, non-empty lines and runs three separate searches over the
 * same list. The searches share one set of compiled patterns and keep nothing between calls, so a
 * result depends on the text alone.
 */
#include "app/boat_finances/receipt_ocr_service.h"

#include "app/boats/media_module.h"
#include "app/core/errors.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace pelorin {

namespace {

// The patterns follow ECMAScript: without the Unicode-properties option \d and \b stay ASCII,
// \s is spelled out as ECMAScript's white-space set, which PCRE's \s does not cover, and the
// dot of the item line stops at every ECMAScript line terminator.
const QString kSpace = QStringLiteral(
    "[\\t\\n\\x{0B}\\f\\r \\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
    "\\x{3000}\\x{FEFF}]");

// Replaces each \s by the bracketed class in kSpace before compiling, so a source must keep \s
// outside square brackets of its own.
QRegularExpression pattern(QString source, bool caseInsensitive)
{
    source.replace(QStringLiteral("\\s"), kSpace);
    return QRegularExpression(
        source, caseInsensitive ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
}

struct Patterns {
    QRegularExpression lineBreaks{QStringLiteral("[\\r\\n]+")};
    // Day, month and year, with separators that may differ. The closing \b makes the year two or
    // four digits: in 12/05/2024 the two-digit try stops before another digit and fails, so four
    // are taken.
    QRegularExpression date = pattern(QStringLiteral(R"(\b(\d{1,2})[./-](\d{1,2})[./-](\d{2}|\d{4})\b)"), false);
    QRegularExpression dateLabel = pattern(
        QStringLiteral(R"((invoice\s+date|date\s+of\s+issue|ημερομηνία\s+(τιμολογίου|έκδοσης|παραστατικού)))"), true);
    // The grouped form stands first: with the plain form in front, 1.234,56 would be read as 1.23.
    // Both forms need two decimals, so bare whole numbers are not amounts.
    QRegularExpression amount = pattern(QStringLiteral(R"((\d{1,3}([., ]\d{3})+[.,]\d{2}|\d+[.,]\d{2}))"), false);
    QRegularExpression totalKeyword = pattern(
        QStringLiteral(R"((grand\s+total|total\s+due|amount\s+due|amount\s+payable|total\s+amount|invoice\s+total|)"
                       R"(total\s+incl|πληρωτέο|γενικό\s+σύνολο|τελικό\s+ποσό|συνολική\s+αξία|τελική\s+αξία|)"
                       R"(σύνολο\s+πληρωμής|σύνολο|total|κάρτα|card))"),
        true);
    // Overrules totalKeyword on the same line, because "subtotal" contains "total" and "υποσύνολο"
    // contains "σύνολο".
    QRegularExpression totalExclusion = pattern(
        QStringLiteral(
            R"((sub\s*total|subtotal|total\s+excl|net\s+total|υποσύνολο|καθαρή\s+αξία|χωρίς\s+φπα|αλλαγή|ρέστα))"),
        true);
    QRegularExpression itemHeader = pattern(QStringLiteral(R"((περιγραφή|description|item|είδος))"), true);
    // A leading number, perhaps a second one, then the shortest text of 5 to 75 characters that is
    // followed by a price: "1 2 Oil filter 12,50 25,00" captures "Oil filter".
    QRegularExpression itemLine = pattern(
        QStringLiteral(R"(^\s*\d+\s+(?:\d+\s+)?([^\n\r\x{2028}\x{2029}]{5,75}?)\s+\d+(?:[.,]\d{2}))"), true);
    QRegularExpression hostingInvoice = pattern(QStringLiteral(R"(Hetzner\s+Online\s+GmbH)"), true);
    QRegularExpression titleKeyword = pattern(
        QStringLiteral(R"((maintenance|service|repair|fuel|marina|mooring|καθαρισμ|συντήρησ|επισκευ|ανταλλακτικ|)"
                       R"(ασφάλισ|ελλιμενισμ|καύσιμ|εξοπλισμ))"),
        true);
};

const Patterns& patterns()
{
    // Compiled on the first call and reused by later ones.
    static const Patterns compiled;
    return compiled;
}

// Must accept the same characters as kSpace, or trimming and the patterns would disagree about
// what is blank.
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x09 || u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x20 || u == 0xA0 || u == 0x1680
        || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000
        || u == 0xFEFF;
}

QString trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text.at(start)))
        ++start;
    while (end > start && isSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Blank lines are dropped here, so the "next line" and the five-line window of the searches below
// count only lines with content.
QStringList linesOf(const QString& text)
{
    QStringList lines;
    for (const QString& piece : text.split(patterns().lineBreaks)) {
        const QString line = trimmed(piece);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// The first date on the line, when that day exists.
std::optional<QString> dateOnLine(const QString& line)
{
    // Only the first match counts: if it is an impossible day such as 31/02/2024, a later date on
    // the line is not tried.
    const QRegularExpressionMatch match = patterns().date.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    int year = match.captured(3).toInt();
    // Two-digit years land in 2000 to 2099: 24 becomes 2024.
    if (year < 100)
        year += 2000;
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    return QString::asprintf("%04d-%02d-%02d", year, month, day);
}

// The first loop finds a fallback; the second looks for a line holding both a label and a valid
// date. A label whose date stands on another line does not count.
std::optional<QString> receiptDate(const QStringList& lines)
{
    std::optional<QString> date;
    for (const QString& line : lines) {
        if ((date = dateOnLine(line)))
            break;
    }
    // A labelled date beats the first date of the receipt.
    for (const QString& line : lines) {
        if (!patterns().dateLabel.match(line).hasMatch())
            continue;
        if (const std::optional<QString> labelled = dateOnLine(line))
            return labelled;
    }
    return date;
}

QStringList amountsIn(const QString& text)
{
    QStringList amounts;
    QRegularExpressionMatchIterator matches = patterns().amount.globalMatch(text);
    while (matches.hasNext())
        amounts << matches.next().captured(0);
    return amounts;
}

// From the bottom up, since totals close a receipt and card slips follow them.
std::optional<double> receiptTotal(const QStringList& lines)
{
    // The index is signed, so the loop ends at -1 and an empty list is never entered.
    for (qsizetype index = lines.size() - 1; index >= 0; --index) {
        const QString& line = lines.at(index);
        const QRegularExpressionMatch keyword = patterns().totalKeyword.match(line);
        if (!keyword.hasMatch() || patterns().totalExclusion.match(line).hasMatch())
            continue;
        // Looks after the keyword, then before it, then on the following line if that is under 45
        // characters. The rightmost amount wins: "Total 24% 4,80 24,80" gives 24.80.
        QStringList candidates = amountsIn(line.mid(keyword.capturedEnd()));
        if (candidates.isEmpty())
            candidates = amountsIn(line.left(keyword.capturedStart()));
        if (candidates.isEmpty() && index + 1 < lines.size() && lines.at(index + 1).size() < 45)
            candidates = amountsIn(lines.at(index + 1));
        if (candidates.isEmpty())
            continue;
        const std::optional<double> amount = ReceiptOcrService::parseAmount(candidates.last());
        // A zero or unreadable amount sends the search further up: "Card 0,00" below "Total 35,50"
        // yields 35.50.
        if (amount && *amount > 0)
            return amount;
    }
    return std::nullopt;
}

// Prefers an item found under the first header line; later headers are not consulted. Failing
// that, a hosting invoice gets a fixed title, and other receipts take their first line of at most
// 100 characters with a title keyword.
std::optional<QString> receiptTitle(const QStringList& lines)
{
    std::optional<QString> title;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (!patterns().itemHeader.match(lines.at(index)).hasMatch())
            continue;
        for (qsizetype item = index + 1; item < lines.size() && item <= index + 5; ++item) {
            const QRegularExpressionMatch match = patterns().itemLine.match(lines.at(item));
            if (match.hasMatch()) {
                title = trimmed(match.captured(1));
                break;
            }
        }
        break;
    }
    const bool hostingInvoice = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return patterns().hostingInvoice.match(line).hasMatch();
    });
    if (hostingInvoice) {
        if (!title)
            title = QStringLiteral("Hetzner - Dedicated Server / Storage");
        return title;
    }
    for (const QString& line : lines) {
        if (line.size() <= 100 && patterns().titleKeyword.match(line).hasMatch()) {
            if (!title)
                title = line;
            break;
        }
    }
    return title;
}

} // namespace

QVariantMap ReceiptOcrService::readPdf(const QByteArray& bytes)
{
    const MediaModule* media = MediaModule::load();
    if (!media)
        throw UnsupportedError(QStringLiteral("PDF reading is not available."));
    const PdfTextLayer layer = media->pdfTextLayer(bytes);
    if (!layer.text)
        throw FormatError(layer.error);
    // Uses the same white-space set as the patterns, so a layer of no-break spaces also counts as
    // a scan.
    if (trimmed(*layer.text).isEmpty())
        throw StateError(QStringLiteral("Scanned PDF: no embedded text found."));
    return parseText(*layer.text);
}

QCoro::Task<QVariantMap> ReceiptOcrService::readImage(QString)
{
    throw UnsupportedError(QStringLiteral("Photo OCR is available on Android/iOS only."));
    // Never reached, but co_return makes this a coroutine: the error is kept in the task and
    // surfaces when it is awaited, not at the call.
    co_return QVariantMap();
}

QVariantMap ReceiptOcrService::parseText(const QString& text)
{
    const QStringList lines = linesOf(text);
    QVariantMap result;
    if (const std::optional<QString> date = receiptDate(lines))
        result.insert(QStringLiteral("date"), *date);
    if (const std::optional<double> total = receiptTotal(lines))
        result.insert(QStringLiteral("total"), *total);
    if (const std::optional<QString> title = receiptTitle(lines))
        result.insert(QStringLiteral("title"), *title);
    return result;
}

std::optional<double> ReceiptOcrService::parseAmount(const QString& text)
{
    QString number = text;
    number.remove(QLatin1Char(' '));
    // The separator further right is the decimal one. In "1.234,56" the comma is last, so the dot
    // goes and the comma becomes a dot: 1234.56. Without any separator both searches give -1 and
    // the number stays as it is.
    if (number.lastIndexOf(QLatin1Char(',')) > number.lastIndexOf(QLatin1Char('.'))) {
        number.remove(QLatin1Char('.'));
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        number.remove(QLatin1Char(','));
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace pelorin
